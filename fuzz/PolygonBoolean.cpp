// Unites and cuts two small polygons whose vertices lie on a coarse grid, so that shared
// vertices, collinear sides, touching corners and zero-length sides come up often. Each byte
// pair is a vertex (a 16-step grid, 5 points apart); a byte 0xFF ends the first polygon. Both
// operations must end, and every shape they make must be a closed outline.

#include "shapes/EdgeTracer.h"
#include "shapes/MetaContext.h"
#include "shapes/QVPolygonShape.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kMaxVertices = 24;

std::unique_ptr<CQVPolygonShape> MakePolygon(const std::uint8_t* data, std::size_t size)
{
    std::vector<LongPoint> points;
    for (std::size_t i = 0; i + 1 < size && points.size() < kMaxVertices; i += 2)
        points.push_back({IntToFixed(5 * (data[i] & 15)), IntToFixed(5 * (data[i + 1] & 15))});
    if (points.size() < 3)
        return nullptr;
    auto polygon = std::make_unique<CQVPolygonShape>(kPolyPolygon, int(points.size()), true);
    for (std::size_t i = 0; i < points.size(); ++i)
        polygon->GetPoint(int(i)) = points[i];
    polygon->UpdateExtents();
    return polygon;
}

void Check(const std::vector<std::unique_ptr<CQVShape>>& made)
{
    for (const auto& shape : made)
        if (!shape->IsClosed())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t split = 0;
    while (split < size && data[split] != 0xFF)
        ++split;
    if (split >= size)
        return 0;
    const auto first = MakePolygon(data, split);
    const auto second = MakePolygon(data + split + 1, size - split - 1);
    if (!first || !second)
        return 0;
    CMetaContext context;
    for (auto mode : {CEdgeTracer::Mode::Union, CEdgeTracer::Mode::Difference}) {
        std::vector<std::unique_ptr<CQVShape>> made;
        const CEdgeTracer::Outcome outcome = CEdgeTracer::Run(mode, *first, *second, context, made);
        if (outcome != CEdgeTracer::Outcome::Made && !made.empty())
            std::abort();
        if (outcome == CEdgeTracer::Outcome::TooComplex)
            std::abort(); // far below the caps
        Check(made);
        if (!context.GetEdges().empty())
            std::abort();
    }
    return 0;
}
