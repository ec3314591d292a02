#pragma once

// Straight-edged figures: polygons and polylines vertex by vertex, regular polygons of a set
// number of sides and stars of a set number of points, each dragged in one gesture.

#include "tools/Sketcher.h"

#include <vector>

class CPolySketcher : public CSketcher {
public:
    static constexpr int kMaxPoints = 300;

    explicit CPolySketcher(bool closed) : m_points(kMaxPoints + 1), m_closed(closed) {}

    void OnBegin(CDC& dc, const LongPoint& start) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    void OnStep(const LongPoint& p) override;
    void OnUpdate(const LongPoint& p) override;

protected:
    // Two points closer than the current pen's half width (at least 3 pixels).
    bool Near(const LongPoint& a, const LongPoint& b);
    // A release: ignored while a click starts the figure, a cancel on the start point, else a step.
    int ClassifyRelease();

    // Points 0 to count - 1 are fixed, the point at count follows the pointer.
    int m_count = 0;
    std::vector<LongPoint> m_points;
    bool m_closed;
    bool m_takeBack = false;
};

// A closed figure dragged in one gesture from P0 to P1, drawn while it is dragged and made on
// the release.
class CDraggedFigureSketcher : public CSketcher {
public:
    void OnBegin(CDC& dc, const LongPoint& start) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    void DrawFeedback(CDC& dc) override;
    void OnUpdate(const LongPoint& p) override;

protected:
    // fromCentre: P0 is the centre, so the panel shows a radius rather than a distance.
    explicit CDraggedFigureSketcher(bool fromCentre) : m_fromCentre(fromCentre) {}
    // The vertices for P0 and P1; empty when the figure cannot be made.
    virtual std::vector<LongPoint> Figure(const LongPoint& p0, const LongPoint& p1) const = 0;

private:
    bool m_fromCentre;
    LongPoint m_p0;
    LongPoint m_p1;
};

class CRegPolySketcher : public CDraggedFigureSketcher {
public:
    // mode 0: P0 mid-side, P1 across; 1: P0 centre, P1 mid-side; 2: P0 a vertex, P1 across;
    // 3: P0 centre, P1 a vertex.
    CRegPolySketcher(int mode, int sides)
        : CDraggedFigureSketcher(mode == 1 || mode == 3), m_mode(mode), m_sides(sides)
    {
    }

    // The vertices, clockwise on the screen; empty when one would leave the coordinate range.
    static std::vector<LongPoint> Vertices(int mode, int sides, const LongPoint& p0, const LongPoint& p1);

protected:
    std::vector<LongPoint> Figure(const LongPoint& p0, const LongPoint& p1) const override
    {
        return Vertices(m_mode, m_sides, p0, p1);
    }

private:
    int m_mode;
    int m_sides;
};

class CStarSketcher : public CDraggedFigureSketcher {
public:
    // mode 0: P0 and P1 at opposite ends; 1: P0 the centre. thickness: inner points in percent
    // of the apothem of the outer points' polygon.
    CStarSketcher(int mode, int points, int thickness)
        : CDraggedFigureSketcher(mode == 1), m_mode(mode), m_points(points), m_thickness(thickness)
    {
    }

    // Outer and inner points alternating clockwise; empty when one would leave the coordinate
    // range.
    static std::vector<LongPoint> Vertices(int mode, int points, int thickness, const LongPoint& p0,
                                           const LongPoint& p1);

protected:
    std::vector<LongPoint> Figure(const LongPoint& p0, const LongPoint& p1) const override
    {
        return Vertices(m_mode, m_points, m_thickness, p0, p1);
    }

private:
    int m_mode;
    int m_points;
    int m_thickness;
};

// The figure as a closed polygon with the current pen and fill, alone in a new group.
bool CreateGroupedPolygon(CZandrelView& view, const std::vector<LongPoint>& vertices);
