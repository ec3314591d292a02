// Reads version-7.0 records from arbitrary bytes: the first byte chooses what (a framed shape
// record, a report, a layer entry, the header, the palette, the report blob), the rest is the
// block. Whatever loads must store, load again and store to the same bytes.

#include "RecordRoundTrip.h"
#include "formats/qv60/QV60Convert.h"
#include "formats/qv60/QV60DocRecords.h"
#include "formats/qv60/QV60Header.h"
#include "formats/qv60/QV60Layout.h"
#include "formats/qv60/QV60Records.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <cstdlib>
#include <vector>

using namespace formatQV60;

namespace {

// As RoundTrip does, stores through an archive marked 7.0; the header case pairs it with
// LoadHeader's true flag so that both sides use the same version.
template <class Fn> std::vector<std::uint8_t> Store(Fn fn)
{
    return StoreVersion(true, fn);
}

// Only the first load may fail with an archive exception. Once a block has loaded, a throw in the
// store or the second load is a failure, and so is any difference between the two stored forms.
template <class Read, class Write>
void RoundTrip(const std::vector<std::uint8_t>& bytes, Read read, Write write)
{
    RoundTripVersion(true, bytes, read, write);
}

// Called inside the read lambda, so it runs on both loads. Without the catch, a conversion refused
// on the first would skip the store check, and one refused on the second would end the run as a
// failure.
void ConvertRecord(const PhQVShape& record)
{
    try {
        PenFromFile(record.pen);
        if (auto* fill = dynamic_cast<const PhQVFillShape*>(&record)) {
            FillModel model;
            FillFromFile(fill->fill, model);
        }
        if (auto* dim = dynamic_cast<const PhQVDimension*>(&record)) {
            // Zeroed first, so the conversion never starts from indeterminate fields; the result
            // is dropped.
            LOGFONTA font{};
            DimFontFromFile70(dim->dimFontName, dim->dimFontPoints, font);
        }
        if (auto* wall = dynamic_cast<const PhQVWall*>(&record))
            ParallelFromFile(wall->wallParallel, true);
    } catch (const CArchiveException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    // The remainder picks the case, so every byte value selects one: 15 gives 3, the header.
    switch (data[0] % 6) {
    case 0: {
        std::unique_ptr<PhQVShape> record;
        RecordTrailer trailer;
        RoundTrip(
            bytes,
            [&](archive& ar) {
                // Replaces the record of the load before; the trailer is the same object both
                // times.
                record = LoadRecord(ar, trailer);
                ConvertRecord(*record);
            },
            [&](archive& ar) {
                auto& conv = static_cast<converter&>(ar);
                conv.extraItemCount = int(trailer.properties.size());
                record->propListMode = 0;
                StoreRecord(conv, *record, trailer.info);
            });
        break;
    }
    case 1: {
        PhReport report;
        RoundTrip(
            bytes, [&](archive& ar) { report.serialize(ar); }, [&](archive& ar) { report.serialize(ar); });
        TextParams params;
        // Runs after the round trip whether or not the report loaded, so the text may be what a
        // failed load left. It is outside any try: an exception from here escapes.
        TextFromFile70(report.reportText, params);
        break;
    }
    case 2: {
        LayerStruct layer;
        RoundTrip(
            bytes, [&](archive& ar) { layer.serialize(ar); }, [&](archive& ar) { layer.serialize(ar); });
        break;
    }
    case 3: {
        try {
            // The flag must be true on both loads, since the bytes in between are written by a 7.0
            // archive.
            PhHeader header = LoadHeader(bytes, true);
            const auto stored = Store([&](archive& ar) { StoreHeader(ar, header); });
            PhHeader again = LoadHeader(stored, true);
            if (Store([&](archive& ar) { StoreHeader(ar, again); }) != stored)
                std::abort();
        } catch (const CArchiveException&) {
        }
        break;
    }
    case 4:
        // Read only, with no store to compare; an archive exception is an accepted refusal.
        try {
            ReadPaletteBlob(bytes, true);
        } catch (const CArchiveException&) {
        }
        break;
    case 5:
        try {
            ReadReportsBlob(bytes, true);
        } catch (const CArchiveException&) {
        }
        break;
    }
    return 0;
}
