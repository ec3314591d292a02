#include "exchange/DxfExtents.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Block references nest at most this deep, and one entity visits at most this many primitives
// through its blocks: a hostile file can nest references so that their count doubles per level.
constexpr int kMaxDepth = 32;
constexpr long kMaxVisits = 2'000'000;

// A text's box as drawn, in multiples of its height, generous rather than tight: an import puts
// the top-left of the extents on its page's corner, and a box drawn beyond them would be cut by
// the page's edge. A character is at most this wide (the import's font is 1.39 heights tall and
// its characters are narrower than that), and the box reaches this far above the baseline (the
// font's ascent and the frame's margin) and below it (descent and margin).
constexpr double kCharWidth = 1.0;
constexpr double kAboveBaseline = 2.0;
constexpr double kBelowBaseline = 0.7;
// The lines of a multi-line text are at most this many heights apart.
constexpr double kLinePitch = 1.8;

// An affine map of space: rows of (x, y, z, translation).
struct Affine {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    DxfPoint Apply(const DxfPoint& p) const
    {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    DxfPoint Linear(const DxfPoint& v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    // this after other: p -> this(other(p)).
    Affine Then(const Affine& other) const
    {
        Affine r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) {
                double v = j == 3 ? m[i][3] : 0;
                for (int k = 0; k < 3; ++k)
                    v += m[i][k] * other.m[k][j];
                r.m[i][j] = v;
            }
        return r;
    }
};

double Coord(const DxfPoint& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

class CMeasure {
public:
    CMeasure(const CDxfDatabase& db) : m_db(db) {}

    std::optional<DxfExtents> Result() const
    {
        if (!m_any || m_tooMuch)
            return std::nullopt;
        for (int axis = 0; axis < 3; ++axis)
            if (!std::isfinite(Coord(m_box.min, axis)) || !std::isfinite(Coord(m_box.max, axis)))
                return std::nullopt;
        return m_box;
    }

    void Entity(const DxfEntity& e, const Affine& to, int depth);

private:
    bool Visit()
    {
        if (++m_visits > kMaxVisits)
            m_tooMuch = true;
        return !m_tooMuch;
    }
    void AddWorld(const DxfPoint& p)
    {
        if (!m_any) {
            m_box.min = m_box.max = p;
            m_any = true;
            return;
        }
        m_box.min = {std::min(m_box.min.x, p.x), std::min(m_box.min.y, p.y), std::min(m_box.min.z, p.z)};
        m_box.max = {std::max(m_box.max.x, p.x), std::max(m_box.max.y, p.y), std::max(m_box.max.z, p.z)};
    }
    void Point(const Affine& to, const DxfPoint& p)
    {
        if (Visit())
            AddWorld(to.Apply(p));
    }
    void OcsPoint(const Affine& to, const DxfPoint& extrusion, const DxfPoint& p)
    {
        Point(to, DxfOcsToWcs(extrusion, p));
    }
    // The curve c + u cos t + v sin t for t from t0 up to t1 (t1 >= t0), in local coordinates.
    void Arc(const Affine& to, const DxfPoint& c, const DxfPoint& u, const DxfPoint& v, double t0, double t1);
    // A circle or an arc of the object coordinate system of the extrusion; angles in radians.
    void OcsArc(const Affine& to, const DxfPoint& extrusion, const DxfPoint& center, double r, double t0,
                double t1)
    {
        Arc(to, DxfOcsToWcs(extrusion, center), DxfOcsToWcs(extrusion, {r, 0, 0}),
            DxfOcsToWcs(extrusion, {0, r, 0}), t0, t1);
    }
    void Bulged(const Affine& to, const DxfPoint& extrusion, const DxfLwPolyline& poly, double elevation);
    // The box of a multi-line text of the given local left, right, bottom and top (x along its
    // direction u, y along v, both unit vectors) about its anchor.
    void Box(const Affine& to, const DxfPoint& anchor, const DxfPoint& u, const DxfPoint& v, double left,
             double right, double bottom, double top)
    {
        for (const auto& [x, y] : {std::pair{left, bottom}, {right, bottom}, {right, top}, {left, top}})
            Point(to, {anchor.x + x * u.x + y * v.x, anchor.y + x * u.y + y * v.y, anchor.z + x * u.z + y * v.z});
    }
    void Text(const Affine& to, const DxfText& text);
    void MText(const Affine& to, const DxfMText& text);
    void Block(const std::string& name, const Affine& to, int depth);
    void Insert(const DxfInsert& insert, const Affine& to, int depth);

    const CDxfDatabase& m_db;
    DxfExtents m_box;
    bool m_any = false;
    bool m_tooMuch = false;
    long m_visits = 0;
};

void CMeasure::Arc(const Affine& to, const DxfPoint& c, const DxfPoint& u, const DxfPoint& v, double t0,
                   double t1)
{
    if (!Visit())
        return;
    const DxfPoint wc = to.Apply(c), wu = to.Linear(u), wv = to.Linear(v);
    auto at = [&](double t) {
        const double cs = std::cos(t), sn = std::sin(t);
        return DxfPoint{wc.x + wu.x * cs + wv.x * sn, wc.y + wu.y * cs + wv.y * sn,
                        wc.z + wu.z * cs + wv.z * sn};
    };
    AddWorld(at(t0));
    AddWorld(at(t1));
    // Each coordinate is extreme where its derivative vanishes: at atan2(v, u) and half a turn on.
    for (int axis = 0; axis < 3; ++axis) {
        const double a = Coord(wu, axis), b = Coord(wv, axis);
        if (a == 0 && b == 0)
            continue;
        const double base = std::atan2(b, a);
        for (double t : {base, base + std::numbers::pi}) {
            // The first turn of t at or after t0.
            const double k = std::ceil((t0 - t) / kTwoPi);
            const double tt = t + k * kTwoPi;
            if (tt <= t1)
                AddWorld(at(tt));
        }
    }
}

void CMeasure::Bulged(const Affine& to, const DxfPoint& extrusion, const DxfLwPolyline& poly,
                      double elevation)
{
    for (std::size_t k = 0; k < poly.vertices.size(); ++k) {
        const DxfLwVertex& v = poly.vertices[k];
        OcsPoint(to, extrusion, {v.x, v.y, elevation});
        DxfArcSegment arc;
        if (poly.ArcSegment(k, arc)) {
            double t1 = arc.endAngle;
            while (t1 < arc.startAngle)
                t1 += kTwoPi;
            OcsArc(to, extrusion, {arc.cx, arc.cy, elevation}, arc.radius, arc.startAngle, t1);
        }
    }
}

void CMeasure::Block(const std::string& name, const Affine& to, int depth)
{
    const DxfBlock* block = m_db.FindBlock(name);
    if (block == nullptr || block->selfReferencing)
        return;
    if (depth >= kMaxDepth) {
        m_tooMuch = true;
        return;
    }
    for (const auto& e : block->entities) {
        if (m_tooMuch)
            return;
        Entity(*e, to, depth + 1);
    }
}

void CMeasure::Insert(const DxfInsert& insert, const Affine& to, int depth)
{
    const DxfBlock* block = m_db.FindBlock(insert.blockName);
    const DxfPoint base = block != nullptr ? block->basePoint : DxfPoint{};
    const double rot = insert.rotation * std::numbers::pi / 180, cs = std::cos(rot), sn = std::sin(rot);
    // Object coordinates of the reference: the arbitrary axes as columns.
    const DxfPoint ax = DxfOcsToWcs(insert.extrusion, {1, 0, 0});
    const DxfPoint ay = DxfOcsToWcs(insert.extrusion, {0, 1, 0});
    const DxfPoint az = DxfOcsToWcs(insert.extrusion, {0, 0, 1});
    const DxfPoint at = DxfOcsToWcs(insert.extrusion, insert.insertion);
    Affine ocs;
    const DxfPoint cols[3] = {ax, ay, az};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            ocs.m[i][j] = Coord(cols[j], i);
        ocs.m[i][3] = Coord(at, i);
    }
    Affine local; // rotation, scale and the base point
    local.m[0][0] = cs * insert.scaleX;
    local.m[0][1] = -sn * insert.scaleY;
    local.m[1][0] = sn * insert.scaleX;
    local.m[1][1] = cs * insert.scaleY;
    local.m[2][2] = insert.scaleZ;
    const DxfPoint shifted = local.Linear(base);
    local.m[0][3] = -shifted.x;
    local.m[1][3] = -shifted.y;
    local.m[2][3] = -shifted.z;
    const Affine cell = to.Then(ocs).Then(local);

    // The cells of a multiple insert differ by translations only, so the box of all cells is the
    // box of the four corner cells.
    CMeasure one(m_db);
    one.m_visits = m_visits;
    one.Block(insert.blockName, cell, depth);
    m_visits = one.m_visits;
    m_tooMuch = m_tooMuch || one.m_tooMuch;
    if (one.m_any) {
        const int lastColumn = std::max(insert.columns, 1) - 1, lastRow = std::max(insert.rows, 1) - 1;
        for (int i : {0, lastColumn})
            for (int j : {0, lastRow}) {
                const double ox = i * insert.columnSpacing, oy = j * insert.rowSpacing;
                const DxfPoint offset = to.Then(ocs).Linear({ox * cs - oy * sn, ox * sn + oy * cs, 0});
                AddWorld(
                    {one.m_box.min.x + offset.x, one.m_box.min.y + offset.y, one.m_box.min.z + offset.z});
                AddWorld(
                    {one.m_box.max.x + offset.x, one.m_box.max.y + offset.y, one.m_box.max.z + offset.z});
            }
    }
    for (const auto& attribute : insert.attributes)
        Entity(*attribute, to, depth);
}

void CMeasure::Entity(const DxfEntity& e, const Affine& to, int depth)
{
    if (m_tooMuch)
        return;
    const DxfPoint& n = e.extrusion;
    switch (e.kind) {
    case DxfKind::Line: {
        const auto& line = static_cast<const DxfLine&>(e);
        Point(to, line.start);
        Point(to, line.end);
        break;
    }
    case DxfKind::Point:
        Point(to, static_cast<const DxfPointEntity&>(e).position);
        break;
    case DxfKind::Circle: {
        const auto& circle = static_cast<const DxfCircle&>(e);
        OcsArc(to, n, circle.center, circle.radius, 0, kTwoPi);
        break;
    }
    case DxfKind::Arc: {
        const auto& arc = static_cast<const DxfArc&>(e);
        const double t0 = arc.startAngle * std::numbers::pi / 180;
        double t1 = arc.endAngle * std::numbers::pi / 180;
        if (!std::isfinite(t0) || !std::isfinite(t1))
            break;
        t1 = t0 + std::fmod(std::fmod(t1 - t0, kTwoPi) + kTwoPi, kTwoPi);
        if (t1 == t0)
            t1 += kTwoPi;
        OcsArc(to, n, arc.center, arc.radius, t0, t1);
        break;
    }
    case DxfKind::Ellipse: {
        const auto& ellipse = static_cast<const DxfEllipse&>(e);
        const double t0 = ellipse.startParam;
        double t1 = ellipse.endParam;
        if (!std::isfinite(t0) || !std::isfinite(t1))
            break;
        if (ellipse.IsClosed())
            t1 = t0 + kTwoPi;
        else
            t1 = t0 + std::fmod(std::fmod(t1 - t0, kTwoPi) + kTwoPi, kTwoPi);
        Arc(to, ellipse.center, ellipse.majorAxis, ellipse.MinorAxis(), t0, t1);
        break;
    }
    case DxfKind::Spline: {
        const auto& spline = static_cast<const DxfSpline&>(e);
        for (const DxfPoint& p : spline.controlPoints.empty() ? spline.fitPoints : spline.controlPoints)
            Point(to, p);
        break;
    }
    case DxfKind::LwPolyline: {
        const auto& poly = static_cast<const DxfLwPolyline&>(e);
        Bulged(to, n, poly, poly.elevation);
        break;
    }
    case DxfKind::Polyline2d: {
        // The vertices (control points of a splined one left out) with their bulges.
        const auto& poly = static_cast<const DxfPolyline&>(e);
        DxfLwPolyline flat;
        flat.flags = poly.flags & 1;
        for (const DxfVertex& v : poly.vertices)
            if (v.Kind() != DxfVertexKind::ControlPoint)
                flat.vertices.push_back({v.position.x, v.position.y, 0, 0,
                                         poly.PolyType() == DxfPolyline::Type::Simple ? v.bulge : 0});
        Bulged(to, n, flat, poly.elevation);
        break;
    }
    case DxfKind::Polyline3d:
    case DxfKind::PolygonMesh:
    case DxfKind::PolyFaceMesh:
        for (const DxfVertex& v : static_cast<const DxfPolyline&>(e).vertices)
            if (v.Kind() != DxfVertexKind::ControlPoint && v.Kind() != DxfVertexKind::MeshFace)
                Point(to, v.position);
        break;
    case DxfKind::Text:
    case DxfKind::Attrib:
    case DxfKind::AttDef:
        Text(to, static_cast<const DxfText&>(e));
        break;
    case DxfKind::MText:
        MText(to, static_cast<const DxfMText&>(e));
        break;
    case DxfKind::Insert:
    case DxfKind::MInsert:
        Insert(static_cast<const DxfInsert&>(e), to, depth);
        break;
    case DxfKind::Dimension: {
        // The drawn dimension is its block, in world coordinates; without one, its points.
        const auto& dim = static_cast<const DxfDimension&>(e);
        const DxfBlock* block = m_db.FindBlock(dim.blockName);
        if (block != nullptr && !block->entities.empty() && !block->selfReferencing) {
            Block(dim.blockName, to, depth);
        } else {
            Point(to, dim.definition);
            Point(to, dim.textMiddle);
        }
        break;
    }
    case DxfKind::Leader:
        for (const DxfPoint& p : static_cast<const DxfLeader&>(e).vertices)
            Point(to, p);
        break;
    case DxfKind::Trace:
    case DxfKind::Solid:
        for (const DxfPoint& p : static_cast<const DxfFace&>(e).corners)
            OcsPoint(to, n, p);
        break;
    case DxfKind::Face:
        for (const DxfPoint& p : static_cast<const DxfFace&>(e).corners)
            Point(to, p);
        break;
    case DxfKind::Image:
    case DxfKind::Wipeout: {
        const auto& pts = static_cast<const DxfOtherEntity&>(e).points;
        if (pts.empty())
            break;
        Point(to, pts[0]);
        if (pts.size() == 4) {
            const DxfPoint u{pts[1].x * pts[3].x, pts[1].y * pts[3].x, pts[1].z * pts[3].x};
            const DxfPoint v{pts[2].x * pts[3].y, pts[2].y * pts[3].y, pts[2].z * pts[3].y};
            Point(to, {pts[0].x + u.x, pts[0].y + u.y, pts[0].z + u.z});
            Point(to, {pts[0].x + v.x, pts[0].y + v.y, pts[0].z + v.z});
            Point(to, {pts[0].x + u.x + v.x, pts[0].y + u.y + v.y, pts[0].z + u.z + v.z});
        }
        break;
    }
    case DxfKind::Tolerance: {
        // Its insertion; the second point is a direction.
        const auto& pts = static_cast<const DxfOtherEntity&>(e).points;
        if (!pts.empty())
            Point(to, pts[0]);
        break;
    }
    case DxfKind::OleFrame:
    case DxfKind::MLine:
        for (const DxfPoint& p : static_cast<const DxfOtherEntity&>(e).points)
            Point(to, p);
        break;
    default:
        break;
    }
}

// The characters of a text, counted as the code points of its UTF-8 bytes: its format codes count
// too, which only widens the box.
double Characters(const std::string& text)
{
    return double(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void CMeasure::Text(const Affine& to, const DxfText& text)
{
    const DxfPoint& n = text.extrusion;
    const double h = text.height;
    // Fit and aligned texts run from their first point to their second; the others hang from
    // their alignment point when they are aligned at all.
    const bool between = text.horizontal == 3 || text.horizontal == 5;
    const bool aligned = !between && (text.horizontal != 0 || text.vertical != 0);
    const DxfPoint anchor = aligned && text.hasAlignPoint ? text.alignPoint : text.position;
    OcsPoint(to, n, anchor);
    if (!(h > 0) || !std::isfinite(h))
        return;
    const double factor = text.widthFactor > 0 && std::isfinite(text.widthFactor) ? text.widthFactor : 1.0;
    const double length = Characters(text.text) * h * factor * kCharWidth;
    double left = 0, right = length, baseline = 0;
    if (between) {
        left = -h;
        right = h + (text.hasAlignPoint ? std::hypot(text.alignPoint.x - text.position.x,
                                                     text.alignPoint.y - text.position.y)
                                        : length);
    } else if (text.horizontal == 1 || text.horizontal == 4) {
        left = -length / 2, right = length / 2;
    } else if (text.horizontal == 2) {
        left = -length, right = 0;
    }
    if (text.horizontal == 4 || text.vertical == 2)
        baseline = -h / 2;
    else if (text.vertical == 3)
        baseline = -h;
    else if (text.vertical == 1)
        baseline = h * 0.3; // the descent
    // Mirrored backwards or upside down, the box turns over about the anchor.
    const double mx = (text.generation & 2) != 0 ? -1 : 1;
    const double my = (text.generation & 4) != 0 ? -1 : 1;
    const double radians = text.rotation * std::numbers::pi / 180;
    const DxfPoint u{mx * std::cos(radians), mx * std::sin(radians), 0};
    const DxfPoint v{-my * std::sin(radians), my * std::cos(radians), 0};
    const double bottom = baseline - h * kBelowBaseline, top = baseline + h * kAboveBaseline;
    for (const auto& [x, y] : {std::pair{left, bottom}, {right, bottom}, {right, top}, {left, top}})
        OcsPoint(to, n, {anchor.x + x * u.x + y * v.x, anchor.y + x * u.y + y * v.y, anchor.z});
}

void CMeasure::MText(const Affine& to, const DxfMText& text)
{
    Point(to, text.location);
    const double h = text.height;
    if (!(h > 0) || !std::isfinite(h))
        return;
    // Its lines: the longest one's characters give the width a text without one would take.
    double lines = 1, longest = 0, current = 0;
    for (std::size_t i = 0; i < text.contents.size(); ++i) {
        const char c = text.contents[i];
        const bool paragraph = c == '\\' && i + 1 < text.contents.size() && (text.contents[i + 1] == 'P' || text.contents[i + 1] == 'N');
        if (paragraph || c == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
            i += paragraph ? 1 : 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++current;
        }
    }
    longest = std::max(longest, current);
    const double spacing = text.lineSpacing > 0 && std::isfinite(text.lineSpacing) ? text.lineSpacing : 1.0;
    const double width = std::max({text.referenceWidth, text.actualWidth, longest * h * kCharWidth});
    const double height = std::max(text.actualHeight, lines * h * kLinePitch * spacing) + h * kBelowBaseline;
    // Attachment 1 to 9: top, middle, bottom rows of left, centre, right.
    const int attachment = std::clamp(text.attachment, 1, 9) - 1;
    const double left = -width * (attachment % 3) / 2;
    const double top = height * (attachment / 3) / 2;
    const double length = std::hypot(text.xDirection.x, text.xDirection.y);
    const DxfPoint u = length > 0 && std::isfinite(length) ? DxfPoint{text.xDirection.x / length, text.xDirection.y / length, 0}
                                                          : DxfPoint{1, 0, 0};
    // The import hangs the text's frame from its attachment line, so nothing is drawn above a
    // text attached at its top.
    Box(to, text.location, u, {-u.y, u.x, 0}, left, left + width, top - height, top);
}

} // namespace

std::optional<DxfExtents> DxfEntityExtents(const CDxfDatabase& db, const DxfEntity& entity)
{
    CMeasure measure(db);
    measure.Entity(entity, Affine{}, 0);
    return measure.Result();
}

bool DxfExtentsNeedBlocks(const DxfEntity& entity)
{
    return DxfCast<DxfInsert>(entity) != nullptr || entity.kind == DxfKind::Dimension;
}

void DxfExtentsUnion::Add(const std::optional<DxfExtents>& extents)
{
    if (!extents)
        return;
    const DxfExtents& e = *extents;
    if (!std::isfinite(e.min.x) || !std::isfinite(e.min.y) || !std::isfinite(e.max.x) || !std::isfinite(e.max.y))
        return;
    if (!box) {
        box = e;
        return;
    }
    box->min.x = std::min(box->min.x, e.min.x), box->min.y = std::min(box->min.y, e.min.y);
    box->max.x = std::max(box->max.x, e.max.x), box->max.y = std::max(box->max.y, e.max.y);
}
