// Commands' wx ids: every command keeps its own, and the entries of the drawing's lists (palette
// colours, patterns) hand theirs on once the block is used up, so a long session of edited
// colours never runs out of ids.

#include "platform/wx/WxCmdUI.h"
#include "platform/commands/ListCommandIds.h"
#include "platform/commands/ListCommandRegistry.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <set>

namespace {

constexpr UINT kEditColorBase = 47000;
constexpr UINT kUndo = 57643;
constexpr UINT kZoomIn2X = 40501;

TEST(WxCmdUITest, ListEntriesNeverUseUpTheIdsOfCommands)
{
    ListCommandIds::NoteList(kEditColorBase);
    const int undo = WxIdFromCommand(kUndo);
    const int zoom = WxIdFromCommand(kZoomIn2X);
    ASSERT_NE(undo, wxID_NONE);
    ASSERT_NE(zoom, wxID_NONE);
    EXPECT_FALSE(ListCommandIds::IsEntryOfNotedList(kEditColorBase)); // the "none" cell
    EXPECT_TRUE(ListCommandIds::IsEntryOfNotedList(ListCommandIds::EntryCommand(kEditColorBase, 5000)));

    // Far more colours than the block holds, each named by a menu as it is built.
    int kept = wxID_NONE;
    for (std::size_t i = 0; i < 40000; ++i) {
        const UINT command = ListCommandIds::EntryCommand(kEditColorBase, i);
        const int id = WxIdFromCommand(command);
        ASSERT_NE(id, wxID_NONE) << i;
        ASSERT_EQ(CommandFromWxId(id), command) << i;
        if (i == 100)
            kept = id;
        // Colour 100 stays in a menu that is open: its id is asked for again and again.
        if (i > 100 && i % 1000 == 0) {
            EXPECT_EQ(CommandFromWxId(kept), ListCommandIds::EntryCommand(kEditColorBase, 100));
        }
    }
    EXPECT_EQ(WxIdFromCommand(ListCommandIds::EntryCommand(kEditColorBase, 100)), kept);
    // The program's own commands keep their ids throughout.
    EXPECT_EQ(WxIdFromCommand(kUndo), undo);
    EXPECT_EQ(CommandFromWxId(undo), kUndo);
    EXPECT_EQ(CommandFromWxId(zoom), kZoomIn2X);
    // Ids stay distinct: the newest entries map back to themselves.
    std::set<int> ids;
    for (std::size_t i = 39000; i < 40000; ++i)
        EXPECT_TRUE(ids.insert(WxIdFromCommand(ListCommandIds::EntryCommand(kEditColorBase, i))).second) << i;
}

} // namespace
