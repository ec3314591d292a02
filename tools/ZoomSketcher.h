#pragma once

// The zoom tool's gesture (a click, or a rectangle dragged over what is to fill the window)
// and the Zoom In rectangle that follows the pointer until a click.

#include "tools/Sketcher.h"

class CZoomSketcher : public CSketcher {
public:
    void OnBegin(CDC& dc, const LongPoint& start) override;
    void DrawFeedback(CDC& dc) override;
    void OnUpdate(const LongPoint& p) override;
    // Worked out again for the drawing area as it now is.
    void OnViewMoved() override { OnUpdate(m_current); }

    // The factor and steps that make the dragged rectangle fill a window of the client size.
    // zoom: the current pixels per point; maxShift: the drawing's largest shift.
    void Compute(const RECT& dragged, SIZE client, double zoom, int shift, int maxShift, int resolution);

    bool IsRectangle() const { return m_rectangle; }
    double GetFactor() const { return m_factor; }
    int GetSteps() const { return m_steps; }
    // In drawing pixels.
    const RECT& GetTarget() const { return m_target; }
    const LongPoint& GetAnchor() const { return m_anchor; }
    // The dragged rectangle's middle in the document, unrounded.
    LongPoint GetDraggedMiddle() const;

private:
    LongPoint m_anchor;
    LongPoint m_current;
    bool m_rectangle = false;
    int m_steps = 0;
    double m_factor = 1.0;
    RECT m_dragged{};
    RECT m_target{};
};

// A rectangle of half the drawing area (shift 1) or a quarter (shift 2) centred on the
// pointer and kept inside the visible drawing.
class CZoomInSketcher : public CSketcher {
public:
    explicit CZoomInSketcher(int shift) : m_shift(shift + 1) {}
    void OnBegin(CDC& dc, const LongPoint& start) override;
    void DrawFeedback(CDC& dc) override;
    void OnUpdate(const LongPoint& p) override;
    // Kept inside the view as it now is.
    void OnViewMoved() override { OnUpdate(m_centre); }

    // In drawing pixels.
    const RECT& GetRect() const { return m_rect; }

private:
    RECT m_rect{};
    LongPoint m_centre{};
    SIZE m_half{};
    int m_shift;
};

// Zoom In 2X (steps 1) and 4X (steps 2): the rectangle follows the pointer from where it is;
// a click zooms so that it fills the window. False when cancelled.
bool ZoomInWithRectangle(CZandrelView& view, double factor, int steps);
// The zoom tool's click (Alt zooms out, Ctrl returns to the arrow tool).
bool ZoomToolClick(CZandrelView& view, POINT drawing, bool alt, bool ctrl);
