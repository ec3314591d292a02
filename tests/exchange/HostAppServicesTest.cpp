#include "DxfReadSupport.h"

#include "support/MessageRecorder.h"

#include "exchange/HostAppServices.h"
#include "platform/text/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The progress window the user interface would show, scripted: it counts what it is told and
// reports Cancel at the check the test chooses.
struct WindowLog {
    int made = 0;
    int alive = 0;
    UINT caption = 0;
    int lower = -1, upper = -1;
    int steps = 0;
    int checks = 0;
    int cancelAtCheck = 0; // 0: never
    bool refuse = false;   // the window cannot be made
};

class CScriptedWindow : public CProgressWindow {
public:
    explicit CScriptedWindow(WindowLog& log) : m_log(log) { ++m_log.alive; }
    ~CScriptedWindow() override { --m_log.alive; }
    void SetRange(int lower, int upper) override
    {
        m_log.lower = lower;
        m_log.upper = upper;
    }
    void SetStep(int) override {}
    void SetPos(int) override {}
    void StepIt() override { ++m_log.steps; }
    bool CheckCancelButton() override { return ++m_log.checks == m_log.cancelAtCheck; }

private:
    WindowLog& m_log;
};

class ProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetProgressWindowFactory([this](UINT caption) -> std::unique_ptr<CProgressWindow> {
            if (log.refuse)
                return nullptr;
            ++log.made;
            log.caption = caption;
            return std::make_unique<CScriptedWindow>(log);
        });
    }
    void TearDown() override { SetProgressWindowFactory({}); }

    WindowLog log;
};

TEST_F(ProgressTest, MeterLimitsStepsAndCaption)
{
    for (int limit : {0, -3, 7}) {
        CProgressMeter meter;
        meter.setLimit(limit);
        meter.start();
        EXPECT_EQ(log.lower, 0);
        EXPECT_EQ(log.upper, limit > 0 ? limit : 1) << limit;
        meter.setLimit(-1); // while open: the range follows at once
        EXPECT_EQ(log.upper, 1);
        meter.stop();
    }
    EXPECT_EQ(log.caption, kIdsReadingDwgFile);
    EXPECT_EQ(LoadString(log.caption), "Reading DWG File");
    EXPECT_EQ(LoadString(COutProgressMeter().GetCaptionId()), "Writing DWG File");
    EXPECT_EQ(LoadString(CProgressDlg().GetCaptionId()), "Reading DXF File");

    // Before start and after stop there is no window: no step, no cancel check, no throw.
    log.cancelAtCheck = 1;
    CProgressMeter meter;
    EXPECT_NO_THROW(meter.meterProgress());
    meter.start();
    meter.stop();
    EXPECT_NO_THROW(meter.meterProgress());
    EXPECT_EQ(log.steps, 0);
    EXPECT_EQ(log.checks, 0);
    EXPECT_EQ(log.alive, 0);
}

TEST_F(ProgressTest, CancelStopsTheNextStepOnly)
{
    CProgressMeter meter;
    meter.setLimit(10);
    meter.start();
    log.cancelAtCheck = 3;
    meter.meterProgress();
    meter.meterProgress();
    EXPECT_THROW(meter.meterProgress(), UserBreak);
    EXPECT_EQ(log.steps, 3);
    // A press is reported once: the operation could go on.
    EXPECT_NO_THROW(meter.meterProgress());
    // A press after the last step is never acted on.
    log.cancelAtCheck = log.checks + 1;
    meter.stop();
    EXPECT_NO_THROW(meter.meterProgress());
    EXPECT_EQ(log.alive, 0);
}

TEST_F(ProgressTest, WithoutADialogTheMeterNeitherStepsNorThrows)
{
    log.refuse = true;
    log.cancelAtCheck = 1;
    CProgressMeter meter;
    meter.setLimit(5);
    meter.start();
    EXPECT_FALSE(meter.HasWindow());
    EXPECT_NO_THROW(meter.meterProgress());
    EXPECT_EQ(log.steps, 0);
    meter.stop();

    SetProgressWindowFactory({}); // no user interface at all
    CProgressDlg dialog;
    EXPECT_FALSE(dialog.Create());
    EXPECT_FALSE(dialog.CheckCancelButton());
}

TEST(ProgressDialogTest, StepsWrapPastTheUpperBound)
{
    CProgressDlg dialog;
    dialog.SetRange(0, 100);
    for (int i = 0; i < 100; ++i)
        dialog.StepIt();
    EXPECT_EQ(dialog.GetPos(), 100);
    EXPECT_EQ(dialog.StepIt(), 100);
    EXPECT_EQ(dialog.GetPos(), 1); // the bar starts over
}

// Writes a DXF file of about size bytes: comments padding one line.
std::string WriteBigDxf(const testsupport::TempDir& dir, std::size_t size)
{
    const std::string path = (dir / "big.dxf").string();
    std::ofstream out(path, std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n";
    while (static_cast<std::size_t>(out.tellp()) < size)
        out << "0\nLINE\n8\nWalls\n10\n1.0\n20\n2.0\n11\n3.0\n21\n4.0\n";
    out << "0\nENDSEC\n0\nEOF\n";
    return path;
}

TEST_F(ProgressTest, ReadFileDrivesTheMeterOneStepABlock)
{
    testsupport::TempDir dir;
    const std::string path = WriteBigDxf(dir, 5 * CDxfTokenizer::kBlockSize);
    CHostAppServicesEx services;
    const auto db = services.readFile(path);
    ASSERT_NE(db, nullptr);
    EXPECT_GT(db->modelSpace.size(), 1000u);
    EXPECT_EQ(log.upper, 6); // a little over five blocks
    EXPECT_EQ(log.steps, 6);
    EXPECT_EQ(log.alive, 0);
}

TEST_F(ProgressTest, TheReadingWindowNamesTheKindOfFileRead)
{
    testsupport::TempDir dir;
    const std::string dxf = WriteBigDxf(dir, CDxfTokenizer::kBlockSize);
    const std::string dwg = testsupport::DataPath("dwg/sample_AC1014.dwg").string();
    CHostAppServicesEx services; // one meter for the three reads
    for (const auto& [path, caption] :
         {std::pair{dxf, "Reading DXF File"}, {dwg, "Reading DWG File"}, {dxf, "Reading DXF File"}}) {
        ASSERT_NE(services.readFile(path), nullptr) << path;
        EXPECT_EQ(LoadString(log.caption), caption) << path;
    }
    // An export reads the DXF file it wrote under its own caption.
    COutHostAppServicesEx exporting;
    ASSERT_NE(exporting.readFile(dxf), nullptr);
    EXPECT_EQ(LoadString(log.caption), "Writing DWG File");
}

TEST_F(ProgressTest, CancelMidReadLeavesNoDatabase)
{
    testsupport::TempDir dir;
    const std::string path = WriteBigDxf(dir, 8 * CDxfTokenizer::kBlockSize);
    log.cancelAtCheck = 4;
    CHostAppServicesEx services;
    std::unique_ptr<CDxfDatabase> db;
    EXPECT_THROW(db = services.readFile(path), UserBreak);
    EXPECT_EQ(db, nullptr);
    EXPECT_EQ(log.steps, 4);
    EXPECT_EQ(log.alive, 0); // the dialog went with the read (and ASan sees no leak of the half-read drawing)
}

TEST_F(ProgressTest, DwgReadStepsPer1024ObjectsAndCancels)
{
    const std::string path = testsupport::DataPath("dwg/sample_AC1015.dwg").string();
    CHostAppServicesEx services;
    const auto db = services.readFile(path);
    ASSERT_NE(db, nullptr);
    EXPECT_GT(db->modelSpace.size(), 100u);
    // 1,047 objects: one step framing them; the drawing's read (fewer than 1,024 of them, paper
    // space is not read) makes none. The limit allows a step per 1,024 objects in both passes.
    EXPECT_EQ(log.upper, 3);
    EXPECT_EQ(log.steps, 1);
    EXPECT_EQ(log.alive, 0);

    log = {};
    log.cancelAtCheck = 1;
    std::unique_ptr<CDxfDatabase> none;
    EXPECT_THROW(none = services.readFile(path), UserBreak);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(log.steps, 1);
    EXPECT_EQ(log.alive, 0);
}

TEST_F(ProgressTest, R2004ReadStepsPerPageThenPer1024Objects)
{
    const std::string path = testsupport::DataPath("dwg/sample_AC1018.dwg").string();
    CHostAppServicesEx services;
    const auto db = services.readFile(path);
    ASSERT_NE(db, nullptr);
    // The header, classes and object map take a page each, the objects 44; its 1,014 objects
    // make no step of their own.
    EXPECT_EQ(log.steps, 47);
    EXPECT_EQ(log.upper, 48);
    EXPECT_EQ(log.alive, 0);

    log = {};
    log.cancelAtCheck = 10;
    EXPECT_THROW(services.readFile(path), UserBreak);
    EXPECT_EQ(log.steps, 10);
    EXPECT_EQ(log.alive, 0);
}

TEST(HostAppServicesTest, ReadFileTellsWhatItCannotRead)
{
    testsupport::TempDir dir;
    const std::vector<unsigned char> sample =
        testsupport::ReadFileBytes(testsupport::DataPath("dwg/sample_AC1015.dwg"));
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {write("later.dwg", "AC1021" + std::string(200, '\x01')), "The file ends before its end."},
        {write("r2000.dwg", std::string(reinterpret_cast<const char*>(sample.data()), sample.size() / 2)),
         "The DWG file is damaged near byte 43."},
        {write("cut.dwg", "AC101"), "The file ends before its end."},
        {write("picture.dxf", "\x89PNG\r\n"), "This file is neither DXF nor DWG."},
        {write("cut.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n"), "The file ends before its end."},
        {(dir / "missing.dxf").string(), "The file cannot be opened."},
    };
    CHostAppServicesEx services;
    for (const Case& c : cases) {
        try {
            services.readFile(c.path);
            ADD_FAILURE() << c.path << " read";
        } catch (const CDxfReadError& e) {
            EXPECT_EQ(e.GetErrorMessage(), c.message);
        }
    }
}

} // namespace
