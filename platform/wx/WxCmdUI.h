#pragma once

// The program's commands on wx: their wx ids, and a menu item, tool or control as its update
// handler sees it. wx asks for each item with an update event (menus when they open, windows
// at idle time); what the handler sets goes back to the item through the event.

#include "platform/commands/CmdUI.h"

#include <optional>

class wxUpdateUIEvent;
class wxWindow;

// Command ids run from 0x8000 up, past the ids wx accepts for windows and menu items, so every
// command gets a wx id of its own from a block that plain windows do not use. Menus, tools,
// accelerators and command buttons carry that id; the command routing turns it back.
int WxIdFromCommand(UINT command);
// The command behind a wx id; nothing for an id that stands for no command.
std::optional<UINT> CommandFromWxId(int wxId);

class CWxCmdUI : public CCmdUI {
public:
    CWxCmdUI(wxUpdateUIEvent& event, UINT command);

    void Enable(bool enable = true) override;
    void SetCheck(int check = 1) override;
    void SetRadio(bool on = true) override;
    void SetText(const std::string& text) override;
    void ShowControl(bool show) override;
    bool HasFocus() const override;

    // The control being updated; null for a menu item.
    wxWindow* GetControl() const { return m_control; }

private:
    // False for a menu item that shows no tick.
    bool TakesTick() const;

    wxUpdateUIEvent& m_event;
    wxWindow* m_control;
};
