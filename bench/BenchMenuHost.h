#pragma once

// A benchmark's view window that also answers what the view's update handlers ask of it: the
// keys held (none) and the clipboard (an empty one in memory).

#include "BenchViewHost.h"
#include "support/FakeClipboard.h"
#include "support/ScriptedTrackEvents.h"

#include "platform/commands/CmdUI.h"

#include <vector>

class CBenchMenuHost : public CBenchViewHost {
public:
    explicit CBenchMenuHost(SIZE size) : CBenchViewHost(size) {}
    CTrackEventSource& GetTrackEvents() override { return events; }
    CClipboard& GetClipboard() override { return clipboard; }

    testsupport::CScriptedTrackEvents events;
    testsupport::CFakeClipboard clipboard;
};

// The commands the view has an update handler for.
inline std::vector<UINT> UpdateHandlerIds(const CZandrelView& view)
{
    std::vector<UINT> ids;
    for (UINT id = 32768; id < 60000; ++id)
        if (view.HasUpdateHandler(id))
            ids.push_back(id);
    return ids;
}

// One idle pass of the menus and the ribbon: every update handler of the view once.
inline void RunUpdateHandlers(CZandrelView& view, const std::vector<UINT>& ids)
{
    for (UINT id : ids) {
        CCmdUI ui(id);
        view.RunUpdateHandler(ui);
    }
}
