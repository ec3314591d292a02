// Reads arbitrary bytes as the data block of one .z55 layer (its leading u32 is the record
// count), then walks what was read: every shape's extents and edges, the groups' members.
// A bad block must raise the readers' archive exception and leave a layer that deletes
// cleanly: no shape held twice, no group inside itself.

#include "document/Layer.h"
#include "formats/native/Z55LayerReader.h"
#include "geometry/Edge.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/images/Dib.h"
#include "shapes/QVShape.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<CDib> SmallBitmap()
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 4;
    h.biHeight = 3;
    h.biPlanes = 1;
    h.biBitCount = 32;
    return CDib::Create(h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const std::uint32_t count = ReadBig32(data);
    CZ55Context context(nullptr, nullptr);
    context.SetReadFont(1, "DejaVu Sans", 0);
    CZ55LayerReader reader(context);
    reader.SetBitmapSource({2, [](int, POINT& origin) {
                                origin = {1, 1};
                                return SmallBitmap();
                            }});
    CLayer layer;
    try {
        reader.ReadLayer({data, size}, count, layer);
    } catch (const CArchiveException&) {
    }

    std::vector<CQVShape*> all;
    for (CQVShape* s : layer.m_shapes) {
        s->CollectShapes(all);
        LongRect r;
        s->CalcExtents(&r);
        const int edges = std::min(s->GetNumShapeEdges(), 64);
        for (int i = 0; i < edges; ++i)
            s->CreateShapeEdge(i);
    }
    std::sort(all.begin(), all.end());
    if (std::adjacent_find(all.begin(), all.end()) != all.end())
        std::abort();
    return 0;
}
