#pragma once

// A gesture's exclusive-or feedback, drawn through the view's feedback context
// (CShapeView::CreateFeedbackDC), which it holds from the gesture's start to its end.
//
// Each showing is drawn where the view shows the drawing at that moment: clipped to the view's
// drawing area as the window's size makes it then (CShapeView::GetFeedbackClip), placed by the
// view's scroll origin then. Taking it down draws it again with that clip and origin, so it takes
// down exactly what it drew whatever the window or the view did in between. When the view has
// come to show the drawing elsewhere (the window resized, the drawing re-centred in it, a scroll),
// Follow takes the feedback down and shows it again where the view shows it now.

#include "platform/WinTypes.h"

#include <functional>
#include <memory>
#include <optional>

class CDC;
class CShapeView;

class CGestureFeedback {
public:
    // draw(dc, showing) draws the feedback into dc; with showing false it takes down what the
    // last showing drew (the same drawing, for exclusive-or feedback).
    CGestureFeedback(CShapeView& view, std::function<void(CDC&, bool)> draw);
    ~CGestureFeedback();
    CGestureFeedback(const CGestureFeedback&) = delete;
    CGestureFeedback& operator=(const CGestureFeedback&) = delete;

    // The feedback context; null when the view has none (nothing is drawn then).
    CDC* DC() const { return m_dc.get(); }
    bool IsShown() const { return m_shown; }

    // Draws the feedback where the view shows the drawing now.
    void Show();
    // Takes the feedback down where it was shown.
    void TakeDown();
    // Whether the view shows the drawing elsewhere than when the feedback was shown.
    bool Moved() const;
    // When it has moved, takes the shown feedback down and shows it again; true when it did.
    bool Follow();

private:
    struct Place {
        std::optional<RECT> clip; // client pixels
        POINT origin{};           // the viewport origin: less the view's scroll origin
        bool operator==(const Place& other) const;
    };
    Place Present() const;
    // Sets the context's clip and origin to place unless they stand there already.
    void PlaceAt(const Place& place);
    void ApplyPlace(const Place& place);

    CShapeView& m_view;
    std::function<void(CDC&, bool)> m_draw;
    std::unique_ptr<CDC> m_dc;
    Place m_shownAt;
    Place m_dcPlace; // where the context's clip and origin stand
    bool m_shown = false;
};
