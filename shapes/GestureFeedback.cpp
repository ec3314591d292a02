/*
 * Keeps two places apart: where the feedback was last drawn, and where the context's clip and
 * origin stand. Show asks the view for the present place and draws there; TakeDown goes back to
 * the recorded one. Without a context both return early, so the feedback never counts as shown and
 * Follow does nothing.
 */
#include "shapes/GestureFeedback.h"

#include "platform/drawing/DC.h"
#include "platform/drawing/Rgn.h"
#include "shapes/ShapeView.h"

CGestureFeedback::CGestureFeedback(CShapeView& view, std::function<void(CDC&, bool)> draw)
    : m_view(view), m_draw(std::move(draw)), m_dc(view.CreateFeedbackDC())
{
    // Applied directly, since PlaceAt would skip a first place equal to the default m_dcPlace and
    // leave the context unset.
    m_shownAt = Present();
    if (m_dc != nullptr)
        ApplyPlace(m_shownAt);
}

CGestureFeedback::~CGestureFeedback() = default;

bool CGestureFeedback::Place::operator==(const Place& other) const
{
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    return origin.x == other.origin.x && origin.y == other.origin.y &&
           clip.has_value() == other.clip.has_value() && (!clip || same(*clip, *other.clip));
}

CGestureFeedback::Place CGestureFeedback::Present() const
{
    POINT scroll{};
    m_view.GetScrollOrigin(&scroll, true);
    // A scroll origin of (30, 10) gives the viewport origin (-30, -10).
    return {m_view.GetFeedbackClip(), {-scroll.x, -scroll.y}};
}

void CGestureFeedback::PlaceAt(const Place& place)
{
    // Every motion shows and takes down: a clip set again where it stands costs a region each time.
    if (place == m_dcPlace)
        return;
    ApplyPlace(place);
}

void CGestureFeedback::ApplyPlace(const Place& place)
{
    m_dcPlace = place;
    if (place.clip) {
        CRgn region;
        region.CreateRectRgn(place.clip->left, place.clip->top, place.clip->right, place.clip->bottom);
        m_dc->SelectClipRgn(&region);
    } else {
        m_dc->SelectClipRgn(nullptr);
    }
    m_dc->SetViewportOrg(place.origin.x, place.origin.y);
}

void CGestureFeedback::Show()
{
    if (m_dc == nullptr)
        return;
    m_shownAt = Present();
    PlaceAt(m_shownAt);
    m_draw(*m_dc, true);
    m_shown = true;
}

void CGestureFeedback::TakeDown()
{
    if (m_dc == nullptr)
        return;
    PlaceAt(m_shownAt);
    m_draw(*m_dc, false);
    m_shown = false;
}

bool CGestureFeedback::Moved() const
{
    return m_shown && !(m_shownAt == Present());
}

bool CGestureFeedback::Follow()
{
    if (!Moved())
        return false;
    // Must come before Show, which overwrites m_shownAt, the record of where the old drawing
    // stands.
    TakeDown();
    Show();
    return true;
}
