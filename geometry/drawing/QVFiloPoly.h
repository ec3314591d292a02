#pragma once

// Collects the outline of a thick curved stroke while it is walked step by step: inner points
// on the first side, outer points on the second. At the end of the stroke, or of each dash, it
// draws what it holds as one filled band (or, for thin pens, a polyline along the first side)
// and is reset. Collinear points of a straight run are merged, and a side that grows past
// 4096 points is drawn and restarted so polygons stay bounded. Device pixels throughout.

#include "platform/WinTypes.h"

#include <vector>

class CDrawContext;

class CQVFiloPoly {
public:
    static constexpr int kFlushPoints = 4096;

    explicit CQVFiloPoly(int outlineOnly);
    virtual ~CQVFiloPoly();
    CQVFiloPoly(const CQVFiloPoly&) = delete;
    CQVFiloPoly& operator=(const CQVFiloPoly&) = delete;

    virtual void Draw(CDrawContext& dc);
    virtual void Reset();
    virtual void AddFirstSidePoint(POINT p, CDrawContext& dc);
    virtual void AddSecondSidePoint(POINT p, CDrawContext& dc);
    virtual void SetOffset(POINT offset);
    virtual void FlushIfFull(CDrawContext& dc);

    const std::vector<POINT>& FirstSide() const { return firstSide; }
    const std::vector<POINT>& SecondSide() const { return secondSide; }
    // The band's polygon: the second side reversed, then the first side, shifted by the offset.
    std::vector<POINT> BandPolygon() const;

protected:
    // Adds p to a side; false when the point only replaced the side's last point.
    bool AddPoint(std::vector<POINT>& side, POINT& last, POINT p);

    POINT lastFirst{0, 0};
    POINT lastSecond{0, 0};
    POINT offset{0, 0};
    int outlineOnly;
    std::vector<POINT> firstSide;
    std::vector<POINT> secondSide;
};
