/*
 * Moves layer, palette and report records between memory and an archive. One serialize method
 * serves both directions, so the order of its calls is the file layout, and changing it changes
 * what is read as well as what is written. The archive's version selects the 7.0 form of layers
 * and palette entries. A report nests the other pieces: its fixed fields and flattened settings
 * come first, then the row descriptions, whose kinds decide which row records follow.
 */
#include "formats/qv60/QV60DocRecords.h"

#include "platform/Exception.h"

#include <algorithm>

namespace formatQV60 {

void LayerStruct::serialize(archive& ar)
{
    ar.Value(recordCount);
    ar.Value(streamOffset);
    ar.Value(streamLength);
    if (ar.IsV70()) {
        // The last reserved word is a 16-bit value and two bytes in 7.0.
        for (std::size_t i = 0; i < 6; ++i)
            ar.Value(layerReserved[i]);
        // These 2 + 1 + 1 bytes fill the place of the seventh 32-bit word, so layerActive starts
        // at the same offset in both versions.
        ar.Value(layerShort);
        ar.Value(layerFormatByte);
        ar.Value(layerByte);
    } else {
        ar.Value(layerReserved);
    }
    ar.Value(layerActive);
    ar.Value(layerVersion);
    ar.Value(layerScale);
    ar.Value(layerKind);
    ar.Value(layerFlags);
    ar.String(layerName);
}

void FlatPageFormat::serialize(archive& ar)
{
    ar.Value(flatPresent);
    // An absent block ends here, without even a length.
    if (flatPresent == 0)
        return;
    auto length = std::int32_t(flatData.size());
    ar.Value(length);
    // Checked before the cast below, which would turn -1 into a huge unsigned count.
    if (length < 0)
        ThrowBadResourceData();
    ar.Array(flatData, std::uint64_t(length), 1);
}

void PhPaletteEntry::serialize(archive& ar)
{
    if (ar.IsV70())
        ar.Value(entryColorF);
    else
        entryColor.serialize(ar);
    ar.Value(entryUsage);
    ar.Value(entryReserved);
    ar.Value(entryReserved2);
}

void PhReportRowInfo::serialize(archive& ar)
{
    ar.Value(rowInfoFlag);
    ar.Value(rowKind);
    ar.Value(rowInfoShort);
    ar.Value(rowInfoLong);
}

void PhTextRow::serialize(archive& ar)
{
    ar.Value(rowLong1);
    ar.Value(rowLong2);
    ar.Value(rowShort);
    ar.Value(rowFlag1);
    ar.Value(rowFlag2);
    ar.Value(cellStyles);
    ar.Value(rowShort2);
    ar.Value(rowData);
    for (auto& text : cellTexts)
        ar.String(text);
}

void PhCriteriaRow::serialize(archive& ar)
{
    ar.Value(rowLong1);
    ar.Value(rowShort);
    ar.Value(rowFlag1);
    ar.Value(rowFlag2);
    ar.Value(criteria);
}

void PhFunctionRow::serialize(archive& ar)
{
    ar.Value(rowLong1);
    ar.Value(rowLong2);
    ar.Value(rowShort);
    ar.Value(rowFlag1);
    ar.Value(rowFlag2);
    ar.Value(cellFunctions);
    ar.Value(rowReal);
    ar.Value(rowShort2);
    ar.Value(rowShort3);
    ar.Value(rowData);
    for (auto& text : cellTexts)
        ar.String(text);
}

std::size_t PhReport::RowsCovered() const
{
    // The smaller count wins and a negative one gives 0: counts 5 and 3 cover 3 rows, -1 and 3
    // cover none.
    return std::size_t(std::max(0, std::min<int>(rowCount, rowInfoCount)));
}

void PhReport::serialize(archive& ar)
{
    ar.Value(reportShort1);
    ar.String(reportTitle);
    reportText.serialize(ar);
    ar.Value(reportShort2);
    ar.Value(columnWidths);
    ar.Value(reportShort3);
    ar.Value(rowCount);
    ar.Value(reportLong);
    ar.Value(reportShort4);
    ar.Value(reportUnsigned);
    ar.ShortString(reportName);
    ar.Value(reportShort5);
    ar.Value(reportShort6);
    ar.Value(reportBytes);
    pageFormat.serialize(ar);
    printSettings.serialize(ar);
    ar.Value(rowInfoCount);
    if (rowInfoCount < 0)
        ThrowBadResourceData();
    ar.Array(rowInfos, std::uint64_t(rowInfoCount), 8);
    const std::size_t covered = RowsCovered();
    if (ar.IsLoading()) {
        rows.clear();
        // Fresh null entries, so a row of kind 0 stays null and nothing from an earlier load
        // survives.
        rows.resize(covered);
    } else if (rows.size() < covered) {
        ThrowBadResourceData();
    }
    for (std::size_t i = 0; i < covered; ++i) {
        if (ar.IsLoading()) {
            switch (rowInfos[i].rowKind) {
            case 0:
                continue;
            case 1:
                rows[i] = std::make_unique<PhTextRow>();
                break;
            case 2:
                rows[i] = std::make_unique<PhCriteriaRow>();
                break;
            case 3:
                rows[i] = std::make_unique<PhFunctionRow>();
                break;
            default:
                ThrowBadResourceData();
            }
        }
        // A null entry takes no bytes. When storing, rowKind must already match the record's type,
        // because loading picks the type from it.
        if (rows[i])
            rows[i]->serialize(ar);
    }
}

} // namespace formatQV60
