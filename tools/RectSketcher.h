#pragma once

// The tools that span a rectangle with one drag: rectangles from a corner or from the centre,
// rounded rectangles, ellipses, a dotted rubber band, and the text tool built on it.

#include "tools/Sketcher.h"

class CRectSketcher : public CSketcher {
public:
    // mode 1: corner to corner; 0: the press is the centre and the pointer a corner.
    explicit CRectSketcher(int mode) : m_mode(mode) {}

    void OnBegin(CDC& dc, const LongPoint& start) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    void DrawFeedback(CDC& dc) override;
    void OnUpdate(const LongPoint& p) override;

    // The two defining corners: anchor and current, or current and its mirror about the anchor.
    void GetCorners(LongPoint* a, LongPoint* b) const;

protected:
    // current = p, squared while Shift is held.
    void Follow(const LongPoint& p);
    // The normalised rectangle of the two corners and its handles 0-3 on the shape.
    void SetCornerHandles(CQVShape& shape) const;
    bool Moved() const { return !(m_current == m_anchor); }

    int m_mode;
    LongPoint m_anchor;
    LongPoint m_current;
};

class CRndRectSketcher : public CRectSketcher {
public:
    explicit CRndRectSketcher(int cornerKind) : CRectSketcher(1), m_cornerKind(cornerKind) {}

    bool OnFinish(CDC& dc, const LongPoint& at) override;
    void DrawFeedback(CDC& dc) override;
    void OnUpdate(const LongPoint& p) override;

    LongPoint GetRadii() const { return {m_rx, m_ry}; }

private:
    int m_cornerKind;
    Fixed m_rx = 0;
    Fixed m_ry = 0;
};

class CEllipticSketcher : public CRectSketcher {
public:
    // kind 1 from the corner, 0 from the centre.
    explicit CEllipticSketcher(int kind) : CRectSketcher(kind == 1 ? 1 : 0), m_kind(kind) {}

    bool OnFinish(CDC& dc, const LongPoint& at) override;
    void DrawFeedback(CDC& dc) override;

private:
    int m_kind;
};

// A dotted frame that creates nothing; the caller reads the corners after the gesture.
class CRubberBandSketcher : public CRectSketcher {
public:
    CRubberBandSketcher() : CRectSketcher(1) {}

    bool OnFinish(CDC& dc, const LongPoint& at) override;
    void DrawFeedback(CDC& dc) override;

private:
    RECT m_drawn{};
};

// A click makes a text that sizes itself to what is typed; a drag at least one line high and
// five units wide makes a text box of the dragged width. Either opens the editor at once.
class CTextSketcher : public CRubberBandSketcher {
public:
    bool OnFinish(CDC& dc, const LongPoint& at) override;
};
