// Page Setup on a drawing: what the dialog is shown, what its answer writes into the printer
// blocks, and how a new paper size reaches the drawing.

#include "DocTestSupport.h"
#include "NewBoxShape.h"

#include "document/DocObserver.h"
#include "document/PageSetup.h"
#include "document/PrinterSettings.h"
#include "document/ZandrelDoc.h"
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

using namespace doctest;

namespace {

// Printers that print their whole paper: the printable size is the paper of the blocks (turned
// for landscape). Printers named in `missing` are not installed.
class PaperPrinters : public CPrinterSource {
public:
    bool GetDefaultPrinter(PrinterBlocks& printer) override
    {
        if (defaultName.empty())
            return false;
        CPrinterSettings settings;
        settings.SetPaperSize(9);
        SetPrinterDeviceName(settings, defaultName);
        printer = settings.GetBlocks();
        return true;
    }
    bool GetPrintableSizeMM(const PrinterBlocks& printer, SIZE& mm) override
    {
        CPrinterSettings settings;
        settings.SetBlocks(printer);
        int width = 0, length = 0;
        if (missing.count(settings.GetDeviceName()) != 0 || !settings.GetPaperDimensions(width, length))
            return false;
        mm = {width / 10, length / 10};
        if (settings.GetOrientation() == 2)
            std::swap(mm.cx, mm.cy);
        return true;
    }
    std::string defaultName = "Office";
    std::set<std::string> missing;
};

// A DEVMODE with 20 bytes of driver data after its public part, and a DEVNAMES with a byte
// after its strings: bytes this program knows nothing of.
PrinterBlocks ForeignPrinter(const std::string& name)
{
    CPrinterSettings settings;
    settings.SetPaperSize(9);
    SetPrinterDeviceName(settings, name);
    PrinterBlocks blocks = settings.GetBlocks();
    for (int i = 0; i < 20; ++i)
        blocks.devMode.push_back(BYTE(0xA0 + i));
    blocks.devMode[60] = 0x5A; // inside the public part, a field the settings do not use
    blocks.devNames.push_back(0x77);
    return blocks;
}

class PageSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppSettings(&store);
        SetAppUserInteraction(&user);
        SetPrinterSource(&printers);
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AddObserver(&hints);
    }
    void TearDown() override
    {
        doc.RemoveObserver(&hints);
        SetPrinterSource(nullptr);
        SelectAppPrinter({});
        SetAppUserInteraction(nullptr);
        SetAppSettings(nullptr);
    }
    bool HintSent(int hint) const
    {
        return std::any_of(hints.hints.begin(), hints.hints.end(),
                           [hint](const RecordedHint& h) { return h.hint == hint; });
    }

    CMemorySettingsStore store;
    CScriptedUser user;
    PaperPrinters printers;
    CHintRecorder hints;
    CZandrelDoc doc;
};

TEST_F(PageSetupTest, CancelOrTheSamePaperLeaveTheDrawingUnmodified)
{
    // A new drawing measures its A4 page on the default printer.
    EXPECT_EQ(doc.m_size.pageWidth, MulDiv(210, 72000, 25400));
    EXPECT_EQ(doc.m_size.pageHeight, MulDiv(297, 72000, 25400));
    doc.m_printerSettings.SetBlocks(ForeignPrinter("Office"));
    const PrinterBlocks before = doc.m_printerSettings.GetBlocks();

    PageSetupChoice shown;
    EXPECT_FALSE(RunPageSetup(doc, [&shown](PageSetupChoice& choice) {
        shown = choice;
        choice.paper = 8;
        return false;
    }));
    EXPECT_EQ(shown.printer, "Office");
    EXPECT_EQ(shown.paper, 9);
    EXPECT_EQ(shown.paperWidth, 2100);
    EXPECT_EQ(shown.orientation, 1);

    EXPECT_FALSE(RunPageSetup(doc, [](PageSetupChoice&) { return true; }));
    EXPECT_EQ(doc.m_printerSettings.GetBlocks().devMode, before.devMode);
    EXPECT_EQ(doc.m_printerSettings.GetBlocks().devNames, before.devNames);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(hints.hints.empty());
}

TEST_F(PageSetupTest, AnotherPrinterWithTheSamePageIsAChangeToSave)
{
    doc.m_printerSettings.SetBlocks(ForeignPrinter("Office"));
    doc.SetModifiedFlag(false);
    const SIZE page{doc.m_size.pageWidth, doc.m_size.pageHeight};
    // The printer alone, and then the paper of the same size by its size: the page stays.
    EXPECT_FALSE(RunPageSetup(doc, [](PageSetupChoice& choice) {
        choice.printer = "Plotter";
        return true;
    }));
    EXPECT_EQ(doc.m_printerSettings.GetDeviceName(), "Plotter");
    EXPECT_EQ(doc.m_size.pageWidth, page.cx);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(HintSent(kHintDrawingSize));

    doc.SetModifiedFlag(false);
    EXPECT_FALSE(RunPageSetup(doc, [](PageSetupChoice& choice) {
        choice.paper = 0;
        choice.paperWidth = 2100;
        choice.paperLength = 2970;
        return true;
    }));
    EXPECT_EQ(doc.m_printerSettings.GetPaperSize(), 0);
    EXPECT_EQ(doc.m_size.pageHeight, page.cy);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(PageSetupTest, AnotherPaperChangesThePageAndGrowsTheDrawingInWholePages)
{
    // A shape 1000 points wide needs two A4 pages across.
    doc.AddShape(NewBoxShape(IntToFixed(10), IntToFixed(10), IntToFixed(1000), IntToFixed(300)), nullptr);
    doc.GrowDrawingSizeToShapes(true);
    ASSERT_EQ(doc.m_size.pagesAcross, 2);
    doc.SetModifiedFlag(false);
    hints.hints.clear();

    // A5 (148 mm, 420 points wide) needs three.
    EXPECT_TRUE(RunPageSetup(doc, [](PageSetupChoice& choice) {
        choice.paper = 11;
        return true;
    }));
    EXPECT_EQ(doc.m_printerSettings.GetPaperSize(), 11);
    EXPECT_EQ(doc.m_printerSettings.GetFormName(), "A5");
    EXPECT_EQ(doc.m_size.pageWidth, MulDiv(148, 72000, 25400));
    EXPECT_EQ(doc.m_size.pageHeight, MulDiv(210, 72000, 25400));
    EXPECT_EQ(doc.m_size.pagesAcross, 3);
    EXPECT_EQ(doc.m_size.pagesDown, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(HintSent(kHintDrawingSize));

    // Landscape turns the page; a custom paper is kept by its size.
    EXPECT_TRUE(RunPageSetup(doc, [](PageSetupChoice& choice) {
        choice.orientation = 2;
        choice.paper = 0;
        choice.paperWidth = 1000;
        choice.paperLength = 1500;
        return true;
    }));
    EXPECT_EQ(doc.m_printerSettings.GetOrientation(), 2);
    EXPECT_EQ(doc.m_printerSettings.GetCustomPaperSize(), (std::pair<int, int>{1000, 1500}));
    EXPECT_EQ(doc.m_size.pageWidth, MulDiv(150, 72000, 25400));
    EXPECT_EQ(doc.m_size.pagesAcross, 3); // a drawing never shrinks by itself
}

TEST_F(PageSetupTest, TheBlocksBytesTheChoiceDoesNotNameSurvive)
{
    CPrinterSettings settings;
    settings.SetBlocks(ForeignPrinter("Plotter"));
    const PrinterBlocks before = settings.GetBlocks();
    PageSetupChoice choice = GetPageSetupChoice(settings);
    choice.paper = 8;
    choice.orientation = 2;
    choice.printer = "Plotter 2";
    ApplyPageSetupChoice(settings, choice);

    const PrinterBlocks& after = settings.GetBlocks();
    ASSERT_EQ(after.devMode.size(), before.devMode.size());
    EXPECT_TRUE(std::equal(before.devMode.end() - 20, before.devMode.end(), after.devMode.end() - 20));
    EXPECT_EQ(after.devMode[60], 0x5A);
    EXPECT_EQ(settings.GetPaperSize(), 8);
    EXPECT_EQ(settings.GetOrientation(), 2);
    EXPECT_EQ(settings.GetDeviceName(), "Plotter 2");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.devMode.data())), "Plotter 2");
    // The DEVNAMES keeps its driver and port names, its default flag and its trailing byte.
    CPrinterSettings original;
    original.SetBlocks(before);
    EXPECT_EQ(after.devNames.back(), 0x77);
    EXPECT_EQ(after.devNames[6], before.devNames[6]);
    const auto text = [](const std::vector<BYTE>& names, int field) {
        return std::string(
            reinterpret_cast<const char*>(names.data() + (names[field] | names[field + 1] << 8)));
    };
    EXPECT_EQ(text(after.devNames, 0), text(before.devNames, 0));
    EXPECT_EQ(text(after.devNames, 4), text(before.devNames, 4));
    EXPECT_EQ(text(after.devNames, 2), "Plotter 2");
}

TEST_F(PageSetupTest, APrinterMissingHereStartsFromTheDefaultPrinterOnce)
{
    doc.m_printerSettings.SetBlocks(ForeignPrinter("Far Away"));
    printers.missing = {"Far Away"};
    int shown = 0;
    std::string printer;
    EXPECT_FALSE(DoPageSetup(doc.m_printerSettings, [&](PageSetupChoice& choice) {
        ++shown;
        printer = choice.printer;
        return false;
    }));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(printer, "Office");
    // Cancelled: the drawing keeps its own printer.
    EXPECT_EQ(doc.m_printerSettings.GetDeviceName(), "Far Away");

    // Without a default printer (or with a missing one) the dialog shows the drawing's printer.
    printers.defaultName.clear();
    SelectAppPrinter({});
    EXPECT_TRUE(DoPageSetup(doc.m_printerSettings, [&](PageSetupChoice& choice) {
        ++shown;
        printer = choice.printer;
        return true;
    }));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(printer, "Far Away");
}

TEST_F(PageSetupTest, DamagedBlocksFromAFileAreReadWithinTheirBytes)
{
    struct Row {
        const char* name;
        std::vector<BYTE> devMode;
        std::vector<BYTE> devNames;
    };
    const Row rows[] = {
        {"offsets past the end", std::vector<BYTE>(156, 0), {0xFF, 0xFF, 0x40, 0, 0x08, 0, 0, 0}},
        {"offsets inside the header", std::vector<BYTE>(156, 0), {0, 0, 2, 0, 4, 0, 1, 0, 'x'}},
        {"strings without their zero", std::vector<BYTE>(156, 0), {8, 0, 9, 0, 10, 0, 0, 0, 'a', 'b', 'c'}},
        {"a header cut short", std::vector<BYTE>(10, 'M'), {8, 0, 9}},
        {"nothing", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPrinterSettings settings;
        settings.SetBlocks({row.devMode, row.devNames});
        PageSetupChoice choice = GetPageSetupChoice(settings);
        choice.printer = "Office";
        choice.paper = 8;
        ApplyPageSetupChoice(settings, choice);
        EXPECT_EQ(settings.GetDeviceName(), "Office");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(settings.GetBlocks().devMode.data())), "Office");
        EXPECT_EQ(settings.GetPaperSize(), 8);
    }
}

} // namespace
