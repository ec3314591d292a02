#pragma once

// The curve tools: Bezier anchors with symmetric handles, the vertices of a smooth cubic
// curve, and freehand strokes recorded point by point while the button is held.

#include "tools/Sketcher.h"

#include <vector>

// Hides the cursor label and the selection handles while Shift edits a curve point by point.
class CShiftMode {
public:
    void Enter(CZandrelView& view);
    void Leave(CZandrelView& view);

private:
    bool m_on = false;
};

class CBezierSketcher : public CSketcher {
public:
    static constexpr int kPoints = 301;

    CBezierSketcher() : m_points(kPoints) {}

    void OnBegin(CDC& dc, const LongPoint& start) override;
    void OnCancel(CDC& dc, const LongPoint& at) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    void OnStep(const LongPoint& p) override;
    void OnUpdate(const LongPoint& p) override;

private:
    // Anchor k at 2k, its outgoing control at 2k + 1; count is the index last written.
    int m_count = 0;
    std::vector<LongPoint> m_points;
    bool m_buttonDown = false;
    bool m_takeBack = false;
    CShiftMode m_shift;
};

class CCubicSketcher : public CSketcher {
public:
    static constexpr int kPoints = 300;

    CCubicSketcher() : m_points(kPoints) {}

    void OnBegin(CDC& dc, const LongPoint& start) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    void OnStep(const LongPoint& p) override;
    void OnUpdate(const LongPoint& p) override;

private:
    // Points 0 to count - 1 are fixed, the point at count follows the pointer.
    int m_count = 0;
    std::vector<LongPoint> m_points;
    bool m_takeBack = false;
};

// A long stroke is drawn incrementally: each step or update inverts only the segment that
// changes; the whole stroke is taken down and drawn again only when the view scrolls (and when
// the gesture ends).
class CFreehandSketcher : public CSketcher {
public:
    static constexpr int kMaxPoints = 32000;

    explicit CFreehandSketcher(bool closed) : m_points(kMaxPoints + 1), m_closed(closed) {}

    void OnBegin(CDC& dc, const LongPoint& start) override;
    void OnCancel(CDC& dc, const LongPoint& at) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    void EraseFeedback(CDC& dc) override;
    void OnStep(const LongPoint& p) override;
    void OnUpdate(const LongPoint& p) override;

    // Segments drawn by exclusive or so far, and whole strokes drawn.
    long GetSegmentsDrawn() const { return m_segmentsDrawn; }
    long GetStrokesDrawn() const { return m_strokesDrawn; }

private:
    void DrawStroke(CDC& dc);
    void DrawLastSegment(CDC& dc);

    // Points 0 to count; the point at count is the last.
    int m_count = 0;
    std::vector<LongPoint> m_points;
    bool m_closed;
    bool m_removed = false;
    LongPoint m_removedPoint;
    CShiftMode m_shift;
    // The step the loop classified last and whether the whole stroke was taken down for it.
    int m_pending = -1;
    bool m_whole = false;
    long m_segmentsDrawn = 0;
    long m_strokesDrawn = 0;
};
