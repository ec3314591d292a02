#pragma once

// The path a device context records between BeginPath and EndPath.
//
// Points are recorded in the coordinates the caller gives (the device context passes device
// points). Curves are flattened when they are recorded, so a path is a list of figures made of
// straight pieces: the device context strokes or fills those polylines, and PathToRegion fills
// them as polygons.
//
// Flattening: a Bezier is cut into n equal parameter steps with n chosen so that the chords stay
// within kFlatness pixels of the curve (n = ceil(sqrt(0.75 * M / kFlatness)), M the larger second
// difference of the control points); an arc is cut into equal angle steps whose chords stay
// within kFlatness of the ellipse. The points are then rounded to whole pixels.

#include "platform/WinTypes.h"
#include "platform/drawing/Rgn.h"

#include <vector>

// Arc directions as seen on the screen (y grows downwards).
constexpr int AD_COUNTERCLOCKWISE = 1;
constexpr int AD_CLOCKWISE = 2;

struct CPathFigure {
    std::vector<POINT> points;
    bool closed = false;
};

class CGdiPath {
public:
    static constexpr double kFlatness = 0.25;

    // Opens a bracket and discards any earlier path; drawing starts at the current position.
    void BeginPath(POINT currentPosition);
    // Closes the bracket; false when none is open.
    bool EndPath();
    // Discards the path and any open bracket.
    void AbortPath();

    bool IsOpen() const { return m_state == State::Open; }
    // A finished path is waiting to be stroked, filled or converted.
    bool IsClosed() const { return m_state == State::Closed; }

    // Recording calls answer false, and record nothing, when no bracket is open.
    // MoveTo ends the current figure; the next piece starts a new one there.
    bool MoveTo(POINT pt);
    bool LineTo(POINT pt);
    bool PolylineTo(const POINT* points, int count);
    // Three points per curve, continuing from the current position.
    bool PolyBezierTo(const POINT* points, int count);
    // 3n + 1 points: starts a new figure at the first point. The current position ends on the last
    // point.
    bool PolyBezier(const POINT* points, int count);
    // The arc of the ellipse inscribed in `box` from where the ray from its centre through
    // `radial1` meets it to where the ray through `radial2` does, in the given direction; equal
    // rays give the whole ellipse. A line joins the current position to the arc's start. The
    // current position ends on the arc's end, which is stored in `end` when given. Fails for an
    // empty box or an unknown direction.
    bool ArcTo(const RECT& box, POINT radial1, POINT radial2, int arcDirection, POINT* end = nullptr);
    bool CloseFigure();

    POINT GetCurrentPosition() const { return m_current; }
    const std::vector<CPathFigure>& GetFigures() const { return m_figures; }

    // Fills every figure of a finished path as a closed polygon into `region` and consumes the
    // path. False, with nothing changed, when there is no finished path; false, with the path
    // consumed and the region object unchanged, when the region would be too large. `limit` as
    // for CRgn::CreatePolyPolygonRgn.
    bool PathToRegion(CRgn& region, int fillMode, const RECT* limit = nullptr);
    // Forgets a finished path (after it was stroked or filled).
    void Discard() { AbortPath(); }

private:
    enum class State { None, Open, Closed };

    CPathFigure& FigureForDrawing();
    void AddPoint(POINT pt);
    void AddBezier(POINT p0, POINT p1, POINT p2, POINT p3);

    std::vector<CPathFigure> m_figures;
    POINT m_current{0, 0};
    bool m_figureOpen = false; // the last figure takes further pieces
    State m_state = State::None;
};
