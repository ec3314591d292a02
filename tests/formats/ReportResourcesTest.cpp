// Report resources: row resources split by twenty with their ids, every row kind and cell
// byte round-tripped, the report record's fields, and damaged or missing row data.

#include "formats/native/ReportResources.h"
#include "document/QVReport.h"
#include "formats/native/ResourceBlock.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"
#include "platform/images/Dib.h"
#include "shapes/records/Z55Context.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace reportResourcesTest {

namespace {

// Fills just the first cell and its style. The other cells keep what the constructor gave them, so
// comparing rows after a round trip also shows whether untouched cells came back unchanged.
std::unique_ptr<CQVReportRow> TextRow(const std::string& first)
{
    auto row = std::make_unique<CQVReportRow>();
    row->kind = CQVReportRow::kText;
    row->cells[0] = first;
    row->styles[0] = 2;
    return row;
}

// Numbers the text of each row by its index ("row 0", "row 1"), so a row that comes back in the
// wrong place no longer equals the one that was written.
std::unique_ptr<CQVReport> Report(const std::string& title, int textRows)
{
    auto report = std::make_unique<CQVReport>(false);
    report->title = title;
    // The last width is negative, so the round trip also covers the sign.
    report->columnWidths = {10, 20, 30, 40, 50, -1};
    std::strcpy(report->font.lfFaceName, "Arial");
    report->font.lfHeight = -16;
    report->font.lfWeight = 700;
    for (int i = 0; i < textRows; ++i)
        report->rows.push_back(TextRow("row " + std::to_string(i)));
    return report;
}

// The record test looks for the second of these, "Cost", in the record's bytes behind a length
// byte of 4.
const std::array<std::string, 5> kFieldNames = {"Name", "Cost", "Part", "Maker", "Info"};

using FontTable = std::vector<CRecordContext::FontEntry>;

// The resources of the reports and the font table their fonts joined.
struct Written {
    CResourceBlock block;
    FontTable fonts;
};

// The font table is taken from the context after the write, because the reports' fonts join it
// during WriteReportResources. Read needs that same table to turn the stored fonts back into face
// names.
Written Write(const std::vector<std::unique_ptr<CQVReport>>& reports)
{
    CMemFile file;
    CZ55Context context(&file, nullptr);
    std::uint32_t total = 0;
    WriteReportResources(file, total, reports, kFieldNames, context);
    // Braced initializers run left to right, so the file gives up its bytes before the font table
    // is fetched. The table does not depend on those bytes.
    return {CResourceBlock(file.Detach()), context.GetFontTable()};
}

// Registers the fonts under numbers counted from 1, so fonts[0] becomes font 1. The context gets
// no file, since the resources are read from the block.
std::vector<std::unique_ptr<CQVReport>> Read(const CResourceBlock& block, const FontTable& fonts)
{
    CZ55Context context(nullptr, nullptr);
    for (std::size_t i = 0; i < fonts.size(); ++i)
        context.SetReadFont(int(i + 1), fonts[i].faceName, fonts[i].charSet);
    return ReadReportResources(block, context);
}

std::vector<std::unique_ptr<CQVReport>> Read(const Written& written)
{
    return Read(written.block, written.fonts);
}

// Joins two bytes with the high one first: {0, 20} gives 20. The data must hold at least two
// bytes, so callers first assert that the resource was found.
std::uint16_t FirstShort(std::span<const std::uint8_t> data)
{
    return std::uint16_t(data[0] << 8 | data[1]);
}

} // namespace

// A report's number is its index plus 1, so the 45-row report is number 2. Its rows fill ids 2,
// 102 and 202 with 20, 20 and 5 rows, and each resource starts with its row count.
TEST(ReportResources, FortyFiveRowsGoToIdsRAndHundredsAbove)
{
    std::vector<std::unique_ptr<CQVReport>> reports;
    reports.push_back(Report("First", 1));
    reports.push_back(Report("Second", 45));
    const Written written = Write(reports);
    const int r = 2;
    const int expected[] = {20, 20, 5};
    for (int k = 0; k < 3; ++k) {
        const auto rows = written.block.FindResource(kTextRowsType, k * 100 + r);
        ASSERT_TRUE(rows) << k;
        EXPECT_EQ(FirstShort(*rows), expected[k]);
    }
    // The 45 rows end in the third resource, so id 302 must not exist. A kind that no row uses
    // gets no resource either.
    EXPECT_FALSE(written.block.FindResource(kTextRowsType, 300 + r));
    EXPECT_FALSE(written.block.FindResource(kCriteriaRowsType, r));
    const auto list = written.block.FindResource(kReportRowListType, r);
    ASSERT_TRUE(list);
    // The row list is not split by twenty: one resource holds 8 bytes for each row, 360 bytes
    // here.
    EXPECT_EQ(list->size(), 45u * 8);
    const std::uint8_t entry[] = {0, 1, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(std::equal(std::begin(entry), std::end(entry), list->begin()));

    const auto back = Read(written);
    ASSERT_EQ(back.size(), 2u);
    ASSERT_EQ(back[1]->rows.size(), 45u);
    // Rows 20 and 40 are the first of the second and third resources, so this comparison also
    // covers the joins between them.
    for (std::size_t i = 0; i < 45; ++i)
        EXPECT_EQ(*back[1]->rows[i], *reports[1]->rows[i]) << i;
}

TEST(ReportResources, RecordFieldsEveryRowKindAndEveryCellByte)
{
    std::vector<std::unique_ptr<CQVReport>> reports;
    // The 70-character title is longer than the record keeps, to show the cut at 63.
    reports.push_back(Report(std::string(70, 't'), 0));
    CQVReport& report = *reports[0];
    auto criteria = std::make_unique<CQVReportRow>();
    criteria->kind = CQVReportRow::kCriteria;
    criteria->criteria = {CQVReportRow::kName, 2, 3, CQVReportRow::kFxName, CQVReportRow::kResults, -1};
    auto function = std::make_unique<CQVReportRow>();
    function->kind = CQVReportRow::kFunction;
    function->functionCode = 9;
    function->styles = {0, 1, 2, 0, 1, 2};
    // Mixes empty cells, bytes above 0x7F and a 300-character last cell, which comes back cut to
    // 255.
    function->cells = {"sum", "", "\xFF\xE9", "", "", std::string(300, 'c')};
    // A copy that differs just in its code. Code 9 is stored as 10, and this neighbour with code 8
    // must still come back as 8.
    auto lowCode = std::make_unique<CQVReportRow>(*function);
    lowCode->functionCode = 8;
    std::string high(128, ' ');
    // Fills the string with the bytes 0x80 to 0xFF in order. Together they show that no high byte
    // is changed on the way out or back.
    std::iota(high.begin(), high.end(), char(0x80));
    auto text = TextRow(high);
    report.rows.push_back(std::move(criteria));
    report.rows.push_back(std::move(function));
    report.rows.push_back(std::move(lowCode));
    report.rows.push_back(std::move(text));
    report.rows.push_back(std::make_unique<CQVReportRow>()); // an empty text row
    auto odd = std::make_unique<CQVReportRow>();
    odd->kind = 0; // no kind: listed, without a record
    report.rows.push_back(std::move(odd));

    const Written written = Write(reports);
    const auto record = written.block.FindResource(kReportResourceType, 1);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->size(), kReportRecordLength);
    EXPECT_EQ((*record)[3], 3);
    EXPECT_EQ((*record)[8], 63); // title keeps 63 characters
    EXPECT_EQ((*record)[120], 4);
    EXPECT_EQ(std::string(record->begin() + 121, record->begin() + 125), "Cost");
    // The row count includes the row without a kind, so it is 6 although five rows have a record.
    EXPECT_EQ(FirstShort(record->subspan(248)), 6);
    // Bytes 0 and 1 hold the row count and bytes 2 and 3 the first record's length, so the code
    // sits 3 bytes into that record.
    const auto functions = written.block.FindResource(kFunctionRowsType, 1);
    ASSERT_TRUE(functions);
    EXPECT_EQ((*functions)[2 + 2 + 3], 10); // code 9 is stored plus 1

    const auto back = Read(written);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->title, std::string(63, 't'));
    EXPECT_EQ(back[0]->columnWidths, report.columnWidths);
    EXPECT_STREQ(back[0]->font.lfFaceName, "Arial");
    EXPECT_EQ(back[0]->font.lfHeight, -16);
    EXPECT_EQ(back[0]->font.lfWeight, 700);
    ASSERT_EQ(back[0]->rows.size(), 6u);
    // Stops before the sixth row, which does not come back as written. Just the last cell is
    // shortened in the expected row, because no other cell is longer than 255.
    for (std::size_t i = 0; i < 5; ++i) {
        CQVReportRow expected = *report.rows[i];
        expected.cells[5].resize(std::min<std::size_t>(expected.cells[5].size(), 255));
        EXPECT_EQ(*back[0]->rows[i], expected) << i;
    }
    // The row written with kind 0 is still listed, but it comes back as a default row, which is an
    // empty text row.
    EXPECT_EQ(*back[0]->rows[5], CQVReportRow());
}

TEST(ReportResources, DamagedAndMissingRowData)
{
    std::vector<std::unique_ptr<CQVReport>> reports;
    reports.push_back(Report("R", 3));
    const Written good = Write(reports);

    // The block with one resource's data changed (or dropped when change returns false).
    auto with = [&](std::uint32_t type, int id, auto change) {
        CMemFile file;
        std::uint32_t total = 0;
        // Writes the entries anew instead of patching the block, so each entry's lengths agree
        // with its changed data. The damage then lies inside the resource, and the block itself
        // still parses.
        for (const auto& entry : good.block.GetEntries()) {
            const auto data = good.block.GetData(entry);
            std::vector<std::uint8_t> bytes(data.begin(), data.end());
            // The change runs on the matching entry alone. When it returns true, the altered bytes
            // fall through to the write below.
            if (entry.type == type && entry.id == id && !change(bytes))
                continue;
            WriteResource(file, total, bytes, entry.type, entry.id);
        }
        return CResourceBlock(file.Detach());
    };
    struct Case {
        const char* what;
        CResourceBlock block;
    };
    // The text resource starts with a two-byte count and the first record's two-byte length, so
    // b[3] changes that length and a cut to 4 bytes leaves no record behind it. Three rows need a
    // list of 24 bytes, and 16 hold just two. The row count ends the report record at byte 250, so
    // 249 bytes cut it in half.
    const Case cases[] = {
        {"record past its resource", with(kTextRowsType, 1,
                                          [](auto& b) {
                                              b[3] = 200;
                                              return true;
                                          })},
        {"record cut", with(kTextRowsType, 1,
                            [](auto& b) {
                                b.resize(4);
                                return true;
                            })},
        {"record shorter than a text row", with(kTextRowsType, 1,
                                                [](auto& b) {
                                                    b[3] = 4;
                                                    return true;
                                                })},
        {"row list short", with(kReportRowListType, 1,
                                [](auto& b) {
                                    b.resize(16);
                                    return true;
                                })},
        {"row list missing", with(kReportRowListType, 1, [](auto&) { return false; })},
        {"report record short", with(kReportResourceType, 1,
                                     [](auto& b) {
                                         b.resize(249);
                                         return true;
                                     })},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Read(c.block, good.fonts), CArchiveException) << c.what;

    // A link whose name runs past its resource, or cut before its name's length.
    reports[0]->linkName = "/b.xlsx";
    const Written linked = Write(reports);
    // The name starts at byte 12, so "/b.xlsx" with its 7 characters makes 19 bytes. A size of 18
    // loses the last character, and 11 ends inside the length field.
    for (std::size_t size : {std::size_t(18), std::size_t(11)}) {
        CMemFile file;
        std::uint32_t total = 0;
        for (const auto& entry : linked.block.GetEntries()) {
            const auto data = linked.block.GetData(entry);
            WriteResource(file, total, data.first(entry.type == kReportLinkType ? size : data.size()),
                          entry.type, entry.id);
        }
        EXPECT_THROW(Read(CResourceBlock(file.Detach()), linked.fonts), CArchiveException) << size;
    }

    // A missing row resource gives empty rows of their kind.
    const auto back = Read(with(kTextRowsType, 1, [](auto&) { return false; }), good.fonts);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0]->rows.size(), 3u);
    EXPECT_EQ(*back[0]->rows[0], CQVReportRow());
}

// The link goes in a resource of its own, only for a linked report, so a file without it (or
// a reader that passes it by) has unlinked reports.
TEST(ReportResources, ALinkedReportKeepsItsLinkInAResourceOfItsOwn)
{
    std::vector<std::unique_ptr<CQVReport>> reports;
    reports.push_back(Report("Linked", 1));
    reports.push_back(Report("Plain", 1));
    // The byte 0xE9 counts as one character, so the name's length is stored as 9.
    reports[0]->linkName = "/w/\xE9.xlsx";
    reports[0]->linkMode = 1;
    reports[0]->linkFlag = -2;
    const Written written = Write(reports);

    const auto link = written.block.FindResource(kReportLinkType, 1);
    ASSERT_TRUE(link);
    // Mode, flag and name length take four bytes each, high byte first, so the flag -2 becomes FF
    // FF FF FE. The name follows without a terminator.
    const std::vector<std::uint8_t> expected = {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 9,
                                                '/', 'w', '/', 0xE9, '.', 'x', 'l', 's', 'x'};
    EXPECT_EQ(std::vector<std::uint8_t>(link->begin(), link->end()), expected);
    EXPECT_FALSE(written.block.FindResource(kReportLinkType, 2));

    const auto back = Read(written);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->linkName, reports[0]->linkName);
    EXPECT_EQ(back[0]->linkMode, 1);
    EXPECT_EQ(back[0]->linkFlag, -2);
    // The second report has no link resource, so its link fields must keep their defaults and take
    // nothing from the first report.
    EXPECT_EQ(back[1]->linkName, "");
    EXPECT_EQ(back[1]->linkMode, 0);
    EXPECT_EQ(back[1]->linkFlag, 0);
}

// Report 1 needs ids 1 and 101 for its 21 rows, and report 101 would put its first text rows at id
// 101 too. With 101 reports the write must therefore throw.
TEST(ReportResources, IdsThatWouldMeetAreRefusedBeforeWriting)
{
    std::vector<std::unique_ptr<CQVReport>> reports;
    reports.push_back(Report("long", 21)); // its second text resource takes id 101
    for (int i = 0; i < 100; ++i)
        reports.push_back(Report("r", 1));
    CMemFile file;
    CZ55Context context(&file, nullptr);
    std::uint32_t total = 0;
    EXPECT_THROW(WriteReportResources(file, total, reports, kFieldNames, context), CQvdLimitException);
    // One report fewer leaves numbers 1 to 100, so id 101 belongs to the first report alone and
    // the same call succeeds.
    reports.pop_back();
    // Length and total go back to zero together, because the total has to match what the file
    // holds.
    file.SetLength(0);
    total = 0;
    EXPECT_NO_THROW(WriteReportResources(file, total, reports, kFieldNames, context));
}

} // namespace reportResourcesTest
