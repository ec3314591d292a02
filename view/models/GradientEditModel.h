#pragma once

// The gradient editor's logic, apart from its windows.
//
// CGradientEditModel keeps the copies the dialog works between: the target (the drawing's own
// gradient), a saved copy to restore it from, and a working copy. While Preview is off the
// edits go to the working copy; while it is on they go to the target, so the drawing shows
// them at once. Cancel always leaves the target as it was.
//
// CGradientStopBar is the stop bar's mouse: a marker per stop under a strip of the gradient;
// a click in a wide enough gap adds a stop of the strip's colour there, a drag moves a stop
// between its neighbours, a quick drag of one of three or more stops off the band removes it,
// and a quick click asks for the stop's colour.

#include "geometry/GradientPack.h"

#include <cstdint>
#include <functional>

class CZandrelDoc;

class CGradientEditModel {
public:
    // The document (may be null) is told to repaint while Preview shows the edits in it.
    CGradientEditModel(CZandrelDoc* document, CGradientPack& target);

    CGradientPack& Displayed() { return *m_displayed; }
    const CGradientPack& Displayed() const { return *m_displayed; }
    bool IsPreview() const { return m_preview; }
    void SetPreview(bool on);
    // Something of the displayed gradient changed: the drawing follows while previewing.
    void Changed();
    // OK and "Apply to selected": the target takes the edits.
    void Commit();
    // Cancel: the target as it was before the dialog.
    void Cancel();
    // After the dialog closed with OK or "Apply to selected": the drawing changed, and an edited
    // (not a new) gradient shows at once wherever it fills.
    void MarkDrawingChanged(bool isNew);

private:
    CZandrelDoc* m_document;
    CGradientPack& m_target;
    CGradientPack m_saved;
    CGradientPack m_working;
    CGradientPack* m_displayed;
    bool m_preview = false;
};

class CGradientStopBar {
public:
    // A press shorter than this is a click, which asks for the stop's colour.
    static constexpr std::int64_t kClickMs = 500;

    explicit CGradientStopBar(CGradientPack& gradient) : m_gradient(&gradient) {}
    void SetGradient(CGradientPack& gradient) { m_gradient = &gradient; }
    // The strip runs from x0 to x1; the markers are squares of side x0 along the bottom of a
    // bar of the height.
    void SetGeometry(int x0, int x1, int height);

    int CentreOf(int stop) const;
    RECT MarkerOf(int stop) const;
    int GetMarkerSize() const { return m_m; }
    int GetX0() const { return m_x0; }
    int GetX1() const { return m_x1; }
    int GetPressed() const { return m_pressed; }

    // A press at (x, y) at the time; colourAt gives the strip's colour at an x. True when the
    // gradient changed (a stop was added).
    bool ButtonDown(int x, int y, std::int64_t timeMs, const std::function<COLORREF(int x)>& colourAt);
    // True when the gradient changed.
    bool Move(int x, int y);
    // The stop whose colour to ask for (a quick click), or -1; the gradient may have changed.
    int ButtonUp(int x, std::int64_t timeMs);

private:
    double PositionAt(int x) const;

    CGradientPack* m_gradient;
    int m_x0 = 0, m_x1 = 1, m_h = 0, m_m = 0;
    int m_pressed = -1;
    std::int64_t m_pressTime = 0;
    bool m_moving = false;
    int m_left = 0, m_right = 0;
};
