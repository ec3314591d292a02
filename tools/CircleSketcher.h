#pragma once

// The circle and arc tools: circles by diameter, radius or three points, arcs by centre and
// radius, elliptical or through three points, and concentric copies of a clicked circle or
// circular arc.

#include "geometry/LongRect.h"
#include "tools/Sketcher.h"

class CQVArcShape;
class CQVCircle;

class CCircleSketcher : public CSketcher {
public:
    // mode 0 diameter, 1 radius, 2 three points.
    explicit CCircleSketcher(int mode) : m_mode(mode) {}

    void OnBegin(CDC& dc, const LongPoint& start) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    LongPoint AdjustPoint(LongPoint p) override;
    void OnStep(const LongPoint& p) override;
    void OnUpdate(const LongPoint& p) override;

private:
    int m_mode;
    int m_step = 0;
    LongPoint m_p[3];
};

class COffsetCircleSketcher : public CSketcher {
public:
    // The circle stays the caller's; a three-point circle must give a circle.
    explicit COffsetCircleSketcher(const CQVCircle& circle) : m_circle(circle) {}

    void OnBegin(CDC& dc, const LongPoint& start) override;
    void OnCancel(CDC& dc, const LongPoint& at) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    void OnUpdate(const LongPoint& p) override;

    // The centre of a circle of any kind; false for three points that give none.
    static bool CentreOf(const CQVCircle& circle, LongPoint* centre);

private:
    const CQVCircle& m_circle;
    LongPoint m_centre;
    LongPoint m_tracked;
};

class CArcSketcher : public CSketcher {
public:
    // mode 0 centre and radius, 1 elliptical, 2 three points (also the kind of the arc).
    explicit CArcSketcher(int mode) : m_mode(mode) {}

    void OnBegin(CDC& dc, const LongPoint& start) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    LongPoint AdjustPoint(LongPoint p) override;
    void OnStep(const LongPoint& p) override;
    void OnUpdate(const LongPoint& p) override;

    int GetDirection() const { return m_direction; }

private:
    Fixed Radius();
    LongRect Bounds();

    int m_mode;
    int m_step = 0;
    LongPoint m_p[4]; // P0 to P2 and the ellipse corner P3
    int m_direction = 1;
    bool m_snapLength = true;
};

class COffsetArcSketcher : public CSketcher {
public:
    // The arc stays the caller's: a radial or three-point arc whose points give a circle.
    explicit COffsetArcSketcher(const CQVArcShape& arc) : m_arc(arc) {}

    void OnBegin(CDC& dc, const LongPoint& start) override;
    void OnCancel(CDC& dc, const LongPoint& at) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    void OnUpdate(const LongPoint& p) override;

    static bool CentreOf(const CQVArcShape& arc, LongPoint* centre);

private:
    const CQVArcShape& m_arc;
    LongPoint m_centre;
    LongPoint m_last;
    LongPoint m_h[4];
};

// The offset tools' pick: events shared by both.
int OffsetToolClass(const TrackEvent& message);
