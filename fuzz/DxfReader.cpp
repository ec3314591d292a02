// Reads arbitrary bytes as a DXF file, ASCII or binary, and measures every entity of model
// space and of the blocks. A CDxfReadError is a clean refusal; crashes, leaks, hangs and huge
// allocations are the faults this looks for.

#include "exchange/DxfReader.h"
#include "exchange/DxfExtents.h"
#include "platform/files/MemFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    CMemFile file(bytes.data(), bytes.size());
    std::unique_ptr<CDxfDatabase> db;
    try {
        db = ReadDxf(file);
    } catch (const CDxfReadError&) {
        return 0;
    }
    for (const auto& e : db->modelSpace)
        (void)DxfEntityExtents(*db, *e);
    for (const auto& block : db->blocks)
        for (const auto& e : block->entities)
            (void)DxfEntityExtents(*db, *e);
    for (const auto& e : db->modelSpace)
        if (const auto* poly = DxfCast<DxfLwPolyline>(*e)) {
            DxfArcSegment arc;
            for (std::size_t k = 0; k <= poly->vertices.size(); ++k)
                (void)poly->ArcSegment(k, arc);
        }
    return 0;
}
