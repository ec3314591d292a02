/*
 * Moves gradient edits between a dialog's working copy and the drawing's gradient, and turns mouse
 * input on a stop bar into added, moved or removed stops. SetPreview and Cancel change which copy
 * Displayed() refers to, so a reference taken earlier must be fetched again. On the bar,
 * ButtonDown records the pressed stop and its limits, which Move and ButtonUp then rely on.
 */
#include "view/models/GradientEditModel.h"

#include "document/DocObserver.h"
#include "document/ZandrelDoc.h"

#include <algorithm>
#include <cmath>

CGradientEditModel::CGradientEditModel(CZandrelDoc* document, CGradientPack& target)
    : m_document(document), m_target(target), m_saved(target), m_working(target), m_displayed(&m_working)
{
}

void CGradientEditModel::Changed()
{
    if (m_preview && m_document != nullptr)
        m_document->UpdateAllViews(nullptr, kHintRepaintAll);
}

void CGradientEditModel::SetPreview(bool on)
{
    // A second "on" must not get through: it would save the already edited target over m_saved,
    // and Cancel could no longer restore the original.
    if (on == m_preview)
        return;
    if (on) {
        m_saved = m_target;
        m_target = m_working;
        m_displayed = &m_target;
    } else {
        m_working = m_target;
        m_target = m_saved;
        m_displayed = &m_working;
    }
    m_preview = on;
    if (m_document != nullptr)
        m_document->UpdateAllViews(nullptr, kHintRepaintAll);
}

void CGradientEditModel::Commit()
{
    // While previewing, the target already holds the edits and m_working is older, so copying it
    // would lose them.
    if (!m_preview)
        m_target = m_working;
}

void CGradientEditModel::Cancel()
{
    const bool wasPreview = m_preview;
    m_working = m_target;
    m_target = m_saved;
    m_displayed = &m_working;
    m_preview = false;
    if (wasPreview && m_document != nullptr)
        m_document->UpdateAllViews(nullptr, kHintRepaintAll);
}

void CGradientEditModel::MarkDrawingChanged(bool isNew)
{
    if (m_document == nullptr)
        return;
    m_document->SetModifiedFlag(true);
    if (!isNew)
        m_document->UpdateAllViews(nullptr, kHintRepaintAll);
}

void CGradientStopBar::SetGeometry(int x0, int x1, int height)
{
    m_x0 = x0;
    // At least one pixel wide, so PositionAt never divides by zero.
    m_x1 = std::max(x1, x0 + 1);
    m_h = height;
    m_m = x0;
}

int CGradientStopBar::CentreOf(int stop) const
{
    return m_x0 + int(std::lround((m_x1 - m_x0) * m_gradient->positions.at(std::size_t(stop))));
}

RECT CGradientStopBar::MarkerOf(int stop) const
{
    const int left = CentreOf(stop) - m_m / 2;
    return RECT{left, m_h - m_m, left + m_m, m_h};
}

double CGradientStopBar::PositionAt(int x) const
{
    return double(x - m_x0) / double(m_x1 - m_x0);
}

bool CGradientStopBar::ButtonDown(int x, int y, std::int64_t timeMs, const std::function<COLORREF(int x)>& colourAt)
{
    CGradientPack& g = *m_gradient;
    const int count = g.GetStopCount();
    for (int i = 0; i < count; ++i) {
        const RECT r = MarkerOf(i);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            m_pressed = i;
            m_pressTime = timeMs;
            m_moving = false;
            // A neighbour limits the drag to one marker width from its centre: with markers of 10
            // and neighbours at 30 and 80, the stop stays within 40 to 70.
            m_left = i == 0 ? m_x0 : CentreOf(i - 1) + m_m;
            m_right = i == count - 1 ? m_x1 : CentreOf(i + 1) - m_m;
            return false;
        }
    }
    if (y < m_h - m_m || y >= m_h)
        return false;
    // The gaps between the markers; a new stop goes into the one clicked when it fits.
    for (int i = 0; i <= count; ++i) {
        const int gapLeft = i == 0 ? m_x0 : MarkerOf(i - 1).right;
        const int gapRight = i == count ? m_x1 : MarkerOf(i).left;
        if (x < gapLeft || x >= gapRight)
            continue;
        // Also keeps the bounds of the clamp below in order.
        if (gapRight - gapLeft < m_m)
            return false;
        // With the strip from 10 to 110, markers of 10 and stops at 60 and 110, a click at 67
        // gives left 62, raised to 65; the centre is 70 and the position 0.6.
        int left = x - m_m / 2;
        left = std::clamp(left, gapLeft, gapRight - m_m);
        const int centre = (left + left + m_m) / 2;
        const double position = std::clamp(PositionAt(centre), 0.0, 1.0);
        const COLORREF colour = colourAt(centre);
        g.positions.insert(g.positions.begin() + i, position);
        g.colours.insert(g.colours.begin() + i, colour);
        return true;
    }
    return false;
}

bool CGradientStopBar::Move(int x, int y)
{
    if (m_pressed < 0)
        return false;
    CGradientPack& g = *m_gradient;
    // Removal is possible only until m_moving is set; after that, leaving the band just moves the
    // stop.
    if (!m_moving) {
        const bool offBand = y <= m_h - m_m || y >= m_h;
        if (g.GetStopCount() >= 3 && offBand) {
            g.positions.erase(g.positions.begin() + m_pressed);
            g.colours.erase(g.colours.begin() + m_pressed);
            m_pressed = -1;
            return true;
        }
        const RECT r = MarkerOf(m_pressed);
        if (g.GetStopCount() < 3 || x < r.left || x >= r.right || offBand)
            m_moving = true;
        if (!m_moving)
            return false;
    }
    // When the neighbours leave no room, m_right is below m_left; the max keeps the clamp valid
    // and puts the stop at m_left.
    g.positions.at(std::size_t(m_pressed)) = PositionAt(std::clamp(x, m_left, std::max(m_left, m_right)));
    return true;
}

int CGradientStopBar::ButtonUp(int x, std::int64_t timeMs)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    if (pressed < 0)
        return -1;
    if (timeMs - m_pressTime < kClickMs)
        return pressed;
    m_gradient->positions.at(std::size_t(pressed)) = PositionAt(std::clamp(x, m_left, std::max(m_left, m_right)));
    return -1;
}
