// Reads fill and attribute records from arbitrary bytes: the first byte chooses the record, the
// rest is the archive. Whatever reads must write back and read again to the same record.

#include "geometry/FillDocument.h"
#include "geometry/GradientPack.h"
#include "geometry/PackedDIB.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "shapes/attributes/StyledText.h"
#include "tests/support/FakeFillDocument.h"

#include <cstdlib>
#include <vector>

namespace {

using testsupport::ArchiveLoader;
using testsupport::CFakeFillDocument;
using testsupport::StoreArchive;

// Both closures work on one record held by the caller, so the second read lands in the object the
// first has already filled. A refusal of the input ends the trip quietly; the second read stands
// outside the try, so an exception on the record's own output escapes and fails the run.
template <class Read, class Write>
void RoundTrip(const std::vector<std::uint8_t>& bytes, CObject* doc, Read read, Write write)
{
    try {
        ArchiveLoader in(bytes, doc);
        read(in.ar);
    } catch (const CException&) {
        return;
    }
    const auto first = StoreArchive(write, doc);
    ArchiveLoader again(first, doc);
    read(again.ar);
    if (StoreArchive(write, doc) != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    // The slots of the fill list and a few beyond, not the document's full 4096.
    CFakeFillDocument doc(80, 16);
    // The top bit picks the document version and the low seven the record: 0x83 reads case 3 as
    // version 1.
    doc.version = data[0] & 0x80 ? 1 : 2;
    doc.BuildFillList(71, 8);

    switch (data[0] & 0x7F) {
    case 0: {
        CGradientPack g;
        RoundTrip(
            bytes, &doc, [&](CArchive& ar) { ar >> g; }, [&](CArchive& ar) { ar << g; });
        break;
    }
    case 1: {
        // CMemFile takes a pointer to writable bytes, and the input vector is const.
        std::vector<std::uint8_t> copy = bytes;
        CMemFile file(copy.data(), copy.size());
        CGradientPack g;
        try {
            g.ReadRaw(file);
        } catch (const CException&) {
        }
        break;
    }
    case 2: {
        CPackedDIB dib;
        RoundTrip(
            bytes, &doc, [&](CArchive& ar) { ar >> dib; }, [&](CArchive& ar) { ar << dib; });
        // Also runs after a refused read, so it must cope with whatever that left in the object.
        dib.CreateDIBSection();
        break;
    }
    case 3: {
        CPackedItem item;
        RoundTrip(
            bytes, &doc, [&](CArchive& ar) { ar >> item; }, [&](CArchive& ar) { ar << item; });
        break;
    }
    case 4: {
        CStyledText text;
        RoundTrip(
            bytes, &doc, [&](CArchive& ar) { text.Serialize(ar); },
            [&](CArchive& ar) { text.Serialize(ar); });
        int pos = text.GetStartPos();
        // Only GetRun moves pos, and -1 ends the walk; the cap bounds it should the position never
        // get there.
        for (int runs = 0; pos != -1 && runs < 10000; ++runs) {
            std::string run;
            CStyledTextStyle style;
            bool endOfLine = false;
            text.GetRun(pos, run, style, endOfLine);
        }
        text.ChangeCase(2, 0, -1);
        break;
    }
    case 5: {
        PenModel pen;
        FillModel fill;
        ParallelAttr parallel(kAttrColor);
        TextParams params;
        // The four records lie back to back in one archive, so the writer must keep the reader's
        // order. A refusal in an earlier one means the later ones are not reached.
        RoundTrip(
            bytes, &doc,
            [&](CArchive& ar) {
                ReadPenModel(ar, pen);
                ReadFillModel(ar, fill);
                ReadParallelAttr(ar, parallel);
                ReadTextParams(ar, params);
            },
            [&](CArchive& ar) {
                WritePenModel(ar, pen);
                WriteFillModel(ar, fill);
                WriteParallelAttr(ar, parallel);
                WriteTextParams(ar, params);
            });
        break;
    }
    // Values 6 to 127 choose no record, so 0x86 masks to 6 and does nothing beyond building the
    // document.
    default:
        break;
    }
    return 0;
}
