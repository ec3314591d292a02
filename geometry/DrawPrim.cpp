/*
 * Supplies the integer geometry behind stroking and hit testing: arc points, dashed lines,
 * flattened Beziers and lines shortened for end marks. For dashes, CDashWalk turns a line into
 * numbered pixel steps and WalkDashRuns groups step numbers into drawn and blank runs. The dash
 * position lives outside the walk, as an index and a remainder, so that a pattern can continue
 * from one call to the next. For curves, PtOnBezier picks a piece count, flattens with the weight
 * table and tests the pieces as segments.
 */
#include "geometry/DrawPrim.h"

#include "geometry/Angle.h"
#include "geometry/EndMarks.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::array<BYTE, kDashStyles * kDashRowBytes> BuildDefaultDashTable()
{
    constexpr BYTE rows[kDashStyles][9] = {
        {0},
        {2, 6, 2},
        {2, 12, 2},
        {2, 24, 3},
        {2, 48, 4},
        {4, 6, 2, 1, 2},
        {4, 12, 2, 1, 2},
        {4, 24, 3, 2, 3},
        {4, 48, 4, 2, 4},
        {6, 6, 2, 1, 2, 1, 2},
        {6, 12, 2, 1, 2, 1, 2},
        {6, 24, 3, 2, 2, 2, 3},
        {6, 48, 4, 2, 2, 2, 4},
        {8, 12, 2, 1, 2, 1, 2, 1, 2},
        {8, 24, 3, 2, 2, 2, 2, 2, 3},
        {8, 48, 4, 2, 3, 2, 3, 2, 4},
    };
    std::array<BYTE, kDashStyles * kDashRowBytes> t{};
    for (int r = 0; r < kDashStyles; ++r) {
        const int n = rows[r][0];
        // The first byte is the count of lengths that follow, and kDashEnd fills the rest: {4, 6,
        // 2, 1, 2} is a dash of 6, a gap of 2, a dash of 1 and a gap of 2. Testing b <= n also
        // keeps the read inside the nine source bytes.
        for (int b = 0; b < kDashRowBytes; ++b)
            t[std::size_t(r * kDashRowBytes + b)] = b <= n ? rows[r][b] : kDashEnd;
    }
    return t;
}

std::array<std::array<std::uint16_t, 4>, 127> BuildBezierWeights()
{
    std::array<std::array<std::uint16_t, 4>, 127> w{};
    for (int j = 1; j <= 127; ++j) {
        const double t = j / 127.0;
        const double u = 1.0 - t;
        const double b[4] = {u * u * u, 3.0 * t * u * u, 3.0 * t * t * u, t * t * t};
        for (int i = 0; i < 4; ++i)
            w[std::size_t(j - 1)][std::size_t(i)] = static_cast<std::uint16_t>(std::floor(65535.0 * b[i]));
    }
    w[126] = {0, 0, 0, 65534};
    return w;
}

} // namespace

const std::array<BYTE, kDashStyles* kDashRowBytes> kDefaultDashTable = BuildDefaultDashTable();
const std::array<std::array<std::uint16_t, 4>, 127> BezierWeights = BuildBezierWeights();

// ArcSpan

POINT ArcSpan::OffsetToDevice(double dx, double dy) const
{
    // An unrotated offset is cut toward zero, while the rotated path below rounds to nearest with
    // halves away from zero: 1.7 gives 1 here and 2 there.
    if (rotation == 0)
        return {centre.x + TruncToInt32(dx), centre.y + TruncToInt32(dy)};
    // Turned as RotateVector turns the shape's points, so that the curve passes through its
    // handles. Kept in 32 bits: radii beyond 32767 pixels occur at high zoom.
    const double rx = rotationCos * dx - rotationSin * dy;
    const double ry = rotationSin * dx + rotationCos * dy;
    auto round = [](double v) { return TruncToInt32(v >= 0 ? v + 0.5 : v - 0.5); };
    return {centre.x + round(rx), centre.y + round(ry)};
}

// The angle is the ellipse's parameter, not the direction seen from the centre. With radii 100 and
// 50, no rotation, and sine and cosine both about 0.707, the offset is (70, 35), which is off the
// diagonal.
void ArcSpan::PointAtAngleRadii(Fixed angle, double rx, double ry, POINT* out) const
{
    *out = OffsetToDevice(rx * AngleCos(angle), ry * AngleSin(angle));
}

void ArcSpan::PointAtAngle(Fixed angle, POINT* out) const
{
    PointAtAngleRadii(angle, radiusX, radiusY, out);
}

// Dash walk

CDashWalk::CDashWalk(POINT from, POINT to) : m_from(from)
{
    // The walk takes one pixel per step along the longer axis, x on a tie, and keeps the other
    // axis as a 16.16 slope. From (0, 0) to (10, 4) the slope is 4 * 65536 / 10 = 26214 and there
    // are 11 steps, both ends included. A line of zero length has slope 0 and one step.
    const std::int64_t dx = std::int64_t(to.x) - from.x;
    const std::int64_t dy = std::int64_t(to.y) - from.y;
    m_xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = m_xMajor ? dx : dy;
    const std::int64_t minor = m_xMajor ? dy : dx;
    m_majorDir = major < 0 ? -1 : 1;
    m_slope = major == 0 ? 0 : minor * 65536 / std::llabs(major);
    m_steps = static_cast<int>(std::min<std::int64_t>(std::llabs(major) + 1, 0x7FFFFFFF));
}

POINT CDashWalk::StepPoint(int i) const
{
    const int majorStart = m_xMajor ? m_from.x : m_from.y;
    const int minorStart = m_xMajor ? m_from.y : m_from.x;
    const int major = majorStart + i * m_majorDir;
    // Adding 0x8000 makes the shift round to nearest. Step 5 of that line gives 32768 + 5 * 26214
    // = 163838, which is 2 after >> 16. Working from i rather than from the previous step lets
    // callers ask for steps in whatever order they like.
    const std::int64_t m = (std::int64_t(minorStart) << 16) + 0x8000 + std::int64_t(i) * m_slope;
    const int minor = static_cast<int>(m >> 16);
    return m_xMajor ? POINT{major, minor} : POINT{minor, major};
}

// Splits the steps into runs by inclusive first and last step, with even entries drawn and odd
// ones blank. Lengths {3, 2} over 7 steps from a fresh state give 0-2 drawn, 3-4 blank and 5-6
// drawn; index 1 and remaining 1 are left, so the next call begins with the last drawn step of
// that dash.
void WalkDashRuns(int steps, const int* lengths, int count, std::int32_t* index, std::int32_t* remaining,
                  std::vector<DashRun>* runs)
{
    runs->clear();
    if (steps <= 0)
        return;
    // A count of 0 also ends up in the solid case, which keeps the modulo by count below from
    // dividing by zero.
    bool anyLength = false;
    for (int k = 0; k < count; ++k)
        anyLength = anyLength || lengths[k] > 0;
    if (!anyLength) {
        // A row of nothing but zero lengths would never take a step: draw it solid.
        runs->push_back({0, steps - 1, true});
        return;
    }
    // An index left over from a longer row would read past this one.
    if (*index < 0 || *index >= count)
        *index = 0;
    int i = 0;
    while (i < steps) {
        if (*remaining <= 0) {
            int len = 0;
            do {
                len = lengths[*index];
                *index = (*index + 1) % count;
            } while (len <= 0);
            *remaining = len;
        }
        // The index already points at the entry to be loaded next, so the one in use lies one
        // place back, wrapping at the start.
        const int current = (*index + count - 1) % count;
        const bool drawn = current % 2 == 0;
        const int take = static_cast<int>(std::min<std::int64_t>(*remaining, steps - i));
        // Neighbouring runs can have the same kind when a zero entry was skipped or the count is
        // odd: {3, 0, 2, 1} draws steps 0-4 as a single run.
        if (!runs->empty() && runs->back().drawn == drawn)
            runs->back().last = i + take - 1;
        else
            runs->push_back({i, i + take - 1, drawn});
        *remaining -= take;
        i += take;
    }
}

ArcDashMode ClassifyArcDashes(const int* lengths, int count)
{
    std::int64_t dashes = 0;
    std::int64_t gaps = 0;
    for (int k = 0; k < count; ++k)
        (k % 2 == 0 ? dashes : gaps) += lengths[k];
    // Gaps are tested first, so a row made up of zeros counts as solid, in agreement with
    // WalkDashRuns.
    if (gaps == 0)
        return ArcDashMode::Solid;
    if (dashes == 0)
        return ArcDashMode::Nothing;
    return ArcDashMode::Dashed;
}

// Beziers

int BezierPieceCount(const POINT points[4])
{
    std::int64_t left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min<std::int64_t>(left, points[i].x);
        right = std::max<std::int64_t>(right, points[i].x);
        top = std::min<std::int64_t>(top, points[i].y);
        bottom = std::max<std::int64_t>(bottom, points[i].y);
    }
    // A result of 0 marks a curve beyond the coordinate limit; FlattenBezierPoints then yields no
    // points and PtOnBezier reports no hit.
    for (std::int64_t v : {left, right, top, bottom})
        if (v <= -0x7FFFFFFF || v >= 0x7FFFFFFF)
            return 0;
    const std::int64_t n = ((right - left) + (bottom - top)) / 10;
    return static_cast<int>(std::clamp<std::int64_t>(n, 16, 128));
}

// The output leaves out the start, so a caller has to draw or test its first segment from
// points[0], as HitFlattenedBezier does.
void FlattenBezierPoints(const POINT points[4], int pieces, std::vector<POINT>* out)
{
    out->clear();
    if (pieces <= 0)
        return;
    // 16 pieces give a stride of 9, so j runs 9, 18, ... 126: up to 14 table points plus the end.
    // The limit of 128 pieces gives a stride of 2.
    const int stride = 128 / pieces + 1;
    POINT previous = points[0];
    for (int j = stride; j < 128; j += stride) {
        const auto& w = BezierWeights[std::size_t(j - 1)];
        // 64-bit sums: device coordinates beyond 32767 occur at high zoom.
        std::int64_t x = 0, y = 0;
        for (int i = 0; i < 4; ++i) {
            x += std::int64_t(w[std::size_t(i)]) * points[i].x;
            y += std::int64_t(w[std::size_t(i)]) * points[i].y;
        }
        const POINT p{static_cast<LONG>(x >> 16), static_cast<LONG>(y >> 16)};
        if (p != previous) {
            out->push_back(p);
            previous = p;
        }
    }
    // The weights of a row add up to less than 65536, so table points can fall a pixel short; the
    // end is therefore taken straight from the input.
    out->push_back(points[3]);
}

bool IsStraightBezier(const POINT points[4], POINT* from, POINT* to)
{
    const bool controlsOnEnds = points[0] == points[1] && points[2] == points[3];
    const bool controlsSwapped = points[0] == points[2] && points[1] == points[3];
    // The outputs are written only on success, so callers may pass uninitialised points but must
    // check the result before using them.
    if (!controlsOnEnds && !controlsSwapped)
        return false;
    *from = points[0];
    *to = points[3];
    return true;
}

// CDrawPrim: state and pure operations

CDrawPrim::CDrawPrim() = default;
CDrawPrim::~CDrawPrim() = default;

void CDrawPrim::SetDashTable(const BYTE* table)
{
    // The pointer is kept, not copied, so the table must outlive its use here; null selects the
    // default table. The dash state restarts because the old index referred to a row of the
    // previous table.
    m_dashTable = table;
    m_dashIndex = 0;
    m_dashRemaining = 0;
    m_dashStyle = 0;
    m_dashPoint = {0, 0};
}

void CDrawPrim::GetDashRow(int style, BYTE out[kDashRowBytes]) const
{
    const BYTE* table = m_dashTable ? m_dashTable : kDefaultDashTable.data();
    // The mask keeps the row between 0 and 15 for whatever style comes in: 17 reads row 1. A
    // custom table needs the same row size and order.
    std::memcpy(out, table + (style & 0x0F) * kDashRowBytes, kDashRowBytes);
}

// A line that starts at m_dashPoint in the same style carries on with the stored index and
// remainder, so dashes flow around corners. A different start or style begins the pattern afresh.
void CDrawPrim::SyncDashState(POINT from, int style)
{
    bool restart = false;
    if (from != m_dashPoint) {
        m_dashPoint = from;
        restart = true;
    }
    if (style != m_dashStyle) {
        m_dashStyle = style;
        restart = true;
    }
    if (restart) {
        m_dashIndex = 0;
        m_dashRemaining = 0;
    }
}

bool CDrawPrim::HitFlattenedBezier(const POINT points[4], int pieces, POINT point, int width) const
{
    std::vector<POINT> flat;
    FlattenBezierPoints(points, pieces, &flat);
    // Clamping comes before the narrowing, as a width such as 40000 would turn negative in 16
    // bits.
    const auto w = static_cast<std::int16_t>(std::clamp(width, 0, 0x7FFF));
    POINT previous = points[0];
    for (const POINT& p : flat) {
        if (PtOnSegment(point, previous, p, w, kPenCentred))
            return true;
        previous = p;
    }
    return false;
}

bool CDrawPrim::PtOnBezier(POINT p0, POINT p1, POINT p2, POINT p3, POINT point, int width) const
{
    const POINT points[4] = {p0, p1, p2, p3};
    const LONG left = std::min({p0.x, p1.x, p2.x, p3.x});
    const LONG right = std::max({p0.x, p1.x, p2.x, p3.x});
    const LONG top = std::min({p0.y, p1.y, p2.y, p3.y});
    const LONG bottom = std::max({p0.y, p1.y, p2.y, p3.y});
    // The subtraction is widened to 64 bits because the extremes of two LONG values can be further
    // apart than a LONG can hold.
    if (std::int64_t(right) - left <= 1 && std::int64_t(bottom) - top <= 1)
        return false;
    POINT from, to;
    if (IsStraightBezier(points, &from, &to))
        return PtOnSegment(point, from, to, static_cast<std::int16_t>(std::clamp(width, 0, 0x7FFF)),
                           kPenCentred);
    const int pieces = BezierPieceCount(points);
    if (pieces == 0)
        return false;
    return HitFlattenedBezier(points, pieces, point, width);
}

void CDrawPrim::AdjustLineForEndMarks(const CMapper& mapper, const LongPoint& from, const LongPoint& to,
                                      int startKind, int endKind, std::uint16_t flags, int widthCode,
                                      LongPoint* outFrom, LongPoint* outTo)
{
    *outFrom = from;
    *outTo = to;
    // An end without its flag gets an amount of 0. Both amounts are worked out before
    // ShortenSegment receives the full line, so shortening one end does not affect how the other
    // is measured.
    const Fixed startAmount = (flags & kMarkAtStart) ? EndMarkShortening(mapper, startKind, widthCode) : 0;
    const Fixed endAmount = (flags & kMarkAtEnd) ? EndMarkShortening(mapper, endKind, widthCode) : 0;
    ShortenSegment(outFrom, outTo, startAmount, endAmount);
}
