// Device context: lines, shapes, fills, raster operations and blits.
//
// Image targets are drawn pixel by pixel: one-pixel lines step along their major axis, fills
// take the pixel sets of polygon regions, wide pens are rasterised by cairo without
// anti-aliasing into a coverage mask, and every raster operation is applied bitwise to the
// covered pixels. Vector targets get cairo paths.

#include "platform/drawing/DC.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

// Bitwise operations also change the top byte, so each pixel write in this file masks the result
// to 24 bits and puts this alpha back.
constexpr std::uint32_t kOpaque = 0xFF000000;

// Works on all 32 bits, so the top byte of the result is meaningless until the caller masks it.
// The named cases are shortcuts that give the same result as the general table below.
inline std::uint32_t Rop2(int rop, std::uint32_t p, std::uint32_t d)
{
    switch (rop) {
    case R2_COPYPEN:
        return p;
    case R2_NOT:
        return ~d;
    case R2_XORPEN:
        return p ^ d;
    case R2_NOTXORPEN:
        return ~(p ^ d);
    case R2_NOP:
        return d;
    // Codes run from 1 to 16, hence the minus one. R2_MASKPEN is 9, so t is 8 and only the first
    // term is added, giving p & d. R2_BLACK gives t = 0 and an empty result, R2_WHITE gives t = 15
    // and all ones.
    default: {
        // Truth table over (pen, destination): bit 3 for 1,1 ... bit 0 for 0,0.
        unsigned t = unsigned(rop - 1);
        std::uint32_t r = 0;
        if (t & 8) {
            r |= p & d;
        }
        if (t & 4) {
            r |= p & ~d;
        }
        if (t & 2) {
            r |= ~p & d;
        }
        if (t & 1) {
            r |= ~p & ~d;
        }
        return r;
    }
    }
}

// Ternary operation: bit i of the code is the result for pattern = bit 2 of i, source = bit 1,
// destination = bit 0.
inline std::uint32_t Rop3(unsigned code, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    // These cases are shortcuts for frequent codes and must agree with the loop below. 0xCC has
    // bits 2, 3, 6 and 7 set, exactly the indexes where the source bit is 1, so the result is the
    // source.
    switch (code) {
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0x66:
        return s ^ d;
    case 0x5A:
        return p ^ d;
    case 0x55:
        return ~d;
    case 0x00:
        return 0;
    case 0xFF:
        return ~0u;
    // Bits 1, 5, 6 and 7 are set: the pattern shows where the source is 1, the destination where
    // it is 0.
    case 0xE2:
        return (s & p) | (~s & d);
    default:
        break;
    }
    // Each set bit of the code adds one minterm. For 0x88 bits 3 and 7 are set, giving (~p & s &
    // d) | (p & s & d), which is s & d.
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (code & (1u << i)) {
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        }
    }
    return r;
}

// Compares the table entries that differ in the source bit alone; if each pair is equal the source
// has no influence. For 0xF0 both sides are 0x30, so no source is needed; for 0xCC they are 0x33
// and 0, so one is.
constexpr bool RopUsesSource(unsigned code) { return ((code >> 2) & 0x33) != (code & 0x33); }
constexpr bool RopUsesPattern(unsigned code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// Rectangles that do not meet give an inverted result instead of a zero one, so callers must test
// it with IsEmpty or use it in loops that simply do not run.
RECT Intersect(const RECT& a, const RECT& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Takes long long so that callers can add widths and margins to extreme coordinates without
// wrapping. The corners are put in order and clamped to the region limits before being narrowed to
// LONG.
RECT Normalized(long long l, long long t, long long r, long long b)
{
    auto clampL = [](long long v) { return LONG(std::clamp<long long>(v, -kRgnCoordLimit, kRgnCoordLimit)); };
    return {clampL(std::min(l, r)), clampL(std::min(t, b)), clampL(std::max(l, r)), clampL(std::max(t, b))};
}

// Calls f(x, y, i) for each pixel of the line from (x0, y0) to (x1, y1) that lies in box,
// i counting the steps from the start. The pixels are those of a Bresenham walk along the
// major axis; the last one is left out when skipLast is set. Only the steps inside the box
// are visited, so far-off end points cost nothing.
template <class F>
void ForLinePixels(long long x0, long long y0, long long x1, long long y1, bool skipLast, const RECT& box, F&& f)
{
    const long long dx = x1 - x0, dy = y1 - y0;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    // A tie counts as x-major, so exact diagonals step along x.
    const bool xMajor = adx >= ady;
    const long long major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const int sMaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int sMin = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
    // A line of length zero has no pixels when the last one is skipped and one pixel otherwise.
    const long long count = skipLast ? major : major + 1;
    if (count <= 0) {
        return;
    }
    const long long mLo = xMajor ? box.left : box.top, mHi = (xMajor ? box.right : box.bottom) - 1LL;
    const long long nLo = xMajor ? box.top : box.left, nHi = (xMajor ? box.bottom : box.right) - 1LL;
    if (mLo > mHi || nLo > nHi) {
        return;
    }
    // lo and hi are step numbers, not coordinates. They are first cut to the steps whose major
    // coordinate lies in the box; for a line running backwards the two box edges swap roles.
    long long lo = 0, hi = count - 1;
    if (sMaj > 0) {
        lo = std::max(lo, mLo - m0);
        hi = std::min(hi, mHi - m0);
    } else {
        lo = std::max(lo, m0 - mHi);
        hi = std::min(hi, m0 - mLo);
    }
    if (lo > hi) {
        return;
    }
    // The product 2 * i * minor can pass 64 bits when both lengths are near the full int range, so
    // the position is worked out in 128 bits.
    const __int128 twoMajor = __int128(2) * major;
    // Distance moved along the minor axis after i steps: i * minor / major rounded to the nearest
    // whole number, halves going away from the start. For a line from (0, 0) to (5, 2) the steps 0
    // to 5 give 0, 0, 1, 1, 2, 2.
    auto off = [&](long long i) -> long long {
        if (major == 0) {
            return 0;
        }
        return (long long)((__int128(2) * i * minor + major) / twoMajor);
    };
    // The box's minor range expressed as offsets from the start in the line's own direction, so
    // both directions can use the same comparisons.
    const long long oLo = sMin > 0 ? nLo - n0 : n0 - nHi;
    const long long oHi = sMin > 0 ? nHi - n0 : n0 - nLo;
    // The offset never decreases with the step number, so the first step inside the box can be
    // found by binary search instead of by walking there.
    if (off(lo) < oLo) {
        if (off(hi) < oLo) {
            return;
        }
        long long a = lo, b = hi;
        while (a < b) {
            long long mid = a + (b - a) / 2;
            if (off(mid) >= oLo) {
                b = mid;
            } else {
                a = mid + 1;
            }
        }
        lo = a;
    }
    if (off(hi) > oHi) {
        // Also catches a line that passes the box at a corner: the first step past the near edge
        // may already lie beyond the far one.
        if (off(lo) > oHi) {
            return;
        }
        long long a = lo, b = hi;
        while (a < b) {
            // The midpoint is rounded up because a is set to mid; rounded down, the loop would
            // never end once b is a + 1.
            long long mid = a + (b - a + 1) / 2;
            if (off(mid) <= oHi) {
                a = mid;
            } else {
                b = mid - 1;
            }
        }
        hi = a;
    }
    // The incremental walk starts with the same offset and remainder it would have reached at step
    // lo, so the clipped part has exactly the pixels of the whole line. Drawing in several clip
    // rectangles therefore joins without breaks.
    long long o = off(lo);
    long long rem = major ? (long long)((__int128(2) * lo * minor + major) % twoMajor) : 0;
    // As minor is never larger than major, a step adds at most one wrap, and a single subtraction
    // below is enough.
    const long long step = 2 * minor, wrap = 2 * major;
    for (long long i = lo; i <= hi; ++i) {
        const long long m = m0 + sMaj * i, n = n0 + sMin * o;
        if (xMajor) {
            f(int(m), int(n), i);
        } else {
            f(int(n), int(m), i);
        }
        rem += step;
        if (rem >= wrap) {
            rem -= wrap;
            ++o;
        }
    }
}

// On and off lengths of the styled cosmetic pens.
std::span<const int> StyleOf(DWORD kind)
{
    // The tables are static because the returned span only points at them.
    static constexpr int dash[] = {18, 6};
    static constexpr int dot[] = {3, 3};
    static constexpr int dashDot[] = {9, 6, 3, 6};
    static constexpr int dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (kind) {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashDot;
    case PS_DASHDOTDOT:
        return dashDotDot;
    // An empty span means a solid line; callers test for it, or for the period of 0 that follows
    // from it.
    default:
        return {};
    }
}

// The tables above add up to 24 for dash, dash-dot and dash-dot-dot and to 6 for dot. An empty
// style gives 0, which callers use as the sign not to call StyleOn.
int StylePeriod(std::span<const int> style)
{
    int n = 0;
    for (int v : style) {
        n += v;
    }
    return n;
}

// Even entries are drawn, odd ones are gaps. For dash-dot, step 16 passes the 9 and the 6 with 1
// left, which falls in the entry of 3 at index 2, so the pixel is on. The period must not be 0 and
// the step must not be negative.
bool StyleOn(std::span<const int> style, int period, long long step)
{
    long long s = step % period;
    for (size_t k = 0; k < style.size(); ++k) {
        if (s < style[k]) {
            return k % 2 == 0;
        }
        s -= style[k];
    }
    return true;
}

// Clips a segment to a box (Liang-Barsky); false when nothing is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double l, double t, double r, double b)
{
    // The part kept is the range t0 to t1 of the segment, 0 being its start and 1 its end. Each
    // edge can only narrow it. The arguments are left unchanged when false is returned.
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    // Keeps the t for which p * t <= q, p being the movement towards the outside of the edge and q
    // the distance to it. A negative p means the segment is entering and moves t0, a positive one
    // that it is leaving and moves t1. A segment parallel to the edge is kept or dropped as a
    // whole.
    auto edge = [&](double p, double q) {
        if (p == 0) {
            return q >= 0;
        }
        double v = q / p;
        if (p < 0) {
            if (v > t1) {
                return false;
            }
            t0 = std::max(t0, v);
        } else {
            if (v < t0) {
                return false;
            }
            t1 = std::min(t1, v);
        }
        return true;
    };
    if (!edge(-dx, x0 - l) || !edge(dx, r - x0) || !edge(-dy, y0 - t) || !edge(dy, b - y0)) {
        return false;
    }
    // The start is saved because both ends are computed from it and x0 and y0 are overwritten.
    // With integer input an end that was not cut comes back exactly equal, which AddClippedFigures
    // relies on when it compares ends.
    const double ax = x0, ay = y0;
    x1 = ax + t1 * dx;
    y1 = ay + t1 * dy;
    x0 = ax + t0 * dx;
    y0 = ay + t0 * dy;
    return true;
}

struct DPoint {
    double x, y;
};

// Clips a polygon to a box (Sutherland-Hodgman). Inside the box the winding numbers, and so
// both fill modes, are kept.
std::vector<DPoint> ClipPolygon(std::vector<DPoint> poly, double l, double t, double r, double b)
{
    // One pass keeps the side of a single edge. Every vertex is looked at with the one before it,
    // the first with the last, and a crossing point is added whenever the two lie on different
    // sides. It goes before the current vertex so that the order along the outline is kept.
    auto pass = [&](auto inside, auto cross) {
        std::vector<DPoint> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const DPoint& cur = poly[i];
            const DPoint& prev = poly[(i + poly.size() - 1) % poly.size()];
            bool ci = inside(cur), pi = inside(prev);
            if (ci) {
                if (!pi) {
                    out.push_back(cross(prev, cur));
                }
                out.push_back(cur);
            } else if (pi) {
                out.push_back(cross(prev, cur));
            }
        }
        // The next pass works on this result. A polygon wholly outside becomes empty here, and the
        // remaining passes then do nothing.
        poly = std::move(out);
    };
    // The division cannot be by zero: a crossing is asked for only when one point is inside and
    // the other outside, so their coordinates along this axis differ.
    auto atX = [](double x) {
        return [x](const DPoint& a, const DPoint& c) {
            return DPoint{x, a.y + (c.y - a.y) * (x - a.x) / (c.x - a.x)};
        };
    };
    auto atY = [](double y) {
        return [y](const DPoint& a, const DPoint& c) {
            return DPoint{a.x + (c.x - a.x) * (y - a.y) / (c.y - a.y), y};
        };
    };
    pass([&](const DPoint& p) { return p.x >= l; }, atX(l));
    pass([&](const DPoint& p) { return p.x <= r; }, atX(r));
    pass([&](const DPoint& p) { return p.y >= t; }, atY(t));
    pass([&](const DPoint& p) { return p.y <= b; }, atY(b));
    return poly;
}

// A coverage map over a box: 0 nothing, 1 interior, 2 outline, 3 outline gap (styled pens).
struct Coverage {
    RECT box{};
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> cells;
    // Starts with every cell at 0. An inverted box becomes zero width or height, not a huge
    // allocation.
    explicit Coverage(const RECT& b) : box(b)
    {
        width = std::max(0, int(b.right - b.left));
        height = std::max(0, int(b.bottom - b.top));
        cells.assign(size_t(width) * size_t(height), 0);
    }
    // Takes device coordinates, not coordinates within the box, and checks nothing: the caller
    // must stay inside the box, whose right and bottom are exclusive.
    std::uint8_t& At(int x, int y) { return cells[size_t(y - box.top) * size_t(width) + size_t(x - box.left)]; }
};

} // namespace

// What a pixel is painted with: a colour or a brush tile, combined with the destination by a
// binary raster operation.
struct CDC::Paint {
    // The defaults describe plain copying of one colour, so FillSolidRect sets the colour alone
    // and InvertRect the operation alone.
    int rop2 = R2_COPYPEN;
    std::uint32_t color = 0;
    // Borrowed, not owned: a Paint must not outlive the brush data it was made from.
    const BrushData* brush = nullptr; // pattern brushes
    // Device position at which the tile's first column and row fall; the tile repeats from there
    // in all directions.
    int originX = 0;
    int originY = 0;
    std::uint32_t fore = 0;      // monochrome tiles: 0 bits
    std::uint32_t back = 0xFFFFFF; // 1 bits
    bool quantize = false;       // monochrome target: pattern colours become black or white

    bool IsPattern() const { return brush != nullptr; }
    std::uint32_t At(int x, int y) const
    {
        if (!brush) {
            return color;
        }
        int w = brush->tileWidth, h = brush->tileHeight;
        // The remainder of a negative number is negative in C++, so the tile size is added and the
        // remainder taken again. With a tile 8 wide, a pixel 3 to the left of the origin gives -3,
        // then 5, then column 5.
        int tx = ((x - originX) % w + w) % w, ty = ((y - originY) % h + h) % h;
        std::uint32_t v = brush->tile[size_t(ty) * size_t(w) + size_t(tx)];
        if (brush->monochrome) {
            return v ? back : fore;
        }
        if (quantize) {
            // Weighted brightness from 0 to 255. Pure red gives 76 and turns black, pure green
            // gives 150 and turns white.
            int luma = (int((v >> 16) & 0xFF) * 30 + int((v >> 8) & 0xFF) * 59 + int(v & 0xFF) * 11) / 100;
            return luma >= 128 ? 0xFFFFFF : 0;
        }
        return v;
    }
    void Put(std::uint32_t* row, int x, int y) const
    {
        // Reads the pixel before writing it, so calling this twice for one pixel applies the
        // operation twice. Callers that use XOR or NOT must visit each pixel once.
        row[x] = (Rop2(rop2, At(x, y), row[x]) & 0xFFFFFF) | kOpaque;
    }
};

// With gap set the result is the plain background colour, even for a pen that has a brush; it is
// used for the spaces of styled pens when the background mode is opaque. The current raster
// operation applies to both.
CDC::Paint CDC::PenPaint(bool gap) const
{
    Paint p;
    p.rop2 = m_state.rop2;
    const PenData& pen = *m_state.pen;
    if (pen.brush && !gap) {
        p = BrushPaint(*pen.brush, m_state.rop2);
        return p;
    }
    p.color = PixelOf(gap ? m_state.bkColor : pen.color);
    return p;
}

// A pattern brush with an empty tile falls back to its plain colour, which also keeps At from
// dividing by zero. The result points into the brush passed in, so that must stay alive while the
// Paint is used.
CDC::Paint CDC::BrushPaint(const BrushData& brush, int rop2) const
{
    Paint p;
    p.rop2 = rop2;
    if (brush.style == BS_PATTERN && brush.tileWidth > 0 && brush.tileHeight > 0) {
        p.brush = &brush;
        p.originX = m_state.brushOrg.x;
        p.originY = m_state.brushOrg.y;
        // Text and background colour are read here, so a monochrome pattern takes the colours that
        // are set at the time of drawing.
        p.fore = PixelOf(m_state.textColor);
        p.back = PixelOf(m_state.bkColor);
        p.quantize = IsMonochrome();
    } else {
        p.color = PixelOf(brush.color);
    }
    return p;
}

bool CDC::PenIsNull() const { return m_state.pen->Kind() == PS_NULL; }
bool CDC::BrushIsNull() const { return m_state.brush->style == BS_NULL; }

namespace {

// Sets the cairo source to a paint on a vector target.
void SetCairoSource(cairo_t* cr, const CDC& dc, std::uint32_t color, const BrushData* brush)
{
    // The tile is copied into a surface of its own with monochrome entries already turned into
    // colours, since cairo knows nothing of the text and background colours.
    if (brush && brush->style == BS_PATTERN && brush->tileWidth > 0) {
        cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, brush->tileWidth, brush->tileHeight);
        // cairo requires a flush before its pixel memory is touched directly and a mark_dirty
        // afterwards, or it may go on using an older copy.
        cairo_surface_flush(tile);
        auto* data = cairo_image_surface_get_data(tile);
        int stride = cairo_image_surface_get_stride(tile);
        std::uint32_t fore = ColorToPixel(dc.ResolveColor(dc.GetTextColor()));
        std::uint32_t back = ColorToPixel(dc.ResolveColor(dc.GetBkColor()));
        for (int y = 0; y < brush->tileHeight; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
            for (int x = 0; x < brush->tileWidth; ++x) {
                std::uint32_t v = brush->tile[size_t(y) * size_t(brush->tileWidth) + size_t(x)];
                row[x] = brush->monochrome ? (v ? back : fore) : v;
            }
        }
        cairo_surface_mark_dirty(tile);
        cairo_pattern_t* pat = cairo_pattern_create_for_surface(tile);
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
        // Nearest sampling keeps the tile's pixels sharp when the target is scaled.
        cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
        cairo_matrix_t m;
        POINT org = dc.GetBrushOrg();
        // A pattern matrix maps from user space to pattern space, so the brush origin is
        // subtracted: the point at the origin samples column 0, row 0 of the tile.
        cairo_matrix_init_translate(&m, -org.x, -org.y);
        cairo_pattern_set_matrix(pat, &m);
        cairo_set_source(cr, pat);
        // The context holds its own reference to the pattern and the pattern one to the surface,
        // so both can be released here while still in use.
        cairo_pattern_destroy(pat);
        cairo_surface_destroy(tile);
        return;
    }
    cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
}

} // namespace

// --- Spans -----------------------------------------------------------------------------

void CDC::PaintRect(const RECT& r, const Paint& paint)
{
    if (IsEmpty(r) || !m_surface) {
        return;
    }
    // A vector target has no pixels to combine with. R2_NOP draws nothing, R2_BLACK and R2_WHITE
    // replace the paint by their fixed colour, and any other operation paints the colour or brush
    // as a plain copy.
    if (!m_image) {
        if (paint.rop2 == R2_NOP) {
            return;
        }
        CairoScope cr(*this);
        SetCairoSource(cr, *this, paint.rop2 == R2_BLACK ? 0 : paint.rop2 == R2_WHITE ? 0xFFFFFF : paint.color,
                       paint.rop2 == R2_BLACK || paint.rop2 == R2_WHITE ? nullptr : paint.brush);
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_fill(cr);
        return;
    }
    Pixels px = LockPixels();
    // Starts inverted, so the first visible piece sets all four sides. If nothing was visible it
    // stays empty and no changed area is passed on.
    RECT dirty{r.right, r.bottom, r.left, r.top};
    // Clipping is done by cutting the rectangle with each visible rectangle. These must not
    // overlap, or XOR and NOT would be applied twice to the shared pixels.
    for (const RECT& v : VisibleRegion().GetRects()) {
        RECT c = Intersect(v, r);
        if (IsEmpty(c)) {
            continue;
        }
        dirty = {std::min(dirty.left, c.left), std::min(dirty.top, c.top), std::max(dirty.right, c.right),
                 std::max(dirty.bottom, c.bottom)};
        for (int y = c.top; y < c.bottom; ++y) {
            std::uint32_t* row = px.Row(y);
            // Shortcut for the common case: a solid copy does not depend on the old pixel, so the
            // whole row can be filled at once.
            if (!paint.IsPattern() && paint.rop2 == R2_COPYPEN) {
                std::fill(row + c.left, row + c.right, paint.color | kOpaque);
                continue;
            }
            for (int x = c.left; x < c.right; ++x) {
                paint.Put(row, x, y);
            }
        }
    }
    UnlockPixels(IsEmpty(dirty) ? nullptr : &dirty);
}

// Each rectangle is painted by a call of its own, so clipping and the changed area are handled
// piece by piece.
void CDC::PaintRegion(const CRgn& region, const Paint& paint)
{
    for (const RECT& r : region.GetRects()) {
        PaintRect(r, paint);
    }
}

// --- Lines -----------------------------------------------------------------------------

namespace {

struct StrokeStyle {
    double width;
    cairo_line_cap_t cap;
    cairo_line_join_t join;
};

StrokeStyle StrokeStyleOf(const PenData& pen)
{
    // A width of 0 or less is taken as 1. Round caps and joins are what remains when the style
    // names none of the others.
    StrokeStyle s{double(std::max(1, pen.width)), CAIRO_LINE_CAP_ROUND, CAIRO_LINE_JOIN_ROUND};
    switch (pen.style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_FLAT:
        s.cap = CAIRO_LINE_CAP_BUTT;
        break;
    case PS_ENDCAP_SQUARE:
        s.cap = CAIRO_LINE_CAP_SQUARE;
        break;
    default:
        break;
    }
    switch (pen.style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL:
        s.join = CAIRO_LINE_JOIN_BEVEL;
        break;
    case PS_JOIN_MITER:
        s.join = CAIRO_LINE_JOIN_MITER;
        break;
    default:
        break;
    }
    return s;
}

// Adds figures to a cairo path at pixel centres, each segment clipped to the box in doubles.
// A figure that had to be cut continues as separate pieces; outside the box nothing shows.
void AddClippedFigures(cairo_t* cr, const std::vector<std::vector<POINT>>& figures, const std::vector<bool>& closed,
                       double l, double t, double r, double b)
{
    for (size_t f = 0; f < figures.size(); ++f) {
        const auto& pts = figures[f];
        if (pts.empty()) {
            continue;
        }
        size_t n = pts.size();
        // A closed figure has one more segment, from the last point back to the first; the index
        // taken modulo n below supplies it.
        size_t segments = closed[f] ? n : n - 1;
        // A figure that needs no cutting is passed on whole, so that cairo can make proper joins
        // at its corners and a real closing join. Only figures reaching outside the box take the
        // piecewise way.
        bool allInside = true;
        for (const POINT& p : pts) {
            if (p.x < l || p.x > r || p.y < t || p.y > b) {
                allInside = false;
                break;
            }
        }
        if (allInside) {
            cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
            for (size_t i = 1; i < n; ++i) {
                cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
            }
            // A move alone strokes nothing. The line back to the same point makes a round-capped
            // pen leave a dot.
            if (n == 1) {
                cairo_line_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
            }
            if (closed[f]) {
                cairo_close_path(cr);
            }
            continue;
        }
        // Tells whether the last piece ended at its own uncut end point, so that the next one can
        // carry on from it and get a join instead of two caps.
        bool open = false;
        double lastX = 0, lastY = 0;
        for (size_t i = 0; i < segments; ++i) {
            const POINT& a = pts[i];
            const POINT& c = pts[(i + 1) % n];
            double x0 = a.x, y0 = a.y, x1 = c.x, y1 = c.y;
            if (!ClipSegment(x0, y0, x1, y1, l, t, r, b)) {
                open = false;
                continue;
            }
            // With a box from 0 to 10, a segment from 5 to 20 is cut at 10 and leaves open false,
            // so the next visible piece begins with a move and is not joined across the missing
            // part.
            if (!open || x0 != lastX || y0 != lastY) {
                cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
            }
            cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
            open = x1 == c.x && y1 == c.y;
            lastX = x1;
            lastY = y1;
        }
    }
}

} // namespace

// Strokes figures with the selected wide (or pattern) pen through cairo, without
// anti-aliasing: straight onto the target for plain copying, through a coverage mask when a
// raster operation must combine with the destination, or into the given coverage map.
static void StrokeWide(cairo_t* cr, const PenData& pen, const std::vector<std::vector<POINT>>& figures,
                       const std::vector<bool>& closed, const RECT& visibleBox)
{
    StrokeStyle st = StrokeStyleOf(pen);
    // Segments are cut this far outside the visible box so that caps at the cut ends do not show.
    // For a width of 10 the margin is 7; a cap reaches 5 back towards the box and still stops 2
    // short of it.
    double margin = st.width / 2 + 2;
    // A mitred corner can reach far beyond its point, so corners well outside the box may still
    // show in it. The factor 10 here and the miter limit set below belong together: raise one and
    // the other must follow.
    if (st.join == CAIRO_LINE_JOIN_MITER) {
        margin = st.width * 10 + 2;
    }
    // Without anti-aliasing a pixel is either covered or not, which is what a bitwise raster
    // operation needs.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, st.width);
    cairo_set_line_cap(cr, st.cap);
    cairo_set_line_join(cr, st.join);
    cairo_set_miter_limit(cr, 10);
    cairo_new_path(cr);
    AddClippedFigures(cr, figures, closed, visibleBox.left - margin, visibleBox.top - margin,
                      visibleBox.right + margin, visibleBox.bottom + margin);
    cairo_stroke(cr);
}

void CDC::Segment(int x0, int y0, int x1, int y1)
{
    POINT pts[2] = {{x0, y0}, {x1, y1}};
    DrawLines(pts, 2);
}

// Points are in device units. One of three ways is taken: cairo paths on a vector target, cairo
// straight onto the image for wide pens that copy, or the coverage map of DrawShape for wide pens
// with another operation. What is left is drawn here as one-pixel lines, pixel by pixel.
void CDC::DrawLines(const POINT* pts, int count)
{
    if (count < 2 || PenIsNull() || !m_surface || m_state.rop2 == R2_NOP) {
        return;
    }
    const PenData& pen = *m_state.pen;
    // A geometric pen of width 1 without a brush is drawn as a one-pixel line; a brush makes even
    // width 1 go through cairo.
    const bool wide = pen.IsGeometric() && (pen.width > 1 || pen.brush);
    RECT vbox;
    VisibleRegion().GetRgnBox(&vbox);
    if (IsEmpty(vbox)) {
        return;
    }
    if (!m_image) {
        CairoScope cr(*this);
        const Paint paint = PenPaint(false);
        SetCairoSource(cr, *this, paint.color, pen.brush.get());
        std::vector<std::vector<POINT>> fig{std::vector<POINT>(pts, pts + count)};
        if (wide) {
            StrokeWide(cr, pen, fig, {false}, vbox);
        } else {
            cairo_set_line_width(cr, 1);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_new_path(cr);
            AddClippedFigures(cr, fig, {false}, vbox.left - 2, vbox.top - 2, vbox.right + 2, vbox.bottom + 2);
            cairo_stroke(cr);
        }
        return;
    }
    if (wide && m_state.rop2 == R2_COPYPEN) {
        // Plain copying needs no coverage map: cairo paints the same pixels straight onto the
        // target (its clip is the visible region).
        SyncFromDib();
        // This way does not use LockPixels, so the sync calls stand before and after the cairo
        // drawing, and the changed box is reported by hand. The calls must stay in this order
        // around the stroke.
        cairo_t* cr = Cairo();
        const Paint paint = PenPaint(false);
        SetCairoSource(cr, *this, paint.color, pen.brush.get());
        StrokeWide(cr, pen, {std::vector<POINT>(pts, pts + count)}, {false}, vbox);
        SyncToDib();
        long long l = pts[0].x, t = pts[0].y, r = l, b = t;
        for (int i = 1; i < count; ++i) {
            l = std::min<long long>(l, pts[i].x);
            t = std::min<long long>(t, pts[i].y);
            r = std::max<long long>(r, pts[i].x);
            b = std::max<long long>(b, pts[i].y);
        }
        // The box of the points is widened by the pen, and by one more on the right and bottom
        // because those sides are exclusive.
        const long long m = pen.width + 2;
        AddDamage(Intersect(Normalized(l - m, t - m, r + m + 1, b + m + 1), vbox));
        return;
    }
    if (wide) {
        // Stroked as one figure into the coverage map, so pixels where the line crosses itself are
        // combined with the destination once, not once for each segment.
        std::vector<std::vector<POINT>> fig{std::vector<POINT>(pts, pts + count)};
        std::vector<Figure> figures{{fig[0], false}};
        DrawShape(figures, nullptr, 0, false);
        return;
    }
    // One-pixel lines, each leaving out its last pixel.
    const auto style = StyleOf(pen.Kind());
    const int period = StylePeriod(style);
    const bool opaqueGaps = m_state.bkMode == OPAQUE;
    const Paint on = PenPaint(false);
    const Paint gap = PenPaint(true);
    Pixels px = LockPixels();
    const auto& rects = VisibleRegion().GetRects();
    long long minX = pts[0].x, maxX = minX, minY = pts[0].y, maxY = minY;
    for (int k = 0; k + 1 < count; ++k) {
        const POINT a = pts[k], b = pts[k + 1];
        minX = std::min<long long>(minX, b.x);
        maxX = std::max<long long>(maxX, b.x);
        minY = std::min<long long>(minY, b.y);
        maxY = std::max<long long>(maxY, b.y);
        // The phase at the start of this segment stays fixed for all clip rectangles, and the
        // steps are counted from the segment's start even when it is clipped. So the dashes fall
        // on the same pixels whatever the visible region looks like.
        const long long base = m_styleStep;
        for (const RECT& r : rects) {
            if (style.empty()) {
                if (!on.IsPattern() && on.rop2 == R2_COPYPEN) {
                    const std::uint32_t c = on.color | kOpaque;
                    ForLinePixels(a.x, a.y, b.x, b.y, true, r, [&](int x, int y, long long) { px.Row(y)[x] = c; });
                } else {
                    ForLinePixels(a.x, a.y, b.x, b.y, true, r,
                                  [&](int x, int y, long long) { on.Put(px.Row(y), x, y); });
                }
            } else {
                ForLinePixels(a.x, a.y, b.x, b.y, true, r, [&](int x, int y, long long i) {
                    // A gap is painted in the background colour in opaque mode and left untouched
                    // in transparent mode.
                    if (StyleOn(style, period, base + i)) {
                        on.Put(px.Row(y), x, y);
                    } else if (opaqueGaps) {
                        gap.Put(px.Row(y), x, y);
                    }
                });
            }
        }
        // One pixel is drawn for each major step, so the phase moves on by the longer side. With
        // dots, period 6, a phase of 4 and a segment 10 long leave 14 % 6 = 2. The phase is a
        // member so that successive LineTo calls continue the pattern, and it must move on once
        // per segment, after the loop over the rectangles.
        if (period) {
            long long steps = std::max(std::llabs((long long)b.x - a.x), std::llabs((long long)b.y - a.y));
            m_styleStep = int((m_styleStep + steps) % period);
        }
    }
    RECT dirty = Intersect(Normalized(minX, minY, maxX + 1, maxY + 1), vbox);
    UnlockPixels(IsEmpty(dirty) ? nullptr : &dirty);
}

// Paints an outline (with the pen) and an interior (with the brush) so that every covered
// pixel is painted once: outline pixels are left out of the interior.
void CDC::DrawShape(const std::vector<Figure>& outline, const std::vector<std::vector<POINT>>* interior,
                    int fillMode, bool skipLastOfOpen)
{
    // Takes device points. On an image the interior and the outline are first marked in a coverage
    // map and then painted in a single pass; on a vector target the interior is filled and the
    // outline stroked over it.
    if (!m_surface || m_state.rop2 == R2_NOP) {
        return;
    }
    const bool pen = !PenIsNull() && !outline.empty();
    // A null brush or an absent interior leaves the outline alone; the early return below covers
    // the case of neither.
    const bool brush = interior && !interior->empty() && !BrushIsNull();
    if (!pen && !brush) {
        return;
    }
    const PenData& penData = *m_state.pen;
    const bool wide = penData.IsGeometric() && (penData.width > 1 || penData.brush);
    RECT vbox;
    VisibleRegion().GetRgnBox(&vbox);
    if (IsEmpty(vbox)) {
        return;
    }

    if (!m_image) {
        CairoScope cr(*this);
        if (brush) {
            cairo_new_path(cr);
            for (const auto& poly : *interior) {
                std::vector<DPoint> d;
                for (const POINT& p : poly) {
                    d.push_back({double(p.x), double(p.y)});
                }
                // Cutting 2 units outside the visible box keeps the coordinates small for cairo
                // while the new edges stay out of sight.
                d = ClipPolygon(std::move(d), vbox.left - 2, vbox.top - 2, vbox.right + 2, vbox.bottom + 2);
                for (size_t i = 0; i < d.size(); ++i) {
                    (i ? cairo_line_to : cairo_move_to)(cr, d[i].x, d[i].y);
                }
                // All polygons go into one path before the fill, so the fill mode also decides
                // where they overlap each other.
                cairo_close_path(cr);
            }
            cairo_set_fill_rule(cr, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            const Paint b = BrushPaint(*m_state.brush, m_state.rop2);
            SetCairoSource(cr, *this, b.color, b.brush);
            cairo_fill(cr);
        }
        if (pen) {
            std::vector<std::vector<POINT>> figs;
            std::vector<bool> closed;
            for (const Figure& f : outline) {
                figs.push_back(f.points);
                closed.push_back(f.closed);
            }
            const Paint p = PenPaint(false);
            SetCairoSource(cr, *this, p.color, penData.brush.get());
            if (wide) {
                StrokeWide(cr, penData, figs, closed, vbox);
            } else {
                cairo_set_line_width(cr, 1);
                cairo_new_path(cr);
                AddClippedFigures(cr, figs, closed, vbox.left - 2, vbox.top - 2, vbox.right + 2, vbox.bottom + 2);
                cairo_stroke(cr);
            }
        }
        return;
    }

    // The box that can change: the outline's and the interior's extent, within the visible box.
    long long l = LLONG_MAX, t = LLONG_MAX, r = LLONG_MIN, b = LLONG_MIN;
    // Works in long long, so margins on extreme coordinates cannot wrap; Normalized brings the
    // result back into range. The extra 1 makes right and bottom exclusive.
    auto grow = [&](const POINT& p, long long m) {
        l = std::min(l, p.x - m);
        t = std::min(t, p.y - m);
        r = std::max(r, p.x + m + 1);
        b = std::max(b, p.y + m + 1);
    };
    const long long penMargin = wide ? (long long)(penData.width) + 2 : 0;
    if (pen) {
        for (const Figure& f : outline) {
            for (const POINT& p : f.points) {
                grow(p, penMargin);
            }
        }
    }
    if (brush) {
        for (const auto& poly : *interior) {
            for (const POINT& p : poly) {
                grow(p, 0);
            }
        }
    }
    // The map is made for the visible part alone, so a huge shape costs no more memory than the
    // visible box.
    RECT box = Intersect(Normalized(l, t, r, b), vbox);
    if (IsEmpty(box)) {
        return;
    }
    Coverage cov(box);

    if (brush) {
        // One region is made from all polygons together, so that with the alternate mode a polygon
        // inside another leaves a hole.
        CRgn fill;
        std::vector<POINT> points;
        std::vector<int> counts;
        for (const auto& poly : *interior) {
            points.insert(points.end(), poly.begin(), poly.end());
            counts.push_back(int(poly.size()));
        }
        if (fill.CreatePolyPolygonRgn(points.data(), counts.data(), int(counts.size()), fillMode, &box)) {
            for (const RECT& rc : fill.GetRects()) {
                RECT c = Intersect(rc, box);
                for (int y = c.top; y < c.bottom; ++y) {
                    std::memset(&cov.At(c.left, y), 1, size_t(std::max(0, int(c.right - c.left))));
                }
            }
        }
    }
    // The mask has the size of the map, and the translation puts the box's corner at its column 0,
    // row 0, so mask and map can be compared cell by cell.
    if (pen && wide) {
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, cov.width, cov.height);
        cairo_t* mcr = cairo_create(mask);
        cairo_translate(mcr, -box.left, -box.top);
        std::vector<std::vector<POINT>> figs;
        std::vector<bool> closed;
        for (const Figure& f : outline) {
            figs.push_back(f.points);
            closed.push_back(f.closed);
        }
        // The box takes the place of the visible region's box here: strokes need to be right
        // inside it and nowhere else.
        StrokeWide(mcr, penData, figs, closed, box);
        cairo_destroy(mcr);
        cairo_surface_flush(mask);
        const auto* data = cairo_image_surface_get_data(mask);
        const int stride = cairo_image_surface_get_stride(mask);
        for (int y = 0; y < cov.height; ++y) {
            for (int x = 0; x < cov.width; ++x) {
                // Written after the interior, so an outline pixel replaces an interior one and the
                // brush never reaches it.
                if (data[std::ptrdiff_t(y) * stride + x]) {
                    cov.cells[size_t(y) * size_t(cov.width) + size_t(x)] = 2;
                }
            }
        }
        cairo_surface_destroy(mask);
    } else if (pen) {
        const auto style = StyleOf(penData.Kind());
        const int period = StylePeriod(style);
        // The pattern runs on through all figures without starting again, and m_styleStep is
        // neither read nor changed here.
        long long step = 0;
        for (const Figure& f : outline) {
            const size_t n = f.points.size();
            // A figure of a single point has no segment, so its one pixel is marked directly.
            if (n == 1) {
                const POINT p = f.points[0];
                ForLinePixels(p.x, p.y, p.x, p.y, false, box, [&](int x, int y, long long) { cov.At(x, y) = 2; });
                continue;
            }
            const size_t segments = f.closed ? n : n - 1;
            for (size_t i = 0; i < segments; ++i) {
                const POINT a = f.points[i], c = f.points[(i + 1) % n];
                const bool last = !f.closed && i + 1 == segments;
                // Each segment leaves out its last pixel because the next one begins there; this
                // also closes a closed figure without a gap. Only the final segment of an open
                // figure draws its end, unless skipLastOfOpen is set, as it is for calls that move
                // the current position.
                ForLinePixels(a.x, a.y, c.x, c.y, f.closed || !last || skipLastOfOpen, box,
                              [&](int x, int y, long long k) {
                                  std::uint8_t& cell = cov.At(x, y);
                                  if (period && !StyleOn(style, period, step + k)) {
                                      // A drawn pixel wins over a gap where segments meet or
                                      // cross. A gap does replace an interior cell, so in
                                      // transparent mode such a pixel keeps what was on the target
                                      // before.
                                      if (cell != 2) {
                                          cell = 3;
                                      }
                                  } else {
                                      cell = 2;
                                  }
                              });
                step += std::max(std::llabs((long long)c.x - a.x), std::llabs((long long)c.y - a.y));
            }
        }
    }

    const Paint penPaint = PenPaint(false);
    const Paint gapPaint = PenPaint(true);
    const bool opaqueGaps = m_state.bkMode == OPAQUE;
    const Paint brushPaint = BrushPaint(*m_state.brush, m_state.rop2);
    Pixels px = LockPixels();
    // The one place where the image is changed. Each cell holds a single value, so the pen or the
    // brush is applied once per pixel, however often the figures overlap.
    for (const RECT& v : VisibleRegion().GetRects()) {
        RECT c = Intersect(v, box);
        for (int y = c.top; y < c.bottom; ++y) {
            std::uint32_t* row = px.Row(y);
            const std::uint8_t* cells = &cov.At(c.left, y);
            for (int x = c.left; x < c.right; ++x) {
                switch (cells[x - c.left]) {
                case 1:
                    brushPaint.Put(row, x, y);
                    break;
                case 2:
                    penPaint.Put(row, x, y);
                    break;
                case 3:
                    if (opaqueGaps) {
                        gapPaint.Put(row, x, y);
                    }
                    break;
                default:
                    break;
                }
            }
        }
    }
    UnlockPixels(&box);
}

// --- Public drawing calls ----------------------------------------------------------------

BOOL CDC::LineTo(int x, int y)
{
    // The current position is kept in device units, which is why it goes to DrawLines without
    // conversion.
    POINT to = ToDevice(x, y);
    // While a path is being recorded nothing is drawn; the point goes into the path and the
    // position moves all the same.
    if (Recording()) {
        m_path.LineTo(to);
    } else {
        POINT pts[2] = {m_state.position, to};
        DrawLines(pts, 2);
    }
    m_state.position = to;
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count)
{
    if (!points || count < 2) {
        return FALSE;
    }
    std::vector<POINT> d(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        d[size_t(i)] = ToDevice(points[i].x, points[i].y);
    }
    if (Recording()) {
        m_path.MoveTo(d[0]);
        m_path.PolylineTo(d.data() + 1, count - 1);
        // Polyline must not move the current position, so the path's own position is put back to
        // it after recording.
        m_path.MoveTo(m_state.position);
        return TRUE;
    }
    // Each polyline starts its dashes afresh. The running phase is put back so that a series of
    // LineTo calls around it is not disturbed.
    int saved = m_styleStep;
    m_styleStep = 0;
    DrawLines(d.data(), count);
    m_styleStep = saved;
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* points, int count)
{
    if (!points || count < 1) {
        return FALSE;
    }
    std::vector<POINT> d;
    // The current position is the first point of the line. When recording it is skipped, since the
    // path is already there.
    d.push_back(m_state.position);
    for (int i = 0; i < count; ++i) {
        d.push_back(ToDevice(points[i].x, points[i].y));
    }
    if (Recording()) {
        m_path.PolylineTo(d.data() + 1, count);
    } else {
        DrawLines(d.data(), int(d.size()));
    }
    m_state.position = d.back();
    return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines)
{
    if (!points || !counts || polylines <= 0) {
        return FALSE;
    }
    // All counts are checked before the first line is drawn, so a bad one in the middle leaves
    // nothing half done.
    for (int i = 0; i < polylines; ++i) {
        if (counts[i] < 2) {
            return FALSE;
        }
    }
    for (int i = 0; i < polylines; ++i) {
        // Goes through Polyline, so the dashes start again for each part and the current position
        // stays where it was.
        Polyline(points, int(counts[i]));
        points += counts[i];
    }
    return TRUE;
}

BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygons)
{
    if (!points || !counts || polygons <= 0) {
        return FALSE;
    }
    std::vector<Figure> outline;
    std::vector<std::vector<POINT>> interior;
    for (int i = 0; i < polygons; ++i) {
        // Figures are collected before anything is drawn or recorded, so this failure leaves
        // target and path as they were.
        if (counts[i] < 2) {
            return FALSE;
        }
        Figure f;
        f.closed = true;
        for (int k = 0; k < counts[i]; ++k) {
            f.points.push_back(ToDevice(points[k].x, points[k].y));
        }
        points += counts[i];
        // The points are copied here before the figure is moved away on the next line; the other
        // way round the interior would be empty.
        interior.push_back(f.points);
        outline.push_back(std::move(f));
    }
    if (Recording()) {
        for (const Figure& f : outline) {
            m_path.MoveTo(f.points[0]);
            m_path.PolylineTo(f.points.data() + 1, int(f.points.size()) - 1);
            m_path.CloseFigure();
        }
        // Drawing polygons leaves the current position alone, so the path is returned to it.
        m_path.MoveTo(m_state.position);
        return TRUE;
    }
    DrawShape(outline, &interior, m_state.polyFillMode, false);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    return PolyPolygon(points, &count, 1);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    // Corners may come in any order; a is the upper left one from here on.
    POINT a = ToDevice(std::min(left, right), std::min(top, bottom));
    POINT b = ToDevice(std::max(left, right), std::max(top, bottom));
    if (Recording()) {
        // A recorded rectangle takes the full box, without the pixel taken off right and bottom
        // when drawing.
        POINT pts[3] = {{b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
        m_path.MoveTo(a);
        m_path.PolylineTo(pts, 3);
        m_path.CloseFigure();
        m_path.MoveTo(m_state.position);
        return TRUE;
    }
    if (b.x - a.x < 1 || b.y - a.y < 1) {
        return TRUE;
    }
    // The pen runs along the pixels just inside the right and bottom edges; without a pen
    // the interior keeps the same extent, one pixel short of right and bottom.
    std::vector<Figure> outline;
    std::vector<std::vector<POINT>> interior;
    const POINT c = {b.x - 1, b.y - 1};
    if (!PenIsNull()) {
        outline.push_back({{a, {c.x, a.y}, c, {a.x, c.y}}, true});
        // The polygon starts one pixel in and ends at c, whose row and column belong to the
        // outline. For a box from 0 to 10, c is (9, 9), the outline runs along pixels 0 and 9, and
        // the interior corners are (1, 1) and (9, 9). Smaller boxes have no pixel between the
        // edges.
        if (c.x - a.x >= 2 && c.y - a.y >= 2) {
            interior.push_back({{a.x + 1, a.y + 1}, {c.x, a.y + 1}, {c.x, c.y}, {a.x + 1, c.y}});
        }
    } else if (c.x > a.x && c.y > a.y) {
        interior.push_back({a, {c.x, a.y}, c, {a.x, c.y}});
    }
    // On a vector target the interior reaches the outline's own points and the pen is stroked over
    // its edge, since leaving out single pixels has no meaning there.
    if (!m_image && !outline.empty()) {
        interior.clear();
        interior.push_back({a, {c.x, a.y}, c, {a.x, c.y}});
    }
    DrawShape(outline, &interior, ALTERNATE, false);
    return TRUE;
}

// Turns an arc into device points by way of a temporary path, which does the flattening. The
// figure comes back open: closing it and adding the centre of a pie are left to ArcShape. start
// and end may be null.
void CDC::ArcFigure(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, bool forPath,
                    Figure& out, POINT* start, POINT* end) const
{
    // Outlines run through the centres of the outermost pixels of the box; paths and
    // interiors take the box itself.
    RECT box{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    // The box corners, like the two points that give the start and end directions, are moved by
    // the viewport origin.
    POINT o = m_state.viewportOrg;
    box = {box.left + o.x, box.top + o.y, box.right + o.x, box.bottom + o.y};
    if (!forPath) {
        box.right -= 1;
        box.bottom -= 1;
    }
    out.points.clear();
    // A drawn box one pixel wide loses that pixel above: left 5 and right 6 become 5 and 5. No
    // curve fits into it, so a straight line stands in.
    if (box.right <= box.left || box.bottom <= box.top) {
        // Degenerate: a straight piece along the box.
        out.points = {{box.left, box.top}, {box.right, box.bottom}};
    } else {
        CGdiPath path;
        POINT s{xs + o.x, ys + o.y}, e{xe + o.x, ye + o.y};
        path.BeginPath(s);
        POINT last{};
        path.ArcTo(box, s, e, m_state.arcDirection, &last);
        path.EndPath();
        if (!path.GetFigures().empty()) {
            const auto& pts = path.GetFigures().front().points;
            // The first point is where the temporary path was begun, the start direction point,
            // which need not lie on the arc, so it is dropped when others follow.
            out.points.assign(pts.begin() + (pts.size() > 1 ? 1 : 0), pts.end());
        }
    }
    if (start) {
        *start = out.points.front();
    }
    if (end) {
        *end = out.points.back();
    }
}

// kind: 0 arc, 1 arc-to, 2 pie, 3 chord, 4 ellipse.
BOOL CDC::ArcShape(int kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    // An ellipse in an empty box succeeds without drawing; the other kinds report failure.
    if (left == right || top == bottom) {
        return kind != 4 ? FALSE : TRUE;
    }
    const bool path = Recording();
    Figure fig;
    POINT start{}, end{};
    // The recorded figure uses the full box, the drawn outline the box of pixel centres.
    ArcFigure(left, top, right, bottom, xs, ys, xe, ye, path, fig, &start, &end);
    const POINT centre = ToDevice((left + right) / 2, (top + bottom) / 2);
    if (path) {
        // An arc-to is joined to the path by a line, a pie starts from its centre, and the others
        // start a new figure at the arc's first point. That point is already in the path
        // afterwards, so the loop of points below starts at the second.
        if (kind == 1) {
            m_path.LineTo(start);
        } else if (kind == 2) {
            m_path.MoveTo(centre);
            m_path.LineTo(start);
        } else {
            m_path.MoveTo(start);
        }
        m_path.PolylineTo(fig.points.data() + 1, int(fig.points.size()) - 1);
        if (kind >= 2) {
            m_path.CloseFigure();
        }
        // Only arc-to moves the current position; for the other kinds the path is set back to it.
        if (kind == 1) {
            m_state.position = end;
        } else {
            m_path.MoveTo(m_state.position);
        }
        return TRUE;
    }
    switch (kind) {
    case 0:
        DrawShape({fig}, nullptr, ALTERNATE, false);
        break;
    case 1: {
        // The line from the current position to the arc is drawn as part of the same figure. Its
        // last pixel is left out, so a line that continues from there does not paint it twice.
        fig.points.insert(fig.points.begin(), m_state.position);
        DrawShape({fig}, nullptr, ALTERNATE, true);
        m_state.position = end;
        break;
    }
    default: {
        // The interior is the closed figure of the box itself; the outline that of the pixel
        // centres.
        if (kind == 2) {
            // The outline's centre is that of the outermost pixels' centres.
            const int l = std::min(left, right), r = std::max(left, right);
            const int t = std::min(top, bottom), b = std::max(top, bottom);
            // For a box from 0 to 10 the middle of the pixel centres is 4.5, which gives 4. floor
            // rounds down on both sides of zero, where integer division would round -1.5 up to -1
            // and shift the centre of a pie across the origin.
            fig.points.push_back(ToDevice(int(std::floor((l + r - 1) / 2.0)), int(std::floor((t + b - 1) / 2.0))));
        }
        fig.closed = true;
        Figure inner;
        if (PenIsNull()) {
            // Without a pen the interior reaches one pixel less to the right and bottom.
            ArcFigure(left, top, right, bottom, xs, ys, xe, ye, false, inner, nullptr, nullptr);
        } else {
            // A second figure is needed because the interior belongs to the full box. The outline
            // pixels are taken out of it later by DrawShape's coverage map.
            ArcFigure(left, top, right, bottom, xs, ys, xe, ye, true, inner, nullptr, nullptr);
        }
        if (kind == 2) {
            inner.points.push_back(centre);
        }
        std::vector<std::vector<POINT>> interior{inner.points};
        DrawShape({fig}, &interior, ALTERNATE, false);
        break;
    }
    }
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    int cx = (left + right) / 2;
    // Start and end are the same point, level with the centre and to the right of the box, which
    // makes the arc a full turn.
    return ArcShape(4, left, top, right, bottom, cx + 1 + std::abs(right - left), (top + bottom) / 2,
                    cx + 1 + std::abs(right - left), (top + bottom) / 2);
}

BOOL CDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return ArcShape(0, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL CDC::ArcTo(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return ArcShape(1, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL CDC::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return ArcShape(2, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL CDC::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return ArcShape(3, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL CDC::PolyBezier(const POINT* points, int count)
{
    // One starting point and three more for each curve: 4 points make one curve, 7 make two.
    if (!points || count < 1 || count % 3 != 1) {
        return FALSE;
    }
    std::vector<POINT> d;
    for (int i = 0; i < count; ++i) {
        d.push_back(ToDevice(points[i].x, points[i].y));
    }
    if (Recording()) {
        m_path.PolyBezier(d.data(), count);
        m_path.MoveTo(m_state.position);
        return TRUE;
    }
    CGdiPath flat;
    flat.BeginPath(d[0]);
    flat.PolyBezier(d.data(), count);
    flat.EndPath();
    if (!flat.GetFigures().empty()) {
        // The curve is flattened and drawn as an open figure, including its last pixel, since the
        // current position does not move.
        DrawShape({{flat.GetFigures().front().points, false}}, nullptr, ALTERNATE, false);
    }
    return TRUE;
}

BOOL CDC::PolyBezierTo(const POINT* points, int count)
{
    // The current position is the starting point here, so the count is a multiple of three.
    if (!points || count < 3 || count % 3 != 0) {
        return FALSE;
    }
    std::vector<POINT> d;
    for (int i = 0; i < count; ++i) {
        d.push_back(ToDevice(points[i].x, points[i].y));
    }
    if (Recording()) {
        m_path.PolyBezierTo(d.data(), count);
    } else {
        CGdiPath flat;
        flat.BeginPath(m_state.position);
        flat.PolyBezierTo(d.data(), count);
        flat.EndPath();
        if (!flat.GetFigures().empty()) {
            // The last pixel is left out, as in LineTo, because the next piece begins at the new
            // current position.
            DrawShape({{flat.GetFigures().front().points, false}}, nullptr, ALTERNATE, true);
        }
    }
    m_state.position = d.back();
    return TRUE;
}

// --- Rectangles and pixels ---------------------------------------------------------------

void CDC::FillRect(const RECT& r, const CBrush* brush)
{
    if (!brush || !brush->GetSafeHandle() || brush->Data()->style == BS_NULL) {
        return;
    }
    POINT a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
    // Copies whatever raster operation is selected. The corners are not put in order: PaintRect
    // treats an inverted rectangle as empty and draws nothing.
    PaintRect({a.x, a.y, b.x, b.y}, BrushPaint(*brush->Data(), R2_COPYPEN));
}

void CDC::FillSolidRect(const RECT& r, COLORREF color)
{
    POINT a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
    Paint p;
    p.color = PixelOf(color);
    PaintRect({a.x, a.y, b.x, b.y}, p);
}

void CDC::FrameRect(const RECT& r, const CBrush* brush)
{
    if (!brush || !brush->GetSafeHandle() || brush->Data()->style == BS_NULL) {
        return;
    }
    if (r.right <= r.left || r.bottom <= r.top) {
        return;
    }
    POINT a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
    const Paint p = BrushPaint(*brush->Data(), R2_COPYPEN);
    // Top and bottom rows take the full width, and the side columns run between them, so no pixel
    // is painted twice. A height of 1 needs just the top row, a height of 2 the two rows, and a
    // width of 1 the left column alone.
    PaintRect({a.x, a.y, b.x, a.y + 1}, p);
    if (b.y - a.y > 1) {
        PaintRect({a.x, b.y - 1, b.x, b.y}, p);
    }
    if (b.y - a.y > 2) {
        PaintRect({a.x, a.y + 1, a.x + 1, b.y - 1}, p);
        if (b.x - a.x > 1) {
            PaintRect({b.x - 1, a.y + 1, b.x, b.y - 1}, p);
        }
    }
}

void CDC::InvertRect(const RECT& r)
{
    POINT a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
    Paint p;
    // Inverting is its own reverse, so a second call with the same rectangle restores the pixels.
    p.rop2 = R2_NOT;
    PaintRect({a.x, a.y, b.x, b.y}, p);
}

void CDC::DrawFocusRect(const RECT& r)
{
    // The frame's pixels in a checkerboard, inverted: drawing it again removes it.
    if (r.right <= r.left || r.bottom <= r.top) {
        return;
    }
    POINT a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
    Paint p;
    // XOR with 0 leaves a pixel and XOR with 0xFFFFFF flips it, so the two tile colours below
    // choose which pixels change. The tile origin stays at 0, 0, so the checkerboard is fixed to
    // the target and a second call hits the same pixels.
    p.rop2 = R2_XORPEN;
    p.brush = GetHalftoneBrush()->Data();
    p.fore = 0;
    p.back = 0xFFFFFF;
    PaintRect({a.x, a.y, b.x, a.y + 1}, p);
    if (b.y - a.y > 1) {
        // The strips must not share pixels: a corner painted twice would be flipped back and
        // vanish from the frame.
        PaintRect({a.x, b.y - 1, b.x, b.y}, p);
    }
    if (b.y - a.y > 2) {
        PaintRect({a.x, a.y + 1, a.x + 1, b.y - 1}, p);
        if (b.x - a.x > 1) {
            PaintRect({b.x - 1, a.y + 1, b.x, b.y - 1}, p);
        }
    }
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    POINT p = ToDevice(x, y);
    // A vector target cannot say whether the point is visible, so the resolved colour is returned
    // in any case.
    if (!m_image) {
        Paint paint;
        paint.color = PixelOf(color);
        PaintRect({p.x, p.y, p.x + 1, p.y + 1}, paint);
        return ResolveColor(color);
    }
    // A clipped pixel gives CLR_INVALID, which SetPixelV turns into FALSE.
    if (!VisibleRegion().PtInRegion(p.x, p.y)) {
        return CLR_INVALID;
    }
    Pixels px = LockPixels();
    std::uint32_t v = PixelOf(color);
    px.Row(p.y)[p.x] = v | kOpaque;
    RECT dirty{p.x, p.y, p.x + 1, p.y + 1};
    UnlockPixels(&dirty);
    return PixelToColor(v);
}

BOOL CDC::SetPixelV(int x, int y, COLORREF color) { return SetPixel(x, y, color) != CLR_INVALID; }

COLORREF CDC::GetPixel(int x, int y) const
{
    POINT p = ToDevice(x, y);
    // Vector targets have no pixels to read. The bounds must be checked before the row is indexed.
    if (!m_image || p.x < 0 || p.y < 0 || p.x >= m_width || p.y >= m_height) {
        return CLR_INVALID;
    }
    if (m_state.hasClip && !m_state.clip.PtInRegion(p.x, p.y)) {
        return CLR_INVALID;
    }
    Pixels px = LockPixels();
    return PixelToColor(px.Row(p.y)[p.x]);
}

// --- Blits -------------------------------------------------------------------------------

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    // The ternary code sits in bits 16 to 23 of the operation value.
    const unsigned code = (rop >> 16) & 0xFF;
    if (RopUsesSource(code)) {
        return FALSE;
    }
    // A pattern fills a rectangle: negative extents reach left and up from (x, y).
    if (width < 0) {
        // With x = 10 and a width of -4 the columns 6 to 9 are filled. Blit would take the same
        // values as a mirrored copy and cover 7 to 10, so the extent is made positive before
        // calling it.
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    return Blit(x, y, width, height, nullptr, 0, 0, width, height, rop);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop)
{
    return Blit(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop)
{
    return Blit(x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop);
}

BOOL CDC::Blit(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
               DWORD rop)
{
    const unsigned code = (rop >> 16) & 0xFF;
    const bool useSource = RopUsesSource(code);
    if (!m_surface || width == 0 || height == 0) {
        return FALSE;
    }
    // A source matters only if the operation reads it, so callers may pass null for pattern
    // operations. When needed it has to be an image, since pixels cannot be read back from a
    // vector context.
    if (useSource && (!src || !src->m_surface || !src->m_image || srcWidth == 0 || srcHeight == 0)) {
        return FALSE;
    }
    const POINT d = ToDevice(x, y);
    // Destination pixel i (0 .. |width| - 1) lies at d.x + i, or at d.x - i for a negative width
    // (the mirrored destination starts at its last column).
    const long long dl = width > 0 ? d.x : (long long)d.x + width + 1;
    // For y = 10 and a height of -4 this gives 7, and the rows are 7 to 10.
    const long long dt = height > 0 ? d.y : (long long)d.y + height + 1;
    const RECT dest = Normalized(dl, dt, dl + std::llabs((long long)width), dt + std::llabs((long long)height));
    // Used for its colours alone, through At. The combining is done by Rop3, so the selected
    // binary operation has no part in a blit.
    const Paint pattern = BrushPaint(*m_state.brush, R2_COPYPEN);
    const bool patternNull = m_state.brush->style == BS_NULL;

    if (!m_image) {
        // Vector targets: copies of images and patterns; no operation can read the destination.
        CairoScope cr(*this);
        // Any operation that reads the source is drawn as a plain copy of it.
        if (useSource) {
            CDC::Pixels spx = src->LockPixels();
            // The surface uses the source's own pixel memory without copying, so it is released
            // within this block.
            cairo_surface_t* img = cairo_image_surface_create_for_data(spx.data, CAIRO_FORMAT_RGB24, spx.width,
                                                                       spx.height, spx.stride);
            cairo_pattern_t* pat = cairo_pattern_create_for_surface(img);
            cairo_matrix_t m;
            POINT s = src->ToDevice(xSrc, ySrc);
            double sx = double(srcWidth) / width, sy = double(srcHeight) / height;
            // The matrix leads from target to source: target point d falls on source point s, and
            // one target unit covers sx source pixels. Drawing 10 pixels onto 20 units gives sx =
            // 0.5.
            cairo_matrix_init(&m, sx, 0, 0, sy, s.x - d.x * sx, s.y - d.y * sy);
            cairo_pattern_set_matrix(pat, &m);
            cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
            cairo_set_source(cr, pat);
            cairo_rectangle(cr, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top);
            cairo_fill(cr);
            cairo_pattern_destroy(pat);
            cairo_surface_destroy(img);
        } else if (code == 0xF0 && !patternNull) {
            SetCairoSource(cr, *this, pattern.color, pattern.brush);
            cairo_rectangle(cr, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top);
            cairo_fill(cr);
        } else if (code == 0x00 || code == 0xFF) {
            SetCairoSource(cr, *this, code ? 0xFFFFFF : 0, nullptr);
            cairo_rectangle(cr, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top);
            cairo_fill(cr);
        }
        return TRUE;
    }

    // Source pixels, copied first so that a context may blit onto itself.
    std::vector<std::uint32_t> source;
    int sw = 0, sh = 0;
    POINT s{};
    if (useSource) {
        s = src->ToDevice(xSrc, ySrc);
        Pixels spx = src->LockPixels();
        sw = spx.width;
        sh = spx.height;
        source.resize(size_t(sw) * size_t(sh));
        for (int yy = 0; yy < sh; ++yy) {
            // Copied row by row because the source's rows may be further apart than their pixels
            // need, while the copy is packed.
            std::memcpy(&source[size_t(yy) * size_t(sw)], spx.Row(yy), size_t(sw) * 4);
        }
        // Colour conversions between monochrome and colour bitmaps.
        const bool srcMono = src->IsMonochrome(), dstMono = IsMonochrome();
        // From monochrome to colour, black pixels take this context's text colour and the others
        // its background colour.
        if (srcMono && !dstMono) {
            const std::uint32_t fore = PixelOf(m_state.textColor), back = PixelOf(m_state.bkColor);
            for (auto& v : source) {
                v = (v & 0xFFFFFF) ? back : fore;
            }
        } else if (!srcMono && dstMono) {
            // From colour to monochrome, pixels equal to the source context's background colour
            // become white and all others black. This makes masks from images with a plain
            // background.
            const std::uint32_t bk = ColorToPixel(src->ResolveColor(src->m_state.bkColor));
            for (auto& v : source) {
                v = (v & 0xFFFFFF) == bk ? 0xFFFFFF : 0;
            }
        }
    }
    const long long aw = std::llabs((long long)width), ah = std::llabs((long long)height);
    const long long asw = std::llabs((long long)srcWidth), ash = std::llabs((long long)srcHeight);
    // Source index of destination step i: nearest sample, mirrored when the signs differ.
    // Destination step i (counted from its origin) samples source step j from the source's
    // origin, in the source's direction.
    auto srcX = [&](long long i) -> long long {
        // Samples at the middle of each destination pixel. Shrinking 8 columns to 4 takes 1, 3, 5
        // and 7; stretching 4 to 8 takes each one twice. Equal sizes skip the division, which
        // would give the same index.
        long long j = asw == aw ? i : (2 * i + 1) * asw / (2 * aw);
        return srcWidth > 0 ? s.x + j : s.x - j;
    };
    auto srcY = [&](long long i) -> long long {
        long long j = ash == ah ? i : (2 * i + 1) * ash / (2 * ah);
        return srcHeight > 0 ? s.y + j : s.y - j;
    };
    Pixels px = LockPixels();
    for (const RECT& v : VisibleRegion().GetRects()) {
        RECT c = Intersect(v, dest);
        for (int yy = c.top; yy < c.bottom; ++yy) {
            std::uint32_t* row = px.Row(yy);
            const long long iy = yy - dest.top;
            long long sy = 0;
            if (useSource) {
                // With a negative height the destination origin is at the bottom, so the rows are
                // counted from there upwards.
                sy = srcY(height > 0 ? iy : ah - 1 - iy);
                // Destination pixels whose sample lies outside the source are left as they are.
                if (sy < 0 || sy >= sh) {
                    continue;
                }
            }
            for (int xx = c.left; xx < c.right; ++xx) {
                std::uint32_t sv = 0;
                if (useSource) {
                    const long long ix = xx - dest.left;
                    const long long sx = srcX(width > 0 ? ix : aw - 1 - ix);
                    if (sx < 0 || sx >= sw) {
                        continue;
                    }
                    sv = source[size_t(sy) * size_t(sw) + size_t(sx)];
                }
                // With a null brush the pattern counts as black.
                const std::uint32_t pv = patternNull ? 0 : pattern.At(xx, yy);
                row[xx] = (Rop3(code, pv, sv, row[xx]) & 0xFFFFFF) | kOpaque;
            }
        }
    }
    UnlockPixels(&dest);
    return TRUE;
}

// --- Regions ---------------------------------------------------------------------------

namespace {

// A region in logical units moved to device units; false when it cannot be.
bool ToDeviceRegion(const CRgn* region, POINT origin, CRgn& out)
{
    if (!region || !region->IsCreated()) {
        return false;
    }
    // Works on a copy, so the caller's region keeps its logical position.
    out.CopyRgn(region);
    return out.OffsetRgn(origin.x, origin.y) != RGN_ERROR;
}

} // namespace

BOOL CDC::FillRgn(const CRgn* region, const CBrush* brush)
{
    CRgn d;
    if (!brush || !brush->GetSafeHandle() || !ToDeviceRegion(region, m_state.viewportOrg, d)) {
        return FALSE;
    }
    // A null brush is valid and succeeds without painting. Unlike FillRect, this call does use the
    // selected raster operation.
    if (brush->Data()->style != BS_NULL) {
        PaintRegion(d, BrushPaint(*brush->Data(), m_state.rop2));
    }
    return TRUE;
}

BOOL CDC::PaintRgn(const CRgn* region) { return FillRgn(region, GetCurrentBrush()); }

BOOL CDC::FrameRgn(const CRgn* region, const CBrush* brush, int width, int height)
{
    if (!region || !region->IsCreated() || !brush || width < 0 || height < 0) {
        return FALSE;
    }
    CRgn frame;
    // The frame is still in logical units; FillRgn moves it to device units, so it must not be
    // shifted here as well.
    if (!frame.CreateFrameRgn(*region, width, height)) {
        return FALSE;
    }
    return FillRgn(&frame, brush);
}

BOOL CDC::InvertRgn(const CRgn* region)
{
    CRgn d;
    if (!ToDeviceRegion(region, m_state.viewportOrg, d)) {
        return FALSE;
    }
    Paint p;
    p.rop2 = R2_NOT;
    PaintRegion(d, p);
    return TRUE;
}

// --- Paths -----------------------------------------------------------------------------

BOOL CDC::BeginPath()
{
    // The path starts at the current position, already in device units like the points recorded
    // after it.
    m_path.BeginPath(m_state.position);
    return TRUE;
}

BOOL CDC::EndPath() { return m_path.EndPath(); }

BOOL CDC::AbortPath()
{
    m_path.AbortPath();
    return TRUE;
}

BOOL CDC::CloseFigure() { return m_path.CloseFigure(); }

BOOL CDC::StrokePath()
{
    // The path must have been ended first; while recording is still going on, the call fails and
    // keeps it.
    if (!m_path.IsClosed()) {
        return FALSE;
    }
    std::vector<Figure> outline;
    for (const CPathFigure& f : m_path.GetFigures()) {
        if (!f.points.empty()) {
            outline.push_back({f.points, f.closed});
        }
    }
    // The figures have been copied, so the path can be dropped before drawing; stroking uses it
    // up.
    m_path.Discard();
    DrawShape(outline, nullptr, ALTERNATE, false);
    return TRUE;
}

BOOL CDC::FillPath()
{
    if (!m_path.IsClosed()) {
        return FALSE;
    }
    std::vector<std::vector<POINT>> interior;
    for (const CPathFigure& f : m_path.GetFigures()) {
        // A single point encloses nothing. An open figure is filled as if its last point were
        // joined to its first.
        if (f.points.size() >= 2) {
            interior.push_back(f.points);
        }
    }
    m_path.Discard();
    // With no outline the pen takes no part, whichever one is selected.
    DrawShape({}, &interior, m_state.polyFillMode, false);
    return TRUE;
}

BOOL CDC::StrokeAndFillPath()
{
    if (!m_path.IsClosed()) {
        return FALSE;
    }
    std::vector<Figure> outline;
    std::vector<std::vector<POINT>> interior;
    for (const CPathFigure& f : m_path.GetFigures()) {
        if (f.points.empty()) {
            continue;
        }
        // Every figure is closed here, unlike in StrokePath, so that the outline goes all the way
        // round the area filled.
        outline.push_back({f.points, true});
        if (f.points.size() >= 2) {
            interior.push_back(f.points);
        }
    }
    m_path.Discard();
    // Drawn in one call so that interior and outline share a coverage map; separate fill and
    // stroke calls would combine the border pixels twice.
    DrawShape(outline, &interior, m_state.polyFillMode, false);
    return TRUE;
}

BOOL CDC::PathToRegion(CRgn* region)
{
    if (!region || !m_path.IsClosed()) {
        return FALSE;
    }
    // The recorded points are device points, and the selected polygon fill mode decides which
    // parts count as inside.
    return m_path.PathToRegion(*region, m_state.polyFillMode);
}
