// Edit Field Names and Find/Replace from a drawing window, with real input: the names typed are
// the drawing's and are saved with it; Find Next selects each found shape in turn, Replace All
// is one undo step, a shape picked with Use Mouse fills the Find texts, and the window follows
// the active drawing and goes with the last one.

#include "dialogs/FieldNamesDlg.h"
#include "dialogs/FindReplaceDlg.h"
#include "view/models/FieldNamesEditor.h"

#include "MainFrameTestSupport.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>

namespace {

using testsupport::NewDrawnRect;
using testsupport::ShapeExtents;

namespace FC = FindReplaceControl;
using testsupport::CStepPlayer;

constexpr UINT kFieldNames = 40700;
constexpr UINT kFindReplace = 40702;
constexpr UINT kEditUndo = 57643;

class FindReplaceProgramTest : public testsupport::CMainFrameTest {
protected:
    void TearDown() override
    {
        SetFieldNamesEditor(nullptr);
        CMainFrameTest::TearDown();
    }
    CFindReplaceDlg* FindReplace() const
    {
        return dynamic_cast<CFindReplaceDlg*>(frame->GetFindReplaceWindow());
    }
    // Shapes named by their first field, with the second field given.
    void AddNamed(const std::vector<std::pair<std::string, std::string>>& shapes)
    {
        int x = 20;
        for (const auto& [name, f2] : shapes) {
            // Drawn shapes have their datum; a replacing copy is moved onto it.
            CQVShape* rect = NewDrawnRect(x, 20, x + 40, 60, {name, f2});
            Layer().InsertShape(int(Layer().m_shapes.size()), rect);
            x += 60;
        }
    }
    std::vector<std::string> Field(int field)
    {
        std::vector<std::string> texts;
        for (const CQVShape* shape : Layer().m_shapes)
            texts.push_back(testsupport::ValueStrings(*shape).at(std::size_t(field)));
        return texts;
    }
    // Clicks into the edit, selects its text and types over it.
    static void TypeInto(wxUIActionSimulator& s, wxWindow* edit, const char* text)
    {
        Click(s, Centre(edit));
        s.Char('a', wxMOD_CONTROL);
        s.Text(text);
    }
    static std::string ValueOf(wxWindow* edit)
    {
        return static_cast<wxTextCtrl*>(edit)->GetValue().utf8_string();
    }
    // The steps of a Replace All of the shapes named "door" by the sample named "sample" whose
    // second field is "new", the window open.
    std::vector<CStepPlayer::Step> ReplaceDoorsBySample()
    {
        const auto control = [this](int id) { return FindReplace()->GetControl(id); };
        return {{nullptr, [=](wxUIActionSimulator& s) { TypeInto(s, control(FC::kFind), "door"); }},
                {[=] { return ValueOf(control(FC::kFind)) == "door"; },
                 [=](wxUIActionSimulator& s) { TypeInto(s, control(FC::kReplace), "sample"); }},
                {[=] { return ValueOf(control(FC::kReplace)) == "sample"; },
                 [=](wxUIActionSimulator& s) { TypeInto(s, control(FC::kReplace + 1), "new"); }},
                {[=] { return control(FC::kReplaceAll)->IsEnabled(); },
                 [=](wxUIActionSimulator& s) { Click(s, Centre(control(FC::kReplaceAll))); }}};
    }
};

TEST_F(FindReplaceProgramTest, FieldNamesTypedAreTheDrawingsAndAreSavedWithIt)
{
    ShowDrawing(NewDrawing());
    EXPECT_FALSE(IsEnabled(kFieldNames)) << "enabled without a dialog to ask with";
    InstallFieldNamesDialog();
    ASSERT_TRUE(IsEnabled(kFieldNames));
    document->SetModifiedFlag(false);

    const auto dialog = [] { return OpenDialog<CFieldNamesDlg>(); };
    std::string first;
    bool firstEditable = true;
    const bool played = Run(
        kFieldNames, {{[&] { return dialog() != nullptr; },
                       [&](wxUIActionSimulator& s) {
                           first = dialog()->GetFirst()->GetLabel().utf8_string();
                           firstEditable = dialog()->FindWindow(1001)->IsKindOf(wxCLASSINFO(wxTextCtrl));
                           TypeInto(s, dialog()->GetEdit(2), "Cost");
                       }},
                      {[&] { return ValueOf(dialog()->GetEdit(2)) == "Cost"; },
                       [&](wxUIActionSimulator& s) { TypeInto(s, dialog()->GetEdit(4), "Maker"); }},
                      {[&] { return ValueOf(dialog()->GetEdit(4)) == "Maker"; },
                       [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(wxID_OK))); }}});
    ASSERT_TRUE(played);
    EXPECT_EQ(first, "Name");
    EXPECT_FALSE(firstEditable);
    const FieldNames expected{"Name", "F2", "Cost", "F4", "Maker"};
    EXPECT_EQ(document->m_fieldNames, expected);
    EXPECT_TRUE(document->IsModified());

    const std::string base = wxFileName::CreateTempFileName("fieldnames").utf8_string();
    const std::string path = base + ".z55";
    ASSERT_TRUE(document->SaveZ55(path));
    CZandrelDoc reopened;
    ASSERT_TRUE(reopened.OnNewDocument() && reopened.LoadZ55(path));
    EXPECT_EQ(reopened.m_fieldNames, expected);
    std::remove(path.c_str());
    std::remove(base.c_str());
}

TEST_F(FindReplaceProgramTest, FindNextSelectsEachFoundShapeAndReplaceAllIsOneUndoStep)
{
    ShowDrawing(NewDrawing());
    AddNamed({{"door", "old"}, {"wall", "old"}, {"door", "old"}, {"sample", "new"}, {"Door", "old"}});
    const std::vector<CQVShape*> before = Layer().m_shapes;
    const LongRect doorBox = ShapeExtents(*before[0]);

    frame->PostCommand(kFindReplace);
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return FindReplace() != nullptr && FindReplace()->IsShownOnScreen(); }));
    auto control = [&](int id) { return FindReplace()->GetControl(id); };
    auto status = [&] { return static_cast<wxStaticText*>(control(FC::kStatus))->GetLabel().utf8_string(); };
    auto selected = [&](CQVShape* shape) {
        return view->GetSelection().size() == 1 && view->GetSelection().front() == shape;
    };
    EXPECT_FALSE(control(FC::kFindNext)->IsEnabled());

    CStepPlayer player(
        {{nullptr, [&](wxUIActionSimulator& s) { TypeInto(s, control(FC::kFind), "door"); }},
         // Case counts: "Door" is not found.
         {[&] { return status() == "2 Found"; },
          [&](wxUIActionSimulator& s) { Click(s, Centre(control(FC::kFindNext))); }},
         // From the last shape of the layer to the first.
         {[&] { return selected(before[2]); },
          [&](wxUIActionSimulator& s) { Click(s, Centre(control(FC::kFindNext))); }},
         {[&] { return selected(before[0]); },
          [&](wxUIActionSimulator& s) { TypeInto(s, control(FC::kReplace), "sample"); }},
         {[&] { return ValueOf(control(FC::kReplace)) == "sample"; },
          [&](wxUIActionSimulator& s) { TypeInto(s, control(FC::kReplace + 1), "new"); }},
         // The sample exists: Replace All is possible; ticking All Layers starts the search again.
         {[&] { return control(FC::kReplaceAll)->IsEnabled(); },
          [&](wxUIActionSimulator& s) { Click(s, Centre(control(FC::kAllLayers))); }},
         {[&] { return status() == "2 Found"; },
          [&](wxUIActionSimulator& s) { Click(s, Centre(control(FC::kReplaceAll))); }}});
    player.Play();
    player.Finish();
    ASSERT_FALSE(player.TimedOut()) << "step " << player.NextStep() << " never became ready";
    ASSERT_TRUE(testsupport::WaitFor([&] { return Field(0)[0] == "sample"; }));

    EXPECT_EQ(Field(0), (std::vector<std::string>{"sample", "wall", "sample", "sample", "Door"}));
    EXPECT_EQ(Field(1), (std::vector<std::string>{"new", "old", "new", "new", "old"}));
    // A copy of the sample, moved onto the found shape's datum, took its place.
    EXPECT_NE(Layer().m_shapes[0], before[3]);
    EXPECT_EQ(ShapeExtents(*Layer().m_shapes[0]), doorBox);
    EXPECT_TRUE(control(FC::kUndo)->IsEnabled());
    EXPECT_EQ(status(), "None Found");

    // One step of the drawing's own Undo puts both shapes back.
    ASSERT_TRUE(IsEnabled(kEditUndo));
    frame->PostCommand(kEditUndo);
    ASSERT_TRUE(testsupport::WaitFor([&] { return Field(0)[0] == "door"; }));
    EXPECT_EQ(Field(0), (std::vector<std::string>{"door", "wall", "door", "sample", "Door"}));
    EXPECT_EQ(Field(1), (std::vector<std::string>{"old", "old", "old", "new", "old"}));
}

TEST_F(FindReplaceProgramTest, UseMouseTakesTheClickedShapesFieldsAndTheWindowFollowsTheActiveDrawing)
{
    ShowDrawing(NewDrawing());
    AddNamed({{"pump", "P1"}});
    CZandrelView* first = view;
    frame->PostCommand(kFindReplace);
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return FindReplace() != nullptr && FindReplace()->IsShownOnScreen(); }));
    EXPECT_EQ(FindReplace()->GetView(), first);
    auto control = [&](int id) { return FindReplace()->GetControl(id); };
    auto status = [&] { return static_cast<wxStaticText*>(control(FC::kStatus))->GetLabel().utf8_string(); };

    CStepPlayer player(
        {{nullptr, [&](wxUIActionSimulator& s) { Click(s, Centre(control(FC::kUseMouseFind))); }},
         // The window steps aside while the user picks; the shape's left edge.
         {[&] { return !FindReplace()->IsShown(); },
          [&](wxUIActionSimulator& s) { Click(s, ScreenOf(20, 40)); }}});
    player.Play();
    player.Finish();
    ASSERT_FALSE(player.TimedOut()) << "step " << player.NextStep() << " never became ready";
    // The pick brings the window back.
    ASSERT_TRUE(testsupport::WaitFor([&] { return FindReplace()->IsShownOnScreen(); }));
    EXPECT_EQ(ValueOf(control(FC::kFind)), "pump");
    EXPECT_EQ(ValueOf(control(FC::kFind + 1)), "P1");
    EXPECT_EQ(status(), "1 Found");

    // A second drawing becomes the one searched; closing every drawing closes the window.
    OpenDrawing("second");
    ASSERT_TRUE(testsupport::WaitFor([&] { return FindReplace()->GetView() == view; }));
    EXPECT_NE(view, first);
    EXPECT_EQ(status(), "None Found");
    for (CChildFrame* open : std::vector<CChildFrame*>(frame->GetChildFrames())) {
        open->GetDocument()->SetModifiedFlag(false);
        open->Close(true);
    }
    EXPECT_TRUE(testsupport::WaitFor([&] { return frame->GetFindReplaceWindow() == nullptr; }));
}

// Escape closes the window wherever the focus is in it, in a field or right after Replace All
// (which greys itself), and so does its Close button.
TEST_F(FindReplaceProgramTest, EscapeAndCloseCloseTheWindow)
{
    ShowDrawing(NewDrawing());
    AddNamed({{"door", "old"}, {"sample", "new"}});
    auto control = [&](int id) { return FindReplace()->GetControl(id); };
    const auto escape = [](wxUIActionSimulator& s) { s.Char(WXK_ESCAPE); };
    const struct {
        const char* name;
        std::vector<CStepPlayer::Step> steps;
    } cases[] = {
        {"Escape in a field",
         {{nullptr, [&](wxUIActionSimulator& s) { Click(s, Centre(control(FC::kFind))); }},
          {[&] { return control(FC::kFind)->HasFocus(); }, escape}}},
        {"Escape after Replace All",
         [&] {
             std::vector<CStepPlayer::Step> steps = ReplaceDoorsBySample();
             steps.push_back(
                 {[&] { return Field(0)[0] == "sample" && !control(FC::kReplaceAll)->IsEnabled(); }, escape});
             return steps;
         }()},
        {"Close",
         {{nullptr,
           [&](wxUIActionSimulator& s) { Click(s, Centre(FindReplace()->FindWindow(wxID_CANCEL))); }}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->PostCommand(kFindReplace);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return FindReplace() != nullptr && FindReplace()->IsShownOnScreen(); }));
        CStepPlayer player(c.steps, std::chrono::seconds(30));
        player.ThenWaitUntil([&] { return frame->GetFindReplaceWindow() == nullptr; });
        player.Play();
        EXPECT_TRUE(player.Finish()) << "step " << player.NextStep();
        if (frame->GetFindReplaceWindow() != nullptr)
            frame->GetFindReplaceWindow()->Close();
        ASSERT_TRUE(testsupport::WaitFor([&] { return frame->GetFindReplaceWindow() == nullptr; }));
    }
}

// Replace All on the shapes of a layer, then that layer deleted: Edit's Undo Replace is no dead
// entry, it undoes.
TEST_F(FindReplaceProgramTest, ReplaceThenDeleteTheLayerLeavesNoDeadUndo)
{
    ShowDrawing(NewDrawing());
    document->AddLayer();
    document->SetActiveLayer(1);
    AddNamed({{"door", "old"}, {"door", "old"}, {"sample", "new"}});
    frame->PostCommand(kFindReplace);
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return FindReplace() != nullptr && FindReplace()->IsShownOnScreen(); }));
    CStepPlayer player(ReplaceDoorsBySample());
    player.Play();
    player.Finish();
    ASSERT_FALSE(player.TimedOut()) << "step " << player.NextStep() << " never became ready";
    ASSERT_TRUE(testsupport::WaitFor([&] { return Field(0)[0] == "sample"; }));
    // The layer goes as the Layers window and Layer Setup delete one.
    document->DeleteLayer(1);
    document->NotifyLayersChanged();
    ASSERT_EQ(document->GetLayerCount(), 1);
    // Undo Replace, offered, brings back the drawing as it was before the replacement: the
    // layer with its shapes and their old texts. Then nothing is left to undo.
    ASSERT_TRUE(IsEnabled(kEditUndo));
    frame->PostCommand(kEditUndo);
    ASSERT_TRUE(testsupport::WaitFor([&] { return document->GetLayerCount() == 2; }));
    EXPECT_EQ(document->GetActiveLayerIndex(), 1);
    EXPECT_EQ(Field(0), (std::vector<std::string>{"door", "door", "sample"}));
    EXPECT_EQ(Field(1), (std::vector<std::string>{"old", "old", "new"}));
    EXPECT_FALSE(IsEnabled(kEditUndo));
}

// Opened on a shape selected alone, the window shows its texts in Find, selected: what is typed
// replaces them, as in any text field that takes the focus.
TEST_F(FindReplaceProgramTest, TypingIntoTheOpenedWindowReplacesTheSelectedShapesTexts)
{
    ShowDrawing(NewDrawing());
    AddNamed({{"door", "old"}});
    view->SelectShape(Layer().m_shapes[0], false);
    const auto find = [this] { return FindReplace()->GetControl(FC::kFind); };
    std::string shownAtFirst;
    ASSERT_TRUE(Run(kFindReplace,
                    {{[&] { return FindReplace() != nullptr && FindReplace()->IsShownOnScreen() &&
                                   wxWindow::FindFocus() == find(); },
                      [&](wxUIActionSimulator& s) {
                          shownAtFirst = ValueOf(find());
                          s.Text("gate");
                      }},
                     {[&] { return ValueOf(find()).find("gate") != std::string::npos; },
                      [](wxUIActionSimulator&) {}}}));
    EXPECT_EQ(shownAtFirst, "door");
    EXPECT_EQ(ValueOf(find()), "gate");
    FindReplace()->Close();
    ASSERT_TRUE(testsupport::WaitFor([&] { return frame->GetFindReplaceWindow() == nullptr; }));
}

} // namespace
