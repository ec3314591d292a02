#pragma once

// The outside judge of Add and Subtract: the GEOS geometry library (its C API) unites and cuts
// the same outlines, and the tests, the boolean fuzz target and the boolean benchmark compare
// areas, outcomes and vertices with it. Shapes go to GEOS as rings of points (in points, not
// raw units); arcs and Bezier curves are walked in short chords, since GEOS has no curves.
// Only the test programs link GEOS; the program never does.

#include "geometry/ArcEdge.h"
#include "geometry/BezierEdge.h"
#include "geometry/Edge.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVShape.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

namespace geosoracle {

struct Pt {
    double x = 0;
    double y = 0;
};

// Chords per full turn of an arc when a shape is walked.
constexpr int kChordsPerTurn = 8192;

inline void AppendEdge(const CEdge& e, std::vector<Pt>& out)
{
    const auto raw = [](double x, double y) { return Pt{x / 65536.0, y / 65536.0}; };
    out.push_back(raw(e.start.x, e.start.y));
    if (const auto* arc = dynamic_cast<const CArcEdge*>(&e); arc && arc->IsCircular()) {
        const double cx = arc->centre.x, cy = arc->centre.y, r = arc->radii.x;
        const double sense = arc->IsClockwise() ? 1.0 : -1.0;
        const double a0 = std::atan2(arc->start.y - cy, arc->start.x - cx);
        double sweep = 2 * M_PI;
        if (!arc->IsFullTurn()) {
            sweep = std::fmod(sense * (std::atan2(arc->end.y - cy, arc->end.x - cx) - a0), 2 * M_PI);
            if (sweep < 0)
                sweep += 2 * M_PI;
        }
        const int n = std::max(2, int(std::ceil(sweep / (2 * M_PI) * kChordsPerTurn)));
        for (int i = 1; i < n; ++i) {
            const double a = a0 + sense * sweep * i / n;
            out.push_back(raw(cx + r * std::cos(a), cy + r * std::sin(a)));
        }
    } else if (const auto* bezier = dynamic_cast<const CBezierEdge*>(&e)) {
        for (int i = 1; i < 64; ++i) {
            const double t = i / 64.0, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            out.push_back(raw(a * bezier->start.x + b * bezier->control1.x + c * bezier->control2.x + d * bezier->end.x,
                              a * bezier->start.y + b * bezier->control1.y + c * bezier->control2.y + d * bezier->end.y));
        }
    } else if (e.kind == kEdgeArc) {
        const auto& ellipse = static_cast<const CArcEdge&>(e);
        const LongPoint mid = ellipse.MidPoint();
        out.push_back(raw(mid.x, mid.y));
    }
}

// The outline of a closed shape as points (the first not repeated at the end).
inline std::vector<Pt> Outline(const CQVShape& shape)
{
    std::vector<Pt> points;
    points.reserve(std::size_t(std::max(0, shape.GetNumShapeEdges())));
    for (int i = 0; i < shape.GetNumShapeEdges(); ++i)
        if (const std::unique_ptr<CEdge> e = shape.CreateShapeEdge(i))
            AppendEdge(*e, points);
    return points;
}

// Signed area in square points (counter-clockwise with y up positive).
inline double SignedArea(const std::vector<Pt>& ring)
{
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Pt& a = ring[i];
        const Pt& b = ring[(i + 1) % ring.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// The length of a closed outline, in points.
inline double Length(const std::vector<Pt>& ring)
{
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Pt& a = ring[i];
        const Pt& b = ring[(i + 1) % ring.size()];
        sum += std::hypot(b.x - a.x, b.y - a.y);
    }
    return sum;
}

// How far the area of what the core made for two shapes may lie from GEOS's, in square
// points. The core rounds every crossing to the nearest point of the grid (1/65536 of a
// point), less than 0.71 of a step from the exact crossing, a little more where a rounded
// piece is split again; every side of the result lies on one of the two outlines. So the
// result's outline stays within one grid step of the exact one along at most the length of
// both outlines, and its area moves by at most that step times that length. Where the shapes
// have arcs or Bezier edges, both sides are also walked in chords here: a millionth of the
// areas covers that (8192 chords a turn lose about a ten-millionth of a circle).
inline double AreaTolerance(const CQVShape& a, const CQVShape& b)
{
    const std::vector<Pt> outlineOfA = Outline(a);
    const std::vector<Pt> outlineOfB = Outline(b);
    double tolerance = (Length(outlineOfA) + Length(outlineOfB)) / 65536.0;
    const auto curved = [](const CQVShape& shape) {
        for (int i = 0; i < shape.GetNumShapeEdges(); ++i)
            if (const std::unique_ptr<CEdge> e = shape.CreateShapeEdge(i); e && e->kind != kEdgeLine)
                return true;
        return false;
    };
    if (curved(a) || curved(b))
        tolerance += 1e-6 * (std::fabs(SignedArea(outlineOfA)) + std::fabs(SignedArea(outlineOfB)));
    return tolerance;
}

// The area of what a boolean operation made: holes (loops turning the other way than the
// outline of largest area) count negatively.
inline double ResultArea(const std::vector<std::unique_ptr<CQVShape>>& shapes)
{
    double sum = 0;
    double largest = 0;
    for (const auto& shape : shapes) {
        const double a = SignedArea(Outline(*shape));
        sum += a;
        if (std::fabs(a) > std::fabs(largest))
            largest = a;
    }
    return largest < 0 ? -sum : sum;
}

inline void QuietHandler(const char*, void*) {}

class Oracle {
public:
    Oracle() : m_h(GEOS_init_r())
    {
        GEOSContext_setNoticeMessageHandler_r(m_h, &QuietHandler, nullptr);
        GEOSContext_setErrorMessageHandler_r(m_h, &QuietHandler, nullptr);
    }
    ~Oracle() { GEOS_finish_r(m_h); }
    Oracle(const Oracle&) = delete;
    Oracle& operator=(const Oracle&) = delete;

    class Geometry {
    public:
        Geometry(GEOSContextHandle_t h, GEOSGeometry* g) : m_h(h), m_g(g) {}
        ~Geometry()
        {
            if (m_g)
                GEOSGeom_destroy_r(m_h, m_g);
        }
        Geometry(Geometry&& o) noexcept : m_h(o.m_h), m_g(o.m_g) { o.m_g = nullptr; }
        Geometry(const Geometry&) = delete;
        Geometry& operator=(const Geometry&) = delete;
        GEOSGeometry* get() const { return m_g; }
        explicit operator bool() const { return m_g != nullptr; }

    private:
        GEOSContextHandle_t m_h;
        GEOSGeometry* m_g;
    };

    Geometry Polygon(const std::vector<Pt>& ring) const
    {
        std::vector<double> xy;
        xy.reserve(ring.size() * 2 + 2);
        for (const Pt& p : ring) {
            xy.push_back(p.x);
            xy.push_back(p.y);
        }
        xy.push_back(ring.front().x);
        xy.push_back(ring.front().y);
        GEOSCoordSequence* seq = GEOSCoordSeq_copyFromBuffer_r(m_h, xy.data(), ring.size() + 1, 0, 0);
        GEOSGeometry* shell = seq ? GEOSGeom_createLinearRing_r(m_h, seq) : nullptr;
        return {m_h, shell ? GEOSGeom_createPolygon_r(m_h, shell, nullptr, 0) : nullptr};
    }
    Geometry Polygon(const CQVShape& shape) const { return Polygon(Outline(shape)); }

    bool Valid(const Geometry& g) const { return g && GEOSisValid_r(m_h, g.get()) == 1; }
    Geometry Union(const Geometry& a, const Geometry& b) const { return {m_h, GEOSUnion_r(m_h, a.get(), b.get())}; }
    Geometry Difference(const Geometry& a, const Geometry& b) const
    {
        return {m_h, GEOSDifference_r(m_h, a.get(), b.get())};
    }
    Geometry Intersection(const Geometry& a, const Geometry& b) const
    {
        return {m_h, GEOSIntersection_r(m_h, a.get(), b.get())};
    }
    double Length(const Geometry& g) const
    {
        double length = 0;
        GEOSLength_r(m_h, g.get(), &length);
        return length;
    }
    Geometry Boundary(const Geometry& a) const { return {m_h, GEOSBoundary_r(m_h, a.get())}; }
    double Area(const Geometry& g) const
    {
        double area = 0;
        GEOSArea_r(m_h, g.get(), &area);
        return area;
    }
    bool Intersects(const Geometry& a, const Geometry& b) const { return GEOSIntersects_r(m_h, a.get(), b.get()) == 1; }
    int Parts(const Geometry& g) const { return GEOSGetNumGeometries_r(m_h, g.get()); }
    GEOSContextHandle_t Handle() const { return m_h; }

private:
    GEOSContextHandle_t m_h;
};

// Distances (in points) to the outline of a geometry, through an index of it made once. A
// point that is one of the outline's vertices (as the vertices the shapes gave GEOS come
// back) is at no distance, without a question to GEOS.
class OutlineDistance {
public:
    OutlineDistance(const Oracle& geos, const Oracle::Geometry& g)
        : m_h(geos.Handle()), m_outline(geos.Boundary(g)), m_prepared(GEOSPrepare_r(m_h, m_outline.get()))
    {
        const int lines = m_outline ? GEOSGetNumGeometries_r(m_h, m_outline.get()) : 0;
        for (int i = 0; i < lines; ++i) {
            const GEOSGeometry* line = GEOSGetGeometryN_r(m_h, m_outline.get(), i);
            const GEOSCoordSequence* seq = line ? GEOSGeom_getCoordSeq_r(m_h, line) : nullptr;
            unsigned int size = 0;
            if (!seq || !GEOSCoordSeq_getSize_r(m_h, seq, &size))
                continue;
            for (unsigned int j = 0; j < size; ++j) {
                double x = 0, y = 0;
                if (GEOSCoordSeq_getXY_r(m_h, seq, j, &x, &y))
                    m_vertices.push_back({x, y});
            }
        }
        std::sort(m_vertices.begin(), m_vertices.end(), Less);
    }
    ~OutlineDistance() { GEOSPreparedGeom_destroy_r(m_h, m_prepared); }
    OutlineDistance(const OutlineDistance&) = delete;
    OutlineDistance& operator=(const OutlineDistance&) = delete;

    double To(const Pt& p) const
    {
        if (std::binary_search(m_vertices.begin(), m_vertices.end(), p, Less))
            return 0;
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(m_h, p.x, p.y);
        double d = 0;
        GEOSPreparedDistance_r(m_h, m_prepared, point, &d);
        GEOSGeom_destroy_r(m_h, point);
        return d;
    }

private:
    static bool Less(const Pt& a, const Pt& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

    GEOSContextHandle_t m_h;
    Oracle::Geometry m_outline;
    const GEOSPreparedGeometry* m_prepared;
    std::vector<Pt> m_vertices; // sorted by x, then y
};

// What the operation must give for two shapes, as GEOS sees them.
struct Expected {
    enum Kind { Made, NoCrossing, Empty } kind = Made;
    double area = 0;
    bool valid = true; // false when GEOS finds an input outline invalid (it judges nothing then)
};

// The union: nothing merges when the outlines never meet, or when they only touch at points
// (no common area and no common stretch of outline). a and b are the shapes' valid polygons.
inline Expected ExpectUnion(const Oracle& geos, const Oracle::Geometry& a, const Oracle::Geometry& b)
{
    Expected e;
    const auto u = geos.Union(a, b);
    e.area = geos.Area(u);
    const auto ba = geos.Boundary(a);
    const auto bb = geos.Boundary(b);
    const bool meet = geos.Intersects(ba, bb);
    const bool overlap = geos.Area(geos.Intersection(a, b)) > 0 || geos.Length(geos.Intersection(ba, bb)) > 0;
    if (!meet || !overlap)
        e.kind = Expected::NoCrossing;
    return e;
}

// The difference cut minus cutter: nothing is cut when the outlines never meet or the cutter
// takes no area (within the tolerance, well below any sliver a crossing cuts off); nothing is
// left when GEOS leaves no area at all. Both are the shapes' valid polygons.
inline Expected ExpectDifference(const Oracle& geos, const Oracle::Geometry& cutter, const Oracle::Geometry& cut,
                                 double tolerance)
{
    Expected e;
    const auto d = geos.Difference(cut, cutter);
    e.area = geos.Area(d);
    const bool meet = geos.Intersects(geos.Boundary(cut), geos.Boundary(cutter));
    if (!meet || std::fabs(e.area - geos.Area(cut)) <= tolerance)
        e.kind = Expected::NoCrossing;
    else if (e.area == 0)
        e.kind = Expected::Empty;
    return e;
}

// The same from the shapes, whose outlines GEOS must find valid (else nothing is judged).
inline Expected ExpectUnion(const Oracle& geos, const CQVShape& first, const CQVShape& second)
{
    const auto a = geos.Polygon(first);
    const auto b = geos.Polygon(second);
    if (!geos.Valid(a) || !geos.Valid(b))
        return {Expected::Made, 0, false};
    return ExpectUnion(geos, a, b);
}

inline Expected ExpectDifference(const Oracle& geos, const CQVShape& cutter, const CQVShape& cut, double tolerance)
{
    const auto a = geos.Polygon(cut);
    const auto b = geos.Polygon(cutter);
    if (!geos.Valid(a) || !geos.Valid(b))
        return {Expected::Made, 0, false};
    return ExpectDifference(geos, b, a, tolerance);
}

} // namespace geosoracle
