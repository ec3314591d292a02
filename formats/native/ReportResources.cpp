/*
 * Stores the drawing's reports as numbered resources and reads them back. Report r has a fixed
 * record under id r, a row list that keeps the order and kind of its rows, and separate resources
 * for the contents of text, criteria and function rows, split into chunks. The writer claims a
 * report's ids before it writes that report, then sorts the rows into one buffer per kind. The
 * reader walks the row list and draws each record from the source of its kind, so both sides must
 * go through the rows in the same order. Link settings follow in a resource of their own when a
 * report has them.
 */
#include "formats/native/ReportResources.h"

#include "document/QVReport.h"
#include "formats/native/ResourceBlock.h"
#include "platform/ByteOrder.h"
#include "platform/ClampToInt16.h"
#include "platform/Exception.h"
#include "platform/text/CodePage.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "shapes/records/SwapCursor.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <utility>

namespace {

// Byte offsets in the report record. From the widths on the fields meet without gaps: 108 + 6 * 2
// = 120, 120 + 4 * 32 = 248, and the row count ends at 250.
constexpr std::size_t kTitleOffset = 8;
constexpr std::size_t kTitleField = 64;
constexpr std::size_t kFontOffset = 78;
constexpr std::size_t kWidthsOffset = 108;
constexpr std::size_t kFieldNamesOffset = 120;
constexpr std::size_t kFieldNameField = 32;
constexpr std::size_t kRowCountOffset = 248;
constexpr std::size_t kReportReadLength = 250; // the fields a reader takes
// Row resources of report r have the ids r, r + 100, r + 200 and so on; the third one of report 5
// is 205.
constexpr int kIdStep = 100;
constexpr int kMaxId = std::numeric_limits<std::int16_t>::max();
// One entry of the row list: the kind in byte 1, and bytes 4 to 7 not all zero when the row has a
// record.
constexpr std::size_t kRowListEntry = 8;
constexpr std::uint32_t kRowTypes[3] = {kTextRowsType, kCriteriaRowsType, kFunctionRowsType};
// The fixed part of a text, criteria and function row record.
constexpr std::size_t kRowFixedLength[3] = {12, 16, 24};
// Function codes from this one on are stored plus 1.
constexpr int kFirstShiftedFunction = 9;
// Mode, flag and the name's length come before the name in a link resource.
constexpr std::size_t kLinkFixedLength = 12;

[[noreturn]] void BadReport(const char* what)
{
    throw CArchiveException(CArchiveException::badFormat, what);
}

// The numbers of a report record: the 3 at 2, the text attribute record at 78, the six widths
// and the row count; the rest is text or zero.
void SwapReportRecord(std::uint8_t* record, std::size_t length)
{
    // Swapping twice restores the bytes, so the writer and the reader share this routine. It
    // reaches up to byte 249, so the record needs at least 250 bytes.
    CSwapCursor cursor(record, length);
    cursor.Skip(2).SwapShorts(1).Skip(kFontOffset - 4);
    cursor.SwapShorts(2).Skip(2).SwapShorts(1).Skip(2); // font number, size, style, justification, codes
    cursor.Skip(kWidthsOffset - cursor.GetPosition()).SwapShorts(6);
    cursor.Skip(kRowCountOffset - cursor.GetPosition()).SwapShorts(1);
}

// A cell: a counted string of at most 255 characters through the writing table, and a zero.
void AppendCell(std::vector<std::uint8_t>& out, const std::string& text)
{
    std::array<std::uint8_t, 256> field{};
    const int chars = PutCountedString(text, field, FileCharFromText);
    // Takes the count byte and the characters in use, not the whole field: a cell of 2 characters
    // comes to 4 bytes with its closing zero, an empty one to 2.
    out.insert(out.end(), field.begin(), field.begin() + 1 + chars);
    out.push_back(0);
}

// The record of a row of kind 1 to 3, without its length word.
std::vector<std::uint8_t> RowRecord(const CQVReportRow& row)
{
    std::vector<std::uint8_t> out = {0, 0, std::uint8_t(row.kind), 0};
    if (row.kind == CQVReportRow::kCriteria) {
        for (std::int16_t code : row.criteria)
            AppendBig16(out, code);
        return out;
    }
    if (row.kind == CQVReportRow::kFunction) {
        // The upper limit of 254 leaves room for the shift, as 255 is the most the byte holds.
        // Code 8 is stored as 8, code 9 as 10.
        const int code = std::clamp<int>(row.functionCode, 0, 254);
        out[3] = std::uint8_t(code >= kFirstShiftedFunction ? code + 1 : code);
    }
    out.insert(out.end(), row.styles.begin(), row.styles.end());
    // Zero bytes up to the fixed length. The 4 bytes in front, the styles and this padding must
    // add up to the entry in kRowFixedLength, because ReadRow looks for the first cell there.
    out.resize(out.size() + (row.kind == CQVReportRow::kFunction ? 14 : 2), 0);
    for (const std::string& cell : row.cells)
        AppendCell(out, cell);
    return out;
}

bool HasRecord(const CQVReportRow& row)
{
    return row.kind >= CQVReportRow::kText && row.kind <= CQVReportRow::kFunction;
}

// Checks that report r's resource ids fit 16 bits and were not taken by an earlier report
// (ids of reports above 100 meet the second row resources of earlier ones), and takes them.
void ClaimIds(const CQVReport& report, int r, std::set<std::pair<std::uint32_t, int>>& taken)
{
    std::array<std::size_t, 3> counts{};
    for (const auto& row : report.rows) {
        if (HasRecord(*row))
            ++counts[std::size_t(row->kind - 1)];
    }
    std::vector<std::pair<std::uint32_t, int>> ids = {{kReportResourceType, r}, {kReportRowListType, r}};
    for (std::size_t kind = 0; kind < 3; ++kind) {
        // Rounds up, in step with the flushing in WriteReportResources: one row more than a full
        // resource asks for a second one, and no rows ask for none.
        const std::size_t chunks = (counts[kind] + kRowsPerResource - 1) / kRowsPerResource;
        for (std::size_t k = 0; k < chunks; ++k) {
            // The second row resource of report 1 and the first of report 101 both come to 101, a
            // clash when they are of the same kind. With k = 327 the id still fits for report 67
            // (32767) but not for report 68.
            const std::size_t id = k * kIdStep + std::size_t(r);
            if (id > std::size_t(kMaxId))
                throw CQvdLimitException("The report \"" + ToUtf8(report.title) +
                                         "\" has too many rows for the file format.");
            ids.emplace_back(kRowTypes[kind], int(id));
        }
    }
    for (const auto& id : ids) {
        if (!taken.insert(id).second)
            throw CQvdLimitException(
                "The drawing has too many reports with long tables for the file format.");
    }
}

// The rows of one kind of report r being read: the current row resource and its rows left.
class CRowSource {
public:
    CRowSource(const CResourceBlock& block, std::uint32_t type, int report)
        : m_block(block), m_type(type), m_report(report)
    {
    }

    // The next record of this kind, or nothing when the file holds no more.
    std::optional<std::vector<std::uint8_t>> Next()
    {
        // A loop and not a single test, because a resource may state a count of 0; the search then
        // goes on with the next chunk. The first chunk that is absent or has no room for a count
        // ends the source for good.
        while (m_left == 0) {
            if (m_exhausted)
                return std::nullopt;
            const int id = m_chunk++ * kIdStep + m_report;
            m_data = id <= kMaxId ? m_block.FindResource(m_type, id) : std::nullopt;
            if (!m_data || m_data->size() < 2) {
                m_exhausted = true;
                return std::nullopt;
            }
            m_left = ReadBig16(m_data->data());
            m_position = 2;
        }
        --m_left;
        // m_position never passes the end of the data, so the subtraction cannot wrap below zero.
        // Adding the length to the position instead would need an overflow check of its own.
        if (m_data->size() - m_position < 2)
            BadReport("report rows");
        const std::size_t length = ReadBig16(m_data->data() + m_position);
        m_position += 2;
        if (m_data->size() - m_position < length)
            BadReport("report rows");
        std::vector<std::uint8_t> record(m_data->begin() + std::ptrdiff_t(m_position),
                                         m_data->begin() + std::ptrdiff_t(m_position + length));
        m_position += length;
        return record;
    }

private:
    // Held by reference, so the block has to outlive the source.
    const CResourceBlock& m_block;
    std::uint32_t m_type;
    int m_report;
    int m_chunk = 0;
    std::optional<std::span<const std::uint8_t>> m_data;
    std::size_t m_position = 0;
    std::size_t m_left = 0;
    bool m_exhausted = false;
};

std::unique_ptr<CQVReportRow> ReadRow(int kind, std::vector<std::uint8_t> record)
{
    auto row = std::make_unique<CQVReportRow>();
    row->kind = std::int16_t(kind);
    // `kind` must be 1 to 3, since it indexes the table here. The check makes the fixed part
    // readable without further tests; the cells behind it go through the cursor.
    if (record.size() < kRowFixedLength[kind - 1])
        BadReport("report row");
    if (kind == CQVReportRow::kCriteria) {
        for (std::size_t i = 0; i < row->criteria.size(); ++i)
            row->criteria[i] = ReadBigSigned16(record.data() + 4 + 2 * i);
        return row;
    }
    if (kind == CQVReportRow::kFunction) {
        const int code = record[3];
        // Undoes the shift of RowRecord: 10 becomes 9 and 255 becomes 254. A stored 9, which
        // RowRecord does not produce, stays 9.
        row->functionCode = std::int16_t(code > kFirstShiftedFunction ? code - 1 : code);
    }
    std::copy_n(record.begin() + 4, row->styles.size(), row->styles.begin());
    CSwapCursor cursor(record.data(), record.size());
    cursor.Skip(kRowFixedLength[kind - 1]);
    for (std::string& cell : row->cells) {
        cell = std::string(cursor.TakeCountedString(0, TextCharFromFile));
        // Steps over the zero that AppendCell puts behind the cell.
        cursor.Skip(1);
    }
    return row;
}

bool HasLink(const CQVReport& report)
{
    return report.linkMode != 0 || report.linkFlag != 0 || !report.linkName.empty();
}

std::vector<std::uint8_t> LinkRecord(const CQVReport& report)
{
    std::vector<std::uint8_t> out;
    AppendBig32(out, std::uint32_t(report.linkMode));
    AppendBig32(out, std::uint32_t(report.linkFlag));
    // The name's bytes go out unconverted, unlike titles and cells, and the length counts bytes.
    AppendBig32(out, std::uint32_t(report.linkName.size()));
    out.insert(out.end(), report.linkName.begin(), report.linkName.end());
    return out;
}

void ReadLink(std::span<const std::uint8_t> data, CQVReport& report)
{
    // The order matters: the length at offset 8 is read once 12 bytes are known to be there.
    // Comparing it with the bytes left avoids a sum that a huge length could overflow.
    if (data.size() < kLinkFixedLength || data.size() - kLinkFixedLength < ReadBig32(data.data() + 8))
        BadReport("qvlk");
    report.linkMode = ReadBigSigned32(data.data());
    report.linkFlag = ReadBigSigned32(data.data() + 4);
    const auto name = data.subspan(kLinkFixedLength, ReadBig32(data.data() + 8));
    report.linkName.assign(name.begin(), name.end());
}

} // namespace

void WriteReportResources(CFile& file, std::uint32_t& total,
                          const std::vector<std::unique_ptr<CQVReport>>& reports,
                          const std::array<std::string, 5>& fieldNames, CRecordContext& context)
{
    // Shared by the whole loop, so that a report is checked against the ids of those before it.
    // When a later report fails, the resources of earlier ones are already in the file.
    std::set<std::pair<std::uint32_t, int>> taken;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const CQVReport& report = *reports[i];
        const int r = int(i + 1);
        if (r > kMaxId || report.rows.size() > 0xFFFF)
            throw CQvdLimitException("The drawing's reports are too large for the file format.");
        ClaimIds(report, r, taken);

        CShapeRecord record(kReportRecordLength);
        record.PutShort(2, 3);
        PutCountedString(report.title, record.Span(kTitleOffset, kTitleField), FileCharFromText);
        TextParams params;
        params.font = report.font;
        context.PutTextAttributes(params, record, kFontOffset);
        for (std::size_t c = 0; c < report.columnWidths.size(); ++c)
            record.PutShort(kWidthsOffset + 2 * c, ClampToInt16(report.columnWidths[c]));
        for (std::size_t n = 0; n < 4; ++n)
            PutCountedString(FromUtf8(fieldNames[n + 1]),
                             record.Span(kFieldNamesOffset + kFieldNameField * n, kFieldNameField),
                             FileCharFromText);
        // The count keeps its 16 bits through the signed type: 40000 passes as -25536, and the
        // reader takes the same bits as unsigned again.
        record.PutShort(kRowCountOffset, std::int16_t(std::uint16_t(report.rows.size())));
        // Has to follow the last field, since the fields above are put in native order.
        SwapReportRecord(record.GetData(), record.GetLength());
        WriteResource(file, total, record.Bytes(), kReportResourceType, r);

        struct Pending {
            std::vector<std::uint8_t> data;
            int rows = 0;
            int chunk = 0;
        };
        // One open resource per kind, because kinds may alternate in a report. Rows of text,
        // criteria, text give two records in the first buffer and one in the second, while the row
        // list keeps 1, 2, 1.
        std::array<Pending, 3> pending;
        auto flush = [&](std::size_t kind) {
            Pending& p = pending[kind];
            // Fills in the row count, for which two bytes were kept when the buffer was started.
            // Clearing the buffer afterwards makes the next row of this kind start a new one under
            // the next chunk's id.
            p.data[0] = std::uint8_t(p.rows >> 8);
            p.data[1] = std::uint8_t(p.rows);
            WriteResource(file, total, p.data, kRowTypes[kind], p.chunk * kIdStep + r);
            p.data.clear();
            p.rows = 0;
            ++p.chunk;
        };
        std::vector<std::uint8_t> rowList;
        for (const auto& row : report.rows) {
            const bool hasRecord = HasRecord(*row);
            rowList.insert(rowList.end(),
                           {0, std::uint8_t(row->kind), 0, 0, 0, 0, 0, std::uint8_t(hasRecord)});
            if (!hasRecord)
                continue;
            const auto kind = std::size_t(row->kind - 1);
            Pending& p = pending[kind];
            if (p.data.empty())
                p.data = {0, 0};
            const std::vector<std::uint8_t> rowRecord = RowRecord(*row);
            AppendBig16(p.data, std::uint32_t(rowRecord.size()));
            p.data.insert(p.data.end(), rowRecord.begin(), rowRecord.end());
            // A full resource goes out at once, so the loop below finds no rows left when the
            // number of rows is an exact multiple, and no empty resource is written.
            if (++p.rows == kRowsPerResource)
                flush(kind);
        }
        for (std::size_t kind = 0; kind < 3; ++kind) {
            if (pending[kind].rows > 0)
                flush(kind);
        }
        if (!rowList.empty())
            WriteResource(file, total, rowList, kReportRowListType, r);
        if (HasLink(report))
            WriteResource(file, total, LinkRecord(report), kReportLinkType, r);
    }
}

std::vector<std::unique_ptr<CQVReport>> ReadReportResources(const CResourceBlock& block, CZ55Context& context)
{
    std::vector<std::unique_ptr<CQVReport>> reports;
    // Reports are numbered without gaps from 1; the first missing number ends the reading, and
    // later ones are not looked for.
    for (int r = 1; r <= kMaxId; ++r) {
        const auto data = block.FindResource(kReportResourceType, r);
        if (!data)
            break;
        if (data->size() < kReportReadLength)
            BadReport("qvrp");
        // A copy, because the swap changes the bytes in place. Anything behind byte 250 is
        // ignored.
        std::vector<std::uint8_t> record(data->begin(), data->begin() + kReportReadLength);
        SwapReportRecord(record.data(), record.size());

        auto report = std::make_unique<CQVReport>(false);
        CSwapCursor title(record.data() + kTitleOffset, kTitleField);
        report->title = std::string(title.TakeCountedString(kTitleField, TextCharFromFile));
        TextParams params;
        context.GetTextAttributes(record, kFontOffset, params);
        report->font = params.font;
        for (std::size_t c = 0; c < report->columnWidths.size(); ++c) {
            std::int16_t width;
            std::memcpy(&width, record.data() + kWidthsOffset + 2 * c, 2);
            report->columnWidths[c] = width;
        }
        std::uint16_t rowCount;
        std::memcpy(&rowCount, record.data() + kRowCountOffset, 2);

        if (rowCount > 0) {
            const auto list = block.FindResource(kReportRowListType, r);
            // The division counts whole entries, so a list of 20 bytes serves at most 2 rows.
            // Extra entries do no harm.
            if (!list || list->size() / kRowListEntry < rowCount)
                BadReport("qvrl");
            // Each source keeps its own place, so records of one kind come out in written order
            // however the kinds alternate in the list.
            std::array<CRowSource, 3> sources = {CRowSource(block, kTextRowsType, r),
                                                 CRowSource(block, kCriteriaRowsType, r),
                                                 CRowSource(block, kFunctionRowsType, r)};
            for (std::size_t i = 0; i < rowCount; ++i) {
                const std::uint8_t* entry = list->data() + kRowListEntry * i;
                const int kind = entry[1];
                // The writer sets byte 7 to 1, but any bit in the four bytes counts.
                const bool hasRecord = (entry[4] | entry[5] | entry[6] | entry[7]) != 0;
                std::optional<std::vector<std::uint8_t>> rowRecord;
                if (kind >= CQVReportRow::kText && kind <= CQVReportRow::kFunction && hasRecord)
                    rowRecord = sources[std::size_t(kind - 1)].Next();
                if (rowRecord) {
                    report->rows.push_back(ReadRow(kind, std::move(*rowRecord)));
                } else {
                    // Reached for an entry without a record and also when the source has run out.
                    // The row is kept, so the number of rows still matches the count; a kind
                    // outside 1 to 3 leaves the new row's own default.
                    auto empty = std::make_unique<CQVReportRow>();
                    if (kind >= CQVReportRow::kText && kind <= CQVReportRow::kFunction)
                        empty->kind = std::int16_t(kind);
                    report->rows.push_back(std::move(empty));
                }
            }
        }
        // A report without this resource is valid, as the writer leaves it out when mode, flag and
        // name are all empty.
        if (const auto link = block.FindResource(kReportLinkType, r))
            ReadLink(*link, *report);
        reports.push_back(std::move(report));
    }
    return reports;
}
