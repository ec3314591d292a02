/*
 * Answers questions about a drawing read from DXF: lookups by name, points of arcs and ellipses,
 * the shape of polyline segments and the meaning of flag bits. Planar entities hold coordinates in
 * a plane given by its normal, which one shared conversion turns into world coordinates. Block
 * lookup goes through an index that FinishBlocks builds, so it must run once the blocks are in and
 * before FindBlock is used. The same pass drops inserts of unknown blocks and marks blocks caught
 * in reference cycles.
 */
#include "exchange/DxfDatabase.h"

#include "platform/text/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

// As their DxfNameKey compare, without making the keys.
bool SameName(const std::string& a, const std::string& b)
{
    return EqualNoCase(a, b);
}

template <typename T> const T* FindNamed(const std::vector<T>& list, const std::string& name)
{
    // The first match wins. The result points into the vector, so it is good only until that list
    // is next changed.
    for (const T& item : list)
        if (SameName(item.name, name))
            return &item;
    return nullptr;
}

DxfPoint Cross(const DxfPoint& a, const DxfPoint& b)
{
    // The order of the arguments matters: swapping them reverses the result.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

DxfPoint Unit(const DxfPoint& v)
{
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero, infinite or NaN length gives the world z axis, so an unusable normal means the plain
    // xy plane. The negated test is what catches NaN.
    if (!(len > 0) || !std::isfinite(len))
        return {0, 0, 1};
    return {v.x / len, v.y / len, v.z / len};
}

bool SamePoint(const DxfLwVertex& a, const DxfLwVertex& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

std::string DxfNameKey(std::string name)
{
    // The block index is filled and searched with this key, so both sides must go through it to
    // match without regard to case.
    for (char& c : name)
        c = UpperAscii(c);
    return name;
}

// Takes a point from the plane of the given normal to world coordinates; p.z is the height along
// the normal. For the normal (0, 0, -1) the axes come out as (-1, 0, 0) and (0, 1, 0), so (3, 2,
// 1) becomes (-3, 2, -1).
DxfPoint DxfOcsToWcs(const DxfPoint& extrusion, const DxfPoint& p)
{
    const DxfPoint n = Unit(extrusion);
    // The common case returns the coordinates exactly as stored, with no rounding.
    if (n.x == 0 && n.y == 0 && n.z == 1)
        return p;
    // The arbitrary axis rule: the x axis is perpendicular to world y, or to world z when the
    // normal lies close to world z.
    const DxfPoint ax = std::abs(n.x) < 1.0 / 64 && std::abs(n.y) < 1.0 / 64 ? Unit(Cross({0, 1, 0}, n))
                                                                             : Unit(Cross({0, 0, 1}, n));
    const DxfPoint ay = Unit(Cross(n, ax));
    return {p.x * ax.x + p.y * ay.x + p.z * n.x, p.x * ax.y + p.y * ay.y + p.z * n.y,
            p.x * ax.z + p.y * ay.z + p.z * n.z};
}

// The relation runs one way: an MInsert is a kind of Insert, but an Insert is no MInsert.
bool DxfIsKindOf(DxfKind kind, DxfKind base)
{
    if (kind == base)
        return true;
    switch (base) {
    case DxfKind::Text:
        return kind == DxfKind::Attrib || kind == DxfKind::AttDef;
    case DxfKind::Insert:
        return kind == DxfKind::MInsert;
    case DxfKind::Image:
        return kind == DxfKind::Wipeout;
    default:
        return false;
    }
}

DxfPoint DxfArc::StartPoint() const
{
    // The angles are in degrees and measured in the arc's own plane, so the point is worked out
    // there first and converted afterwards.
    const double a = startAngle * std::numbers::pi / 180;
    return DxfOcsToWcs(extrusion,
                       {center.x + radius * std::cos(a), center.y + radius * std::sin(a), center.z});
}

DxfPoint DxfArc::EndPoint() const
{
    const double a = endAngle * std::numbers::pi / 180;
    return DxfOcsToWcs(extrusion,
                       {center.x + radius * std::cos(a), center.y + radius * std::sin(a), center.z});
}

DxfPoint DxfEllipse::MinorAxis() const
{
    // Crossing with the unit normal turns the major axis a quarter turn and keeps its length when
    // the two are perpendicular. Normal (0, 0, 1), major axis (4, 0, 0) and ratio 0.5 give (0, 2,
    // 0).
    const DxfPoint m = Cross(Unit(extrusion), majorAxis);
    return {m.x * ratio, m.y * ratio, m.z * ratio};
}

bool DxfEllipse::IsClosed() const
{
    const double span = endParam - startParam;
    // A full turn in either direction is closed, and so are equal start and end parameters. The
    // tolerances absorb rounding in the stored radians.
    return std::abs(std::abs(span) - 2 * std::numbers::pi) < 1e-9 || std::abs(span) < 1e-12;
}

DxfPoint DxfEllipse::PointAt(double param) const
{
    // The centre and major axis are used as world coordinates, so no plane conversion follows,
    // unlike for an arc. The parameter is in radians: 0 gives the end of the major axis, pi/2 the
    // end of the minor one.
    const DxfPoint minor = MinorAxis();
    const double c = std::cos(param), s = std::sin(param);
    return {center.x + c * majorAxis.x + s * minor.x, center.y + c * majorAxis.y + s * minor.y,
            center.z + c * majorAxis.z + s * minor.z};
}

bool DxfLwPolyline::HasWidth() const
{
    return std::any_of(vertices.begin(), vertices.end(),
                       [](const DxfLwVertex& v) { return v.startWidth != 0 || v.endWidth != 0; });
}

bool DxfLwPolyline::HasBulges() const
{
    return std::any_of(vertices.begin(), vertices.end(), [](const DxfLwVertex& v) { return v.bulge != 0; });
}

// Segment k runs from vertex k to the next one, and the last segment of a closed polyline returns
// to vertex 0.
DxfSegmentType DxfLwPolyline::SegmentType(std::size_t k) const
{
    const std::size_t n = vertices.size();
    // A single vertex is settled first; the tests below would call it empty when open and
    // coincident when closed.
    if (n == 1 && k == 0)
        return DxfSegmentType::Point;
    // Testing k >= n first also covers a polyline without vertices, before n - 1 could wrap
    // around.
    if (k >= n || (k == n - 1 && !IsClosed()))
        return DxfSegmentType::Empty;
    const DxfLwVertex& a = vertices[k];
    const DxfLwVertex& b = vertices[(k + 1) % n];
    // Equal ends rank before the bulge, so an arc segment has a chord longer than 0, by which
    // ArcSegment divides.
    if (SamePoint(a, b))
        return DxfSegmentType::Coincident;
    return a.bulge != 0 ? DxfSegmentType::Arc : DxfSegmentType::Line;
}

// Fills arc only when it returns true. From (0, 0) to (2, 0) with a bulge of 0.41421 theta is 90
// degrees, the radius 1.41421 and h 1, which puts the centre at (1, 1) and the angles at -135 and
// -45 degrees, stored as radians.
bool DxfLwPolyline::ArcSegment(std::size_t k, DxfArcSegment& arc) const
{
    if (SegmentType(k) != DxfSegmentType::Arc)
        return false;
    const DxfLwVertex& a = vertices[k];
    const DxfLwVertex& b = vertices[(k + 1) % vertices.size()];
    // The bulge is the tangent of a quarter of the included angle, negative for clockwise.
    const double theta = 4 * std::atan(a.bulge);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double chord = std::hypot(dx, dy);
    const double radius = chord / (2 * std::abs(std::sin(theta / 2)));
    // The centre lies on the chord's perpendicular bisector, on the left for a counter-clockwise
    // arc of less than half a turn.
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    // The sign picks the side: it turns negative for a clockwise arc of less than half a turn and
    // for a counter-clockwise one of more, which puts the centre on the right.
    const double h = chord / 2 / std::tan(theta / 2); // signed distance from the chord
    arc.cx = mx - h * dy / chord;
    arc.cy = my + h * dx / chord;
    arc.radius = radius;
    arc.clockwise = a.bulge < 0;
    // atan2 gives values from -pi to pi, so the end angle may be smaller than the start angle.
    const double sa = std::atan2(a.y - arc.cy, a.x - arc.cx);
    const double ea = std::atan2(b.y - arc.cy, b.x - arc.cx);
    // Counter-clockwise from start to end: a clockwise segment swaps its ends.
    arc.startAngle = arc.clockwise ? ea : sa;
    arc.endAngle = arc.clockwise ? sa : ea;
    return true;
}

DxfVertexKind DxfVertex::Kind() const
{
    // Bit 128 means a face only without bit 64; with both set the vertex is classed by the
    // remaining bits.
    if ((flags & 128) != 0 && (flags & 64) == 0)
        return DxfVertexKind::MeshFace;
    if ((flags & 16) != 0)
        return DxfVertexKind::ControlPoint;
    if ((flags & 8) != 0)
        return DxfVertexKind::SplineFit;
    if ((flags & 1) != 0)
        return DxfVertexKind::CurveFit;
    return DxfVertexKind::Simple;
}

DxfPolyline::Type DxfPolyline::PolyType() const
{
    // The spline bit outranks the fit bit, and any curve type other than 5 counts as cubic.
    if ((flags & 4) != 0)
        return curveType == 5 ? Type::QuadraticSpline : Type::CubicSpline;
    if ((flags & 2) != 0)
        return Type::FitCurve;
    return Type::Simple;
}

DxfKind DxfPolyline::KindForFlags(int flags)
{
    // The first bit found decides: 64 before 16 before 8, so flags of 80 give a polyface mesh and
    // 9 a 3D polyline.
    if ((flags & 64) != 0)
        return DxfKind::PolyFaceMesh;
    if ((flags & 16) != 0)
        return DxfKind::PolygonMesh;
    if ((flags & 8) != 0)
        return DxfKind::Polyline3d;
    return DxfKind::Polyline2d;
}

const DxfLayer* CDxfDatabase::FindLayer(const std::string& name) const
{
    return FindNamed(layers, name);
}

const DxfLineType* CDxfDatabase::FindLineType(const std::string& name) const
{
    return FindNamed(lineTypes, name);
}

const DxfTextStyle* CDxfDatabase::FindTextStyle(const std::string& name) const
{
    return FindNamed(textStyles, name);
}

const DxfBlock* CDxfDatabase::FindBlock(const std::string& name) const
{
    // Blocks added or renamed since the last FinishBlocks are not found under their new names.
    auto it = m_blockIndex.find(DxfNameKey(name));
    return it == m_blockIndex.end() ? nullptr : it->second;
}

void CDxfDatabase::PutLayerZeroFirst()
{
    auto zero =
        std::find_if(layers.begin(), layers.end(), [](const DxfLayer& layer) { return layer.name == "0"; });
    if (zero == layers.end()) {
        DxfLayer layer;
        layer.name = "0";
        layers.insert(layers.begin(), std::move(layer));
    } else {
        // Brings layer 0 to the front and keeps the order of the others: A, B, 0, C becomes 0, A,
        // B, C. Positions and pointers taken earlier no longer name the same layers.
        std::rotate(layers.begin(), zero, zero + 1);
    }
}

void CDxfDatabase::FinishBlocks()
{
    // The index comes first because everything below looks blocks up through it.
    m_blockIndex.clear();
    for (const auto& block : blocks)
        m_blockIndex.emplace(DxfNameKey(block->name), block.get()); // the first of a name wins

    // References to missing blocks go; what is left is a graph of blocks.
    auto dropMissing = [this](DxfEntityList& list) {
        std::erase_if(list, [this](const std::unique_ptr<DxfEntity>& e) {
            const auto* insert = DxfCast<DxfInsert>(*e);
            return insert != nullptr && FindBlock(insert->blockName) == nullptr;
        });
    };
    dropMissing(modelSpace);
    for (auto& block : blocks)
        dropMissing(block->entities);

    // A block reaches itself when a path of references leads back to it: depth-first search with
    // an explicit stack (a hostile file may nest thousands of blocks), marking every block that
    // lies on a cycle, found as a reference back to a block still on the stack.
    std::map<const DxfBlock*, int> state; // 0 new, 1 on the stack, 2 done
    // The index and the search hold const pointers; this map leads back to the block that may be
    // changed.
    std::map<const DxfBlock*, DxfBlock*> mutableOf;
    for (auto& block : blocks)
        mutableOf[block.get()] = block.get();
    auto references = [this](const DxfBlock* block) {
        std::vector<const DxfBlock*> out;
        for (const auto& e : block->entities) {
            if (const auto* insert = DxfCast<DxfInsert>(*e))
                out.push_back(FindBlock(insert->blockName));
            else if (const auto* dim = DxfCast<DxfDimension>(*e))
                if (const DxfBlock* b = FindBlock(dim->blockName))
                    out.push_back(b);
        }
        return out;
    };
    struct Frame {
        const DxfBlock* block;
        std::vector<const DxfBlock*> next;
        std::size_t at = 0;
    };
    for (const auto& root : blocks) {
        // Already searched from an earlier root.
        if (state[root.get()] != 0)
            continue;
        std::vector<Frame> stack;
        stack.push_back({root.get(), references(root.get())});
        state[root.get()] = 1;
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.at == top.next.size()) {
                state[top.block] = 2;
                stack.pop_back();
                continue;
            }
            const DxfBlock* child = top.next[top.at++];
            int& s = state[child];
            // With A referring to B, B to C and C back to B, the stack is A, B, C when B turns up
            // again: C and B are marked, and A, which only leads to the cycle, is not.
            if (s == 1) {
                // Every block on the stack from child up to the top is on the cycle.
                for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                    mutableOf[it->block]->selfReferencing = true;
                    if (it->block == child)
                        break;
                }
            } else if (s == 0) {
                s = 1;
                // This may move the frames in memory, so top must not be used after it.
                stack.push_back({child, references(child)});
            }
        }
    }
}
