/*
 * Creates reports with a default font and a fresh id, and stores and loads them with their rows.
 * Loading must take the fields in the order they were stored, and the new rows replace the old
 * ones only after the last has been read.
 */
#include "document/QVReport.h"

#include "platform/SteadyClock.h"
#include "platform/drawing/GdiObject.h"
#include "platform/files/Archive.h"

namespace {

std::uint32_t g_reportsMade = 0;

LOGFONTA DefaultReportFont()
{
    LOGFONTA lf{};
    if (auto* font = static_cast<CFont*>(GetStockGdiObject(DEFAULT_GUI_FONT)))
        font->GetLogFont(&lf);
    // A negative height is a character height, so -11 becomes -13 and the letters grow by two
    // units.
    lf.lfHeight -= 2;
    return lf;
}

} // namespace

std::int32_t CQVReport::NewId()
{
    // The sum is unsigned so that it may wrap. Two reports made at tick 1000 with the counter at 3
    // get 1003 and 1004.
    return std::int32_t(std::uint32_t(SteadyMilliseconds()) + g_reportsMade++);
}

CQVReport::CQVReport(bool defaultRows) : font(DefaultReportFont()), id(NewId())
{
    if (defaultRows)
        for (int i = 0; i < 6; ++i)
            rows.push_back(std::make_unique<CQVReportRow>());
}

void CQVReport::BreakLink()
{
    linkName.clear();
    linkMode = 0;
    linkFlag = 0;
}

void CQVReport::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << linkName << linkMode << linkFlag << title;
        for (std::int32_t width : columnWidths)
            ar << width;
        BYTE bytes[kLogFontBytes];
        LogFontToBytes(font, bytes);
        ar.Write(bytes, sizeof bytes);
        ar << id;
        ar.WriteCount(rows.size());
        for (const auto& row : rows)
            ar.WriteObject(row.get());
        return;
    }

    // Called through an object reference the archive knows the stored schema; called
    // directly the record is the current one.
    const std::uint32_t schema = ar.GetObjectSchema();
    ar >> linkName >> linkMode >> linkFlag >> title;
    for (std::int32_t& width : columnWidths)
        ar >> width;
    BYTE bytes[kLogFontBytes];
    ar.RequireBytes(sizeof bytes);
    ar.Read(bytes, sizeof bytes);
    font = LogFontFromBytes(bytes);
    // The face name comes from the file and may fill its array, so the last byte is forced to
    // zero.
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    // A schema 1 record has no id; the one given by the constructor stays.
    if (schema == 0xFFFFFFFF || schema > 1)
        ar >> id;

    const std::uint64_t count = ar.ReadCount();
    // Rows gather here first, so an exception frees them and leaves the report's old rows alone.
    std::vector<std::unique_ptr<CQVReportRow>> read;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t mapBefore = ar.GetMapCount();
        CQVReportRow* row = nullptr;
        ar >> row;
        // A null or a reference back to a row read before would leave a row owned twice.
        if (row == nullptr || ar.GetMapCount() == mapBefore)
            throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        read.emplace_back(row);
    }
    rows = std::move(read);
}
