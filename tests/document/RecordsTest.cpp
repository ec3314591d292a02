// Archive records the drawing carries: saved views, reports and printer settings.
#include "document/PageSetup.h"
#include "document/PrinterSettings.h"
#include "document/QVReport.h"
#include "document/SavedView.h"

#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace recordsTest {

namespace {

// Runs the given writer against an archive over a memory file and hands back the bytes it made.
// The archive is closed before the file gives up its buffer, so nothing the archive still holds is
// lost from the result.
std::vector<BYTE> Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.Detach();
}

// The bytes are taken by value because the memory file works on a writable pointer into them: the
// copy outlives the file and archive, and the caller's bytes can be loaded again. What the reader
// throws passes through to the caller, which the EXPECT_THROW checks below depend on.
void Load(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// Takes ints so that hex values and characters can stand in one list; a list of BYTE would need a
// cast for each value that is not a constant.
std::vector<BYTE> Bytes(std::initializer_list<int> values)
{
    std::vector<BYTE> out;
    for (int v : values)
        out.push_back(BYTE(v));
    return out;
}

} // namespace

TEST(SavedViewTest, RecordBytesAndMenuText)
{
    CSavedView view;
    view.name = "Top";
    view.x = 1;
    view.y = -2;
    view.zoomCode = 19168;
    view.shortcut = 3;
    // Written through a CObject pointer, the view gets its class header in front of the record.
    // Calling Serialize directly, as the next test does, writes the record alone.
    const auto bytes = Store([&](CArchive& ar) { ar << static_cast<const CObject*>(&view); });
    // A new class is marked by FF FF, then come schema 1, name length 10 and the class name. The
    // record follows: a length byte 3 and "Top", then four-byte little-endian numbers: 1, -2 as FE
    // FF FF FF, 19168 (0x4AE0) as E0 4A 0 0, and shortcut 3.
    const auto expected =
        Bytes({0xFF, 0xFF, 1, 0, 10, 0, 'C',  'S',  'a',  'v',  'e',  'd',  'V', 'i', 'e', 'w', 3, 'T',
               'o',  'p',  1, 0, 0,  0, 0xFE, 0xFF, 0xFF, 0xFF, 0xE0, 0x4A, 0,   0,   3,   0,   0, 0});
    EXPECT_EQ(bytes, expected);

    // The archive creates the object while reading, so the test owns it and has to delete it.
    CSavedView* read = nullptr;
    Load(bytes, [&](CArchive& ar) { ar >> read; });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*read, view);
    EXPECT_EQ(read->GetMenuText(), "Top\tCtrl+7");
    delete read;

    CSavedView plain;
    plain.name = "Plan";
    EXPECT_EQ(plain.GetMenuText(), "Plan");
}

TEST(SavedViewTest, DamagedRecordsAreRefusedOrMadeSafe)
{
    CSavedView view;
    view.name = "A";
    view.shortcut = 1;
    auto bytes = Store([&](CArchive& ar) { view.Serialize(ar); });
    // The shortcut is the last four-byte number of the record, so size - 4 is its low byte. A
    // number outside the known shortcuts is read as 0, and the rest of the view still loads.
    bytes[bytes.size() - 4] = 99; // shortcut 99
    CSavedView read;
    Load(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.shortcut, 0);

    // Six bytes hold the name (a length byte and "A") and the four bytes of x. The record then
    // ends where y should begin, and reading must throw instead of inventing a position.
    bytes.resize(6); // the position cut short
    EXPECT_THROW(Load(bytes, [&](CArchive& ar) { read.Serialize(ar); }), CArchiveException);
}

TEST(ReportTest, RoundTripKeepsEveryFieldAndCriteriaRowsDropTheirCells)
{
    CQVReport report(false);
    report.title = "Rooms";
    report.linkName = "book.xlsx";
    report.linkMode = 2;
    report.linkFlag = 1;
    report.columnWidths = {10, 0, 30, 40, 50, 60};
    auto criteria = std::make_unique<CQVReportRow>();
    criteria->kind = CQVReportRow::kCriteria;
    criteria->criteria = {1, 2, 6, 128, 0, 3};
    // A criteria row stores its six codes in place of its cells, so this text must come back empty
    // while the codes return unchanged.
    criteria->cells[0] = "lost";
    auto function = std::make_unique<CQVReportRow>();
    function->kind = CQVReportRow::kFunction;
    function->functionCode = 1;
    function->cells = {"Kitchen", "", "Area", "", "", ""};
    function->styles = {0, 1, 2, 0, 0, 0};
    auto odd = std::make_unique<CQVReportRow>();
    // An unknown kind must survive the round trip along with its cells. Refusing it, or turning it
    // into a text row, would fail the comparison of the third row below.
    odd->kind = 7; // stored with cells like a text row
    odd->cells[5] = "x";
    report.rows.push_back(std::move(criteria));
    report.rows.push_back(std::move(function));
    report.rows.push_back(std::move(odd));

    const auto bytes = Store([&](CArchive& ar) { ar << static_cast<const CObject*>(&report); });
    CQVReport* read = nullptr;
    Load(bytes, [&](CArchive& ar) { ar >> read; });
    ASSERT_NE(read, nullptr);
    std::unique_ptr<CQVReport> owned(read);
    EXPECT_EQ(read->title, "Rooms");
    EXPECT_EQ(read->linkName, "book.xlsx");
    EXPECT_EQ(read->linkMode, 2);
    EXPECT_EQ(read->linkFlag, 1);
    EXPECT_EQ(read->columnWidths, report.columnWidths);
    EXPECT_EQ(read->font, report.font);
    EXPECT_EQ(read->id, report.id);
    ASSERT_EQ(read->rows.size(), 3u);
    EXPECT_EQ(read->rows[0]->criteria, (std::array<std::int16_t, 6>{1, 2, 6, 128, 0, 3}));
    EXPECT_EQ(read->rows[0]->cells[0], "");
    EXPECT_EQ(*read->rows[1], *report.rows[1]);
    EXPECT_EQ(*read->rows[2], *report.rows[2]);
}

TEST(ReportTest, SchemaOneRecordsHaveNoIdAndEmptyReportsStayEmpty)
{
    CQVReport report(false);
    report.title = "T";
    auto bytes = Store([&](CArchive& ar) { ar << static_cast<const CObject*>(&report); });
    // The class header: FF FF, schema, name length, "CQVReport"; then the record.
    ASSERT_EQ(bytes[2], 2);
    bytes[2] = 1;
    // Offset of the id: 6 bytes of header start, 9 of class name, 1 for the empty link name, 4 and
    // 4 for the two link numbers, 2 for the title "T", 24 for six widths and 60 for the font, 110
    // together. Cutting bytes 110 to 113 and setting the schema to 1 gives a record of the older
    // layout. A new field before the id moves this offset.
    const std::size_t idAt = 6 + 9 + 1 + 4 + 4 + 2 + 24 + 60;
    bytes.erase(bytes.begin() + std::ptrdiff_t(idAt), bytes.begin() + std::ptrdiff_t(idAt + 4));
    CQVReport* read = nullptr;
    Load(bytes, [&](CArchive& ar) { ar >> read; });
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read->id, report.id); // keeps the id it was made with
    EXPECT_TRUE(read->rows.empty());
    EXPECT_EQ(read->title, "T");
    delete read;
}

TEST(ReportTest, IdsDifferAndNewReportsHaveSixRows)
{
    // The default constructor fills in six rows, while the reports made with false in the other
    // tests start with none and hold just what is pushed into them.
    CQVReport a;
    CQVReport b;
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.rows.size(), 6u);
    EXPECT_EQ(a.columnWidths[5], 80);
    a.linkName = "x";
    a.linkMode = 1;
    a.BreakLink();
    EXPECT_TRUE(a.linkName.empty());
    EXPECT_EQ(a.linkMode, 0);
}

TEST(ReportTest, UnterminatedFaceNamesAndSharedRowsAreNotTrusted)
{
    CQVReport report(false);
    // Every character of the name is filled, leaving no room for a terminating zero. Loading has
    // to put one into the last place, or code reading the name as a string would run past the
    // array.
    std::fill(std::begin(report.font.lfFaceName), std::end(report.font.lfFaceName), 'A');
    report.rows.push_back(std::make_unique<CQVReportRow>());
    auto bytes = Store([&](CArchive& ar) { report.Serialize(ar); });
    CQVReport read(false);
    Load(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.font.lfFaceName[LF_FACESIZE - 1], 0);

    // A second row that refers back to the first one would be owned twice.
    auto twice = Store([&](CArchive& ar) {
        // The record is written by hand in the order Serialize reads it: strings and link numbers,
        // six widths, font, id 1, row count 2. A report cannot produce it, since its unique_ptr
        // rows cannot hold the same row twice. For the second WriteObject of one pointer the
        // archive writes a reference, not a new object.
        ar << std::string() << std::int32_t(0) << std::int32_t(0) << std::string();
        for (int i = 0; i < 6; ++i)
            ar << std::int32_t(80);
        BYTE font[kLogFontBytes]{};
        ar.Write(font, sizeof font);
        ar << std::int32_t(1);
        ar.WriteCount(2);
        CQVReportRow row;
        ar.WriteObject(&row);
        ar.WriteObject(&row);
    });
    EXPECT_THROW(Load(twice, [&](CArchive& ar) { read.Serialize(ar); }), CArchiveException);
}

TEST(PrinterSettingsTest, BlocksRoundTripByteForByte)
{
    CPrinterSettings settings;
    PrinterBlocks blocks;
    blocks.devMode.assign(300, 0);
    for (std::size_t i = 0; i < blocks.devMode.size(); ++i)
        blocks.devMode[i] = BYTE(i * 7);
    // Four two-byte words come first: offsets 8, 9 and 10 for driver, device and port, then the
    // default flag. Offset 9 is the zero that ends "a", so the device name is empty.
    blocks.devNames = Bytes({8, 0, 9, 0, 10, 0, 0, 0, 'a', 0, 'b', 0});
    settings.SetBlocks(blocks);
    const auto bytes = Store([&](CArchive& ar) { settings.Serialize(ar); });
    // Each block is its bytes behind a four-byte count, 320 bytes in all. The first count, 300, is
    // 0x012C, hence 2C 01 at the start.
    ASSERT_EQ(bytes.size(), 4 + 300 + 4 + 12u);
    EXPECT_EQ(bytes[0], 0x2C);
    EXPECT_EQ(bytes[1], 0x01);
    CPrinterSettings read;
    Load(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read, settings);

    // No DEVMODE: a zero count, read back as none.
    CPrinterSettings none;
    const auto empty = Store([&](CArchive& ar) { none.Serialize(ar); });
    EXPECT_EQ(empty, Bytes({0, 0, 0, 0, 0, 0, 0, 0}));
    // The settings read into still hold the 300-byte block from above, so this also shows that a
    // zero count replaces old blocks. With none left, the getters fall back to scale 100 and paper
    // code 1.
    Load(empty, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_TRUE(read.GetBlocks().IsEmpty());
    EXPECT_EQ(read.GetScale(), 100);
    EXPECT_EQ(read.GetPaperSize(), 1);
    EXPECT_EQ(read.GetCustomPaperSize(), (std::pair<int, int>{0, 0}));
}

TEST(PrinterSettingsTest, HostileBlocksAreRefusedOrReadSafely)
{
    // A count larger than the bytes there, and one beyond any printer's.
    for (auto bytes : {Bytes({0x10, 0, 0, 0, 1, 2}), Bytes({0, 0, 0, 0x40, 0, 0, 0, 0})}) {
        // The first list promises 16 bytes and has 2; the second promises 0x40000000.
        CPrinterSettings read;
        EXPECT_THROW(Load(bytes, [&](CArchive& ar) { read.Serialize(ar); }), CArchiveException);
    }
    // A DEVMODE too short for its fields reads as unset; a zero scale as 100.
    CPrinterSettings shortBlock;
    // The 44 bytes end just after the DEVMODE's field flags, which are all set. Each flag thus
    // claims a value that lies beyond the block, so a getter has to check the length and not just
    // the flag.
    shortBlock.SetBlocks(
        {Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
         {}});
    EXPECT_EQ(shortBlock.GetOrientation(), 1);
    EXPECT_EQ(shortBlock.GetScale(), 100);
    EXPECT_EQ(shortBlock.GetFormName(), "");
    // A setter first brings a short block up to the full public size, so that the field it writes
    // exists.
    shortBlock.SetScale(0);
    EXPECT_EQ(shortBlock.GetBlocks().devMode.size(), CPrinterSettings::kDevModeSize);
    EXPECT_EQ(shortBlock.GetScale(), 100);
}

TEST(PrinterSettingsTest, PaperSettersAndTheFallbackPrinter)
{
    CPrinterSettings settings;
    EXPECT_FALSE(settings.LoadDefaultPrinter()); // no printer here
    const PrinterBlocks& blocks = settings.GetBlocks();
    ASSERT_EQ(blocks.devMode.size(), 156u);
    ASSERT_EQ(blocks.devNames.size(), 29u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blocks.devNames.data() + 17)), "dummy");
    // These flags include DM_FORMNAME (0x10000). Choosing a paper clears that bit while the name
    // itself is still filled in, as the checks further down show.
    EXPECT_EQ(settings.GetFields(), 0x16103u);
    EXPECT_EQ(settings.GetPaperSize(), 9);
    EXPECT_EQ(settings.GetFormName(), "A4");

    settings.SetCustomPaperSize(2100, 2970);
    EXPECT_EQ(settings.GetCustomPaperSize(), (std::pair<int, int>{2100, 2970}));
    EXPECT_EQ(settings.GetFormName(), "");
    // Reading the custom size leaves the form name alone.
    settings.SetPaperSize(9);
    EXPECT_EQ(settings.GetFormName(), "A4");
    EXPECT_EQ(settings.GetFields() & CPrinterSettings::DM_FORMNAME, 0u);
    EXPECT_EQ(settings.GetCustomPaperSize(), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(settings.GetFormName(), "A4");
    settings.SetPaperSize(1);
    EXPECT_EQ(settings.GetFormName(), "Letter");
    // No name is known for code 600, so the name of the paper before it stays.
    settings.SetPaperSize(600);
    EXPECT_EQ(settings.GetFormName(), "Letter");
    settings.SetOrientation(2);
    EXPECT_EQ(settings.GetOrientation(), 2);

    int width = 0;
    int length = 0;
    EXPECT_FALSE(settings.GetPaperDimensions(width, length)); // code 600 has no known size
    settings.SetPaperSize(9);
    ASSERT_TRUE(settings.GetPaperDimensions(width, length));
    EXPECT_EQ(width, 2100);
    EXPECT_EQ(length, 2970);
    settings.SetCustomPaperSize(0, 0); // a blank paper rectangle of a file
    EXPECT_EQ(settings.GetPaperSize(), 9);
    settings.SetCustomPaperSize(1000, 1500);
    ASSERT_TRUE(settings.GetPaperDimensions(width, length));
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(length, 1500);
    EXPECT_EQ(settings.GetDeviceName(), "dummy");

    // Custom paper of 100 by 150 mm and landscape are set by now, yet the page is 558 by 805:
    // without a printer to ask, the size does not follow the paper.
    EXPECT_EQ(settings.GetPrintablePageSize().cx, 558);
    EXPECT_EQ(settings.GetPrintablePageSize().cy, 805);
}

namespace {

// Gives the same printable size for whatever printer it is asked about and keeps the DEVMODE it
// was asked with, so a test can tell which printer was measured. Its default printer is recognised
// by the 'P' that starts the device name.
class FakePrinters : public CPrinterSource {
public:
    bool GetDefaultPrinter(PrinterBlocks& printer) override
    {
        printer.devMode.assign(156, 0);
        printer.devMode[0] = 'P';
        return true;
    }
    bool GetPrintableSizeMM(const PrinterBlocks& printer, SIZE& mm) override
    {
        seen = printer.devMode;
        mm = {203, 271};
        return true;
    }
    std::vector<BYTE> seen;
};

} // namespace

TEST(PrinterSettingsTest, PageSizeIsMeasuredOnTheDrawingsPrinterAndTheAppPrinterComesBack)
{
    FakePrinters printers;
    SetPrinterSource(&printers);
    CPrinterSettings settings;
    EXPECT_TRUE(settings.LoadDefaultPrinter());
    EXPECT_EQ(settings.GetBlocks().devMode[0], 'P');
    settings.SetScale(50);
    const SIZE size = settings.GetPrintablePageSize();
    // From millimetres to points at the given scale: 203 * 72000 / 12700 is 1151 after rounding.
    // At scale 50 the divisor is half the 25400 of full size, so the same sheet holds twice as
    // many points each way.
    EXPECT_EQ(size.cx, MulDiv(203, 72000, 50 * 254));
    EXPECT_EQ(size.cy, MulDiv(271, 72000, 50 * 254));
    EXPECT_EQ(printers.seen, settings.GetBlocks().devMode);
    PrinterBlocks app;
    ASSERT_TRUE(GetAppPrinter(app));
    EXPECT_NE(app.devMode, settings.GetBlocks().devMode); // the default printer again
    EXPECT_FALSE(settings.IsSelectedIntoApp());

    // Restoring without applying changes nothing.
    settings.RestoreAppPrinter();
    PrinterBlocks again;
    ASSERT_TRUE(GetAppPrinter(again));
    EXPECT_EQ(again.devMode, app.devMode);
    // The printer source is a global pointer and the fake lives on this test's stack, so it has to
    // be taken out before the test returns.
    SetPrinterSource(nullptr);
}

// A printer chosen by name on settings that had none (Print Setup without a default printer)
// stays the application's printer: the system's default does not take its place.
TEST(PrinterSettingsTest, APrinterChosenByNameAloneStaysTheAppPrinter)
{
    FakePrinters printers;
    SetPrinterSource(&printers);
    CPrinterSettings chosen;
    // The settings hold no blocks yet, so setting the name has to create them.
    SetPrinterDeviceName(chosen, "Print to File");
    SelectAppPrinter(chosen.GetBlocks());
    PrinterBlocks app;
    ASSERT_TRUE(GetAppPrinter(app));
    CPrinterSettings back;
    back.SetBlocks(app);
    EXPECT_EQ(back.GetDeviceName(), "Print to File");

    // Nothing chosen: the default printer.
    SelectAppPrinter({});
    ASSERT_TRUE(GetAppPrinter(app));
    EXPECT_EQ(app.devMode[0], 'P');
    SetPrinterSource(nullptr);
}

} // namespace recordsTest
