// Print, Print Special > Active Layer and Slides: disabled until a print host is installed,
// the job and page count each command hands the host, the Print Slides choice, and the
// application's printer while and after a job, a cancelled one included.

#include "view/PrintCommands.h"

#include "document/Layer.h"
#include "document/PageSetup.h"
#include "document/PrinterSettings.h"
#include "document/ZandrelDoc.h"
#include "platform/settings/SettingsStore.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

class CRecordingPrintHost : public CPrintHost {
public:
    struct Call {
        PrintJob job;
        int pages = 0;
        bool showDialog = false;
        std::string appPrinter; // the application's printer during the job
    };
    PrintOutcome Print(CZandrelDoc&, const PrintJob& job, int pages, const PrintRequest& request) override
    {
        PrinterBlocks app;
        CPrinterSettings settings;
        if (GetAppPrinter(app))
            settings.SetBlocks(app);
        calls.push_back({job, pages, request.showDialog, settings.GetDeviceName()});
        return answer;
    }
    PrintOutcome PrintPages(const std::string&, CPrintPages&, const PrintRequest&) override
    {
        return PrintOutcome::Failed;
    }
    std::vector<Call> calls;
    PrintOutcome answer = PrintOutcome::Printed;
};

class PrintCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppSettings(&settings);
        doc.OnNewDocument();
        SetPrinterDeviceName(doc.m_printerSettings, "Drawing Printer");
        doc.m_size.pagesAcross = 2;
        doc.m_size.pagesDown = 3;
        doc.AddLayer();
        doc.AddLayer(); // three layers
    }
    void TearDown() override
    {
        SetPrintHost(nullptr);
        PrintSlidesDialog() = nullptr;
        SelectAppPrinter({});
        SetAppSettings(nullptr);
    }

    CMemorySettingsStore settings;
    CZandrelDoc doc;
    CRecordingPrintHost host;
};

TEST_F(PrintCommandsTest, CommandsWaitForTheirHostAndDialog)
{
    for (UINT id : {kCmdFilePrint, kCmdPrintActiveLayer, kCmdPrintSlides}) {
        EXPECT_FALSE(CanRunPrintCommand(id)) << id;
        RunPrintCommand(doc, id);
    }
    SetPrintHost(&host);
    EXPECT_TRUE(CanRunPrintCommand(kCmdFilePrint));
    EXPECT_TRUE(CanRunPrintCommand(kCmdPrintActiveLayer));
    EXPECT_FALSE(CanRunPrintCommand(kCmdPrintSlides));
    PrintSlidesDialog() = [](const CZandrelDoc&) { return std::nullopt; };
    EXPECT_TRUE(CanRunPrintCommand(kCmdPrintSlides));
    EXPECT_FALSE(CanRunPrintCommand(kCmdFilePrint + 1));
    // Nothing was printed without the host, nor for a cancelled Print Slides.
    RunPrintCommand(doc, kCmdPrintSlides);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PrintCommandsTest, EachCommandPrintsItsOwnJobThroughTheDialog)
{
    SetPrintHost(&host);
    std::optional<PrintSlidesChoice> choice;
    PrintSlidesDialog() = [&](const CZandrelDoc&) { return choice; };
    struct Row {
        UINT command;
        std::optional<PrintSlidesChoice> slides;
        PrintMode mode;
        bool fit;
        bool master;
        int pages;
    };
    const Row rows[] = {
        {kCmdFilePrint, std::nullopt, PrintMode::Drawing, false, false, 6},
        {kCmdPrintActiveLayer, std::nullopt, PrintMode::ActiveLayer, false, false, 6},
        // Reduced to fit over a master: one sheet for each of layers 1 and 2.
        {kCmdPrintSlides, PrintSlidesChoice{0, true}, PrintMode::Slides, true, true, 2},
        // Full size without a master: every page of each of the three layers.
        {kCmdPrintSlides, PrintSlidesChoice{1, false}, PrintMode::Slides, false, false, 18},
        // After slides, Print prints every layer again.
        {kCmdFilePrint, std::nullopt, PrintMode::Drawing, false, false, 6},
    };
    for (const Row& row : rows) {
        choice = row.slides;
        host.calls.clear();
        RunPrintCommand(doc, row.command);
        ASSERT_EQ(host.calls.size(), 1u) << row.command;
        const CRecordingPrintHost::Call& call = host.calls.front();
        EXPECT_EQ(call.job.mode, row.mode) << row.command;
        EXPECT_EQ(call.job.fitSlides, row.fit) << row.command;
        EXPECT_EQ(call.job.masterSlide, row.master) << row.command;
        EXPECT_EQ(call.pages, row.pages) << row.command;
        EXPECT_TRUE(call.showDialog);
    }
}

TEST_F(PrintCommandsTest, TheDrawingsPrinterIsTheApplicationsForTheJobAndGivenBackAfterACancelAndAFailureIsTold)
{
    SetPrintHost(&host);
    CPrinterSettings appPrinter;
    appPrinter.SetOrientation(1);
    SetPrinterDeviceName(appPrinter, "Office Printer");
    SelectAppPrinter(appPrinter.GetBlocks());
    testsupport::CMessageRecorder messages;
    doc.SetUserInteraction(&messages);
    // Only a failed job is told to the user; a cancelled dialog was the user's own choice.
    const struct {
        PrintOutcome outcome;
        std::vector<UINT> messages;
    } cases[] = {{PrintOutcome::Printed, {}}, {PrintOutcome::Cancelled, {}}, {PrintOutcome::Failed, {1295}}};
    for (const auto& c : cases) {
        messages.messages.clear();
        host.answer = c.outcome;
        EXPECT_EQ(PrintDrawing(doc, PrintJob{}), c.outcome == PrintOutcome::Printed);
        ASSERT_FALSE(host.calls.empty());
        EXPECT_EQ(host.calls.back().appPrinter, "Drawing Printer");
        PrinterBlocks after;
        ASSERT_TRUE(GetAppPrinter(after));
        EXPECT_EQ(after.devNames, appPrinter.GetBlocks().devNames) << int(c.outcome);
        EXPECT_FALSE(doc.m_printerSettings.IsSelectedIntoApp());
        EXPECT_EQ(messages.messages, c.messages) << int(c.outcome);
    }
    doc.SetUserInteraction(nullptr);
    // Printing without the dialog names its printer.
    host.answer = PrintOutcome::Printed;
    PrintRequest request;
    request.showDialog = false;
    request.printer = "Print to File";
    EXPECT_TRUE(PrintDrawing(doc, PrintJob{}, request));
    EXPECT_FALSE(host.calls.back().showDialog);
}

TEST_F(PrintCommandsTest, TheMasterSlideNeedsASecondLayer)
{
    EXPECT_TRUE(CanUseMasterSlide(doc));
    CZandrelDoc single;
    single.OnNewDocument();
    ASSERT_EQ(single.GetLayerCount(), 1);
    EXPECT_FALSE(CanUseMasterSlide(single));
    // Slides of a one-layer drawing over a master would print nothing.
    SetPrintHost(&host);
    EXPECT_FALSE(PrintDrawing(single, SlidesJob({0, true})));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(PrintDrawing(single, SlidesJob({0, false})));
}

} // namespace
