#pragma once

// Objects that handle commands (menu items, accelerators, buttons) keep a table of handlers and
// update handlers by command id. A command travels along a route of targets, the active view
// first. The first target that knows the command decides whether it is enabled: its update
// handler when it has one, else its own handler enables it (an update handler further along the
// route speaks for that target's handler only). A disabled command is dropped even when it was
// posted. The first target with a handler runs it.

#include "platform/WinTypes.h"

#include <functional>
#include <span>
#include <utility>
#include <vector>

class CCmdUI;

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Runs this target's handler of the command; false when it has none.
    bool RunCommand(UINT id);
    // Runs this target's update handler of the command; false when it has none.
    bool RunUpdateHandler(CCmdUI& ui);
    bool HasCommandHandler(UINT id) const;
    bool HasUpdateHandler(UINT id) const;
    // The inclusive id ranges this target has handlers for, in the order they were added.
    std::vector<std::pair<UINT, UINT>> CommandRanges() const;

protected:
    // Handlers of one id or of an inclusive range of ids (the handler gets the id).
    void OnCommand(UINT id, std::function<void()> handler);
    void OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
    void OnUpdate(UINT id, std::function<void(CCmdUI&)> handler);
    void OnUpdateRange(UINT first, UINT last, std::function<void(CCmdUI&)> handler);

private:
    struct Entry {
        UINT first;
        UINT last;
        std::function<void(UINT)> command;
        std::function<void(CCmdUI&)> update;
    };
    const Entry* FindCommand(UINT id) const;
    const Entry* FindUpdate(UINT id) const;
    std::vector<Entry> m_entries;
};

// Runs the update handler of the first target on the route that has one, unless a target before
// it handles the command without one. Without a deciding update handler the command is enabled
// when some target handles it and disabled otherwise. Returns whether the command is enabled; ui
// carries what the handler set.
bool UpdateCommandUI(std::span<CCmdTarget* const> route, CCmdUI& ui);

// Asks the route whether the command is enabled and, when it is, runs the handler of the first
// target that has one. True when a handler ran.
bool DispatchCommand(std::span<CCmdTarget* const> route, UINT id);
