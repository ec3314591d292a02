// Reads a polygon, Bezier or cubic record from arbitrary bytes (the first byte chooses the class,
// the rest is the archive), then runs the geometry that indexes by kind and count: spans, edges,
// extents, areas, hit tests, explode and the .qvd and DXF writers. Whatever reads must write back
// and read again to the same record.

#include "geometry/Edge.h"
#include "geometry/Mapper.h"
#include "platform/Exception.h"
#include "platform/drawing/GdiObject.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/records/QvdContext.h"
#include "tests/support/FakeFillDocument.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using testsupport::ArchiveLoader;
using testsupport::StoreArchive;

std::unique_ptr<CQVPolygonShape> MakeShape(std::uint8_t selector)
{
    switch (selector % 3) {
    case 1:
        return std::make_unique<CQVBezierShape>();
    case 2:
        return std::make_unique<CQVCubicShape>();
    default:
        return std::make_unique<CQVPolygonShape>();
    }
}

void Exercise(CQVPolygonShape& shape)
{
    LongRect r;
    shape.CalcExtents(&r);
    shape.ExtendForPen(&r);
    shape.GetArea({});
    shape.GetPerimeter({});
    const int edges = shape.GetNumShapeEdges();
    for (int i = 0; i < edges; ++i)
        shape.CreateShapeEdge(i);
    LongPoint p;
    for (int i = 0; i < shape.GetNumShapePoints(); ++i)
        shape.GetShapePoint(&p, i);
    CMapper mapper;
    shape.PtOnShape({3, 4}, mapper);
    std::vector<std::unique_ptr<CQVShape>> pieces;
    shape.Explode(pieces);

    CMemFile qvd;
    CQvdContext context(&qvd);
    CPalette palette;
    palette.CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}});
    context.SetPalette(&palette);
    try {
        shape.WriteQvd(context);
    } catch (const CQvdLimitException&) {
    }
    CMemFile dxf;
    shape.WriteDXF(&dxf, "0", r, 72.0, 0, 0, &palette);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    std::unique_ptr<CQVPolygonShape> shape = MakeShape(data[0]);
    try {
        ArchiveLoader in(bytes);
        shape->Serialize(in.ar);
    } catch (const CException&) {
        return 0;
    }
    // Keep the flattening work of one input bounded: a record can hold millions of vertices.
    if (shape->GetNumPoints() <= 4096)
        Exercise(*shape);

    const auto first = StoreArchive([&](CArchive& ar) { shape->Serialize(ar); });
    std::unique_ptr<CQVPolygonShape> again = MakeShape(data[0]);
    ArchiveLoader reload(first);
    again->Serialize(reload.ar);
    if (StoreArchive([&](CArchive& ar) { again->Serialize(ar); }) != first)
        std::abort();
    return 0;
}
