/*
 * Records drawing as figures of whole-pixel points and hands a finished set over as one polygon
 * region. State gates the calls: recording works only while the path is Open, EndPath turns it
 * Closed, and PathToRegion accepts only Closed and leaves None behind. Pieces start at m_current
 * and leave it on their last point, while m_figureOpen tells whether the next piece extends the
 * last figure or begins another.
 */
#include "platform/drawing/GdiPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Rounds half away from zero into the region coordinate range.
LONG RoundCoord(double v)
{
    // Clamping comes before rounding because lround has no defined result for a value outside the
    // range of long.
    const double lim = kRgnCoordLimit;
    return LONG(std::lround(std::clamp(v, -lim, lim)));
}

// Pieces per curve at most, so that a curve with far-off control points cannot take all memory.
constexpr int kMaxPieces = 1 << 16;

} // namespace

void CGdiPath::BeginPath(POINT currentPosition)
{
    m_figures.clear();
    m_current = currentPosition;
    m_figureOpen = false;
    m_state = State::Open;
}

bool CGdiPath::EndPath()
{
    if (m_state != State::Open)
        return false;
    m_state = State::Closed;
    m_figureOpen = false;
    return true;
}

void CGdiPath::AbortPath()
{
    m_figures.clear();
    m_figureOpen = false;
    m_state = State::None;
}

CPathFigure& CGdiPath::FigureForDrawing()
{
    // A figure is made only when a piece is drawn, with the current position as its first point,
    // so several moves in a row leave no empty figures.
    if (!m_figureOpen) {
        m_figures.push_back(CPathFigure{{m_current}, false});
        m_figureOpen = true;
    }
    return m_figures.back();
}

void CGdiPath::AddPoint(POINT pt)
{
    // The figure is fetched before m_current changes, since a new figure takes its first point
    // from the old position.
    FigureForDrawing().points.push_back(pt);
    m_current = pt;
}

bool CGdiPath::MoveTo(POINT pt)
{
    if (m_state != State::Open)
        return false;
    m_figureOpen = false;
    m_current = pt;
    return true;
}

bool CGdiPath::LineTo(POINT pt)
{
    if (m_state != State::Open)
        return false;
    AddPoint(pt);
    return true;
}

bool CGdiPath::PolylineTo(const POINT* points, int count)
{
    if (m_state != State::Open || !points || count < 0)
        return false;
    for (int i = 0; i < count; ++i)
        AddPoint(points[i]);
    return true;
}

void CGdiPath::AddBezier(POINT p0, POINT p1, POINT p2, POINT p3)
{
    CPathFigure& fig = FigureForDrawing();
    const double ddx =
        std::max(std::abs(double(p0.x) - 2.0 * p1.x + p2.x), std::abs(double(p1.x) - 2.0 * p2.x + p3.x));
    const double ddy =
        std::max(std::abs(double(p0.y) - 2.0 * p1.y + p2.y), std::abs(double(p1.y) - 2.0 * p2.y + p3.y));
    const double m = std::hypot(ddx, ddy);
    // For (0,0), (0,100), (100,100), (100,0) both differences are 100, m is 141.4 and n is 21.
    // Evenly spaced points on a line give m = 0, which the clamp turns into a single piece.
    const int n = std::clamp(int(std::ceil(std::sqrt(0.75 * m / kFlatness))), 1, kMaxPieces);
    for (int i = 1; i < n; ++i) {
        const double t = double(i) / n, u = 1.0 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        const POINT q{RoundCoord(a * p0.x + b * p1.x + c * p2.x + d * p3.x),
                      RoundCoord(a * p0.y + b * p1.y + c * p2.y + d * p3.y)};
        if (!(q == fig.points.back()))
            fig.points.push_back(q);
    }
    // The end point is stored exactly, even when it repeats the last one, so a curve adds at least
    // one point.
    fig.points.push_back(p3);
    m_current = p3;
}

bool CGdiPath::PolyBezierTo(const POINT* points, int count)
{
    if (m_state != State::Open || !points || count < 0 || count % 3 != 0)
        return false;
    for (int i = 0; i < count; i += 3)
        AddBezier(m_current, points[i], points[i + 1], points[i + 2]);
    return true;
}

bool CGdiPath::PolyBezier(const POINT* points, int count)
{
    if (m_state != State::Open || !points || count < 1 || count % 3 != 1)
        return false;
    MoveTo(points[0]);
    if (count == 1) // a lone point still begins a figure, as a move does
        return true;
    return PolyBezierTo(points + 1, count - 1);
}

bool CGdiPath::ArcTo(const RECT& box, POINT radial1, POINT radial2, int arcDirection, POINT* end)
{
    if (m_state != State::Open || (arcDirection != AD_COUNTERCLOCKWISE && arcDirection != AD_CLOCKWISE))
        return false;
    const double l = std::min(box.left, box.right), r = std::max(box.left, box.right);
    const double t = std::min(box.top, box.bottom), b = std::max(box.top, box.bottom);
    if (l == r || t == b)
        return false;
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    // Angles in the usual sense with y up, so that counter-clockwise on the screen is increasing.
    auto angleOf = [&](POINT p) { return std::atan2(-(p.y - cy) / ry, (p.x - cx) / rx); };
    auto pointAt = [&](double a) {
        return POINT{RoundCoord(cx + rx * std::cos(a)), RoundCoord(cy - ry * std::sin(a))};
    };
    // Dividing by rx and ry turns the ellipse into a unit circle, so these are the angles pointAt
    // expects, and the radial points need not lie on the ellipse.
    const double a1 = angleOf(radial1), a2 = angleOf(radial2);
    constexpr double kTwoPi = 2 * std::numbers::pi;
    double sweep = arcDirection == AD_COUNTERCLOCKWISE ? a2 - a1 : a1 - a2;
    // The sweep ends up above 0 and at most a full turn: from 0 to -pi/2 counter-clockwise becomes
    // 3pi/2, and equal angles become 2pi.
    while (sweep <= 0)
        sweep += kTwoPi;
    while (sweep > kTwoPi)
        sweep -= kTwoPi;
    const double radius = std::max(rx, ry);
    // A chord over angle s strays radius * (1 - cos(s / 2)) from a circle, solved here for s. At
    // radius 100 the step is about 0.141, so a full circle takes 45 chords.
    const double maxStep = radius > kFlatness ? 2 * std::acos(1 - kFlatness / radius) : std::numbers::pi / 2;
    const int n = std::clamp(int(std::ceil(sweep / maxStep)), 1, kMaxPieces);
    const double step = (arcDirection == AD_COUNTERCLOCKWISE ? sweep : -sweep) / n;

    const POINT start = pointAt(a1);
    CPathFigure& fig = FigureForDrawing();
    if (!(fig.points.back() == start))
        fig.points.push_back(start);
    for (int i = 1; i <= n; ++i) {
        const POINT q = pointAt(a1 + step * i);
        if (!(q == fig.points.back()) || i == n)
            fig.points.push_back(q);
        m_current = q;
    }
    if (end)
        *end = m_current;
    return true;
}

bool CGdiPath::CloseFigure()
{
    if (m_state != State::Open)
        return false;
    if (m_figureOpen)
        m_figures.back().closed = true;
    m_figureOpen = false;
    return true;
}

bool CGdiPath::PathToRegion(CRgn& region, int fillMode, const RECT* limit)
{
    if (m_state != State::Closed || (fillMode != ALTERNATE && fillMode != WINDING))
        return false;
    std::vector<POINT> points;
    std::vector<int> counts;
    for (const CPathFigure& fig : m_figures) {
        if (fig.points.size() < 2)
            continue;
        points.insert(points.end(), fig.points.begin(), fig.points.end());
        counts.push_back(int(fig.points.size()));
    }
    bool made = true;
    // A path without figures is a success and gives an empty region.
    if (counts.empty())
        region.SetRectRgn(0, 0, 0, 0);
    else
        made = region.CreatePolyPolygonRgn(points.data(), counts.data(), int(counts.size()), fillMode, limit);
    AbortPath();
    return made;
}
