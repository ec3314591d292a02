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

class CRegPolySketcher : public CSketcher {
public:
    // mode 0: P0 mid-side, P1 across; 1: P0 centre, P1 mid-side; 2: P0 a vertex, P1 across;
    // 3: P0 centre, P1 a vertex.
    CRegPolySketcher(int mode, int sides) : m_mode(mode), m_sides(sides) {}

    void OnBegin(CDC& dc, const LongPoint& start) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    void DrawFeedback(CDC& dc) override;
    void OnUpdate(const LongPoint& p) override;

    // The vertices, clockwise on the screen; empty when one would leave the coordinate range.
    static std::vector<LongPoint> Vertices(int mode, int sides, const LongPoint& p0, const LongPoint& p1);

private:
    int m_mode;
    int m_sides;
    LongPoint m_p0;
    LongPoint m_p1;
};

class CStarSketcher : public CSketcher {
public:
    // mode 0: P0 and P1 at opposite ends; 1: P0 the centre. thickness: inner points in percent
    // of the apothem of the outer points' polygon.
    CStarSketcher(int mode, int points, int thickness)
        : m_mode(mode), m_points(points), m_thickness(thickness)
    {
    }

    void OnBegin(CDC& dc, const LongPoint& start) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    void DrawFeedback(CDC& dc) override;
    void OnUpdate(const LongPoint& p) override;

    // Outer and inner points alternating clockwise; empty when one would leave the coordinate
    // range.
    static std::vector<LongPoint> Vertices(int mode, int points, int thickness, const LongPoint& p0,
                                           const LongPoint& p1);

private:
    int m_mode;
    int m_points;
    int m_thickness;
    LongPoint m_p0;
    LongPoint m_p1;
};

// The figure as a closed polygon with the current pen and fill, alone in a new group.
bool CreateGroupedPolygon(CZandrelView& view, const std::vector<LongPoint>& vertices);
