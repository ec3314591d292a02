#pragma once

// The tools that draw one straight line, and those that only track a reference with the same
// gesture: a free line, a line held to an angle step, lines that start on a picked object,
// the tangent of two circles, an infinite reference line, a reference point and the
// distribution of the selection along a line.

#include "tools/Sketcher.h"

#include <list>
#include <memory>

class CEdge;

class CLineSketcher : public CSketcher {
public:
    void OnBegin(CDC& dc, const LongPoint& start) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    void OnUpdate(const LongPoint& p) override;

    const LongPoint& GetStart() const { return m_start; }
    const LongPoint& GetEnd() const { return m_end; }

protected:
    // The length to the grid step while Alt is held, then the length and angle reports.
    void SnapLengthAndReport(bool snapLength);
    bool CreateLine(int angleStep);

    LongPoint m_start;
    LongPoint m_end;
};

// A line whose angle is a multiple of the step (Shift draws freely).
class CConstrLineSketcher : public CLineSketcher {
public:
    explicit CConstrLineSketcher(int angleStep) : m_step(angleStep) {}
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    void OnUpdate(const LongPoint& p) override;

    // Puts end on the step's ray nearest its direction from start.
    static void Constrain(LongPoint& end, const LongPoint& start, int step);

private:
    int m_step;
};

// A line from a picked object to the pointer: from a fixed point (an edge's midpoint or end,
// a shape's centre), perpendicular to a line or radial to an arc, tangent from a circle, or
// a copy of an edge moved through the pointer.
class CSpecialLineSketcher : public CLineSketcher {
public:
    enum Kind { FromPoint = 0, Perpendicular = 3, Tangent = 5, Parallel = 6 };

    explicit CSpecialLineSketcher(const LongPoint& fixed) : m_kind(FromPoint), m_fixed(fixed) {}
    CSpecialLineSketcher(const LongPoint& centre, Fixed radius) : m_kind(Tangent), m_fixed(centre), m_radius(radius) {}
    // The edge stays the caller's.
    CSpecialLineSketcher(const CEdge& edge, Kind kind) : m_kind(kind), m_edge(&edge) {}

    void OnBegin(CDC& dc, const LongPoint& start) override;
    void OnCancel(CDC& dc, const LongPoint& at) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void OnUpdate(const LongPoint& p) override;

private:
    Kind m_kind;
    LongPoint m_fixed;
    Fixed m_radius = 0;
    const CEdge* m_edge = nullptr;
};

// A line tangent to two circles or circular arcs: the first picked before the loop, the
// second by the press that finishes; the sides of the two clicks choose the tangent.
class CTangentLineSketcher : public CSketcher {
public:
    explicit CTangentLineSketcher(CQVShape& first) : m_first(&first) {}
    void OnBegin(CDC& dc, const LongPoint& start) override;
    void OnCancel(CDC& dc, const LongPoint& at) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;

    // Whether the shape is a circle or circular arc: what the tangent tools pick.
    static bool IsCircle(const CQVShape& shape);
    // The tangent's two points; false when none exists as asked.
    static bool Tangent(const CQVShape& first, const LongPoint& click1, const CQVShape& second,
                        const LongPoint& click2, LongPoint* p1, LongPoint* p2);

private:
    CQVShape* m_first;
    CQVShape* m_second = nullptr;
    LongPoint m_click;
};

// An infinite line through two points the caller reads after a finished gesture.
class CRefLineSketcher : public CLineSketcher {
public:
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    void DrawFeedback(CDC& dc) override;
};

// A point picked with a target marker; the caller reads it after a finished gesture.
class CRefPointSketcher : public CSketcher {
public:
    void OnBegin(CDC& dc, const LongPoint& start) override;
    void OnCancel(CDC& dc, const LongPoint& at) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    void OnUpdate(const LongPoint& p) override { m_point = p; }

    const LongPoint& GetPoint() const { return m_point; }

private:
    LongPoint m_point;
};

// Spreads the selected shapes evenly along the drawn line: the first on its start, the last
// on its end. Dimension texts and linked dimensions stay where they are.
class CDistributeSketcher : public CLineSketcher {
public:
    CDistributeSketcher(const std::list<CQVShape*>& shapes, bool byDatum, CZandrelView& view);
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    void DrawFeedback(CDC& dc) override;

    // The offset that takes the k-th moving shape to its place on the line.
    LongPoint OffsetOf(std::size_t k) const;

private:
    std::vector<CQVShape*> m_moving;
    bool m_byDatum;
    int m_intervals = 0;
};
