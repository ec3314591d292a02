// Opening DXF and DWG files in the main window, the way File > Open does once a file is chosen,
// with the real dialogs driven by real input: Document Scale & Units in its import mode, then
// DWG Units, then the warning about each kind of object the import leaves out.

#include "app/AppOpenHost.h"
#include "dialogs/BadDWGObjectDlg.h"
#include "dialogs/DwgUnitsDlg.h"
#include "dialogs/ScaleUnitsDlg.h"
#include "document/ForeignFormats.h"
#include "document/ScaleTable.h"
#include "exchange/OpenDWGio.h"
#include "view/models/LayoutDialogs.h"

#include "MainFrameTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>

namespace {

using testsupport::CStepPlayer;

// Messages recorded as the fixture's are; the import's warnings shown in their dialog.
class CWarningDialogUser : public testsupport::CMessageRecorder {
public:
    UnsupportedObjectAnswer AskUnsupportedObject(const std::string& message) override
    {
        warnings.push_back(message);
        return AskUnsupportedObjectWithDialog(message);
    }
    std::vector<std::string> warnings;
};

// A DXF file of its entities (group code and value pairs, one a line).
std::string DxfOf(const std::string& entities)
{
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// A line from (0, 0) to (1000, 500) file units: 1000 inches at 12 units to the foot, far wider
// than any page at full size.
const std::string kWideLine = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1000\n21\n500\n";
// Ten times as long: 10 metres at the metric default of 1000 units to the metre (28,000 points),
// far past the page limit at full size in either unit system.
const std::string kLongLine = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10000\n21\n5000\n";
const std::string kHatch = "0\nHATCH\n8\n0\n10\n0\n20\n0\n";

class ForeignDrawingOpenProgramTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        saved = ForeignFormats();
        InstallDxfImport();
        InstallDwgUnitsDialog();
        InstallScaleUnitsDialog();
        SetAppUserInteraction(&user);
    }
    void TearDown() override
    {
        ForeignFormats() = saved;
        ScaleUnitsDialog() = nullptr;
        CMainFrameTest::TearDown();
    }

    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Opens the file while the steps play; what the open gave.
    CZandrelDoc* Open(const std::string& path, std::vector<Step> steps)
    {
        CStepPlayer player(std::move(steps));
        player.Play();
        CAppOpenHost host(*frame);
        CZandrelDoc* opened = OpenDocumentFile(host, path);
        player.Finish();
        EXPECT_TRUE(player.Done()) << "step " << player.NextStep() << " never became ready";
        return opened;
    }

    template <typename Dialog> static Step ClickIn(int id)
    {
        return {[] { return OpenDialog<Dialog>() != nullptr; },
                [id](wxUIActionSimulator& s) { Click(s, Centre(OpenDialog<Dialog>()->FindWindow(id))); }};
    }
    // The scale dialog shows "Automatic" chosen, both ratio edits empty; then the button.
    Step AutomaticThen(int id)
    {
        return {[this] {
                    CScaleUnitsDlg* dialog = OpenDialog<CScaleUnitsDlg>();
                    if (dialog == nullptr)
                        return false;
                    automaticOffered = dialog->GetModel().IsAutomaticSelected() &&
                                       dialog->GetModel().GetScaleList().back() == "Automatic";
                    return true;
                },
                [id](wxUIActionSimulator& s) {
                    Click(s, Centre(OpenDialog<CScaleUnitsDlg>()->FindWindow(id)));
                }};
    }
    static Step NoDialogLeft()
    {
        return {[] { return OpenDialog<wxDialog>() == nullptr; }, [](wxUIActionSimulator&) {}};
    }

    testsupport::TempDir dir;
    CWarningDialogUser user;
    CForeignFormats saved;
    bool automaticOffered = false;
};

TEST_F(ForeignDrawingOpenProgramTest, CancelInEitherDialogOpensNothing)
{
    const std::string path = File("wide.dxf", DxfOf(kWideLine));
    EXPECT_EQ(Open(path, {AutomaticThen(wxID_CANCEL), NoDialogLeft()}), nullptr);
    EXPECT_TRUE(automaticOffered);
    EXPECT_TRUE(frame->GetChildFrames().empty());

    // The units dialog names the file's kind.
    std::string shown;
    const Step readThenCancel{[] { return OpenDialog<CDwgUnitsDlg>() != nullptr; },
                              [&shown](wxUIActionSimulator& s) {
                                  CDwgUnitsDlg* dialog = OpenDialog<CDwgUnitsDlg>();
                                  shown = dialog->GetTitle().utf8_string();
                                  for (const wxWindow* child : dialog->GetChildren())
                                      if (dynamic_cast<const wxStaticText*>(child) != nullptr)
                                          shown += "|" + child->GetLabel().utf8_string();
                                  Click(s, Centre(dialog->FindWindow(wxID_CANCEL)));
                              }};
    EXPECT_EQ(Open(path, {AutomaticThen(wxID_OK), readThenCancel, NoDialogLeft()}), nullptr);
    EXPECT_EQ(shown, "DXF Units|DXF files are unitless.\nPlease give the missing information.|Number of DXF units:");
    EXPECT_TRUE(frame->GetChildFrames().empty());
    EXPECT_TRUE(user.messages.empty()) << user.texts.front();
}

// A DXF whose header names its unit: the units dialog says which and proposes its number, in
// a drawing of the other units system too (the new drawing is metric).
TEST_F(ForeignDrawingOpenProgramTest, TheUnitsDialogProposesTheUnitADxfHeaderNames)
{
    struct Row {
        int insUnits;
        const char* said;
        const char* value;
        bool perMetre;
    };
    for (const Row& row : {Row{4, "This DXF file gives its unit: the millimetre.", "1000", true},
                           Row{1, "This DXF file gives its unit: the inch.", "12", false},
                           Row{6, "This DXF file gives its unit: the metre.", "1", true},
                           Row{0, "DXF files are unitless.", "1000", true}}) {
        SCOPED_TRACE(row.insUnits);
        const std::string header = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n" +
                                   std::to_string(row.insUnits) + "\n0\nENDSEC\n";
        const std::string path = File("units.dxf", header + DxfOf(kWideLine));
        std::string shown, value;
        bool perMetre = false;
        const Step readThenCancel{[] { return OpenDialog<CDwgUnitsDlg>() != nullptr; },
                                  [&](wxUIActionSimulator& s) {
                                      CDwgUnitsDlg* dialog = OpenDialog<CDwgUnitsDlg>();
                                      for (const wxWindow* child : dialog->GetChildren())
                                          if (dynamic_cast<const wxStaticText*>(child) != nullptr)
                                              shown += child->GetLabel().utf8_string() + "|";
                                      value = dialog->GetValueEdit()->GetValue().utf8_string();
                                      perMetre = dialog->GetChoiceButton(CDwgUnitsChoice::kPerMetre)->GetValue();
                                      Click(s, Centre(dialog->FindWindow(wxID_CANCEL)));
                                  }};
        EXPECT_EQ(Open(path, {AutomaticThen(wxID_OK), readThenCancel, NoDialogLeft()}), nullptr);
        EXPECT_EQ(shown.rfind(row.said, 0), 0u) << shown;
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(perMetre, row.perMetre);
    }
}

// "Automatic" picks the largest listed scale at which the drawing fits the page limit, and the
// pages grow to hold it.
TEST_F(ForeignDrawingOpenProgramTest, AutomaticFitsTheDrawingToThePages)
{
    CZandrelDoc* doc = Open(File("long.dxf", DxfOf(kLongLine)),
                            {AutomaticThen(wxID_OK), ClickIn<CDwgUnitsDlg>(wxID_OK), NoDialogLeft()});
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(frame->GetChildFrames().size(), 1u);
    const int index = doc->GetLayer(0).m_scaleIndex;
    const int count = CScaleTable::GetCount(doc->m_englishUnits);
    EXPECT_GT(index, 0);
    EXPECT_LT(index, count) << "still Automatic";
    const ScaleRatio scale = doc->GetScale(index);
    EXPECT_LT(scale.first, scale.second) << "a full-size 10-metre line cannot fit";
    LongRect extents;
    doc->GetExtents(extents, true);
    EXPECT_LE(extents.right, CScaleTable::kScaleLimit * kFixedOne);
    EXPECT_LE(extents.right, doc->m_size.pagesAcross * doc->m_size.pageWidth * kFixedOne);
    EXPECT_LE(extents.bottom, doc->m_size.pagesDown * doc->m_size.pageHeight * kFixedOne);
}

// Typed terms are a ratio like any other, even the pair that stands for "Automatic".
TEST_F(ForeignDrawingOpenProgramTest, ATypedAutomaticPairIsReducedNotFitted)
{
    const auto edit = [](int id) { return static_cast<wxTextCtrl*>(OpenDialog<CScaleUnitsDlg>()->FindWindow(id)); };
    // Keys go where the keyboard focus is: each edit is clicked, and typed into once it has it.
    const auto clickIn = [edit](int id) {
        return [edit, id](wxUIActionSimulator& s) { Click(s, Centre(edit(id))); };
    };
    const auto focused = [edit](int id) { return [edit, id] { return wxWindow::FindFocus() == edit(id); }; };
    const auto type = [edit](int id) {
        return [edit, id](wxUIActionSimulator& s) {
            edit(id)->SelectAll();
            s.Text("65535");
        };
    };
    CZandrelDoc* doc =
        Open(File("wide.dxf", DxfOf(kWideLine)),
             {{[] { return OpenDialog<CScaleUnitsDlg>() != nullptr; }, clickIn(CScaleUnitsModel::kLeftTerm)},
              {focused(CScaleUnitsModel::kLeftTerm), type(CScaleUnitsModel::kLeftTerm)},
              {[edit] { return edit(CScaleUnitsModel::kLeftTerm)->GetValue() == "65535"; },
               clickIn(CScaleUnitsModel::kRightTerm)},
              {focused(CScaleUnitsModel::kRightTerm), type(CScaleUnitsModel::kRightTerm)},
              {[edit] { return edit(CScaleUnitsModel::kRightTerm)->GetValue() == "65535"; },
               [](wxUIActionSimulator& s) { Click(s, Centre(OpenDialog<CScaleUnitsDlg>()->FindWindow(3))); }},
              {[] { return !OpenDialog<CScaleUnitsDlg>()->GetModel().IsAutomaticSelected(); },
               [](wxUIActionSimulator& s) {
                   Click(s, Centre(OpenDialog<CScaleUnitsDlg>()->FindWindow(wxID_OK)));
               }},
              ClickIn<CDwgUnitsDlg>(wxID_OK), NoDialogLeft()});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetScale(doc->GetLayer(0).m_scaleIndex), (ScaleRatio{1, 1}));
}

// Choosing English for the new drawing, "Automatic" or a typed 1 : 1, opens the file in
// inches at that scale: the new drawing's only layer follows its default scale into the new
// units (its metric 1 : 100 has no English equivalent of its own), and nothing is refused.
TEST_F(ForeignDrawingOpenProgramTest, EnglishUnitsChosenForTheNewDrawingOpenTheFile)
{
    const auto dialog = [] { return OpenDialog<CScaleUnitsDlg>(); };
    const auto edit = [dialog](int id) { return static_cast<wxTextCtrl*>(dialog()->FindWindow(id)); };
    const auto click = [dialog](int id) {
        return [dialog, id](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(id))); };
    };
    const auto typeOne = [edit](int id) {
        return [edit, id](wxUIActionSimulator& s) {
            edit(id)->SelectAll();
            s.Text("1");
        };
    };
    const auto focused = [edit](int id) { return [edit, id] { return wxWindow::FindFocus() == edit(id); }; };
    const auto english = [dialog] { return dialog()->GetModel().IsEnglish(); };
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "1 : 1" : "Automatic");
        std::vector<Step> steps{{[dialog] { return dialog() != nullptr; }, click(CScaleUnitsModel::kEnglish)}};
        if (typed) {
            steps.push_back({english, click(CScaleUnitsModel::kLeftTerm)});
            steps.push_back({focused(CScaleUnitsModel::kLeftTerm), typeOne(CScaleUnitsModel::kLeftTerm)});
            steps.push_back({[edit] { return edit(CScaleUnitsModel::kLeftTerm)->GetValue() == "1"; },
                             click(CScaleUnitsModel::kRightTerm)});
            steps.push_back({focused(CScaleUnitsModel::kRightTerm), typeOne(CScaleUnitsModel::kRightTerm)});
            steps.push_back({[edit] { return edit(CScaleUnitsModel::kRightTerm)->GetValue() == "1"; },
                             click(3)});
            steps.push_back({[dialog] { return !dialog()->GetModel().IsAutomaticSelected(); }, click(wxID_OK)});
        } else {
            steps.push_back({english, click(wxID_OK)});
        }
        steps.push_back(ClickIn<CDwgUnitsDlg>(wxID_OK));
        steps.push_back(NoDialogLeft());
        CZandrelDoc* doc = Open(File("short.dxf", DxfOf("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n5\n")),
                                std::move(steps));
        EXPECT_TRUE(user.messages.empty()) << user.texts.front();
        user.messages.clear();
        user.texts.clear();
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->m_englishUnits);
        const int index = doc->GetLayer(0).m_scaleIndex;
        EXPECT_LT(index, CScaleTable::GetCount(true)) << "still Automatic";
        if (typed) {
            EXPECT_EQ(doc->GetScale(index), (ScaleRatio{1, 1}));
        }
        EXPECT_EQ(doc->GetLayer(0).m_shapes.size(), 1u);
    }
}

// Two hatches warn once; Continue opens the drawing without them, Stop Reading opens nothing
// and says nothing more.
TEST_F(ForeignDrawingOpenProgramTest, TheWarningComesOncePerKindAndStopOpensNothing)
{
    const std::string path = File("hatched.dxf", DxfOf(kWideLine + kHatch + kHatch));
    const auto warning = [](int id) {
        return Step{[] { return OpenDialog<CBadDWGObjectDlg>() != nullptr; },
                    [id](wxUIActionSimulator& s) {
                        Click(s, Centre(OpenDialog<CBadDWGObjectDlg>()->FindWindow(id)));
                    }};
    };
    CZandrelDoc* doc =
        Open(path, {AutomaticThen(wxID_OK), ClickIn<CDwgUnitsDlg>(wxID_OK), warning(wxID_OK), NoDialogLeft()});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(user.warnings, std::vector<std::string>{"A hatch has been read which is not supported in this "
                                                      "version of Zandrel. It will be omitted from the document."});
    EXPECT_EQ(doc->GetLayer(0).m_shapes.size(), 1u);
    ASSERT_EQ(frame->GetChildFrames().size(), 1u);

    user.warnings.clear();
    EXPECT_EQ(Open(path, {AutomaticThen(wxID_OK), ClickIn<CDwgUnitsDlg>(wxID_OK), warning(wxID_CANCEL),
                          NoDialogLeft()}),
              nullptr);
    EXPECT_EQ(user.warnings.size(), 1u);
    EXPECT_EQ(frame->GetChildFrames().size(), 1u);
    EXPECT_TRUE(user.messages.empty()) << user.texts.front();
}

// A real drawing: each kind left out is named once, and every warning answered with Continue
// opens the rest.
TEST_F(ForeignDrawingOpenProgramTest, ADwgSampleWarnsOncePerKindLeftOut)
{
    std::size_t answered = 0;
    const Step answerAll{[&] {
                             // Each warning shown gets its Continue; the open ends when none comes.
                             if (OpenDialog<CBadDWGObjectDlg>() != nullptr && answered < user.warnings.size()) {
                                 ++answered;
                                 wxUIActionSimulator s;
                                 Click(s, Centre(OpenDialog<CBadDWGObjectDlg>()->FindWindow(wxID_OK)));
                             }
                             return OpenDialog<wxDialog>() == nullptr && !frame->GetChildFrames().empty();
                         },
                         [](wxUIActionSimulator&) {}};
    CZandrelDoc* doc = Open(testsupport::DataPath("dwg/sample_AC1032.dwg").string(),
                            {AutomaticThen(wxID_OK), ClickIn<CDwgUnitsDlg>(wxID_OK), answerAll});
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> sorted = user.warnings;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a kind was named twice";
    // Each kind named with its article.
    const auto namedWith = [&](const std::string& article, const std::string& kind) {
        return std::any_of(user.warnings.begin(), user.warnings.end(), [&](const std::string& w) {
            return w.rfind(article + " " + kind + " has been read", 0) == 0;
        });
    };
    for (const char* kind : {"multi-leader", "mesh", "shape object", "hatch", "region", "3D solid"})
        EXPECT_TRUE(namedWith("A", kind)) << kind;
    EXPECT_TRUE(namedWith("An", "underlay"));
    EXPECT_GT(doc->GetLayer(0).m_shapes.size() + doc->GetLayerCount(), 2u);
}

} // namespace
