// The drawing's report pop-ups and Break Link, and the fill and dash-style commands with their
// editors scripted: what each leaves in the drawing.

#include "view/controls/ColumnMenu.h"
#include "view/models/FillEditors.h"
#include "view/models/GradientEditModel.h"
#include "view/reports/ReportCommands.h"

#include "document/DocObserver.h"
#include "document/QVReport.h"
#include "platform/images/Dib.h"
#include "platform/images/DibUtilities.h"
#include "platform/settings/SettingsStore.h"
#include "platform/system/DesktopServices.h"

#include "ViewTestSupport.h"
#include "support/ScratchDesktop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace {

using namespace viewtest;

// Runs the report, fill and dash-style commands on a fresh drawing and checks what each leaves in
// its lists, counts, modified flag and messages. The fixture registers the settings and the
// message recorder with the application, makes the drawing and then attaches an observer that
// collects the update hints. The scripted editors take the place of the dialogs: a test sets their
// answers before a command and afterwards reads what they were shown. These recordings last for a
// whole test and add up over its commands, so a test that needs a fresh start clears them itself.
struct HintRecorder : CDocObserver {
    void OnDocumentUpdate(CZandrelDoc&, CDocObserver*, int hint, const DocHintPayload&) override
    {
        hints.push_back(hint);
    }
    std::vector<int> hints;
};

// Editors that answer from a script and record what they were shown.
struct ScriptedEditors : CFillEditors {
    // Counts the call before looking at the answer, so a cancelled edit is counted too, and a
    // count of zero proves that the command never got as far as the editor.
    bool EditPattern(CDrawDocument&, CDib& bitmap) override
    {
        ++patterns;
        if (!patternOk)
            return false;
        // Flipping the lowest bit guarantees a value other than the one passed in (0 becomes 1, 1
        // becomes 0), so finding it in the drawing later proves that the edited bitmap was kept.
        edited = bitmap.GetPixel(0, 0) ^ 1;
        bitmap.SetPixel(0, 0, edited);
        return true;
    }
    // Records the gradient as it arrives, before setting the angle, so shownGradients holds the
    // command's input and not the edit. The angle changes even on a cancel, and a script that has
    // run out answers kCancel.
    int EditGradient(CZandrelDoc&, CGradientPack& gradient, bool isNew) override
    {
        shownGradients.push_back(gradient);
        gradientNew.push_back(isNew);
        gradient.angle = 45;
        const int answer = gradientAnswers.empty() ? kCancel : gradientAnswers.front();
        if (!gradientAnswers.empty())
            gradientAnswers.pop_front();
        return answer;
    }
    // Marks the first byte of the record in place; the test looks for the 9 in the drawing's dash
    // styles to see which record the command handed over.
    bool EditLineStyle(CZandrelDoc&, BYTE* record) override
    {
        record[0] = 9;
        return true;
    }
    int patterns = 0;
    bool patternOk = false;
    DWORD edited = 0;
    std::vector<CGradientPack> shownGradients;
    std::vector<bool> gradientNew;
    std::deque<int> gradientAnswers;
};

class ReportAndFillCommandsTest : public ::testing::Test {
protected:
    // The observer is added last, after the drawing is complete, so hints sent while it was being
    // made are not recorded.
    void SetUp() override
    {
        SetAppSettings(&settings);
        SetAppUserInteraction(&user);
        doc = NewDrawing(558, 805);
        doc->AddObserver(&recorder);
    }
    // Members are destroyed in reverse order, the recorder before the drawing. Removing the
    // observer here keeps the drawing from holding a pointer to a recorder that is already gone;
    // the application's two pointers are reset because their targets die with the fixture.
    void TearDown() override
    {
        doc->RemoveObserver(&recorder);
        SetAppUserInteraction(nullptr);
        SetAppSettings(nullptr);
    }
    // True if the hint came at least once since the list was last cleared; how often and in what
    // order it came is not looked at.
    bool Hinted(int hint) const
    {
        return std::find(recorder.hints.begin(), recorder.hints.end(), hint) != recorder.hints.end();
    }

    CMemorySettingsStore settings;
    CMessages user;
    std::unique_ptr<CZandrelDoc> doc;
    HintRecorder recorder;
    ScriptedEditors editors;
};

// A column takes 20 entries, so 25 reports make one full column and a second that starts with
// report 21.
TEST_F(ReportAndFillCommandsTest, TwentyFiveReportsGiveTwoColumnsAndBreakLinkClearsOneLink)
{
    for (int i = 0; i < 25; ++i) {
        auto report = std::make_unique<CQVReport>();
        report->title = "Report " + std::to_string(i + 1);
        report->linkName = "/sheets/r" + std::to_string(i + 1) + ".xlsx";
        report->linkMode = 1;
        doc->m_reports.push_back(std::move(report));
    }
    CColumnMenu menu;
    FillReportMenu(menu, *doc, 36000);
    const auto columns = menu.Columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].size(), 20u);
    // A column holds positions in the item list, not ids. The second column starts at position 20,
    // whose id is 36000 + 20.
    EXPECT_EQ(menu.GetItems()[std::size_t(columns[1][0])].id, 36020u); // report 21

    // Indexes run from 0 to 24, so 25 is just past the end: the call is refused and leaves the
    // drawing unmodified.
    EXPECT_FALSE(BreakReportLink(*doc, 25));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(BreakReportLink(*doc, 20));
    EXPECT_TRUE(doc->m_reports[20]->linkName.empty());
    EXPECT_EQ(doc->m_reports[20]->linkMode, 0);
    EXPECT_FALSE(doc->m_reports[19]->linkName.empty());
    EXPECT_TRUE(doc->IsModified()); // the link is saved with the drawing
}

TEST_F(ReportAndFillCommandsTest, ReportsPastTheBlockOfIdsGetNoEntry)
{
    // Report 1001's id would be the next command's first one.
    for (UINT i = 0; i <= kReportCommandIds; ++i) {
        doc->m_reports.push_back(std::make_unique<CQVReport>());
        doc->m_reports.back()->title = "R" + std::to_string(i + 1);
    }
    CColumnMenu menu;
    FillReportMenu(menu, *doc, 34000);
    // The loop made one report more than the block has ids. With 1000 ids from 34000 the last
    // entry is 34999, and report 1001 is left out.
    ASSERT_EQ(menu.GetItems().size(), std::size_t(kReportCommandIds));
    EXPECT_EQ(menu.GetItems().back().id, 34000u + kReportCommandIds - 1);
}

using testsupport::ScratchDesktop;

TEST_F(ReportAndFillCommandsTest, UpdateLinkWritesTheReportIntoItsWorkbookOnceTheDesktopIsThere)
{
    auto report = std::make_unique<CQVReport>();
    report->title = "Doors";
    report->linkMode = 1;
    report->rows[0]->cells[0] = "text";
    doc->m_reports.push_back(std::move(report));
    // No desktop services are set yet, so the command is unavailable, and calling it regardless
    // fails even for a valid index.
    EXPECT_FALSE(CanUpdateReportLink());
    EXPECT_FALSE(UpdateReportLink(*doc, 0));

    ScratchDesktop desktop;
    SetDesktopServices(&desktop);
    EXPECT_TRUE(CanUpdateReportLink());
    EXPECT_FALSE(UpdateReportLink(*doc, 1));
    // A link without its workbook copies anew and keeps the new workbook as its own, which the
    // drawing saves; the next update writes into that workbook.
    EXPECT_TRUE(UpdateReportLink(*doc, 0));
    // The new workbook is named after the report's title and lands in the desktop's folder.
    const std::string path = (desktop.folder / "Doors.xlsx").string();
    EXPECT_EQ(doc->m_reports[0]->linkName, path);
    EXPECT_TRUE(doc->IsModified());
    // Cleared so that the check at the end covers the second update: the link already names its
    // workbook, so writing into it again leaves the drawing unmodified.
    doc->SetModifiedFlag(false);
    EXPECT_TRUE(UpdateReportLink(*doc, 0));
    // A workbook that cannot be written is no update.
    doc->m_reports[0]->linkName = (desktop.folder / "missing" / "Doors.xlsx").string();
    EXPECT_FALSE(UpdateReportLink(*doc, 0));
    doc->m_reports[0]->linkName = path;
    // The desktop is local to this test, so the application must let go of it before it goes out
    // of scope.
    SetDesktopServices(nullptr);

    // Each of the two successful updates opened the workbook; the failed ones opened nothing. The
    // single folder entry checked next shows that the second update reused the file instead of
    // adding another.
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{path, path}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(desktop.folder.Path()), {}), 1);
    EXPECT_EQ(doc->m_reports[0]->linkMode, 1);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ReportAndFillCommandsTest, NewPatternGrowsTheFillListByOneOnlyOnOk)
{
    // A new drawing may already hold fills and patterns, so the test compares with these starting
    // counts and not with fixed numbers.
    const std::size_t fills = doc->GetFillList().size();
    const int patterns = doc->GetPatternCount();
    NewPattern(*doc, editors);
    EXPECT_EQ(editors.patterns, 1);
    EXPECT_EQ(doc->GetFillList().size(), fills);
    EXPECT_EQ(doc->GetPatternCount(), patterns);
    EXPECT_FALSE(doc->IsModified());

    editors.patternOk = true;
    NewPattern(*doc, editors);
    ASSERT_EQ(doc->GetFillList().size(), fills + 1);
    EXPECT_EQ(doc->GetPatternCount(), patterns + 1);
    const CPackedItem& added = doc->GetFillList().back();
    EXPECT_EQ(added.GetKind(), CPackedItem::kPattern);
    // The new pattern takes the first slot after those in use, whose index is the old pattern
    // count.
    EXPECT_EQ(added.GetIndex(*doc), patterns);
    std::unique_ptr<CDib> kept = doc->GetPatternSlots()[std::size_t(patterns)].CreateDIBSection();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetPixel(0, 0), editors.edited);
    // The stored hash has to be that of the bitmap after the edit; one taken before the editor ran
    // would not match the kept pixels.
    EXPECT_EQ(doc->GetPatternHashes()[std::size_t(patterns)], HashBitmap(kept.get()));
    EXPECT_TRUE(Hinted(kHintRepaintAll));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ReportAndFillCommandsTest, NewFillsAreRefusedWithAMessageWhenEverySlotIsInUse)
{
    // Both editors are scripted to accept, so a command that went on despite the full slots would
    // add a fill and be caught below.
    editors.patternOk = true;
    editors.gradientAnswers = {CFillEditors::kOK, CFillEditors::kOK};
    doc->SetPatternCount(int(doc->GetPatternSlots().size()));
    doc->SetGradientCount(int(doc->GetGradientSlots().size()));
    const std::size_t fills = doc->GetFillList().size();
    NewPattern(*doc, editors);
    NewGradient(*doc, editors);
    // The slots are checked before an editor opens, so the user is not asked to design a fill that
    // cannot be kept. Each command shows message 1062 once.
    EXPECT_EQ(editors.patterns, 0);
    EXPECT_TRUE(editors.shownGradients.empty());
    EXPECT_EQ(doc->GetFillList().size(), fills);
    EXPECT_EQ(user.shown, (std::vector<UINT>{1062, 1062}));
}

TEST_F(ReportAndFillCommandsTest, AGradientKeptInItsEditorModifiesTheDrawingAndAnEditedOneRepaintsIt)
{
    for (const bool isNew : {true, false}) {
        // Both rounds share one drawing and one recorder, so the flag and the hints of the first
        // round must be cleared before the second.
        doc->SetModifiedFlag(false);
        recorder.hints.clear();
        CGradientPack target = doc->GetGradientSlots()[0];
        CGradientEditModel model(doc.get(), target);
        model.Commit();
        model.MarkDrawingChanged(isNew);
        EXPECT_TRUE(doc->IsModified()) << isNew;
        EXPECT_EQ(Hinted(kHintRepaintAll), !isNew) << isNew;
    }
}

TEST_F(ReportAndFillCommandsTest, NewAndDuplicatedGradientsAreKeptOnOkOrApplyToSelected)
{
    const std::size_t fills = doc->GetFillList().size();
    const int gradients = doc->GetGradientCount();
    // One answer is used up per call: the first NewGradient is cancelled and the second ends with
    // Apply to Selected, which keeps the gradient just as OK does.
    editors.gradientAnswers = {CFillEditors::kCancel, CFillEditors::kApplyToSelected};
    NewGradient(*doc, editors);
    EXPECT_EQ(doc->GetGradientCount(), gradients);
    // The slot just past the used ones is where the cancelled gradient was prepared; it must be
    // left without stops.
    EXPECT_EQ(doc->GetGradientSlots()[std::size_t(gradients)].GetStopCount(), 0); // cleared again
    ASSERT_EQ(editors.shownGradients.size(), 1u);
    EXPECT_EQ(editors.shownGradients[0].positions, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(editors.shownGradients[0].colours,
              (std::vector<std::uint32_t>{RGB(255, 255, 255), RGB(0, 0, 0)}));

    NewGradient(*doc, editors);
    ASSERT_EQ(doc->GetFillList().size(), fills + 1);
    EXPECT_EQ(doc->GetFillList().back().GetIndex(*doc), gradients);
    EXPECT_TRUE(Hinted(kHintApplyNewestFill));
    EXPECT_FALSE(doc->IsModified()); // the gradient commands leave the flag to the editor

    // Duplicating the new gradient shows a copy of it as a new gradient.
    editors.gradientAnswers = {CFillEditors::kOK};
    // The fill added above is last in the list, at index fills. Its angle of 45 was set by the
    // editor in the previous call, so seeing 45 on arrival proves that the duplicate starts from
    // the stored gradient.
    DuplicateFill(*doc, editors, int(fills));
    ASSERT_EQ(editors.shownGradients.size(), 3u);
    EXPECT_TRUE(editors.gradientNew[2]);
    EXPECT_EQ(editors.shownGradients[2].angle, 45);
    EXPECT_EQ(doc->GetGradientCount(), gradients + 2);
    EXPECT_EQ(doc->GetFillList().size(), fills + 2);
}

TEST_F(ReportAndFillCommandsTest, TheFirstTwoFillsAreProtectedAndDashStylesAreEdited)
{
    editors.patternOk = true;
    const std::size_t fills = doc->GetFillList().size();
    // The lists' "none" cell (index -1) too.
    for (int index : {-1, 0, 1}) {
        EXPECT_FALSE(EditFill(*doc, editors, index));
        EXPECT_FALSE(DuplicateFill(*doc, editors, index));
    }
    // Three indexes with two refused commands each give six messages, and no editor is opened for
    // them.
    EXPECT_EQ(user.shown, (std::vector<UINT>(6, 1002)));
    EXPECT_EQ(editors.patterns, 0);
    EXPECT_EQ(doc->GetFillList().size(), fills);
    EXPECT_FALSE(doc->IsModified());

    // Index 16 is refused and changes nothing. A style takes 16 bytes, so the record of index 3
    // starts at byte 48, where the editor's 9 must appear.
    EditDashStyle(*doc, editors, 16);
    EXPECT_FALSE(doc->IsModified());
    EditDashStyle(*doc, editors, 3);
    EXPECT_EQ(doc->m_dashStyles[3 * 16], 9);
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
