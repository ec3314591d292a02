// Report Formats without its window: what the list and buttons allow, the names New makes,
// Rename's checks, and a report copied from another drawing.

#include "DocTestSupport.h"

#include "document/QVReport.h"
#include "reports/ReportFormats.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace doctest;

namespace {

// doc is the drawing whose reports are managed, other is the drawing that reports are copied from.
// Reports are added before CReportFormats is built on doc, so its list has them from the start.
class ReportFormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetUserInteraction(&user);
        // Both documents answer to the same scripted user, so messages and rename requests land in
        // one place whichever document raises them.
        other.SetUserInteraction(&user);
    }
    static void AddTitled(CZandrelDoc& d, const std::string& title)
    {
        d.AddReport(&title);
        // Clears the mark left by the preparation, so a later IsModified speaks only for the
        // operation under test.
        d.SetModifiedFlag(false);
    }

    CScriptedUser user;
    CZandrelDoc doc;
    CZandrelDoc other;
};

TEST_F(ReportFormatsTest, WithoutReportsOnlyNewIsPossibleAndMakesTheFirstNumberChosen)
{
    CReportFormats formats(doc);
    EXPECT_FALSE(formats.IsListEnabled());
    EXPECT_EQ(formats.GetSelection(), -1);
    // The calls are joined with "or" under EXPECT_FALSE, so a single enabled control fails the
    // check.
    EXPECT_FALSE(formats.IsNameEnabled() || formats.CanDelete() || formats.CanEdit() || formats.CanRename());

    // New adds the report to the document at once, selects it and marks the document modified.
    // With no reports the number starts at 0 + 1.
    formats.New();
    EXPECT_EQ(formats.GetTitles(), (std::vector<std::string>{"Untitled Report-1"}));
    EXPECT_TRUE(formats.IsListEnabled());
    EXPECT_EQ(formats.GetSelection(), 0);
    EXPECT_EQ(formats.GetName(), "Untitled Report-1");
    EXPECT_TRUE(formats.CanDelete() && formats.CanEdit() && formats.IsNameEnabled());
    EXPECT_FALSE(formats.CanRename()) << "nothing typed yet";
    EXPECT_EQ(doc.m_reports.size(), 1u);
    EXPECT_TRUE(doc.IsModified());
}

// With two reports the search starts at 3, which is taken, and goes on to 4. The free number 2
// lies below the start and is not used.
TEST_F(ReportFormatsTest, NewStartsAtTheCountPlusOneAndSkipsTakenNumbers)
{
    AddTitled(doc, "Untitled Report-1");
    AddTitled(doc, "Untitled Report-3");
    CReportFormats formats(doc);
    EXPECT_EQ(formats.GetSelection(), 0) << "the first report is chosen at opening";
    formats.New();
    EXPECT_EQ(formats.GetTitles().back(), "Untitled Report-4");
    EXPECT_EQ(formats.GetSelection(), 2);
}

// The report's own title is accepted without a message or a change, another report's title brings
// message 6113 and changes nothing, and a free title is stored and marks the document modified.
TEST_F(ReportFormatsTest, RenameKeepsItsOwnTitleRefusesAnothersAndTakesAFreeOne)
{
    AddTitled(doc, "Doors");
    AddTitled(doc, "Walls");
    CReportFormats formats(doc);
    struct Case {
        std::string typed;
        std::vector<UINT> messages;
        std::string title;
        bool modified;
    };
    // The renaming case has to come last: the other two expect report 0 to be still called
    // "Doors".
    for (const Case& c : {Case{"Doors", {}, "Doors", false}, Case{"Walls", {6113}, "Doors", false},
                          Case{"Doors and windows", {}, "Doors and windows", true}}) {
        SCOPED_TRACE(c.typed);
        user.messages.clear();
        doc.SetModifiedFlag(false);
        formats.Select(0);
        // Setting the name counts as typing even when the text equals the present title, which is
        // why CanRename holds in all three cases.
        formats.SetName(c.typed);
        ASSERT_TRUE(formats.CanRename());
        formats.Rename();
        EXPECT_EQ(user.messages, c.messages);
        EXPECT_EQ(doc.m_reports[0]->title, c.title);
        EXPECT_EQ(formats.GetTitles()[0], c.title);
        EXPECT_EQ(doc.IsModified(), c.modified);
    }
    formats.SetName("");
    EXPECT_FALSE(formats.CanRename()) << "an empty name";
}

// The question quotes the selected title, so it is fetched before Delete. Afterwards the selection
// is -1 although "Doors" is still in the list, and the buttons that need a selection go off.
TEST_F(ReportFormatsTest, DeleteAsksWithTheTitleAndLeavesNothingChosen)
{
    AddTitled(doc, "Doors");
    AddTitled(doc, "Walls");
    CReportFormats formats(doc);
    formats.Select(1);
    EXPECT_EQ(formats.DeleteQuestion(), "Are you sure you want to delete the report \"Walls\"?");
    formats.Delete();
    EXPECT_EQ(formats.GetTitles(), (std::vector<std::string>{"Doors"}));
    EXPECT_EQ(formats.GetSelection(), -1);
    EXPECT_FALSE(formats.CanDelete() || formats.CanEdit() || formats.CanRename());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ReportFormatsTest, ALoadedReportIsAFullCopyWithItsOwnIdAndAsksForAFreeTitle)
{
    AddTitled(other, "Doors");
    CQVReport& source = *other.m_reports[0];
    // Changes a cell and a column width in the source, so the checks below can tell a full copy
    // from a fresh report that merely has the same title.
    source.rows[1]->cells[2] = "Width";
    source.columnWidths[3] = 140;
    AddTitled(doc, "Doors");
    CReportFormats formats(doc);

    // The title "Doors" is taken in doc, so Load asks for another. An empty optional plays the
    // user cancelling, and no report may be added then.
    user.renames = {std::nullopt};
    EXPECT_FALSE(formats.Load(other, 0)) << "the rename was cancelled";
    EXPECT_EQ(doc.m_reports.size(), 1u);

    user.renames = {"Doors (copy)"};
    ASSERT_TRUE(formats.Load(other, 0));
    EXPECT_EQ(user.renameKinds.back(), 1161u);
    ASSERT_EQ(doc.m_reports.size(), 2u);
    const CQVReport& copy = *doc.m_reports[1];
    EXPECT_EQ(copy.title, "Doors (copy)");
    EXPECT_EQ(source.title, "Doors (copy)") << "the source takes the accepted name";
    EXPECT_EQ(copy.rows.size(), source.rows.size());
    EXPECT_EQ(copy.rows[1]->cells[2], "Width");
    EXPECT_EQ(copy.columnWidths[3], 140);
    // The copy lives beside the document's other reports, so it takes everything from the source
    // except the id.
    EXPECT_NE(copy.id, source.id);
    EXPECT_EQ(formats.GetSelection(), 1);
    // The source document has one report, so index 5 is out of range and is refused.
    EXPECT_FALSE(formats.Load(other, 5));
}

// The callback stands in for the window that lists a file's reports: it gets a title and the
// report names and returns the chosen index, or -1 for none.
TEST_F(ReportFormatsTest, LoadFromFileOffersTheFilesReportsAndCopiesTheChosenOne)
{
    ASSERT_TRUE(other.OnNewDocument());
    AddTitled(other, "Doors");
    AddTitled(other, "Windows");
    const testsupport::TempDir dir;
    const std::string path = (dir / "plan.ZDW").string();
    other.StoreNativeFile(path);
    CReportFormats formats(doc);

    std::string shownTitle;
    std::vector<std::string> shownReports;
    int answer = -1;
    // Captures by reference, so changing answer later changes what the same callback returns, and
    // the shown values reveal whether it was called at all.
    const auto choose = [&](const std::string& title, const std::vector<std::string>& reports) {
        shownTitle = title;
        shownReports = reports;
        return answer;
    };
    EXPECT_FALSE(formats.LoadFromFile(path, choose)) << "nothing chosen";
    EXPECT_NE(shownTitle.find("plan"), std::string::npos);
    EXPECT_EQ(shownReports, (std::vector<std::string>{"Doors", "Windows"}));
    EXPECT_TRUE(doc.m_reports.empty());
    EXPECT_EQ(formats.GetChosenReport(), nullptr);

    // Index 1 is "Windows". doc has no reports yet, so no title clashes and no rename has to be
    // scripted.
    answer = 1;
    ASSERT_TRUE(formats.LoadFromFile(path, choose));
    ASSERT_EQ(doc.m_reports.size(), 1u);
    EXPECT_EQ(doc.m_reports[0]->title, "Windows");
    EXPECT_EQ(formats.GetChosenReport(), doc.m_reports[0].get());

    // A file that cannot be read asks nothing and loads nothing.
    shownReports.clear();
    EXPECT_FALSE(formats.LoadFromFile((dir / "missing.qvd").string(), choose));
    EXPECT_TRUE(shownReports.empty());
    EXPECT_EQ(doc.m_reports.size(), 1u);

    // Nor does a damaged one, which is told about with its name.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    // Emptied so that the single message expected below can only come from the damaged file.
    user.messages.clear();
    user.texts.clear();
    EXPECT_FALSE(formats.LoadFromFile(path, choose));
    EXPECT_TRUE(shownReports.empty());
    EXPECT_EQ(doc.m_reports.size(), 1u);
    // An ASSERT, because the next line indexes the texts and makes sense only if a message was
    // given.
    ASSERT_EQ(user.messages, (std::vector<UINT>{61697}));
    EXPECT_NE(user.texts[0].find("plan.ZDW"), std::string::npos);
}

} // namespace
