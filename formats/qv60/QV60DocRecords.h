#pragma once

// The document-level records of a version-6.0 file: layers, palette entries and reports with
// their rows. They have no record head: the blob holding them gives their number.

#include "formats/qv60/QV60Archive.h"
#include "formats/qv60/QV60Structures.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace formatQV60 {

// One layer of the layer blob.
struct LayerStruct : serializable {
    std::int64_t recordCount = 0;
    std::int64_t streamOffset = 0;
    std::int64_t streamLength = 0;
    std::array<std::int32_t, 7> layerReserved{};
    std::int16_t layerShort = 0;      // 7.0, in place of the last reserved word
    std::uint8_t layerFormatByte = 0; // 7.0: written 6
    std::uint8_t layerByte = 0;       // 7.0
    std::int32_t layerActive = 0;
    std::int32_t layerVersion = 6;
    std::array<std::int32_t, 2> layerScale{}; // numerator, denominator
    std::int32_t layerKind = 0;               // program kind - 1
    std::uint16_t layerFlags = 0;
    std::string layerName;

    static constexpr std::uint16_t kShown = 1 << 1;
    static constexpr std::uint16_t kNotGreyed = 1 << 4;
    static constexpr std::uint16_t kAlwaysSet = 44; // bits 2, 3 and 5
    void serialize(archive& ar) override;
};
constexpr std::size_t kLayerStructMinBytes = 78;

// The flattened page format or print settings of a report, kept as opaque bytes.
struct FlatPageFormat : serializable {
    std::int32_t flatPresent = 0;
    std::vector<std::uint8_t> flatData; // int32 length first, only when present
    void serialize(archive& ar) override;
};
struct FlatPrintSettings : FlatPageFormat {};

// One colour of the palette blob: 16 bytes of 16-bit channels in 6.0, 22 bytes of float
// channels (0 to 1) in 7.0.
struct PhPaletteEntry : serializable {
    PhRGBColor entryColor;
    std::array<float, 3> entryColorF{}; // 7.0
    std::int16_t entryUsage = 2;
    std::int16_t entryReserved = 0;
    std::array<std::int16_t, 3> entryReserved2{};
    void serialize(archive& ar) override;
};
constexpr std::size_t kPaletteEntryBytes = 16;
constexpr std::size_t kPaletteEntryBytes70 = 22;

// 8 bytes: what kind of row record a report row has.
struct PhReportRowInfo : serializable {
    std::uint8_t rowInfoFlag = 0;
    std::uint8_t rowKind = 0; // 1 text, 2 criteria, 3 function, 0 no row record
    std::int16_t rowInfoShort = 0;
    std::int32_t rowInfoLong = 0;
    void serialize(archive& ar) override;
};

struct PhTextRow : serializable {
    std::int32_t rowLong1 = 0;
    std::int32_t rowLong2 = 0;
    std::uint16_t rowShort = 0;
    std::uint8_t rowFlag1 = 0;
    std::uint8_t rowFlag2 = 0;
    std::array<std::uint8_t, 6> cellStyles{};
    std::uint16_t rowShort2 = 0;
    std::array<std::uint8_t, 28> rowData{};
    std::array<std::string, 6> cellTexts;
    void serialize(archive& ar) override;
};

struct PhCriteriaRow : serializable {
    std::int32_t rowLong1 = 0;
    std::uint16_t rowShort = 0;
    std::uint8_t rowFlag1 = 0;
    std::uint8_t rowFlag2 = 0;
    std::array<std::int16_t, 6> criteria{};
    void serialize(archive& ar) override;
};

struct PhFunctionRow : serializable {
    std::int32_t rowLong1 = 0;
    std::int32_t rowLong2 = 0;
    std::uint16_t rowShort = 0;
    std::uint8_t rowFlag1 = 0;
    std::uint8_t rowFlag2 = 0;
    std::array<std::uint8_t, 6> cellFunctions{};
    double rowReal = 0;
    std::int16_t rowShort2 = 0;
    std::uint16_t rowShort3 = 0;
    std::array<std::uint8_t, 18> rowData{};
    std::array<std::string, 6> cellTexts;
    void serialize(archive& ar) override;
};

// The fixed fields of a report, with empty strings and no rows.
constexpr std::size_t kReportMinBytes = 135;
constexpr std::size_t kReportMinBytes70 = 134;

// One report of the report blob.
struct PhReport : serializable {
    std::int16_t reportShort1 = 0;
    std::string reportTitle;
    PhTextInfo reportText;
    std::int16_t reportShort2 = 0;
    std::array<std::int16_t, 6> columnWidths{};
    std::int16_t reportShort3 = 0;
    std::int16_t rowCount = 0;
    std::int32_t reportLong = 0;
    std::int16_t reportShort4 = 0;
    std::uint32_t reportUnsigned = 0;
    std::string reportName; // a length byte, then the bytes
    std::int16_t reportShort5 = 0;
    std::int16_t reportShort6 = 0;
    std::array<std::uint8_t, 32> reportBytes{};
    FlatPageFormat pageFormat;
    FlatPrintSettings printSettings;
    std::int32_t rowInfoCount = 0;
    std::vector<PhReportRowInfo> rowInfos;
    // One entry per row that both counts cover: rows[i] is the record of row description i,
    // null for a description of kind 0. A kind outside 0 to 3 makes the report damaged
    // (CArchiveException(badFormat)).
    std::vector<std::unique_ptr<serializable>> rows;

    std::size_t RowsCovered() const;
    void serialize(archive& ar) override;
};

} // namespace formatQV60
