#pragma once

// The base of every drawing, dimensioning, zoom and rotate tool: one mouse gesture tracked in
// a nested loop over the view's events. The loop turns each mouse position into a snapped
// document point, lets the tool draw inverting feedback into the view's image, and asks the
// tool at each event whether the gesture is cancelled, finished, advanced by a step or only
// updated. The tool is built on the stack of the click, tracks once and goes.

#include "geometry/LongPoint.h"
#include "platform/commands/TrackEventSource.h"
#include "platform/drawing/DC.h"
#include "shapes/GestureFeedback.h"

#include <memory>

class CBrush;
class CPen;
class CQVShape;
class CZandrelView;

// Track's flags.
constexpr int kSketchNoAutoScroll = 1;
constexpr int kSketchNoSnap = 2;

// Coordinate-panel label kinds (string 820 + kind).
constexpr int kPanelAngleDelta = -3;
constexpr int kPanelAngleB = -2;
constexpr int kPanelAngleA = -1;
constexpr int kPanelLength = 1; // "X = "
constexpr int kPanelY = 2;
constexpr int kPanelDistance = 3;
constexpr int kPanelRadius = 4;
constexpr int kPanelAlong = 7;
constexpr int kPanelPerpendicular = 8;

class CSketcher {
public:
    enum Class { Cancel = 0, Finish = 1, Ignore = 2, Step = 3, Update = 4 };

    CSketcher() = default;
    virtual ~CSketcher();
    CSketcher(const CSketcher&) = delete;
    CSketcher& operator=(const CSketcher&) = delete;

    // Runs the gesture begun by a press at the drawing-pixel point (client plus the scroll
    // origin with its margin). The feedback keeps to the view's drawing area as it is at each
    // showing (CGestureFeedback). The result of OnFinish, false when cancelled (also when the
    // view or its drawing went).
    virtual bool Track(CZandrelView& view, POINT press, int flags);

    // The steps a tool overrides.
    virtual void OnBegin(CDC& dc, const LongPoint& start);
    virtual void OnCancel(CDC& dc, const LongPoint& at);
    virtual bool OnFinish(CDC& dc, const LongPoint& at);
    virtual int ClassifyMessage();
    virtual void DrawFeedback(CDC& dc) {}
    virtual void EraseFeedback(CDC& dc) { DrawFeedback(dc); }
    virtual LongPoint AdjustPoint(LongPoint p) { return p; }
    virtual void OnStep(const LongPoint& p) {}
    virtual void OnUpdate(const LongPoint& p) {}
    // The view came to show the drawing elsewhere (a new size, a scroll), the feedback down.
    virtual void OnViewMoved() {}
    // Whether the tracked point stops at the drawing's edges; false lets it pass the right and
    // bottom edges (the drawing grows to hold what is placed there), never the top and left.
    virtual bool KeepsPointInDrawing() const { return true; }

protected:
    CZandrelView* View() const { return m_view; }
    const TrackEvent& Message() const { return m_message; }
    int Flags() const { return m_flags; }
    // Changes the loop's flags for the rest of the gesture (snapping turned on, say).
    void SetFlags(int flags) { m_flags = flags; }
    bool IsKeyDown(int key) const;
    // Reports a live measure in the view's coordinate panel.
    void Report(int field, int kind, Fixed value);

private:
    enum class Ended { Running, Finished, Cancelled, ViewGone };
    Ended Handle(const TrackEvent& event);
    void Idle();
    // Whether the client point lies in the view's drawing area (outside it the view scrolls).
    bool InDrawingArea(POINT client) const;
    void DoCancel(bool captureLost);
    // Draws or erases the feedback with the cursor label taken down around it.
    void DrawBracketed(bool erase);
    // Draws or erases the feedback.
    void PutFeedback(bool show);
    // The feedback shown again where the view now shows the drawing, when the window's size or
    // the scroll moved it.
    void FollowView();
    void RestoreDrawingTools(CDC& dc);
    LongPoint TrackedPoint(POINT client, bool* clamped);

    CZandrelView* m_view = nullptr;
    CPen* m_savedPen = nullptr;
    CBrush* m_savedBrush = nullptr;
    TrackEvent m_message;
    int m_flags = 0;

    // Loop state.
    std::weak_ptr<int> m_alive;
    std::unique_ptr<CGestureFeedback> m_feedback;
    LongPoint m_previous;
    int m_snapCursor = 0; // the snap-key cursor shown, 0 none
    bool m_captured = false;
    bool m_result = false;
};

// The steps every creating tool ends with: an undo step "Creation", the document's pen (and
// fill for filled kinds), extents and default datum, the front of the active layer, and the
// new shape selected alone. Takes the shape; false (and nothing changed) without a drawing.
bool CreateToolShape(CZandrelView& view, CQVShape* shape, bool filled);
