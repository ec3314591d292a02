#pragma once

// The stroking engine behind the drawing context: thick and dashed segments, arcs and
// ellipses stroked step by step, cubic Beziers flattened from a weight table, end marks, and
// the Bezier hit test. Everything it strokes is in device pixels; it keeps the dash phase
// between consecutive segments so that one outline continues its pattern across corners.

#include "geometry/LongPoint.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <vector>

class CDrawContext;
class CMapper;
class CRgn;
struct PenModel;

constexpr int kDashRowBytes = 16;
constexpr int kDashStyles = 16;
constexpr int kMaxDashLengths = 14;
constexpr BYTE kDashEnd = 255;

// The dash table used without a document: 16 rows of 16 bytes (count, lengths in points,
// then 255).
extern const std::array<BYTE, kDashStyles * kDashRowBytes> kDefaultDashTable;

// Row j - 1 holds floor(65535 * B_i(j / 127)) for the cubic Bernstein polynomials, j = 1..127.
extern const std::array<std::array<std::uint16_t, 4>, 127> BezierWeights;

// One arc or ellipse stroke, in device pixels.
struct ArcSpan {
    POINT centre{0, 0};
    double radiusX = 0.0;
    double radiusY = 0.0;
    double rotationSin = 0.0; // sin(360 - rotation)
    double rotationCos = 0.0; // cos(360 - rotation)
    LongPoint startPoint;
    LongPoint endPoint;
    Fixed startAngle = 0;
    Fixed endAngle = 0;
    Fixed rotation = 0;
    BYTE closed = 0;
    std::int16_t penPixels = 0;
    std::int32_t border = 1;
    std::int32_t direction = 1; // 2 clockwise

    // The device point at an angle (degrees in the ellipse's own frame).
    void PointAtAngle(Fixed angle, POINT* out) const;
    void PointAtAngleRadii(Fixed angle, double rx, double ry, POINT* out) const;
    POINT OffsetToDevice(double dx, double dy) const;
};

// One run of the dash walk: steps first..last (inclusive) of the segment, drawn or skipped.
struct DashRun {
    int first;
    int last;
    bool drawn;
};

// The per-pixel walk of a dashed segment along its major axis: |major| + 1 steps, the first on
// the start point, the minor coordinate advancing by the slope in 16.16 starting half a pixel in.
class CDashWalk {
public:
    CDashWalk(POINT from, POINT to);
    int StepCount() const { return m_steps; }
    POINT StepPoint(int i) const;

private:
    POINT m_from;
    bool m_xMajor;
    int m_majorDir;
    std::int64_t m_slope; // minor advance per step, 16.16
    int m_steps;
};

// Walks the dash lengths (pixels) along `steps` steps from the given state, reporting runs of
// drawn and skipped steps. A length of 0 is skipped. A row whose lengths are all 0 yields one
// drawn run over every step (a solid line). Updates index and remaining.
void WalkDashRuns(int steps, const int* lengths, int count, std::int32_t* index, std::int32_t* remaining,
                  std::vector<DashRun>* runs);

// Whether a dashed arc is drawn solid, dashed or not at all, from its lengths in pixels.
enum class ArcDashMode { Solid, Dashed, Nothing };
ArcDashMode ClassifyArcDashes(const int* lengths, int count);

// The number of flattening pieces of a curve's bounding box: (width + height) / 10 within
// 16..128; 0 when a coordinate lies at or beyond +-0x7FFFFFFF.
int BezierPieceCount(const POINT points[4]);
// The points that follow the start point in the flattened curve: one per stride step that
// differs from the one before, then the end point.
void FlattenBezierPoints(const POINT points[4], int pieces, std::vector<POINT>* out);
bool IsStraightBezier(const POINT points[4], POINT* from, POINT* to);

// Thick segments as regions, shared by the drawing context and the primitive stroker. The band's
// corners: start corner 1 and 2, then the end corners in outline order (the one on the side of
// start corner 2 first), as document and device points, nudged so the band never collapses.
bool BandCorners(const CMapper& mapper, const LongPoint& a, const LongPoint& b, Fixed width, LongPoint doc[4],
                 POINT dev[4]);
// Round caps: two half circles about the ends joined by the band's sides.
bool MakeRoundSegmentRegion(CDrawContext& ctx, const LongPoint& a, const LongPoint& b, const LongPoint doc[4],
                            const POINT dev[4], CRgn* region);
// The band's polygon; one without area (a zero-length segment) paints its box, at least a pixel.
bool MakeQuadRegion(const POINT dev[4], CRgn* region);

class CDrawPrim {
public:
    CDrawPrim();
    virtual ~CDrawPrim();
    CDrawPrim(const CDrawPrim&) = delete;
    CDrawPrim& operator=(const CDrawPrim&) = delete;

    // The table must hold 16 rows of 16 bytes and outlive this object.
    void SetDashTable(const BYTE* table);
    void GetDashRow(int style, BYTE out[kDashRowBytes]) const;
    // Keeps the running pattern when the segment starts where the last one ended with the
    // same style; restarts it with the first dash otherwise.
    void SyncDashState(POINT from, int style);

    // Segments, in device points, with the context's pen.
    void StrokeSegment(CDrawContext& dc, POINT from, POINT to, bool forceDash);
    void DashSegment(CDrawContext& dc, POINT from, POINT to, const BYTE* lengths, int widthCode);

    // Arcs and ellipses: document centre, radii, points and rotation.
    void StrokeArc(CDrawContext& dc, const LongPoint& centre, Fixed radiusX, Fixed radiusY,
                   const LongPoint& start, const LongPoint& end, Fixed rotation, int flag, int direction,
                   bool adjustForBorder);
    void StrokeEllipse(CDrawContext& dc, const LongPoint& centre, Fixed radiusX, Fixed radiusY,
                       Fixed rotation, int flag);
    void StrokeArcSpan(CDrawContext& dc, ArcSpan& span, bool adjustForBorder);
    void OutlineArcSpan(CDrawContext& dc, ArcSpan& span);
    void FillRoundCap(CDrawContext& dc, const LongPoint& endPoint, POINT p, POINT q);

    // Cubic Beziers of four device points.
    void StrokeBezier(CDrawContext& dc, const POINT points[4]);
    void FlattenBezier(CDrawContext& dc, const POINT points[4], int pieces);
    bool PtOnBezier(POINT p0, POINT p1, POINT p2, POINT p3, POINT point, int width) const;
    bool HitFlattenedBezier(const POINT points[4], int pieces, POINT point, int width) const;

    // End marks on the line first-second (document points).
    void DrawEndMarks(CDrawContext& dc, const LongPoint& first, const LongPoint& second, int kind,
                      std::uint16_t flags, const PenModel& pen, bool tipAdjust, Fixed unused);
    static void AdjustLineForEndMarks(const CMapper& mapper, const LongPoint& from, const LongPoint& to,
                                      int startKind, int endKind, std::uint16_t flags, int widthCode,
                                      LongPoint* outFrom, LongPoint* outTo);

    // The running dash state, for callers that inspect it.
    std::int32_t DashIndex() const { return m_dashIndex; }
    std::int32_t DashRemaining() const { return m_dashRemaining; }
    POINT DashPoint() const { return m_dashPoint; }
    // Steps and cuts the dashed arcs have walked so far.
    std::uint64_t ArcDashSteps() const { return m_arcDashSteps; }

private:
    // A dashed arc with a radius of thousands of pixels, walked only where it crosses the clip.
    void StrokeWideDashedSpan(CDrawContext& dc, const ArcSpan& span, double start, double end, double step,
                              const int* lengths, int count, double h, bool collapse, bool thin);
    void DrawThinDashes(CDrawContext& dc, const CDashWalk& walk, const std::vector<DashRun>& runs);
    void DrawThickDashes(CDrawContext& dc, POINT from, POINT to, const CDashWalk& walk,
                         const std::vector<DashRun>& runs, int width, bool singleLength);
    void DrawArrowMark(CDrawContext& dc, POINT first, POINT second, bool atFirst, int rowIndex,
                       std::uint16_t flags, const PenModel& pen, bool tipAdjust, int pointPixels,
                       int penPixels);
    void DrawDotMark(CDrawContext& dc, POINT p, int rowIndex, const PenModel& pen, int pointPixels);
    void DrawSlashMark(CDrawContext& dc, POINT first, POINT second, POINT p, int rowIndex, int quarterTurns,
                       const PenModel& pen, int penPixels);

    std::int32_t m_dashIndex = 0; // next length to take
    std::int32_t m_dashRemaining =
        0; // pixels left in the current element (32 bits: long dashes at high zoom)
    std::int32_t m_dashStyle = 0;
    POINT m_dashPoint{0, 0}; // where the last dashed segment ended
    const BYTE* m_dashTable = nullptr;
    std::uint64_t m_arcDashSteps = 0;
};
