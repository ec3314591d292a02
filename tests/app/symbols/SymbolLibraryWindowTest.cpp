// The symbol library window and the symbol tool window in the main window, driven with real
// input: shapes copied from a drawing pasted as a symbol, the list stepped with the arrow keys,
// the datum set by clicks in the picture, Clear, Save and reopen; the tool window placing a
// symbol into a drawing at the next click.

#include "../MainFrameTestSupport.h"

#include "app/symbols/SymbolFrame.h"
#include "app/symbols/SymbolLibraryView.h"
#include "app/symbols/SymbolScrollView.h"
#include "app/symbols/SymbolToolFrame.h"
#include "document/ShapeListData.h"
#include "geometry/Mapper.h"
#include "library/SymbolClipboard.h"
#include "library/SymbolLibraryDoc.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/text/Edition.h"
#include "platform/wx/WxClipboard.h"
#include "shapes/FillPatternRefs.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVRectangle.h"
#include "support/DrawingShapes.h"
#include "support/ScreenShot.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cctype>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace symbolLibraryWindowTest {

namespace {

using testsupport::NewRect;

using Sim = wxUIActionSimulator;
using testsupport::CStepPlayer;
using testsupport::WaitFor;

// The tests post these ids to the main frame through Command(), and IsEnabled() asks about them
// too, so each has to equal the id that the frame handles.
constexpr UINT kCmdSave = 57603;
constexpr UINT kCmdRevert = 40104;
constexpr UINT kCmdClear = 57632;
constexpr UINT kCmdCopy = 57634;
constexpr UINT kCmdPaste = 57637;

// Fixture of all the tests here. A test makes library windows with NewLibrary() or LibraryOf(),
// changes them by menu commands through Command() or by real mouse and key input through Play(),
// and then reads the library document and the controls. Messages of the library go to the recorder
// of the fixture, so no message box stops a run.
class SymbolLibraryWindowTest : public testsupport::CMainFrameTest {
protected:
    // The base constructor has already run at this point, so the rectangle only affects a window
    // made later. The last two numbers are a width of 760 and a height of 700, not a right and a
    // bottom edge.
    SymbolLibraryWindowTest() { frameRect = wxRect(40, 40, 760, 700); }

    // Each step pairs a condition with an input to send once the condition holds. A sequence
    // therefore ends with a step that has an empty action: its condition waits for the effect of
    // the last real input. A step that never gets ready is recorded without leaving the test, so
    // callers check the outcome again afterwards.
    void Play(std::vector<CStepPlayer::Step> steps)
    {
        CStepPlayer player(std::move(steps));
        player.Play();
        player.Finish([] { wxTheApp->ProcessIdle(); });
        EXPECT_TRUE(player.Done()) << "step " << player.NextStep() << " never became ready";
    }

    // Runs a command as its menu item would and lets its work finish.
    void Command(UINT command)
    {
        // Posting only queues the command. The pending events are delivered first, and the yield
        // then handles what they caused. Its true argument makes a nested yield return quietly.
        frame->PostCommand(command);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }

    CSymbolFrame* ActiveSymbolFrame() const { return dynamic_cast<CSymbolFrame*>(frame->MDIGetActive()); }
    // Returns null after recording a failure, so each caller has to check the result before using
    // it. It waits until the form is on the screen because simulated clicks and keys only reach
    // visible windows.
    CSymbolFrame* NewLibrary()
    {
        // File > New > Symbol Library runs this (the application object is not in the test).
        CSymbolFrame* symbols = NewSymbolLibrary(*frame);
        EXPECT_NE(symbols, nullptr);
        if (symbols != nullptr) {
            // The recorder keeps the message numbers, which a test can compare with the ones it
            // expects.
            symbols->GetLibrary().SetUserInteraction(&messages);
            EXPECT_TRUE(WaitFor([&] { return symbols->GetLibraryView()->IsShownOnScreen(); }));
        }
        return symbols;
    }
    // The name is the first of the five info strings that a shape carries; the library entry
    // itself is not asked for one.
    static std::string Name(const CSymLibEntry* symbol)
    {
        CQVShape::InfoStrings info;
        symbol->m_shape->GetValueStrings(info);
        return info[0];
    }
    // The bytes on the clipboard under our private format, as another program would offer them.
    static void OfferOnClipboard(const std::string& format, const std::vector<std::uint8_t>& bytes)
    {
        // The fatal assertions need a function that returns void, and they leave only this helper:
        // the calling test goes on after a failure here.
        CWxClipboard clipboard;
        ASSERT_TRUE(clipboard.Open());
        // Drops what an earlier offer left, so a paste finds only the format given here. One test
        // offers three different formats in turn.
        ASSERT_TRUE(clipboard.Empty());
        clipboard.SetData(format, bytes);
        clipboard.Close();
    }
    // A library of rectangles of the names, saved nowhere, in a new window.
    CSymbolFrame* LibraryOf(const std::vector<std::string>& names)
    {
        CSymbolFrame* symbols = NewLibrary();
        if (symbols == nullptr)
            return nullptr;
        CSymbolLibraryDoc& library = symbols->GetLibrary();
        int i = 0;
        for (const std::string& name : names) {
            // The width grows by 10 with each name: the first rectangle is 40 wide, the second 50,
            // all 30 high.
            CQVShape* rect = NewRect(0, 0, 40 + 10 * i, 30);
            rect->SetValueStrings({name, "", "", "", ""});
            // Resolution 72 with scale index 4 is what the tool window shows as "English 1 : 1".
            library.AddSymbol(std::make_unique<CSymLibEntry>(rect, 72, 4));
            ++i;
        }
        // The symbols went straight into the document, so the list of the form has to be filled
        // from it by hand.
        symbols->GetLibraryView()->RefreshList(true);
        return symbols;
    }
};

TEST_F(SymbolLibraryWindowTest, ShapesCopiedFromADrawingPasteAsOneGroupSymbolAndTheListWraps)
{
    ShowDrawing(NewDrawing());
    // Three rectangles side by side, from 20 to 60, 80 to 120 and 140 to 180. All are selected, so
    // the copy holds several shapes and the paste has to join them.
    for (int i = 0; i < 3; ++i) {
        CQVShape* rect = NewRect(20 + 60 * i, 20, 60 + 60 * i, 50);
        document->AddShape(rect, nullptr);
        view->SelectShape(rect, true);
    }
    ASSERT_TRUE(view->CopyToClipboard());

    CSymbolFrame* symbols = NewLibrary();
    ASSERT_NE(symbols, nullptr);
    CSymbolLibraryView* form = symbols->GetLibraryView();
    // With no symbol there is nothing to choose or to set a datum on, so these controls start
    // disabled.
    EXPECT_FALSE(form->GetList()->IsEnabled());
    EXPECT_FALSE(form->GetDatumButton()->IsEnabled());
    ASSERT_TRUE(IsEnabled(kCmdPaste));
    Command(kCmdPaste);
    CSymbolLibraryDoc& library = symbols->GetLibrary();
    ASSERT_EQ(library.GetSymbolCount(), 1);
    // The three shapes become a single symbol, held together by a group, and not three symbols.
    EXPECT_NE(dynamic_cast<CQVGroupShape*>(library.GetSymbol(0)->m_shape), nullptr);
    // The group has no name of its own, so the paste makes one up. The list and the first field
    // have to show the same name.
    EXPECT_EQ(Name(library.GetSymbol(0)), "NewSymbol-0001");
    EXPECT_EQ(form->GetList()->GetString(0), "NewSymbol-0001");
    EXPECT_EQ(form->GetEdit(0)->GetValue(), "NewSymbol-0001");
    // It keeps the units and scale of the drawing it came from (a new drawing is metric, 1 : 100).
    EXPECT_EQ(form->GetUnitsLabel()->GetLabel(), "Metric 1 : 100");
    EXPECT_TRUE(library.IsModified());

    // Copy then Paste duplicates it, at the same resolution and scale.
    library.GetSymbol(0)->m_scaleIndex = 6;
    // Scale index 6 was set directly on the entry just before, so the duplicate can only have it
    // if the copy carries the scale along.
    Command(kCmdCopy);
    Command(kCmdPaste);
    ASSERT_EQ(library.GetSymbolCount(), 2);
    EXPECT_EQ(library.GetSymbol(1)->m_scaleIndex, 6);
    EXPECT_EQ(library.GetSymbol(1)->m_resolutionCode, library.GetSymbol(0)->m_resolutionCode);
    EXPECT_EQ(Name(library.GetSymbol(1)), "NewSymbol-0001") << "a named symbol keeps its name";
    // A third by its own name, then the arrow keys wrap around the sorted list.
    form->GetEdit(0)->ChangeValue("Anchor");
    // ChangeValue() sends no text event, so the rename has to be run explicitly.
    form->Rename();
    ASSERT_EQ(form->GetList()->GetCount(), 2u);
    // The clipboard still holds the copy made before the rename, so this adds another
    // "NewSymbol-0001". Sorted, the list is now Anchor followed by two entries of that name.
    Command(kCmdPaste);
    ASSERT_EQ(form->GetList()->GetCount(), 3u);
    const auto selected = [form] { return form->GetList()->GetSelection(); };
    form->GetList()->SetSelection(2);
    // Selecting an entry from code sends no event, so the form is told to show the new selection.
    form->ShowSelectedSymbol();
    // The keys go to the name field, yet they move the selection of the list. Down on the last
    // entry, 2, wraps to 0, and Up on 0 wraps back to 2. The condition of each step confirms the
    // key before it.
    Play({{[&] { return form->GetEdit(0)->HasFocus(); }, [](Sim& s) { s.Char(WXK_DOWN); }},
          {[&] { return selected() == 0; }, [](Sim& s) { s.Char(WXK_UP); }},
          {[&] { return selected() == 2; }, [](Sim&) {}}});
    EXPECT_EQ(form->GetList()->GetString(0), "Anchor");

    // Find by the start of a name, whatever the case.
    form->GetEdit(0)->SetValue("anc");
    form->Find();
    EXPECT_EQ(selected(), 0);
}

TEST_F(SymbolLibraryWindowTest, TheDatumFollowsClicksInThePictureAndClearEmptiesTheWindow)
{
    CSymbolFrame* symbols = LibraryOf({"Box"});
    ASSERT_NE(symbols, nullptr);
    CSymbolLibraryView* form = symbols->GetLibraryView();
    CSymbolScrollView* picture = form->GetPicture();
    CQVShape* shape = symbols->GetLibrary().GetSymbol(0)->m_shape;
    // The picture shows the shape of the entry itself and not a copy, so the effect of a click can
    // be read from this pointer.
    ASSERT_EQ(picture->GetShape(), shape);
    // The shape's corner is 5 pixels into the pane (its pen is one point wide); a click on the
    // pixel of corner 2 is inside the extents and near that handle.
    const LongRect extents = *shape->GetExtents();
    const auto screen = [&](int x, int y) { return picture->ClientToScreen(wxPoint(x, y)); };
    LongPoint corner2;
    shape->GetShapeHandle(&corner2, 2);
    // Shape coordinates are fixed point with 16 fraction bits, so the shift leaves whole pixels: 5
    // * 65536 = 327680 becomes 5.
    const wxPoint handle2 = screen(int(corner2.x >> 16), int(corner2.y >> 16));
    // 15 pixels right of and 12 below the top left corner: within the extents but away from the
    // handles, so the click has to give a free datum and not that of a handle.
    const wxPoint inside = screen(int((extents.left) >> 16) + 15, int((extents.top) >> 16) + 12);
    const wxPoint outside = screen(int((extents.right) >> 16) + 20, int((extents.bottom) >> 16) + 20);
    const auto datum = [shape] {
        LongPoint p;
        shape->GetDatum(&p);
        return p;
    };
    // Building the library may have set the flag. Cleared here, it can only be set again by the
    // datum clicks.
    symbols->GetLibrary().SetModifiedFlag(false);
    // The button turns datum mode on, a click on handle 2 gives datum type 2, and a click
    // elsewhere inside gives a free datum. The click outside must change nothing, so there is no
    // effect to wait for and the step after it has no condition. The button then ends the mode.
    Play({{[&] { return picture->IsShownOnScreen(); }, [&](Sim& s) { Click(s, Centre(form->GetDatumButton())); }},
          {[&] { return form->IsDatumMode(); }, [&](Sim& s) { Click(s, handle2); }},
          {[&] { return shape->datumType == 2; }, [&](Sim& s) { Click(s, inside); }},
          {[&] { return shape->datumType == kDatumFree; }, [&](Sim& s) { Click(s, outside); }},
          {nullptr, [&](Sim& s) { Click(s, Centre(form->GetDatumButton())); }},
          {[&] { return !form->IsDatumMode(); }, [](Sim&) {}}});
    // The free datum has to be the clicked pixel converted to document units. Going back from
    // screen to client coordinates gives the same pixel that the picture received.
    const wxPoint insideClient = picture->ScreenToClient(inside);
    EXPECT_EQ(datum(), CMapper().PointToDoc(POINT{insideClient.x, insideClient.y}))
        << "a click outside the extents changes nothing";
    EXPECT_TRUE(symbols->GetLibrary().IsModified());
    // The caption changes while datum mode is on, so this shows that leaving the mode restored it.
    EXPECT_EQ(form->GetDatumButton()->GetLabel(), "Datum");

    // Clear of the only symbol.
    Command(kCmdClear);
    EXPECT_EQ(symbols->GetLibrary().GetSymbolCount(), 0);
    EXPECT_FALSE(form->GetList()->IsEnabled());
    EXPECT_FALSE(form->GetDatumButton()->IsEnabled());
    EXPECT_FALSE(form->GetEdit(0)->IsEnabled());
    // Clear removed the entry that the shape belonged to, so the picture must not keep pointing at
    // it. The local shape pointer is not used after the command either.
    EXPECT_EQ(picture->GetShape(), nullptr);
    EXPECT_FALSE(IsEnabled(kCmdClear));
}

TEST_F(SymbolLibraryWindowTest, TheFormPaintsTheWindowColourBetweenItsControls)
{
    CSymbolFrame* symbols = NewLibrary();
    ASSERT_NE(symbols, nullptr);
    CSymbolLibraryView* form = symbols->GetLibraryView();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // Packs the colour as 0xRRGGBB, the order in which it is compared with the screen: red F0,
    // green E8 and blue D8 give f0e8d8.
    const unsigned long expected = (face.Red() << 16) | (face.Green() << 8) | face.Blue();
    // On the screen: the margin at the form's corner, the gap between the list and the first
    // field, and the corner of a greyed label (a new library has its fields disabled).
    const wxRect list = form->GetList()->GetRect();
    const wxRect field = form->GetEdit(0)->GetRect();
    // Relies on the label being created right before its field, which makes it the previous
    // sibling.
    wxWindow* label = form->GetEdit(0)->GetPrevSibling();
    ASSERT_NE(label, nullptr);
    const std::vector<wxPoint> gaps = {form->ClientToScreen(wxPoint(2, 2)),
                                       form->ClientToScreen(wxPoint(list.x + 4, (list.GetBottom() + field.y) / 2)),
                                       label->ClientToScreen(wxPoint(0, 0))};
    std::string seen;
    // What a window paints can reach the screen late, so each try takes a new picture. The list of
    // seen colours is cleared each time, and a failure then reports the last try only.
    EXPECT_TRUE(WaitFor([&] {
        const testsupport::CScreenShot shot;
        seen.clear();
        bool painted = shot.IsOk();
        for (const wxPoint& p : gaps) {
            const unsigned long pixel = shot.IsOk() ? shot.Pixel(p.x, p.y) : 0;
            painted = painted && pixel == expected;
            seen += wxString::Format(" %06lx", pixel).ToStdString();
        }
        return painted;
    })) << "expected " << std::hex << expected << ", seen" << seen;
}

TEST_F(SymbolLibraryWindowTest, DamagedClipboardOffersPasteNothing)
{
    CSymbolFrame* symbols = NewLibrary();
    ASSERT_NE(symbols, nullptr);
    // A shape-list block's header (resolution, scale, datum) and then two counts or indexes.
    const auto block = [](std::int32_t first, std::int32_t second) {
        CMemFile file(1024);
        {
            // The archive is closed and gone before the bytes are taken from the file, so nothing
            // is left in its buffer.
            CArchive ar(&file, CArchive::store);
            ar << std::int32_t(72) << std::int32_t(4) << LongPoint{0, 0} << first << second;
            ar.Close();
        }
        return file.Detach();
    };
    // One fill entry whose source index is 5000.
    OfferOnClipboard(kShapeClipboardFormat, block(1, 5000));
    // The count of 1 announces one fill entry, and 5000 points at a source that the block does not
    // contain.
    Command(kCmdPaste);
    // A shape count far beyond what the block holds.
    OfferOnClipboard(kShapeClipboardFormat, block(0, 0x7FFFFFFF));
    // No fills, then a count of 2147483647 shapes with no byte after it.
    Command(kCmdPaste);
    // An SVG drawing of 0 by 0.
    const std::string empty = R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0"><rect width="5" height="5"/></svg>)";
    OfferOnClipboard("image/svg+xml", std::vector<std::uint8_t>(empty.begin(), empty.end()));
    Command(kCmdPaste);
    // A PNG whose header claims 60000 x 60000 pixels.
    std::vector<std::uint8_t> png = testsupport::ReadFileBytes(testsupport::DataPath("platform/rgba2x2.png"));
    // In a PNG the width starts at byte 16 and the height at byte 20, each as four bytes with the
    // highest first. Both are 2 in this file, so their upper two bytes are zero, and EA 60 in the
    // lower two gives 60000.
    for (int at : {16, 20}) {
        png[std::size_t(at) + 2] = 0xEA;
        png[std::size_t(at) + 3] = 0x60;
    }
    OfferOnClipboard(kPngClipboardFormat, png);
    Command(kCmdPaste);
    EXPECT_EQ(symbols->GetLibrary().GetSymbolCount(), 0);
    // Each of the four pastes has to report exactly one message, and it is the same one for every
    // kind of damage.
    EXPECT_EQ(messages.messages, (std::vector<UINT>{1059, 1059, 1059, 1059}));
    EXPECT_FALSE(symbols->GetLibrary().IsModified());
}

TEST_F(SymbolLibraryWindowTest, ALibrarySavedClosedAndReopenedKeepsEverySymbol)
{
    testsupport::TempDir folder;
    const std::string path = (folder.Path() / "parts.zsy").string();
    CSymbolFrame* symbols = LibraryOf({"Valve", "Pump"});
    ASSERT_NE(symbols, nullptr);
    CSymbolLibraryDoc& library = symbols->GetLibrary();
    // Fills the first, second and fifth string and leaves two empty, so the file has to keep the
    // position of each string.
    library.GetSymbol(1)->m_shape->SetValueStrings({"Pump", "P-1", "", "", "5 kW"});
    library.GetSymbol(1)->m_shape->SetDatumType(1);
    // This save gives the document its path, which the Save command below then writes to.
    ASSERT_TRUE(library.OnSaveDocument(path));
    library.GetSymbol(0)->m_shape->SetValueStrings({"Changed", "", "", "", ""});
    // The shape was changed without going through the document, so the flag is set by hand.
    library.SetModifiedFlag(true);
    Command(kCmdSave);
    EXPECT_FALSE(library.IsModified());
    EXPECT_EQ(frame->GetCaptionTitle().find("parts.zsy") != std::string::npos, true);
    symbols->Close();
    // A closed window is destroyed later, so the test waits until the frame has no child left. The
    // old window and library must not be used from here on.
    ASSERT_TRUE(WaitFor([&] { return frame->GetChildFrames().empty(); }));

    CSymbolFrame* reopened = OpenSymbolLibrary(*frame, path);
    ASSERT_NE(reopened, nullptr);
    CSymbolLibraryDoc& again = reopened->GetLibrary();
    ASSERT_EQ(again.GetSymbolCount(), 2);
    // The first save wrote "Valve", so this name proves that the Save command wrote the file
    // again.
    EXPECT_EQ(Name(again.GetSymbol(0)), "Changed");
    CQVShape::InfoStrings info;
    again.GetSymbol(1)->m_shape->GetValueStrings(info);
    EXPECT_EQ(info, (CQVShape::InfoStrings{"Pump", "P-1", "", "", "5 kW"}));
    EXPECT_EQ(again.GetSymbol(1)->m_shape->datumType, 1);
    // Opening it again only brings its window forward.
    EXPECT_EQ(OpenSymbolLibrary(*frame, path), reopened);
    EXPECT_EQ(frame->GetChildFrames().size(), 1u);

    // Revert after changes, answered OK: the file's symbols come back, in the list too.
    struct CRevertAnswer : testsupport::CMessageRecorder {
        // Answers OK to every question and keeps its text, so the test can check what was asked
        // and how often.
        bool AskOkCancel(const std::string& text) override
        {
            questions.push_back(text);
            return true;
        }
        std::vector<std::string> questions;
    } answer;
    // The recorder is a local object and the library outlives it, so the one of the fixture is put
    // back at the end of the test.
    again.SetUserInteraction(&answer);
    again.GetSymbol(0)->m_shape->SetValueStrings({"Gone", "", "", "", ""});
    again.DeleteSymbol(1);
    again.SetModifiedFlag(true);
    // Brings the list down to one entry, so the count of two after the revert shows that the
    // revert itself filled the list again.
    reopened->GetLibraryView()->RefreshList(true);
    Command(kCmdRevert);
    ASSERT_EQ(answer.questions.size(), 1u);
    // Searching backwards from position 0 only finds a match at the start. The rest of the
    // question, the time of the last save, is different in each run.
    EXPECT_EQ(answer.questions[0].rfind("Revert \"parts.zsy\" to last version saved?\n(was last saved at ", 0), 0u);
    ASSERT_EQ(again.GetSymbolCount(), 2);
    EXPECT_EQ(Name(again.GetSymbol(0)), "Changed");
    EXPECT_EQ(again.GetSymbol(1)->m_shape->datumType, 1);
    EXPECT_FALSE(again.IsModified());
    EXPECT_EQ(reopened->GetLibraryView()->GetList()->GetCount(), 2u);
    again.SetUserInteraction(&messages);
}

TEST_F(SymbolLibraryWindowTest, TheToolWindowPlacesTheSymbolAtTheNextClickAsOneUndoStep)
{
    ShowDrawing(NewDrawing());
    // Kept so that the drawing can be made active again after the library window has taken its
    // place.
    CChildFrame* drawingWindow = child;
    CSymbolFrame* symbols = LibraryOf({"Box"});
    ASSERT_NE(symbols, nullptr);
    symbols->GetLibrary().SetModifiedFlag(false);
    CSymbolLibraryView* form = symbols->GetLibraryView();
    CSymbolToolFrame* tool = nullptr;
    // Serves as a step condition and also stores the window it finds. The tool window is a direct
    // child of the main frame, and each poll searches anew because it appears only after the
    // click.
    const auto findTool = [&] {
        for (wxWindow* w : frame->GetChildren())
            if (auto* t = dynamic_cast<CSymbolToolFrame*>(w); t != nullptr && t->IsShownOnScreen())
                tool = t;
        return tool != nullptr;
    };
    const std::size_t before = Layer().m_shapes.size();
    Play({{[&] { return form->GetToolButton()->IsShownOnScreen(); },
           [&](Sim& s) { Click(s, Centre(form->GetToolButton())); }},
          {findTool, [](Sim&) {}}});
    ASSERT_NE(tool, nullptr);
    // The tool window takes the place of the library window, so no symbol window may be left open.
    EXPECT_TRUE(WaitFor([&] { return SymbolFrames(*frame).empty(); }));
    EXPECT_FALSE(tool->GetLibrary().IsModified());
    EXPECT_EQ(tool->GetUnitsLabel()->GetLabel(), "English 1 : 1");
    EXPECT_TRUE(tool->GetPlaceButton()->IsEnabled());

    // Place needs an active drawing, so the drawing is brought forward before the button is
    // clicked.
    frame->MDIActivate(drawingWindow);
    const int undoSteps = view->GetUndoPosition();
    const wxPoint target = ScreenOf(200, 150);
    // The button only switches the view to the placing tool. The shape is added by the click in
    // the drawing that follows.
    Play({{[&] { return tool->GetPlaceButton()->IsShownOnScreen(); },
           [&](Sim& s) { Click(s, Centre(tool->GetPlaceButton())); }},
          {[&] { return view->GetCurrentTool() == kToolPlaceData; }, [&](Sim& s) { Click(s, target); }},
          {[&] { return Layer().m_shapes.size() == before + 1; }, [](Sim&) {}}});
    ASSERT_EQ(Layer().m_shapes.size(), before + 1);
    // Placing must be undone in one step, so the position moves by exactly one.
    EXPECT_EQ(view->GetUndoPosition(), undoSteps + 1);

    // Back to the library's window: still open, still unchanged.
    Play({{[&] { return tool->GetBackButton()->IsShownOnScreen(); },
           [&](Sim& s) { Click(s, Centre(tool->GetBackButton())); }},
          {[&] { return !SymbolFrames(*frame).empty(); }, [](Sim&) {}}});
    ASSERT_EQ(SymbolFrames(*frame).size(), 1u);
    EXPECT_FALSE(SymbolFrames(*frame).front()->GetLibrary().IsModified());
    EXPECT_EQ(SymbolFrames(*frame).front()->GetLibrary().GetSymbolCount(), 1);
}

// A symbol filled with a gradient keeps it when the tool window places it in a drawing: the
// placed shape's fill is a gradient of the drawing equal to the library's.
TEST_F(SymbolLibraryWindowTest, AGradientFilledSymbolKeepsItsGradientWhenPlaced)
{
    CZandrelDoc& drawing = ShowDrawing(NewDrawing());
    CChildFrame* drawingWindow = child;
    // A gradient the drawing does not have, so placing must bring it along.
    CZandrelDoc source;
    // Gives the source its initial contents, among them the active layer that is passed on below.
    ASSERT_TRUE(source.OnNewDocument());
    CGradientPack own;
    own.positions = {0.0, 0.5, 1.0};
    own.colours = {0x123456, 0x00FF00, 0x654321};
    // The list gets its own copy of the gradient, so the original stays here for the comparison at
    // the end. A negative index would mean that it was not added.
    const int gradient = InternFillEntry(source, CPackedItem::OwnGradient(std::make_unique<CGradientPack>(own)));
    ASSERT_GE(gradient, 0);
    const std::size_t drawingFills = drawing.GetFillList().size();
    CQVRectangle* filled = testsupport::NewFilledRect<CQVRectangle>(0, 0, 40, 20, RGB(0, 0, 0));
    // The fill refers to the gradient by its index in the list of the source document. That index
    // means nothing in another document, so each transfer has to map it to the list of the target.
    filled->SetFillModel(FillModel(kAttrFillIndex, gradient));
    source.AddShape(filled, nullptr);
    const std::vector<CQVShape*> shapes{filled};
    CSymbolFrame* symbols = NewLibrary();
    ASSERT_NE(symbols, nullptr);
    // Hands the shape list over directly, so this test does not depend on the clipboard.
    ASSERT_EQ(PasteShapeList(symbols->GetLibrary(),
                             MakeShapeList(source, *source.GetActiveLayer(), shapes, ShapeListReference(shapes, false))),
              SymbolPaste::Added);
    symbols->GetLibraryView()->RefreshList(true);
    // Copied by value, because the library window closes when the tool window takes over.
    const CGradientPack libraryGradient = symbols->GetLibrary().GetGradientSlots()[0];

    CSymbolToolFrame* tool = CSymbolToolFrame::SwitchFrom(*symbols);
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(WaitFor([&] { return SymbolFrames(*frame).empty(); }));
    frame->MDIActivate(drawingWindow);
    const std::size_t before = Layer().m_shapes.size();
    ASSERT_TRUE(tool->GetPlaceButton()->IsEnabled());
    ASSERT_TRUE(tool->Place());
    Play({{[&] { return view->GetCurrentTool() == kToolPlaceData; }, [&](Sim& s) { Click(s, ScreenOf(200, 150)); }},
          {[&] { return Layer().m_shapes.size() == before + 1; }, [](Sim&) {}}});
    ASSERT_EQ(Layer().m_shapes.size(), before + 1);
    const FillModel* fill = Layer().m_shapes.back()->GetFillModel();
    ASSERT_NE(fill, nullptr);
    ASSERT_EQ(fill->kind, kAttrFillIndex);
    // The index is checked against the list of the drawing before it is used to look up the placed
    // fill.
    ASSERT_GE(fill->value, 0);
    ASSERT_LT(std::size_t(fill->value), drawing.GetFillList().size());
    const CPackedItem& placed = drawing.GetFillList()[std::size_t(fill->value)];
    ASSERT_EQ(placed.GetKind(), CPackedItem::kGradient);
    EXPECT_TRUE(*placed.GetGradient() == libraryGradient);
    EXPECT_TRUE(*placed.GetGradient() == own);
    // Exactly one entry is new: the gradient came along once and nothing else was added.
    EXPECT_EQ(drawing.GetFillList().size(), drawingFills + 1);
    tool->Destroy();
}

TEST_F(SymbolLibraryWindowTest, AnEmptyLibrarysToolWindowCannotPlaceAndPlaceNeedsADrawing)
{
    CSymbolFrame* empty = NewLibrary();
    ASSERT_NE(empty, nullptr);
    CSymbolToolFrame* tool = CSymbolToolFrame::SwitchFrom(*empty);
    ASSERT_NE(tool, nullptr);
    // Without a symbol there is nothing to place, and no units to show either.
    EXPECT_FALSE(tool->GetPlaceButton()->IsEnabled());
    EXPECT_FALSE(tool->GetUnscaledBox()->IsEnabled());
    EXPECT_TRUE(tool->GetUnitsLabel()->GetLabel().empty());

    // With another symbol library active, Place does nothing.
    CSymbolFrame* other = LibraryOf({"Box"});
    ASSERT_NE(other, nullptr);
    CSymbolToolFrame* full = CSymbolToolFrame::SwitchFrom(*LibraryOf({"Pin"}));
    ASSERT_NE(full, nullptr);
    // Makes a window active that is not a drawing, so Place() has to refuse although its own
    // library has a symbol.
    frame->MDIActivate(other);
    EXPECT_FALSE(full->Place());
    full->Destroy();
    tool->Destroy();
}

// In the Japanese edition every text the two windows show on their controls is Japanese: no
// English word is left (a mnemonic's "(&X)" aside), the units label included.
TEST_F(SymbolLibraryWindowTest, TheJapaneseEditionShowsBothWindowsTextsInJapanese)
{
    SetEdition(Edition::Japanese);
    struct Restore {
        // Runs even when a fatal assertion leaves the test early, so the tests after this one
        // still get the English edition.
        ~Restore() { SetEdition(Edition::English); }
    } restore;
    auto englishLeft = [](wxWindow* parent) {
        std::vector<std::string> found;
        // Windows still to be looked at. Children are added before the parent is filtered, so
        // controls inside nested panels are found too.
        std::vector<wxWindow*> pending{parent};
        while (!pending.empty()) {
            wxWindow* window = pending.back();
            pending.pop_back();
            for (wxWindow* child : window->GetChildren())
                pending.push_back(child);
            // Only buttons, check boxes and static labels are checked. Bitmap buttons are also
            // buttons, so they have to be excluded by name, and text fields hold data such as
            // "Box", which stays as typed.
            if (dynamic_cast<wxBitmapButton*>(window) != nullptr || dynamic_cast<wxTextCtrl*>(window) != nullptr ||
                (dynamic_cast<wxButton*>(window) == nullptr && dynamic_cast<wxCheckBox*>(window) == nullptr &&
                 dynamic_cast<wxStaticText*>(window) == nullptr))
                continue;
            std::string label = window->GetLabel().utf8_string();
            if (const auto at = label.find("(&"); at != std::string::npos)
                label.erase(at, 4);
            // The bytes of Japanese text are above 127 in UTF-8. Without the cast they could be
            // negative, which isalpha() does not allow.
            if (std::any_of(label.begin(), label.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
                found.push_back(label);
        }
        return found;
    };

    CSymbolFrame* symbols = LibraryOf({"Box"});
    ASSERT_NE(symbols, nullptr);
    CSymbolLibraryView* view = symbols->GetLibraryView();
    view->StepSelection(1);
    // With an empty label the search for English words would pass without having checked the units
    // text.
    ASSERT_FALSE(view->FindWindow(1131)->GetLabel().empty());
    EXPECT_EQ(englishLeft(view), std::vector<std::string>{});
    view->ToggleDatumMode(); // the Datum button reads Done
    EXPECT_EQ(englishLeft(view), std::vector<std::string>{});

    CSymbolToolFrame* tool = CSymbolToolFrame::SwitchFrom(*symbols);
    ASSERT_NE(tool, nullptr);
    ASSERT_FALSE(tool->GetUnitsLabel()->GetLabel().empty());
    EXPECT_EQ(englishLeft(tool), std::vector<std::string>{});
    tool->Destroy();
}

} // namespace

} // namespace symbolLibraryWindowTest
