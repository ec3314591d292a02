/*
 * Draws GDI+ style shapes, images and text through cairo. Shapes become a CGpPath, a list of move,
 * line, curve and close steps, which Append replays into the cairo context; brushes build a cairo
 * pattern on demand. CGraphics keeps smoothing, clips and the other settings in m_state and
 * touches the context only between Begin, which saves it and applies them, and End, which restores
 * it. Geometry therefore has to be appended after Begin, which starts with an empty path. Without
 * smoothing, raster targets get shifted geometry so that fills cover the same pixels as regions
 * do.
 */
#include "platform/drawing/Graphics.h"

#include "platform/drawing/DC.h"
#include "platform/drawing/FontEngine.h"
#include "platform/images/Dib.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The bounds GDI+ reports for an infinite region.
constexpr GpRect kInfiniteBounds{-4194304, -4194304, 8388608, 8388608};
// Control-point distance of a quarter ellipse as a cubic Bezier.
constexpr double kKappa = 0.5522847498307936;

// Ids start at 1 and are handed out atomically, so regions may be built on several threads. Begin
// compares them to find the clip it has to leave out.
std::uint64_t NextRegionId()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// The colour is packed as alpha, red, green, blue from the top byte down and is not premultiplied,
// which is what cairo expects here: 0x80FF0000 gives red 1.0 at alpha 0.502.
void SetSourceArgb(cairo_t* cr, ARGB c)
{
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          ((c >> 24) & 0xFF) / 255.0);
}

void AddStop(cairo_pattern_t* p, double offset, ARGB c)
{
    cairo_pattern_add_color_stop_rgba(p, offset, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                      (c & 0xFF) / 255.0, ((c >> 24) & 0xFF) / 255.0);
}

// Aliased geometry is moved so that cairo's sample at a pixel's centre tests the pixel's top-left
// corner. The horizontal offset is one step of cairo's fixed point short of a half, so a corner
// exactly on an edge counts as inside a left edge and outside a right one, as regions count it.
constexpr double kAliasedDx = 0.5 - 1.0 / 256;
// With the horizontal offset above, an edge at x = 3 lands at 3.49609375, just left of pixel 3's
// centre at 3.5. Pixel 3 is then inside if that is a left edge and outside if it is a right one.
constexpr double kAliasedDy = 0.5;

// Brushes with nothing to show return this instead of null, so that Fill can set and destroy the
// pattern without a special case.
cairo_pattern_t* Transparent()
{
    return cairo_pattern_create_rgba(0, 0, 0, 0);
}

GpStatus CheckPreset(const ARGB* colors, const float* positions, int count)
{
    if (!colors || !positions || count < 2)
        return GpStatus::InvalidParameter;
    // The blend has to span exactly 0 to 1, and the comparison is exact. A NaN at either end fails
    // it too.
    if (positions[0] != 0.0f || positions[count - 1] != 1.0f)
        return GpStatus::InvalidParameter;
    // Equal neighbours are allowed and make a hard colour step. The negated comparison also turns
    // away NaN, which a plain less-than test would let through.
    for (int i = 1; i < count; ++i)
        if (!(positions[i] >= positions[i - 1]))
            return GpStatus::InvalidParameter;
    return GpStatus::Ok;
}

// Replaces a gradient's colour stops with a checked preset blend.
GpStatus SetPreset(std::vector<std::pair<float, ARGB>>& stops, const ARGB* colors, const float* positions,
                   int count)
{
    // The check runs before the old stops are cleared, so a refused blend leaves the brush as it
    // was.
    if (GpStatus s = CheckPreset(colors, positions, count); s != GpStatus::Ok)
        return s;
    stops.clear();
    for (int i = 0; i < count; ++i)
        stops.emplace_back(positions[i], colors[i]);
    return GpStatus::Ok;
}

cairo_fill_rule_t Rule(FillMode mode)
{
    return mode == FillMode::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

// True when the matrix is the identity but for the alpha scale at [3][3]. DrawImage then paints
// with a constant alpha and saves the pass over the pixels.
bool IsAlphaOnly(const ColorMatrix& cm)
{
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (!(r == 3 && c == 3) && cm.m[r][c] != (r == c ? 1.0f : 0.0f))
                return false;
    return true;
}

// A copy of an ARGB32 image with the colour matrix applied to every pixel.
cairo_surface_t* ApplyMatrix(cairo_surface_t* src, const ColorMatrix& cm)
{
    // Pending drawing has to reach memory before the pixels are read directly.
    cairo_surface_flush(src);
    const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // A failed surface is handed back as it is, so the caller has one to destroy in either case.
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS)
        return out;
    const int ss = cairo_image_surface_get_stride(src), ds = cairo_image_surface_get_stride(out);
    const unsigned char* sd = cairo_image_surface_get_data(src);
    unsigned char* dd = cairo_image_surface_get_data(out);
    for (int y = 0; y < h; ++y) {
        auto* srow = reinterpret_cast<const std::uint32_t*>(sd + std::ptrdiff_t(y) * ss);
        auto* drow = reinterpret_cast<std::uint32_t*>(dd + std::ptrdiff_t(y) * ds);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = srow[x];
            const double a = (p >> 24) / 255.0;
            // Colour is a row vector multiplied from the left, so the constant 1 in the fifth
            // place makes row 4 of the matrix an offset added to the result.
            double in[5] = {0, 0, 0, a, 1};
            // Cairo stores colour multiplied by alpha, while the matrix works on plain colour, so
            // alpha is divided out. A fully transparent pixel keeps zero colour, which avoids
            // dividing by zero.
            if (a > 0) {
                in[0] = ((p >> 16) & 0xFF) / 255.0 / a;
                in[1] = ((p >> 8) & 0xFF) / 255.0 / a;
                in[2] = (p & 0xFF) / 255.0 / a;
            }
            double o[4];
            for (int c = 0; c < 4; ++c) {
                double v = 0;
                for (int r = 0; r < 5; ++r)
                    v += in[r] * cm.m[r][c];
                // Clamping each channel before the multiplication below keeps the stored colour
                // from exceeding its alpha, as premultiplied pixels require.
                o[c] = std::clamp(v, 0.0, 1.0);
            }
            auto byte = [](double v) { return std::uint32_t(std::lround(v * 255.0)); };
            // Alpha is multiplied back in. For instance 0x80800000 reads as red 1.0 at alpha
            // 0.502, and a matrix that sends red to green writes 0x80008000.
            drow[x] =
                (byte(o[3]) << 24) | (byte(o[0] * o[3]) << 16) | (byte(o[1] * o[3]) << 8) | byte(o[2] * o[3]);
        }
    }
    // Cairo has to be told that the pixels were changed behind its back, or it may go on using
    // what it had cached.
    cairo_surface_mark_dirty(out);
    return out;
}

cairo_filter_t Filter(InterpolationMode mode)
{
    switch (mode) {
    case InterpolationMode::NearestNeighbor:
        return CAIRO_FILTER_NEAREST;
    case InterpolationMode::HighQualityBilinear:
        return CAIRO_FILTER_GOOD;
    case InterpolationMode::HighQuality:
    case InterpolationMode::Bicubic:
    case InterpolationMode::HighQualityBicubic:
        return CAIRO_FILTER_BEST;
    default:
        return CAIRO_FILTER_BILINEAR;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Paths

CGpPath CGpPath::FromFigures(const std::vector<CPathFigure>& figures, FillMode mode)
{
    // Each figure becomes a closed polygon whatever its closed flag says, and AddPolygon drops
    // those with fewer than two points.
    CGpPath path(mode);
    std::vector<GpPointF> points;
    for (const CPathFigure& figure : figures) {
        points.clear();
        for (const POINT& p : figure.points)
            points.push_back({float(p.x), float(p.y)});
        path.AddPolygon(points.data(), int(points.size()));
    }
    return path;
}

void CGpPath::LineToPoint(double x, double y)
{
    // A step has room for three points. Move and Line use only the first, Curve uses two control
    // points and the end, and Close uses none; the loops over m_ops rely on this.
    m_ops.push_back({Op::Line, {x, 0, 0}, {y, 0, 0}});
}

void CGpPath::CloseFigure()
{
    // Closing twice, or closing before anything was added, records nothing. Clearing m_open makes
    // the next line or curve begin with a Move.
    if (m_open && !m_ops.empty())
        m_ops.push_back({Op::Close, {}, {}});
    m_open = false;
}

void CGpPath::AddLine(float x1, float y1, float x2, float y2)
{
    const GpPointF pts[2] = {{x1, y1}, {x2, y2}};
    AddLines(pts, 2);
}

void CGpPath::AddLines(const GpPointF* points, int count)
{
    if (!points || count < 1)
        return;
    int i = 0;
    // With no open figure the first point becomes the Move and the loop starts at the second.
    // Otherwise the first point is joined to the open figure by a line.
    if (!m_open) {
        m_ops.push_back({Op::Move, {points[0].X, 0, 0}, {points[0].Y, 0, 0}});
        m_open = true;
        i = 1;
    }
    for (; i < count; ++i)
        LineToPoint(points[i].X, points[i].Y);
}

void CGpPath::AddBezier(GpPointF p1, GpPointF p2, GpPointF p3, GpPointF p4)
{
    if (!m_open) {
        m_ops.push_back({Op::Move, {p1.X, 0, 0}, {p1.Y, 0, 0}});
        m_open = true;
    } else {
        // An open figure is joined to the start of the curve by a line, which has zero length when
        // the curve starts where the figure ended.
        LineToPoint(p1.X, p1.Y);
    }
    m_ops.push_back({Op::Curve, {p2.X, p3.X, p4.X}, {p2.Y, p3.Y, p4.Y}});
}

void CGpPath::AddPolygon(const GpPointF* points, int count)
{
    if (!points || count < 2)
        return;
    // Dropping the flag without a Close step leaves an earlier open figure open and gives the
    // polygon a Move of its own.
    m_open = false;
    AddLines(points, count);
    CloseFigure();
}

void CGpPath::AddRectangle(const GpRectF& r)
{
    const GpPointF pts[4] = {
        {r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X + r.Width, r.Y + r.Height}, {r.X, r.Y + r.Height}};
    AddPolygon(pts, 4);
}

// Four quarter curves run from the rightmost point through the bottom, left and top. For a width
// of 20, rx is 10 and the control points sit 5.52 from the axis. The Move, four curves and Close
// make the six steps that SingleEllipse looks for, so a change in their number must be made there
// as well.
void CGpPath::AddEllipse(float x, float y, float width, float height)
{
    const double rx = width / 2.0, ry = height / 2.0, cx = x + rx, cy = y + ry;
    const double kx = rx * kKappa, ky = ry * kKappa;
    m_open = false;
    m_ops.push_back({Op::Move, {cx + rx, 0, 0}, {cy, 0, 0}});
    m_ops.push_back({Op::Curve, {cx + rx, cx + kx, cx}, {cy + ky, cy + ry, cy + ry}});
    m_ops.push_back({Op::Curve, {cx - kx, cx - rx, cx - rx}, {cy + ry, cy + ky, cy}});
    m_ops.push_back({Op::Curve, {cx - rx, cx - kx, cx}, {cy - ky, cy - ry, cy - ry}});
    m_ops.push_back({Op::Curve, {cx + kx, cx + rx, cx + rx}, {cy - ry, cy - ky, cy}});
    m_ops.push_back({Op::Close, {}, {}});
    ++m_ellipses;
    m_ellipse = GpRectF{x, y, width, height};
}

std::optional<GpRectF> CGpPath::SingleEllipse() const
{
    // One ellipse and six steps together mean that nothing else was added before or after it, so
    // the stored rectangle describes the whole path.
    if (m_ellipses == 1 && m_ops.size() == 6)
        return m_ellipse;
    return std::nullopt;
}

GpRectF CGpPath::GetBounds() const
{
    // Control points count as well, so the box holds the whole curve but may be larger than it.
    // For AddEllipse it is exact, because those control points lie on the sides of the box.
    double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    for (const Step& s : m_ops) {
        const int n = s.op == Op::Curve ? 3 : (s.op == Op::Close ? 0 : 1);
        for (int i = 0; i < n; ++i) {
            l = std::min(l, s.x[i]);
            r = std::max(r, s.x[i]);
            t = std::min(t, s.y[i]);
            b = std::max(b, s.y[i]);
        }
    }
    // The limits start out crossed, so they are still crossed when no point was seen, and a path
    // without points gets a zero rectangle.
    if (l > r)
        return {};
    return GpRectF{float(l), float(t), float(r - l), float(b - t)};
}

namespace {

struct Box {
    double x0, y0, x1, y1;
    bool Contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Cairo's fixed-point rasteriser draws geometry far outside the surface wrongly, so geometry that
// leaves the visible area (plus a margin) is cut to it first, in doubles.
Box Window(cairo_t* cr, double margin)
{
    // Coordinates stop at 4194304 either way, inside the range of about 8388608 that cairo's 24.8
    // fixed point can hold. The clip extents are in user space, so the box can be compared with
    // path points even when the context is translated.
    constexpr double kLimit = 1 << 22;
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    return {std::max(x0 - margin, -kLimit), std::max(y0 - margin, -kLimit), std::min(x1 + margin, kLimit),
            std::min(y1 + margin, kLimit)};
}

using Polyline = std::vector<std::pair<double, double>>;

// Sutherland-Hodgman against each side of the box: the winding of every point inside the box
// is kept, so fills inside it are unchanged.
Polyline ClipPolygon(const Polyline& in, const Box& box)
{
    Polyline poly = in;
    // Each pass cuts the output of the one before against a single side, in the order left, right,
    // top, bottom. It stops early once nothing is left.
    for (int side = 0; side < 4 && !poly.empty(); ++side) {
        auto inside = [&](const std::pair<double, double>& p) {
            switch (side) {
            case 0:
                return p.first >= box.x0;
            case 1:
                return p.first <= box.x1;
            case 2:
                return p.second >= box.y0;
            default:
                return p.second <= box.y1;
            }
        };
        // Called only for an edge with one end inside and one outside, so the divisor cannot be
        // zero. From (-10, 0) to (10, 20) against x = 0, t is 0.5 and the crossing is (0, 10). The
        // edge value itself is returned, which keeps the point exactly on the side.
        auto cross = [&](const std::pair<double, double>& a, const std::pair<double, double>& b) {
            const double edge = side == 0 ? box.x0 : side == 1 ? box.x1 : side == 2 ? box.y0 : box.y1;
            if (side < 2) {
                const double t = (edge - a.first) / (b.first - a.first);
                return std::pair<double, double>{edge, a.second + t * (b.second - a.second)};
            }
            const double t = (edge - a.second) / (b.second - a.second);
            return std::pair<double, double>{a.first + t * (b.first - a.first), edge};
        };
        Polyline out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const auto& cur = poly[i];
            // The point before the first is the last one, so the closing edge is cut like the
            // others.
            const auto& prev = poly[(i + poly.size() - 1) % poly.size()];
            // An edge coming in adds the crossing and then its end, an edge going out adds only
            // the crossing, and an edge wholly outside adds nothing.
            if (inside(cur)) {
                if (!inside(prev))
                    out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (inside(prev)) {
                out.push_back(cross(prev, cur));
            }
        }
        poly.swap(out);
    }
    return poly;
}

// Liang-Barsky: the part of segment a-b inside the box, if any.
bool ClipSegment(std::pair<double, double>& a, std::pair<double, double>& b, const Box& box)
{
    // t0 and t1 bound the part of the segment that is still kept. From (-10, 5) to (10, 5) in a
    // box from (0, 0) to (8, 10), the left side raises t0 to 0.5 and the right side lowers t1 to
    // 0.9, which leaves (0, 5) to (8, 5).
    double t0 = 0, t1 = 1;
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.first - box.x0, box.x1 - a.first, a.second - box.y0, box.y1 - a.second};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it is either wholly beyond it or not limited
        // by it, and there is nothing to divide by.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters across this side and can only start later; a
        // positive one means it leaves and can only end sooner.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both ends are worked out from the old a, so a has to be overwritten last.
    const std::pair<double, double> start{a.first + t0 * dx, a.second + t0 * dy};
    b = {a.first + t1 * dx, a.second + t1 * dy};
    a = start;
    return true;
}

} // namespace

// Testing the control points is enough for curves, because a Bezier never leaves the hull of its
// points and the box is convex.
bool CGpPath::Within(double x0, double y0, double x1, double y1, double dx, double dy) const
{
    const Box box{x0, y0, x1, y1};
    for (const Step& s : m_ops) {
        const int n = s.op == Op::Curve ? 3 : (s.op == Op::Close ? 0 : 1);
        for (int i = 0; i < n; ++i)
            if (!box.Contains(s.x[i] + dx, s.y[i] + dy))
                return false;
    }
    return true;
}

void CGpPath::Append(cairo_t* cr, double dx, double dy, double strokeWidth) const
{
    // A negative strokeWidth means the path will be filled. For strokes the window grows with the
    // width, so that a line whose centre is off the visible area but whose edge reaches into it is
    // still kept.
    const bool stroke = strokeWidth >= 0;
    const Box box = Window(cr, stroke ? 4 * strokeWidth + 4 : 4);
    // In the common case the steps go to cairo unchanged, and curves stay curves. The rest of the
    // method runs only when some point lies outside the window.
    if (Within(box.x0, box.y0, box.x1, box.y1, dx, dy)) {
        for (const Step& s : m_ops) {
            switch (s.op) {
            case Op::Move:
                cairo_move_to(cr, s.x[0] + dx, s.y[0] + dy);
                break;
            case Op::Line:
                cairo_line_to(cr, s.x[0] + dx, s.y[0] + dy);
                break;
            case Op::Curve:
                cairo_curve_to(cr, s.x[0] + dx, s.y[0] + dy, s.x[1] + dx, s.y[1] + dy, s.x[2] + dx,
                               s.y[2] + dy);
                break;
            case Op::Close:
                cairo_close_path(cr);
                break;
            }
        }
        return;
    }

    // Flatten into figures, then cut each to the window.
    struct Figure {
        Polyline points;
        bool closed = false;
    };
    std::vector<Figure> figures;
    for (const Step& s : m_ops) {
        switch (s.op) {
        case Op::Move:
            // A figure always starts with the point of its Move, so its list is never empty and
            // the calls to back() below have something to return.
            figures.push_back({{{s.x[0] + dx, s.y[0] + dy}}, false});
            break;
        case Op::Line:
            if (!figures.empty())
                figures.back().points.push_back({s.x[0] + dx, s.y[0] + dy});
            break;
        case Op::Curve: {
            if (figures.empty())
                break;
            Polyline& pts = figures.back().points;
            // The start point is copied, not referenced, because the push_back calls below may
            // move the vector's storage.
            const auto [x0, y0] = pts.back();
            const double x1 = s.x[0] + dx, y1 = s.y[0] + dy, x2 = s.x[1] + dx, y2 = s.y[1] + dy;
            const double x3 = s.x[2] + dx, y3 = s.y[2] + dy;
            // Chords within a quarter pixel of the curve.
            const double m = std::max({std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                                       std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3)});
            // The clamp works on the double, before the conversion, since far-off control points
            // could give a count beyond int. A second difference of 100 gives sqrt(300), so 18
            // chords.
            const int n = int(std::clamp(std::ceil(std::sqrt(0.75 * m / 0.25)), 1.0, 100000.0));
            for (int i = 1; i <= n; ++i) {
                const double t = double(i) / n, u = 1 - t;
                const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                pts.push_back({a * x0 + b * x1 + c * x2 + d * x3, a * y0 + b * y1 + c * y2 + d * y3});
            }
            break;
        }
        case Op::Close:
            if (!figures.empty())
                figures.back().closed = true;
            break;
        }
    }
    for (const Figure& f : figures) {
        if (!stroke) {
            // Filling treats an open figure as closed, so the polygon cutter can be used for both
            // kinds.
            const Polyline poly = ClipPolygon(f.points, box);
            for (size_t i = 0; i < poly.size(); ++i)
                (i == 0 ? cairo_move_to : cairo_line_to)(cr, poly[i].first, poly[i].second);
            if (!poly.empty())
                cairo_close_path(cr);
            continue;
        }
        const size_t n = f.points.size();
        // A closed figure has one more segment, from the last point back to the first, which the
        // index modulo n below reaches.
        const size_t segments = f.closed ? n : n - 1;
        bool connected = false;
        std::pair<double, double> last{};
        for (size_t i = 0; i < segments && n > 1; ++i) {
            auto a = f.points[i], b = f.points[(i + 1) % n];
            const auto originalEnd = b;
            // Strokes are cut segment by segment, not as polygons, since a polygon cut would add
            // lines along the window's sides and these would be drawn.
            if (!ClipSegment(a, b, box)) {
                connected = false;
                continue;
            }
            // Segments that follow on from each other stay in one subpath, so cairo joins them at
            // the corner. A new subpath starts after a segment was dropped or cut.
            if (!connected || a != last)
                cairo_move_to(cr, a.first, a.second);
            cairo_line_to(cr, b.first, b.second);
            last = b;
            // A shortened segment ends on the window's side, not at the figure's corner, so the
            // next one must not be joined to it.
            connected = b == originalEnd;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Regions

CGpRegion::CGpRegion() : m_kind(Kind::Infinite), m_id(NextRegionId())
{
}

CGpRegion::CGpRegion(const GpRect& r)
    : m_kind(Kind::Rect), m_rect{float(r.X), float(r.Y), float(r.Width), float(r.Height)},
      m_id(NextRegionId())
{
}

CGpRegion::CGpRegion(const GpRectF& r) : m_kind(Kind::Rect), m_rect(r), m_id(NextRegionId())
{
}

CGpRegion::CGpRegion(const CRgn& region) : m_kind(Kind::Pixels), m_id(NextRegionId())
{
    // A region object without a region converts to nothing, so it paints nothing.
    if (region.IsCreated())
        m_pixels = region.GetRects();
}

// The kind stays Pixels, so bounds and clipping keep using the rectangles. The outline serves only
// smoothed fills in FillRegion, and an empty region gets none, so that it cannot paint through its
// outline.
CGpRegion::CGpRegion(const CRgn& region, const CGpPath& outline) : CGpRegion(region)
{
    if (!m_pixels.empty())
        m_path = std::make_shared<CGpPath>(outline);
}

// The region holds its own copy of the path, so later changes to the caller's path do not reach
// it.
CGpRegion::CGpRegion(const CGpPath& path)
    : m_kind(Kind::Path), m_path(std::make_shared<CGpPath>(path)), m_id(NextRegionId())
{
}

bool CGpRegion::IsEmpty() const
{
    switch (m_kind) {
    case Kind::Infinite:
        return false;
    case Kind::Rect:
        // Only a size of exactly zero is empty. A negative width or height counts as a rectangle
        // drawn the other way, which GetBounds and AppendClip turn round.
        return m_rect.Width == 0 || m_rect.Height == 0;
    case Kind::Pixels:
        return m_pixels.empty();
    case Kind::Path:
        return m_path->IsEmpty();
    }
    return true;
}

GpStatus CGpRegion::GetBounds(GpRect* bounds) const
{
    if (!bounds)
        return GpStatus::InvalidParameter;
    *bounds = {};
    // Rounds outwards so that the whole shape is covered: X = 1.5 with width 2 gives 1 to 4, a
    // width of 3. Negative sizes are turned round first. An empty region skips this and reports
    // the zero rectangle set above, still with Ok.
    auto fromFloat = [&](GpRectF r) {
        if (r.Width < 0) {
            r.X += r.Width;
            r.Width = -r.Width;
        }
        if (r.Height < 0) {
            r.Y += r.Height;
            r.Height = -r.Height;
        }
        const int l = int(std::floor(r.X)), t = int(std::floor(r.Y));
        *bounds = {l, t, int(std::ceil(r.X + r.Width)) - l, int(std::ceil(r.Y + r.Height)) - t};
    };
    switch (m_kind) {
    case Kind::Infinite:
        *bounds = kInfiniteBounds;
        break;
    case Kind::Rect:
        if (!IsEmpty())
            fromFloat(m_rect);
        break;
    case Kind::Pixels:
        if (!m_pixels.empty()) {
            RECT box = m_pixels.front();
            for (const RECT& r : m_pixels) {
                box.left = std::min(box.left, r.left);
                box.top = std::min(box.top, r.top);
                box.right = std::max(box.right, r.right);
                box.bottom = std::max(box.bottom, r.bottom);
            }
            *bounds = {box.left, box.top, box.right - box.left, box.bottom - box.top};
        }
        break;
    case Kind::Path:
        if (!m_path->IsEmpty())
            fromFloat(m_path->GetBounds());
        break;
    }
    return GpStatus::Ok;
}

namespace {
// A whole-pixel rectangle cut to the window (regions reach far beyond what cairo can take).
void AppendCutRect(cairo_t* cr, const Box& box, double l, double t, double r, double b)
{
    // The window is widened to whole pixels before the cut, so the rectangle keeps whole-pixel
    // edges.
    l = std::max(l, std::floor(box.x0));
    t = std::max(t, std::floor(box.y0));
    r = std::min(r, std::ceil(box.x1));
    b = std::min(b, std::ceil(box.y1));
    // When nothing is left, no rectangle is added. If that holds for the whole region, the path
    // stays empty and clipping to it hides everything, as an empty region should.
    if (r > l && b > t)
        cairo_rectangle(cr, l, t, r - l, b - t);
}
} // namespace

// Adds the region's shape to the current path and leaves the rest to the caller: Begin clips to
// it, FillRegion fills it. The caller also chooses the fill rule.
void CGpRegion::AppendClip(cairo_t* cr) const
{
    const Box box = Window(cr, 2);
    switch (m_kind) {
    // Nothing is added here, and a clip to an empty path would hide everything, so SetClip keeps
    // infinite regions out of the clip list.
    case Kind::Infinite:
        break;
    case Kind::Rect: {
        // After negative sizes are turned round, both edges are rounded up: 1.5 to 3.5 becomes 2
        // to 4, which is pixels 2 and 3. Two rectangles that share an edge therefore neither
        // overlap nor leave a gap.
        double x = m_rect.X, y = m_rect.Y, w = m_rect.Width, h = m_rect.Height;
        if (w < 0)
            x += w, w = -w;
        if (h < 0)
            y += h, h = -h;
        // The pixels whose top-left corner lies inside.
        AppendCutRect(cr, box, std::ceil(x), std::ceil(y), std::ceil(x + w), std::ceil(y + h));
        break;
    }
    case Kind::Pixels:
        for (const RECT& r : m_pixels)
            AppendCutRect(cr, box, r.left, r.top, r.right, r.bottom);
        break;
    case Kind::Path:
        // Paths are always shifted here, whatever the smoothing mode, because Begin applies clips
        // without antialiasing.
        m_path->Append(cr, kAliasedDx, kAliasedDy);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Brushes

cairo_pattern_t* CGpSolidBrush::CreatePattern() const
{
    const ARGB c = m_color;
    return cairo_pattern_create_rgba(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                     (c & 0xFF) / 255.0, ((c >> 24) & 0xFF) / 255.0);
}

CGpLinearGradientBrush::CGpLinearGradientBrush(GpPointF p1, GpPointF p2, ARGB color1, ARGB color2)
    : m_p1(p1), m_p2(p2), m_stops{{0.0f, color1}, {1.0f, color2}}
{
}

GpStatus CGpLinearGradientBrush::SetWrapMode(WrapMode mode)
{
    m_wrap = mode;
    return GpStatus::Ok;
}

GpStatus CGpLinearGradientBrush::SetInterpolationColors(const ARGB* colors, const float* positions, int count)
{
    return SetPreset(m_stops, colors, positions, count);
}

cairo_pattern_t* CGpLinearGradientBrush::CreatePattern() const
{
    // Coincident end points define no direction: such a brush paints nothing.
    if (m_p1.X == m_p2.X && m_p1.Y == m_p2.Y)
        return Transparent();
    cairo_pattern_t* p = cairo_pattern_create_linear(m_p1.X, m_p1.Y, m_p2.X, m_p2.Y);
    for (const auto& [pos, color] : m_stops)
        AddStop(p, pos, color);
    // Tile repeats and Clamp extends the end colours; each remaining mode is drawn as a
    // reflection.
    switch (m_wrap) {
    case WrapMode::Tile:
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        break;
    case WrapMode::Clamp:
        cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        break;
    default:
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT);
        break;
    }
    return p;
}

CGpPathGradientBrush::CGpPathGradientBrush(const CGpPath& path)
{
    // A path that is not a single ellipse is shaded as the ellipse that fits its bounds. Only this
    // rectangle is kept, so the brush does not depend on the path afterwards.
    m_ellipse = path.SingleEllipse().value_or(path.GetBounds());
    m_centre = {m_ellipse.X + m_ellipse.Width / 2, m_ellipse.Y + m_ellipse.Height / 2};
}

GpStatus CGpPathGradientBrush::SetCenterPoint(GpPointF centre)
{
    m_centre = centre;
    return GpStatus::Ok;
}

GpStatus CGpPathGradientBrush::SetCenterColor(ARGB color)
{
    m_centreColor = color;
    return GpStatus::Ok;
}

GpStatus CGpPathGradientBrush::SetSurroundColors(const ARGB* colors, int* count)
{
    if (!colors || !count || *count < 1)
        return GpStatus::InvalidParameter;
    // One colour goes round the whole boundary. Differing colours are refused, and the old colour
    // stays.
    for (int i = 1; i < *count; ++i)
        if (colors[i] != colors[0])
            return GpStatus::NotImplemented;
    m_surroundColor = colors[0];
    return GpStatus::Ok;
}

GpStatus CGpPathGradientBrush::SetInterpolationColors(const ARGB* colors, const float* positions, int count)
{
    return SetPreset(m_preset, colors, positions, count);
}

cairo_pattern_t* CGpPathGradientBrush::CreatePattern() const
{
    const double rx = std::abs(m_ellipse.Width) / 2.0, ry = std::abs(m_ellipse.Height) / 2.0;
    // A flat ellipse paints nothing, and the test also guards the division by ry below. Written
    // this way round, it catches NaN as well.
    if (!(rx > 0) || !(ry > 0))
        return Transparent();
    const double cx = m_ellipse.X + m_ellipse.Width / 2.0, cy = m_ellipse.Y + m_ellipse.Height / 2.0;
    // Pattern space squeezes the ellipse into a circle of radius rx about its centre.
    const double k = rx / ry;
    // The centre point is put through the same squeeze as the pattern. With a width of 200 and a
    // height of 100, k is 2, and a point 50 below the centre lands 100 below it, on the circle.
    double fx = m_centre.X, fy = cy + (m_centre.Y - cy) * k;
    // The centre point must lie inside the circle for the colours to run along rays from it.
    const double d = std::hypot(fx - cx, fy - cy), limit = rx * 0.999;
    // A centre point on or beyond the boundary is pulled back along its ray to 0.999 of the
    // radius. Since d exceeds a positive limit, the division is defined.
    if (d > limit) {
        fx = cx + (fx - cx) * limit / d;
        fy = cy + (fy - cy) * limit / d;
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(fx, fy, 0, cx, cy, rx);
    // The blend runs from the boundary (0) to the centre (1); cairo's offsets run outwards.
    if (m_preset.empty()) {
        AddStop(p, 0, m_centreColor);
        AddStop(p, 1, m_surroundColor);
    } else {
        // Walking backwards gives cairo rising offsets: positions 0, 0.3 and 1 become 0, 0.7 and 1
        // in the order they are added.
        for (auto it = m_preset.rbegin(); it != m_preset.rend(); ++it)
            AddStop(p, 1.0 - it->first, it->second);
    }
    // Beyond the ellipse the brush paints nothing, even where the filled shape reaches further.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
    cairo_matrix_t m;
    // A pattern matrix leads from user space to pattern space. This one maps y to cy + (y - cy) *
    // k, the same as fy above, and leaves cy and all x values in place.
    cairo_matrix_init(&m, 1, 0, 0, k, 0, cy * (1 - k));
    cairo_pattern_set_matrix(p, &m);
    return p;
}

// ---------------------------------------------------------------------------------------------
// Bitmaps

CGpBitmap::CGpBitmap(int width, int height)
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0)))
{
}

// Takes a reference of its own, which the destructor gives back; the caller still has to release
// the one it holds.
CGpBitmap::CGpBitmap(cairo_surface_t* imageSurface) : m_surface(cairo_surface_reference(imageSurface))
{
}

CGpBitmap::~CGpBitmap()
{
    cairo_surface_destroy(m_surface);
}

int CGpBitmap::Width() const
{
    return cairo_image_surface_get_width(m_surface);
}
int CGpBitmap::Height() const
{
    return cairo_image_surface_get_height(m_surface);
}

std::unique_ptr<CGpBitmap> CGpBitmap::FromDibArgb(const CDib& dib)
{
    // Alpha is read from the fourth byte of each pixel, so only 32-bit images can be converted
    // here.
    if (dib.BitCount() != 32)
        return nullptr;
    auto bitmap = std::make_unique<CGpBitmap>(dib.Width(), dib.Height());
    cairo_surface_t* s = bitmap->m_surface;
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const auto& masks = dib.Masks();
    // With these masks the bytes lie in the order blue, green, red and can be read directly. Other
    // layouts go through GetPixelColor for the colour, while alpha still comes from the fourth
    // byte.
    const bool standard = masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
    for (LONG y = 0; y < dib.Height(); ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        const BYTE* in = dib.Row(y);
        for (LONG x = 0; x < dib.Width(); ++x) {
            std::uint32_t b = in[4 * x], g = in[4 * x + 1], r = in[4 * x + 2];
            const std::uint32_t a = in[4 * x + 3];
            if (!standard) {
                const RGBQUAD q = dib.GetPixelColor(x, y);
                r = q.rgbRed, g = q.rgbGreen, b = q.rgbBlue;
            }
            // Premultiplies with rounding, as cairo's ARGB32 needs: 200 at alpha 128 gives 25727 /
            // 255 = 100. A value of 255 gives exactly the alpha, so colour never exceeds it.
            auto pre = [a](std::uint32_t v) { return (v * a + 127) / 255; };
            out[x] = (a << 24) | (pre(r) << 16) | (pre(g) << 8) | pre(b);
        }
    }
    cairo_surface_mark_dirty(s);
    return bitmap;
}

// Takes its rows through RowToBgra, so it does not test the bit depth. With alpha at 255, plain
// and premultiplied colour are the same and no multiplication is needed.
std::unique_ptr<CGpBitmap> CGpBitmap::FromDibOpaque(const CDib& dib)
{
    auto bitmap = std::make_unique<CGpBitmap>(dib.Width(), dib.Height());
    cairo_surface_t* s = bitmap->m_surface;
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Blue, green, red, 255 per pixel is ARGB32 in little-endian memory.
    for (LONG y = 0; y < dib.Height(); ++y)
        dib.RowToBgra(y, data + std::ptrdiff_t(y) * stride);
    cairo_surface_mark_dirty(s);
    return bitmap;
}

// ---------------------------------------------------------------------------------------------
// Graphics

CGraphics::CGraphics(cairo_t* cr) : m_cr(cairo_reference(cr))
{
    // Only image surfaces have a pixel grid that aliased geometry can be lined up with;
    // AppendAliasable checks this flag.
    m_raster = cairo_surface_get_type(cairo_get_target(m_cr)) == CAIRO_SURFACE_TYPE_IMAGE;
    // Paired with the restore in the destructor, so the context goes back to its owner as it was.
    cairo_save(m_cr);
}

CGraphics::CGraphics(cairo_surface_t* surface) : CGraphics(cairo_create(surface))
{
    cairo_destroy(m_cr); // the delegated constructor took its own reference
}

// Keeps the device context's cairo scope alive as long as the graphics object. m_cr is read out of
// it, so m_dc has to be initialised first, and that follows the order in which the members are
// declared.
struct CGraphics::DcBinding {
    CDC::CairoScope scope;
    explicit DcBinding(CDC& dc) : scope(dc) {}
};

CGraphics::CGraphics(CDC& dc)
    : m_dc(std::make_unique<DcBinding>(dc)), m_cr(cairo_reference(m_dc->scope.get()))
{
    m_raster = cairo_surface_get_type(cairo_get_target(m_cr)) == CAIRO_SURFACE_TYPE_IMAGE;
    cairo_save(m_cr);
    const POINT origin = dc.GetViewportOrg();
    // Coordinates count from the viewport origin: with an origin of (10, 20), drawing at (0, 0)
    // lands at (10, 20) on the target.
    cairo_translate(m_cr, origin.x, origin.y);
}

CGraphics::~CGraphics()
{
    // The state is restored while m_cr is still held. The device context's scope, being a member,
    // is released only after this body has run.
    cairo_restore(m_cr);
    cairo_destroy(m_cr);
}

GpStatus CGraphics::SetSmoothingMode(SmoothingMode mode)
{
    m_state.smoothing = mode;
    return GpStatus::Ok;
}

GpStatus CGraphics::SetInterpolationMode(InterpolationMode mode)
{
    m_state.interpolation = mode;
    return GpStatus::Ok;
}

GpStatus CGraphics::SetCompositingMode(CompositingMode mode)
{
    m_state.compositing = mode;
    return GpStatus::Ok;
}

GpStatus CGraphics::SetPageUnit(GpUnit unit)
{
    // These three units are all treated as one pixel each, and no scaling is applied. Other units
    // are refused and the old one stays.
    if (unit != GpUnit::Pixel && unit != GpUnit::Display && unit != GpUnit::World)
        return GpStatus::NotImplemented;
    m_state.pageUnit = unit;
    return GpStatus::Ok;
}

CGraphics::GraphicsState CGraphics::Save()
{
    m_saved.push_back(m_state);
    // The handle is the depth of the stack after the push, so the first is 1 and 0 is never valid.
    return GraphicsState(m_saved.size());
}

GpStatus CGraphics::Restore(GraphicsState state)
{
    if (state == 0 || state > m_saved.size())
        return GpStatus::InvalidParameter;
    m_state = m_saved[state - 1];
    // The restored entry and all saved after it are dropped. After three saves, Restore(1) brings
    // back the first state and makes handles 2 and 3 invalid.
    m_saved.resize(state - 1);
    return GpStatus::Ok;
}

GpStatus CGraphics::SetClip(const CGpRegion& region, CombineMode mode)
{
    // Replace empties the list first; with other modes the region joins those already there. Begin
    // clips to them in turn, so the visible area is their intersection.
    if (mode == CombineMode::Replace)
        m_state.clips.clear();
    if (!region.IsInfinite())
        m_state.clips.push_back(region);
    return GpStatus::Ok;
}

GpStatus CGraphics::SetClip(const GpRect& r, CombineMode mode)
{
    return SetClip(CGpRegion(r), mode);
}

GpStatus CGraphics::ResetClip()
{
    m_state.clips.clear();
    return GpStatus::Ok;
}

bool CGraphics::GetClipBounds(GpRect* bounds) const
{
    // False means there is no clip to report. A clip that leaves nothing visible still answers
    // true, with a zero rectangle.
    if (m_state.clips.empty() || !bounds)
        return false;
    // Sums are taken in 64 bits so that position plus size cannot overflow an int. The limits
    // close in with each clip: 0 to 10 and 5 to 20 leave 5 to 10.
    long long l = LLONG_MIN, t = LLONG_MIN, r = LLONG_MAX, b = LLONG_MAX;
    for (const CGpRegion& clip : m_state.clips) {
        GpRect c;
        clip.GetBounds(&c);
        l = std::max<long long>(l, c.X);
        t = std::max<long long>(t, c.Y);
        r = std::min<long long>(r, (long long)c.X + c.Width);
        b = std::min<long long>(b, (long long)c.Y + c.Height);
    }
    *bounds = r > l && b > t ? GpRect{int(l), int(t), int(r - l), int(b - t)} : GpRect{};
    return true;
}

bool CGraphics::Smooth() const
{
    return m_state.smoothing == SmoothingMode::AntiAlias || m_state.smoothing == SmoothingMode::HighQuality;
}

// Prepares the context for one drawing call, and each call must be matched by End. The clip whose
// id equals skipId is left out.
void CGraphics::Begin(std::uint64_t skipId)
{
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    for (const CGpRegion& clip : m_state.clips) {
        if (clip.m_id == skipId)
            continue;
        // Clips are cut without antialiasing so that they take whole pixels, whatever the
        // smoothing mode.
        cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
        // cairo_clip uses the current fill rule. Rectangles take the winding rule, under which
        // overlapping ones would not cancel out.
        cairo_set_fill_rule(m_cr, clip.m_kind == CGpRegion::Kind::Path ? Rule(clip.m_path->GetFillMode())
                                                                       : CAIRO_FILL_RULE_WINDING);
        clip.AppendClip(m_cr);
        // This narrows the clip already in force and also empties the path, so the next region
        // starts afresh.
        cairo_clip(m_cr);
    }
    cairo_set_operator(m_cr, m_state.compositing == CompositingMode::SourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                                : CAIRO_OPERATOR_OVER);
    // Set after the loop, which turns antialiasing off for the clips.
    cairo_set_antialias(m_cr, Smooth() ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
}

void CGraphics::End()
{
    // The current path is not part of what cairo saves and restores, so it is cleared by hand to
    // keep leftovers out of the next drawing.
    cairo_new_path(m_cr);
    cairo_restore(m_cr);
}

GpStatus CGraphics::Fill(const CGpBrush& brush)
{
    cairo_pattern_t* p = brush.CreatePattern();
    // The context takes its own reference to the pattern, so the one from CreatePattern can be
    // given up after the fill.
    cairo_set_source(m_cr, p);
    cairo_fill(m_cr);
    cairo_pattern_destroy(p);
    return GpStatus::Ok;
}

GpStatus CGraphics::Stroke(const CGpPen& pen)
{
    double width = pen.GetWidth();
    if (!Smooth())
        width = std::max(width, 1.0); // aliased lines are at least one pixel wide
    // Reached with a width of zero or less only when smoothing, because aliased lines were widened
    // above. Nothing is drawn, and this is not an error.
    if (!(width > 0))
        return GpStatus::Ok;
    cairo_set_line_width(m_cr, width);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(m_cr, 10.0);
    SetSourceArgb(m_cr, pen.GetColor());
    cairo_stroke(m_cr);
    return GpStatus::Ok;
}

void CGraphics::AppendAliasable(const CGpPath& path, double strokeWidth)
{
    // Vector targets have no pixels to align to.
    if (Smooth() || !m_raster)
        path.Append(m_cr, 0, 0, strokeWidth);
    else
        path.Append(m_cr, kAliasedDx, kAliasedDy, strokeWidth);
}

GpStatus CGraphics::FillRectangle(const CGpBrush& brush, float x, float y, float width, float height)
{
    CGpPath path;
    path.AddRectangle({x, y, width, height});
    return FillPath(brush, path);
}

GpStatus CGraphics::FillEllipse(const CGpBrush& brush, float x, float y, float width, float height)
{
    CGpPath path;
    path.AddEllipse(x, y, width, height);
    return FillPath(brush, path);
}

GpStatus CGraphics::FillPolygon(const CGpBrush& brush, const GpPointF* points, int count, FillMode mode)
{
    // A single point passes this test, but AddPolygon ignores it, so the call succeeds and paints
    // nothing.
    if (!points || count < 1)
        return GpStatus::InvalidParameter;
    CGpPath path(mode);
    path.AddPolygon(points, count);
    return FillPath(brush, path);
}

GpStatus CGraphics::FillPath(const CGpBrush& brush, const CGpPath& path)
{
    Begin();
    AppendAliasable(path);
    // The rule is set after Begin, because clipping there may have left another one in force.
    cairo_set_fill_rule(m_cr, Rule(path.GetFillMode()));
    Fill(brush);
    End();
    return GpStatus::Ok;
}

GpStatus CGraphics::FillRegion(const CGpBrush& brush, const CGpRegion& region)
{
    // A region filled inside a clip of itself is bounded by its own outline already; skipping
    // that clip keeps a smoothed outline's soft edge.
    Begin(region.m_id);
    switch (region.m_kind) {
    case CGpRegion::Kind::Infinite: {
        // There is no outline to fill, so the brush is painted over all that the clips leave open.
        cairo_pattern_t* p = brush.CreatePattern();
        cairo_set_source(m_cr, p);
        cairo_paint(m_cr);
        cairo_pattern_destroy(p);
        break;
    }
    case CGpRegion::Kind::Pixels:
        // The outline is used only when smoothing. Otherwise the region's own rectangles are
        // filled, which gives exactly its pixels.
        if (region.m_path && Smooth()) {
            region.m_path->Append(m_cr);
            cairo_set_fill_rule(m_cr, Rule(region.m_path->GetFillMode()));
        } else {
            cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
            region.AppendClip(m_cr);
            cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
        }
        Fill(brush);
        break;
    case CGpRegion::Kind::Rect:
        // Smoothing keeps the fractional edges of the rectangle. Without it, the whole-pixel form
        // is taken from AppendClip, so filling a rectangle covers the same pixels as clipping to
        // it.
        if (Smooth()) {
            CGpPath rect;
            rect.AddRectangle(region.m_rect);
            rect.Append(m_cr);
        } else {
            region.AppendClip(m_cr);
        }
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
        Fill(brush);
        break;
    case CGpRegion::Kind::Path: {
        AppendAliasable(*region.m_path);
        cairo_set_fill_rule(m_cr, Rule(region.m_path->GetFillMode()));
        Fill(brush);
        break;
    }
    }
    End();
    return GpStatus::Ok;
}

GpStatus CGraphics::DrawLine(const CGpPen& pen, float x1, float y1, float x2, float y2)
{
    const GpPointF pts[2] = {{x1, y1}, {x2, y2}};
    return DrawLines(pen, pts, 2);
}

GpStatus CGraphics::DrawLines(const CGpPen& pen, const GpPointF* points, int count)
{
    if (!points || count < 2)
        return GpStatus::InvalidParameter;
    CGpPath path;
    path.AddLines(points, count);
    return DrawPath(pen, path);
}

GpStatus CGraphics::DrawPolygon(const CGpPen& pen, const GpPointF* points, int count)
{
    if (!points || count < 2)
        return GpStatus::InvalidParameter;
    CGpPath path;
    path.AddPolygon(points, count);
    return DrawPath(pen, path);
}

GpStatus CGraphics::DrawEllipse(const CGpPen& pen, float x, float y, float width, float height)
{
    CGpPath path;
    path.AddEllipse(x, y, width, height);
    return DrawPath(pen, path);
}

GpStatus CGraphics::DrawPath(const CGpPen& pen, const CGpPath& path)
{
    Begin();
    // The width only sizes the window that the path is cut to. Its minimum of 1 matches the width
    // Stroke gives thin aliased lines.
    AppendAliasable(path, std::max(1.0f, pen.GetWidth()));
    Stroke(pen);
    End();
    return GpStatus::Ok;
}

GpStatus CGraphics::DrawImage(const CGpBitmap& image, const GpRectF& dest, float srcX, float srcY,
                              float srcWidth, float srcHeight, const CGpImageAttributes* attributes)
{
    // The source size must be positive, and NaN fails as well. A negative destination size is let
    // through: it makes the scale negative and mirrors the image, which then extends left or up
    // from dest.
    if (!(srcWidth > 0) || !(srcHeight > 0) || dest.Width == 0 || dest.Height == 0)
        return GpStatus::InvalidParameter;
    if (cairo_surface_status(image.Surface()) != CAIRO_STATUS_SUCCESS)
        return GpStatus::InvalidParameter;
    // Only the part of the source inside the image is drawn, where the whole would put it.
    const double x0 = std::max(0.0, double(srcX)), y0 = std::max(0.0, double(srcY));
    const double x1 = std::min(double(image.Width()), double(srcX) + srcWidth);
    const double y1 = std::min(double(image.Height()), double(srcY) + srcHeight);
    if (!(x1 > x0) || !(y1 > y0))
        return GpStatus::Ok;
    // The scale comes from the full source rectangle, not the cut one, so cutting does not stretch
    // the image. With srcX = -10, a source width of 20 and a destination 40 wide at 0, the scale
    // is 2 and the visible part starts at 20.
    const double sx = dest.Width / srcWidth, sy = dest.Height / srcHeight;
    const double dx0 = dest.X + (x0 - srcX) * sx, dy0 = dest.Y + (y0 - srcY) * sy;
    const double dw = (x1 - x0) * sx, dh = (y1 - y0) * sy;

    double alpha = 1.0;
    // Pixels next to the chosen part are kept out of the sampling; together with the pad mode
    // below, a smoothing filter repeats the part's own edge pixels.
    cairo_surface_t* source = cairo_surface_create_for_rectangle(image.Surface(), x0, y0, x1 - x0, y1 - y0);
    if (attributes && attributes->Matrix()) {
        const ColorMatrix& cm = *attributes->Matrix();
        if (IsAlphaOnly(cm)) {
            alpha = std::clamp(double(cm.m[3][3]), 0.0, 1.0);
        } else {
            // The sub-surface is drawn into a plain image first so the matrix sees only its pixels.
            cairo_surface_t* plain = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::ceil(x1 - x0)),
                                                                int(std::ceil(y1 - y0)));
            cairo_t* c = cairo_create(plain);
            cairo_set_source_surface(c, source, 0, 0);
            cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
            cairo_paint(c);
            cairo_destroy(c);
            cairo_surface_destroy(source);
            // The sub-surface was released just above and source now names the recoloured copy, so
            // there is still exactly one surface to destroy at the end.
            source = ApplyMatrix(plain, cm);
            cairo_surface_destroy(plain);
        }
    }
    Begin();
    cairo_pattern_t* p = cairo_pattern_create_for_surface(source);
    cairo_matrix_t m;
    // Leads from drawing coordinates to source pixels: the translation added next is applied
    // first, then the division by the scale. With a start of 20 and a scale of 2, x = 30 reads
    // source position 5.
    cairo_matrix_init_scale(&m, 1.0 / sx, 1.0 / sy);
    cairo_matrix_translate(&m, -dx0, -dy0);
    cairo_pattern_set_matrix(p, &m);
    cairo_pattern_set_filter(p, Filter(m_state.interpolation));
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(m_cr, p);
    // Image edges are never softened, so images laid side by side show no seam from half-covered
    // pixels.
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(m_cr, dx0, dy0, dw, dh);
    if (alpha >= 1.0) {
        cairo_fill(m_cr);
    } else {
        // cairo_fill takes no extra alpha, so the rectangle becomes a clip and the image is
        // painted through it. End removes this clip again.
        cairo_clip(m_cr);
        cairo_paint_with_alpha(m_cr, alpha);
    }
    cairo_pattern_destroy(p);
    cairo_surface_destroy(source);
    End();
    return GpStatus::Ok;
}

GpStatus CGraphics::DrawString(std::string_view utf8, const LOGFONTA& font, GpPointF origin,
                               const CGpSolidBrush& brush)
{
    Begin();
    LOGFONTA upright = font;
    // Rotation in the font is cleared on a copy, so the text runs level and the caller's font is
    // unchanged.
    upright.lfEscapement = 0;
    upright.lfOrientation = 0;
    CFontEngine::Shared().DrawStringUtf8(m_cr, upright, origin.X, origin.Y, utf8, brush.GetColor());
    End();
    return GpStatus::Ok;
}
