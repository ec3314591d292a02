// The undo history of the drawing view: snapshots of the drawing and the selection, Undo and
// Redo with their menu texts, the pending snapshot, restores shared by every window of a
// drawing, and damaged snapshots.

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"

#include "document/Layer.h"
#include "platform/commands/CmdUI.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using testsupport::DocRect;
using testsupport::NewFilledRect;
using testsupport::NewFrameText;
using testsupport::TextBytes;

namespace viewUndoTest {

using namespace viewtest;

namespace {

constexpr COLORREF kRed = RGB(0xFF, 0, 0);

// The drawing's archive: what must come back exactly.
std::vector<std::uint8_t> DocBytes(CZandrelDoc& doc)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

struct MenuItem {
    std::string text;
    bool enabled;
    bool operator==(const MenuItem&) const = default;
};

MenuItem UndoItem(CZandrelView& v)
{
    CCmdUI ui(57643);
    v.RunUpdateHandler(ui);
    return {ui.GetText().value_or(""), ui.IsEnabled()};
}

MenuItem RedoItem(CZandrelView& v)
{
    CCmdUI ui(57644);
    v.RunUpdateHandler(ui);
    return {ui.GetText().value_or(""), ui.IsEnabled()};
}

struct CRecordingUser : CScriptedViewUser {
    void ShowMessage(UINT id, const std::string&) override { shown.push_back(id); }
    std::vector<UINT> shown;
};

class ViewUndoTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        SetAppUserInteraction(&messages);
    }
    CLayer& Layer() { return *doc->GetActiveLayer(); }
    // A recorded creation: the step, then the new shape at the front.
    CQVShape* Create(int x)
    {
        view->SaveUndo(kUndoCreation);
        CQVShape* rect = NewFilledRect(x, 10, x + 20, 30, kRed);
        doc->AddShape(rect, nullptr);
        return rect;
    }
    CRecordingUser messages;
};

TEST_F(ViewUndoTest, WorkedSequenceOfUndoRedoAndANewAction)
{
    CZandrelView& v = Open(400, 300);
    CQVShape* a = Create(10); // A: S0 is the empty drawing
    v.SelectShape(a, false);
    const auto oneShape = DocBytes(*doc);
    view->SaveUndo(507); // B: S1 holds A, selected
    doc->AddShape(NewFilledRect(50, 10, 70, 30, kRed), nullptr);
    const auto twoShapes = DocBytes(*doc);
    ASSERT_EQ(v.GetUndoItems().size(), 2u);
    EXPECT_EQ(v.GetUndoPosition(), 2);

    v.OnEditUndo(); // S2 (now, tagged B) appended; S1 restored
    ASSERT_EQ(v.GetUndoItems().size(), 3u);
    EXPECT_EQ(v.GetUndoItems()[2].action, 507);
    EXPECT_EQ(v.GetUndoPosition(), 1);
    EXPECT_EQ(DocBytes(*doc), oneShape);
    // The selection points at the shape just read back, not at the freed one.
    ASSERT_EQ(v.GetSelection().size(), 1u);
    EXPECT_EQ(v.GetSelection().front(), Layer().m_shapes[0]);

    v.OnEditUndo();
    EXPECT_EQ(v.GetUndoPosition(), 0);
    EXPECT_EQ(Layer().m_shapes.size(), 0u);
    EXPECT_TRUE(v.GetSelection().empty());
    v.OnEditRedo();
    EXPECT_EQ(DocBytes(*doc), oneShape);
    v.OnEditRedo();
    EXPECT_EQ(v.GetUndoPosition(), 2);
    EXPECT_EQ(DocBytes(*doc), twoShapes);
    EXPECT_FALSE(RedoItem(v).enabled);
    v.OnEditRedo();
    EXPECT_EQ(v.GetUndoPosition(), 2);

    v.OnEditUndo();              // position 1
    view->SaveUndo(kUndoDelete); // C: S1 and S2 go, S1' is filed
    ASSERT_EQ(v.GetUndoItems().size(), 2u);
    EXPECT_EQ(v.GetUndoItems()[1].action, kUndoDelete);
    EXPECT_EQ(v.GetUndoPosition(), 2);
    EXPECT_FALSE(RedoItem(v).enabled);
}

TEST_F(ViewUndoTest, MenuTextsFollowTheHistoryAndThePickMode)
{
    CZandrelView& v = Open(400, 300);
    const auto empty = DocBytes(*doc);
    EXPECT_EQ(UndoItem(v).text, "Can't Undo\tCtrl+Z");
    EXPECT_FALSE(UndoItem(v).enabled);
    EXPECT_EQ(RedoItem(v).text, "Can't Redo\tCtrl+Shift+Z");
    v.OnEditUndo();
    EXPECT_EQ(DocBytes(*doc), empty);
    EXPECT_TRUE(v.GetUndoItems().empty());

    Create(10);
    EXPECT_EQ(UndoItem(v).text, "Undo Creation\tCtrl+Z");
    EXPECT_TRUE(UndoItem(v).enabled);
    v.SaveUndo(kUndoReselect);
    EXPECT_EQ(UndoItem(v).text, "Reselect\tCtrl+Z");
    v.OnEditUndo();
    EXPECT_EQ(RedoItem(v).text, "Reselect\tCtrl+Shift+Z");
    v.OnEditUndo();
    EXPECT_EQ(RedoItem(v).text, "Redo Creation\tCtrl+Shift+Z");
    EXPECT_TRUE(RedoItem(v).enabled);

    v.SetPickMode(kPickFillet);
    EXPECT_EQ(UndoItem(v), (MenuItem{"Can't Undo\tCtrl+Z", false}));
    EXPECT_EQ(RedoItem(v), (MenuItem{"Can't Redo\tCtrl+Shift+Z", false}));
    const int position = v.GetUndoPosition();
    v.RunCommand(57644);
    EXPECT_EQ(v.GetUndoPosition(), position);
}

TEST_F(ViewUndoTest, RestoreKeepsZoomRulersAndHideFillsAndTheModifiedFlag)
{
    CZandrelView& v = Open(400, 300);
    Create(10);
    doc->SetModifiedFlag(false);
    doc->m_showRulers = true;
    doc->m_hideFills = true;
    doc->m_zoom.shift = 1;
    doc->m_hideGridLines = false; // an ordinary setting goes back with the drawing
    v.OnEditUndo();
    EXPECT_EQ(Layer().m_shapes.size(), 0u);
    EXPECT_TRUE(doc->m_showRulers);
    EXPECT_TRUE(doc->m_hideFills);
    EXPECT_EQ(doc->m_zoom.shift, 1);
    EXPECT_TRUE(doc->m_hideGridLines);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ViewUndoTest, SwitchingTheActiveLayerDropsOnlyTheRedoStates)
{
    CZandrelView& v = Open(400, 300);
    doc->AddLayer();
    Create(10);
    Create(50);
    v.OnEditUndo();
    ASSERT_EQ(v.GetUndoItems().size(), 3u);
    ASSERT_TRUE(RedoItem(v).enabled);
    doc->SetActiveLayer(0);
    EXPECT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_FALSE(RedoItem(v).enabled);
    EXPECT_TRUE(UndoItem(v).enabled);
}

TEST_F(ViewUndoTest, UndoInOneWindowEndsTheOtherWindowsEditingAndSelection)
{
    CZandrelView& a = Open(400, 300);
    CFakeViewHost hostB;
    CZandrelView b(hostB);
    b.OnSize(800, 600);
    b.OnInitialUpdate(*doc);

    CQVShape* text = NewFrameText("", DocRect(10, 10, 90, 40));
    a.SaveUndo(kUndoCreation);
    doc->AddShape(text, nullptr);
    CQVShape* rect = NewFilledRect(100, 100, 140, 140, kRed);
    a.SaveUndo(kUndoCreation);
    doc->AddShape(rect, nullptr);

    // Window B holds a selection and is typing into the text.
    b.SelectShape(rect, false);
    b.BeginTextEdit(text);
    CStyledText typed;
    CStyledTextStyle style{};
    style.font.lfHeight = -12;
    std::strcpy(style.font.lfFaceName, "DejaVu Sans");
    for (char c : std::string("xyz"))
        typed.AppendChar(BYTE(c), style);
    b.GetInplaceEdit().SetText(typed);

    a.OnEditUndo();
    EXPECT_FALSE(b.IsEditingText());
    EXPECT_TRUE(b.GetSelection().empty());
    // B filed its typing in its own history; A's history alone moved.
    ASSERT_EQ(b.GetUndoItems().size(), 1u);
    EXPECT_EQ(b.GetUndoItems()[0].action, kUndoTyping);
    EXPECT_EQ(a.GetUndoPosition(), 1);
    // Both windows paint the restored drawing without reaching a freed shape.
    hostB.Paint(b);
    host.Paint(a);
    b.InvalidateSelection();

    // The text typed in B is in the state Redo returns to.
    a.OnEditRedo();
    a.OnEditRedo();
    ASSERT_EQ(Layer().m_shapes.size(), 2u);
    EXPECT_EQ(TextBytes(*Layer().m_shapes[1]), "xyz");
}

TEST_F(ViewUndoTest, PendingSnapshotIsFiledOnceOrNeverAndAStaleOneIsReplaced)
{
    CZandrelView& v = Open(400, 300);
    v.BeginPendingSnapshot();
    v.DropPendingSnapshot(false);
    EXPECT_TRUE(v.GetUndoItems().empty());

    const auto before = DocBytes(*doc);
    v.BeginPendingSnapshot();
    doc->AddShape(NewFilledRect(10, 10, 20, 20, kRed), nullptr);
    v.DropPendingSnapshot(true); // a refused change: the drawing goes back
    EXPECT_EQ(DocBytes(*doc), before);
    EXPECT_TRUE(v.GetUndoItems().empty());

    v.BeginPendingSnapshot();
    doc->AddShape(NewFilledRect(10, 10, 20, 20, kRed), nullptr);
    v.CommitPendingUndo(517);
    EXPECT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_FALSE(v.HasPendingSnapshot());

    // A snapshot left pending is not filed under a later action.
    v.BeginPendingSnapshot();
    doc->AddShape(NewFilledRect(30, 10, 40, 20, kRed), nullptr);
    const auto afterStale = DocBytes(*doc);
    v.BeginPendingSnapshot();
    doc->AddShape(NewFilledRect(50, 10, 60, 20, kRed), nullptr);
    v.CommitPendingUndo(517);
    v.OnEditUndo();
    EXPECT_EQ(DocBytes(*doc), afterStale);

    // Distribute on a line takes its snapshot when armed; disarming drops it.
    v.BeginPendingSnapshot();
    v.BeginPickMode(kPickDistribute, 0, 0);
    v.EndPickMode();
    EXPECT_FALSE(v.HasPendingSnapshot());
}

TEST_F(ViewUndoTest, DamagedSnapshotLeavesTheDrawingAndThePositionAsTheyWere)
{
    CZandrelView& v = Open(400, 300);
    CQVShape* rect = Create(10);
    v.SelectShape(rect, false);
    CMemFile whole(0x40000);
    v.MakeSnapshot(whole);
    doc->AddShape(NewFilledRect(50, 10, 70, 30, kRed), nullptr);
    const auto now = DocBytes(*doc);
    const std::uint64_t length = whole.GetLength();

    // Cut in the drawing, and cut in the selection list at the very end.
    for (std::uint64_t keep : {length / 2, length - 1}) {
        CMemFile cut(0x40000);
        cut.Write(whole.GetData(), std::size_t(keep));
        messages.shown.clear();
        EXPECT_FALSE(v.RestoreSnapshot(cut)) << keep;
        EXPECT_EQ(DocBytes(*doc), now) << keep;
        EXPECT_EQ(messages.shown.size(), 1u);
        // The same shape stays selected (read back when the drawing part had been taken).
        EXPECT_EQ(v.GetSelection(), (std::list<CQVShape*>{Layer().m_shapes[1]}));
    }

    // Undo over a damaged item: position and items as they were.
    v.GetUndoItems()[0].snapshot->SetLength(10);
    v.OnEditUndo();
    EXPECT_EQ(v.GetUndoPosition(), 1);
    EXPECT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_EQ(DocBytes(*doc), now);
}

TEST_F(ViewUndoTest, SelectionEntryThatIsNoShapeOfTheActiveLayerIsRefused)
{
    CZandrelView& v = Open(400, 300);
    Create(10);
    CMemFile file(0x40000);
    v.MakeSnapshot(file);
    // The selection count is the last two bytes (nothing selected): claim one entry, a back
    // reference to the first object written (index 2 after its class): the first layer.
    CMemFile forged(0x40000);
    forged.Write(file.GetData(), std::size_t(file.GetLength() - 2));
    const std::uint8_t tail[] = {1, 0, 2, 0};
    forged.Write(tail, sizeof tail);
    const auto before = DocBytes(*doc);
    EXPECT_FALSE(v.RestoreSnapshot(forged));
    EXPECT_EQ(DocBytes(*doc), before);
    EXPECT_TRUE(v.GetSelection().empty());
}

// The selection comes back as it was listed, whether in drawing order or not, a shape
// listed twice once.
TEST_F(ViewUndoTest, SelectionComesBackInItsOrderWithEachShapeOnce)
{
    CZandrelView& v = Open(400, 300);
    Create(10);
    Create(40);
    Create(70);
    struct Case {
        std::vector<int> listed; // positions in the layer
        std::vector<int> restored;
    };
    const Case cases[] = {
        {{0, 1, 2}, {0, 1, 2}}, {{2}, {2}}, {{2, 0}, {2, 0}}, {{1, 1, 2}, {1, 2}}, {{0, 2, 0}, {0, 2}},
    };
    for (const Case& c : cases) {
        v.GetSelection().clear();
        for (int at : c.listed)
            v.GetSelection().push_back(Layer().m_shapes[std::size_t(at)]);
        CMemFile file(0x40000);
        v.MakeSnapshot(file);
        ASSERT_TRUE(v.RestoreSnapshot(file));
        std::list<CQVShape*> expected;
        for (int at : c.restored)
            expected.push_back(Layer().m_shapes[std::size_t(at)]);
        EXPECT_EQ(v.GetSelection(), expected) << c.listed.size() << " listed, first " << c.listed[0];
    }
}

// A filed snapshot holds at most a quarter beyond its bytes, whether the drawing outgrew the
// room made for it or shrank below it; the snapshots an edit cuts off lend their memory to
// the next ones, and every state still comes back exactly.
TEST_F(ViewUndoTest, FiledSnapshotsHoldAtMostAQuarterBeyondTheirBytes)
{
    CZandrelView& v = Open(400, 300);
    const auto expectSnug = [&](const char* when) {
        for (const auto& item : v.GetUndoItems()) {
            const CMemFile& file = *item.snapshot;
            EXPECT_GT(file.GetLength(), 0u) << when;
            EXPECT_LE(file.GetBufferSize(), file.GetLength() + file.GetLength() / 4) << when;
        }
    };
    Create(10); // the empty drawing in the first snapshot's large room
    expectSnug("first");
    view->SaveUndo(kUndoCreation);
    for (int i = 0; i < 3000; ++i)
        doc->AddShape(NewFilledRect(i % 300, 40, i % 300 + 5, 45, kRed), nullptr);
    const auto grown = DocBytes(*doc);
    view->SaveUndo(kUndoCreation); // far past the room the last snapshot made
    expectSnug("grown");
    Create(200);
    const auto grownPlus = DocBytes(*doc);

    v.OnEditUndo();
    EXPECT_EQ(DocBytes(*doc), grown);
    expectSnug("undone");
    std::vector<const std::uint8_t*> cut;
    for (std::size_t i = std::size_t(v.GetUndoPosition()); i < v.GetUndoItems().size(); ++i)
        cut.push_back(v.GetUndoItems()[i].snapshot->GetData());
    view->SaveUndo(kUndoDelete); // cuts off the redo part
    EXPECT_NE(std::find(cut.begin(), cut.end(), v.GetUndoItems().back().snapshot->GetData()), cut.end());
    doc->AddShape(NewFilledRect(300, 300, 320, 320, kRed), nullptr);
    const auto edited = DocBytes(*doc);
    expectSnug("edited");

    v.OnEditUndo();
    EXPECT_EQ(DocBytes(*doc), grown);
    v.OnEditUndo();
    v.OnEditRedo();
    EXPECT_EQ(DocBytes(*doc), grown);
    v.OnEditRedo();
    EXPECT_EQ(DocBytes(*doc), edited);
    EXPECT_NE(edited, grownPlus);
    expectSnug("undone and redone");
}

} // namespace

} // namespace viewUndoTest
