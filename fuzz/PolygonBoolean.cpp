// Unites and cuts two small polygons whose vertices lie on a coarse grid, so that shared
// vertices, collinear sides, touching corners and zero-length sides come up often. Each byte
// pair is a vertex (a 16-step grid, 5 points apart); a byte 0xFF ends the first polygon.
// GEOS judges each outcome: where it finds both outlines sound, the operation must come out
// as it says (made with its area, no crossing, or nothing left), and a loop that does not
// close is a finding. Every shape made must be closed, and the chain is left empty.

#include "support/GeosOracle.h"
#include "shapes/EdgeTracer.h"
#include "shapes/MetaContext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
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

[[noreturn]] void Finding(const char* what)
{
    std::fprintf(stderr, "PolygonBoolean: %s\n", what);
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
    static geosoracle::Oracle geos;
    const double scale = std::fabs(geosoracle::SignedArea(geosoracle::Outline(*first))) +
                         std::fabs(geosoracle::SignedArea(geosoracle::Outline(*second)));
    const double tolerance = geosoracle::AreaTolerance(*first, *second);
    CMetaContext context;
    for (auto mode : {CEdgeTracer::Mode::Union, CEdgeTracer::Mode::Difference}) {
        std::vector<std::unique_ptr<CQVShape>> made;
        const CEdgeTracer::Outcome outcome = CEdgeTracer::Run(mode, *first, *second, context, made);
        if (outcome != CEdgeTracer::Outcome::Made && !made.empty())
            Finding("shapes made on a failure");
        if (outcome == CEdgeTracer::Outcome::TooComplex)
            Finding("too complex far below the caps");
        for (const auto& shape : made)
            if (!shape->IsClosed())
                Finding("an open shape");
        if (!context.GetEdges().empty())
            Finding("edges left in the chain");

        const geosoracle::Expected expected = mode == CEdgeTracer::Mode::Union
                                                  ? geosoracle::ExpectUnion(geos, *first, *second)
                                                  : geosoracle::ExpectDifference(geos, *first, *second, 1e-9 * scale);
        if (!expected.valid)
            return 0; // a self-crossing outline: GEOS judges nothing
        if (outcome == CEdgeTracer::Outcome::NotClosed)
            Finding("a loop did not close on sound input");
        const CEdgeTracer::Outcome wanted = expected.kind == geosoracle::Expected::Made ? CEdgeTracer::Outcome::Made
                                            : expected.kind == geosoracle::Expected::Empty
                                                ? CEdgeTracer::Outcome::Empty
                                                : CEdgeTracer::Outcome::NoCrossing;
        if (outcome != wanted)
            Finding("the outcome differs from GEOS's");
        if (outcome == CEdgeTracer::Outcome::Made && std::fabs(geosoracle::ResultArea(made) - expected.area) > tolerance)
            Finding("the area differs from GEOS's");
    }
    return 0;
}
