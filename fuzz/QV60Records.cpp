// Reads version-6.0 records from arbitrary bytes: the first byte chooses what (a framed shape
// record, a report, a layer entry, the header, the fill list, the font table, the print ticket,
// a bitmap chunk, the palette and field names, the report blob), the rest is the block. Whatever loads must
// store, load again and store to the same bytes.

#include "formats/qv60/QV60Records.h"
#include "RecordRoundTrip.h"
#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "formats/qv60/QV60Convert.h"
#include "formats/qv60/QV60DocRecords.h"
#include "formats/qv60/QV60FillList.h"
#include "formats/qv60/QV60Header.h"
#include "formats/qv60/QV60Layout.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <cstdlib>
#include <vector>

using namespace formatQV60;

namespace {

// Runs fn on a storing 6.0 archive over a memory file and returns the bytes written. The header
// case uses it directly, since LoadHeader takes bytes and not an archive.
template <class Fn> std::vector<std::uint8_t> Store(Fn fn)
{
    return StoreVersion(false, fn);
}

// The two callables share state through their captures: write stores whatever the latest read left
// behind. An archive exception in the first load ends the run quietly; one from the store or the
// second load escapes, because bytes this code wrote have to load.
template <class Read, class Write>
void RoundTrip(const std::vector<std::uint8_t>& bytes, Read read, Write write)
{
    RoundTripVersion(false, bytes, read, write);
}

// Runs the converters on the loaded values and drops their results. The catch is its own so that a
// refused conversion does not pass for a failed load: the record still goes on to be stored and
// compared.
void ConvertRecord(const PhQVShape& record)
{
    try {
        PenFromFile(record.pen);
        FromDDBPoint({record.datumV, record.datumH});
        // The casts are tested one by one, not as alternatives, but a conversion that throws skips
        // those after it.
        if (auto* fill = dynamic_cast<const PhQVFillShape*>(&record)) {
            FillModel model;
            FillFromFile(fill->fill, model);
        }
        if (auto* dim = dynamic_cast<const PhQVAssocDim*>(&record)) {
            DimStandardFromFile(dim->standard);
            DimFormatFromFile(dim->format);
        }
        if (auto* line = dynamic_cast<const PhQVParallelLine*>(&record))
            ParallelFromFile(line->parallel);
    } catch (const CArchiveException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 10) {
    case 0: {
        // Declared outside the lambdas because each load replaces them and the store that follows
        // reads them.
        std::unique_ptr<PhQVShape> record;
        RecordTrailer trailer;
        RoundTrip(
            bytes,
            [&](archive& ar) {
                record = LoadRecord(ar, trailer);
                ConvertRecord(*record);
            },
            [&](archive& ar) {
                // StoreVersion always passes a converter, so the cast holds. The property count
                // has to be set on each store, as every store gets a new archive.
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
            PhHeader header = LoadHeader(bytes);
            header.IsValid();
            const auto stored = Store([&](archive& ar) { StoreHeader(ar, header); });
            PhHeader again = LoadHeader(stored);
            // Compares two stored forms, not the stored form with the input, so an input that
            // spells the same header differently is no failure.
            if (Store([&](archive& ar) { StoreHeader(ar, again); }) != stored)
                std::abort();
        } catch (const CArchiveException&) {
        }
        break;
    }
    // There is no catch here or in the ticket case, so even an archive exception would end the run
    // as a failure.
    case 4:
        ReadFillList(bytes);
        break;
    case 5:
        try {
            ReadFontTableBlob(bytes);
        } catch (const CArchiveException&) {
        }
        break;
    case 6:
        ReadTicketBlob(bytes);
        break;
    case 7: {
        PhBitmapIOStruct entry;
        // The top bit of the choosing byte picks the kind: 7 and 137 both select this case, but
        // 137 has the bit set and gives 0 where 7 gives 1.
        entry.isPixMap = data[0] & 0x80 ? 0 : 1;
        PhBitmapChunk chunk;
        RoundTrip(
            bytes,
            [&](archive& ar) {
                // A new chunk for each load keeps the first load's contents out of the second.
                // That also resets pixMap, so it is set again before serialize runs.
                chunk = PhBitmapChunk();
                chunk.pixMap = entry.isPixMap != 0;
                chunk.serialize(ar);
            },
            [&](archive& ar) { chunk.serialize(ar); });
        break;
    }
    case 8:
        try {
            ReadPaletteBlob(bytes);
            ReadFieldNamesBlob(bytes);
        } catch (const CArchiveException&) {
        }
        break;
    case 9:
        try {
            ReadReportsBlob(bytes);
        } catch (const CArchiveException&) {
        }
        break;
    }
    return 0;
}
