/*
 * Keeps a row of tabs in step with the host's child frames, lays them out, draws them and turns
 * clicks into activating, closing or scrolling. OnUpdateCmdUI gathers frames, titles and the
 * active index, and asks for a repaint when something changed; Paint then redoes the layout if it
 * is marked dirty and draws. Drawing and hit testing both go through GetTabRect, so a click meets
 * the tab where it was laid out. The tab order and m_titles are parallel by index and must change
 * together.
 */
#include "app/ribbon/TabBar.h"

#include "platform/drawing/DC.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr COLORREF kTabBarFace = RGB(240, 240, 240);
constexpr ARGB kInactiveFill = 0xFFC8C8C8;
constexpr ARGB kInactiveText = 0xFF505050;
constexpr ARGB kActiveFill = 0xFFFAFAFA;
constexpr ARGB kActiveText = 0xFF000000;
constexpr ARGB kOutline = 0xFF000000;
constexpr int kInnerMargin = 12;
// Clears the left arrow, which covers 0 to 10: the first tab's slanted side reaches back 5 pixels,
// to 20.
constexpr int kFirstTabLeft = 25;
constexpr int kTabArrowWidth = 10;

} // namespace

bool CChildFrameList::Contains(const CChildFrame* frame) const
{
    return std::find(m_frames.begin(), m_frames.end(), frame) != m_frames.end();
}

CTabBar::CTabBar(CTabBarHost& host) : m_host(host)
{
    // A negative height asks for the character height, 13 pixels, rather than the cell height.
    m_font.lfHeight = -13;
    m_font.lfWeight = FW_NORMAL;
    std::strncpy(m_font.lfFaceName, "Segoe UI", sizeof(m_font.lfFaceName) - 1);
    m_titleFormat = {StringAlignment::Near, StringAlignment::Center, StringTrimming::EllipsisCharacter,
                     StringFormatFlagsNoWrap};
}

void CTabBar::SetClientSize(int width, int height)
{
    m_clientWidth = width;
    m_clientHeight = height;
    m_layoutDirty = true;
}

// Frames that are gone lose their tab and new ones are appended, so the remaining tabs keep their
// order whatever order the host collects them in. A dirty layout alone is enough for a repaint,
// which is how a new client size reaches the screen.
void CTabBar::OnUpdateCmdUI()
{
    m_host.CollectFrames(m_currentFrames);
    std::vector<CChildFrame*>& order = m_tabOrder.Frames();
    const std::size_t before = order.size();
    order.erase(std::remove_if(order.begin(), order.end(),
                               [this](CChildFrame* frame) { return !m_currentFrames.Contains(frame); }),
                order.end());
    if (order.size() != before)
        m_layoutDirty = true;
    for (CChildFrame* frame : m_currentFrames.Frames())
        if (!m_tabOrder.Contains(frame)) {
            order.push_back(frame);
            m_layoutDirty = true;
        }

    std::vector<std::string> titles;
    titles.reserve(order.size());
    for (CChildFrame* frame : order)
        titles.push_back(m_host.GetFrameTitle(frame));
    CChildFrame* active = m_host.GetActiveFrame();
    const auto found = std::find(order.begin(), order.end(), active);
    const int activeTab = active != nullptr && found != order.end() ? static_cast<int>(found - order.begin()) : -1;
    const bool titlesChanged = titles != m_titles;
    if (titlesChanged)
        m_titles = std::move(titles);
    if (m_layoutDirty || activeTab != m_activeTab || titlesChanged) {
        // Another window brought to the front gets its tab scrolled into view by the paint.
        if (activeTab != m_activeTab)
            m_layoutDirty = true;
        m_activeTab = activeTab;
        m_host.RepaintNow();
    }
}

int CTabBar::TitleWidth(const std::string& title) const
{
    if (title.empty())
        return 0;
    return CFontEngine::Shared().GetTextExtentUtf8(m_font, title).cx;
}

// Measured again only when the titles differ from those last measured, since one paint asks for
// the widths many times.
const std::vector<int>& CTabBar::TitleWidths()
{
    if (m_measuredTitles != m_titles) {
        m_titleWidths.clear();
        for (const std::string& title : m_titles)
            m_titleWidths.push_back(TitleWidth(title));
        m_measuredTitles = m_titles;
    }
    return m_titleWidths;
}

void CTabBar::ShowArrow(int index, bool show, const RECT& rect)
{
    // An arrow already shown keeps its place.
    if (show && m_arrowShown[index])
        return;
    m_arrowShown[index] = show;
    m_host.ShowArrow(index, show, rect);
}

// Decides whether the tabs overflow and sets the arrows to match. At a client width of 800, inner
// is 776, so a total of 712 still fits and 713 overflows. Without overflow the scroll position
// always returns to 0.
void CTabBar::UpdateOverflow()
{
    const int count = static_cast<int>(m_titles.size());
    const int inner = m_clientWidth - 2 * kInnerMargin;
    int total = 0;
    for (int width : TitleWidths())
        total += width + m_leftMargin + m_rightMargin;
    m_titleHeight = count > 0 ? int(CFontEngine::Shared().GetTextMetrics(m_font).tmHeight) : 0;
    m_tabHeight = m_titleHeight + m_heightExtras[0] + m_heightExtras[1];

    const bool overflow = inner - 64 < total;
    // Scrolls to the tab before the active one only when an overflowing count exceeds the largest
    // seen so far; on other calls the user's scroll position stays.
    if (overflow && count > m_largestOverflowCount) {
        m_largestOverflowCount = count;
        m_firstVisible = std::max(m_activeTab - 1, 0);
    }
    if (!overflow) {
        m_firstVisible = 0;
        ShowArrow(0, false, RECT{});
        ShowArrow(1, false, RECT{});
    } else {
        if (m_firstVisible == 0)
            ShowArrow(0, false, RECT{});
        else
            ShowArrow(0, true, RECT{0, 0, kTabArrowWidth, m_tabHeight});
        // The right arrow ends at the inner right edge: at a width of 800 it covers 778 to 788.
        const int right = m_clientWidth - 22;
        ShowArrow(1, m_firstVisible < count, RECT{right, 0, right + kTabArrowWidth, m_tabHeight});
    }
}

// Fails, leaving rect untouched, for a tab that is scrolled off, out of range or not wholly
// visible. With tabs 100 and 120 wide including margins and none scrolled off, tab 1 spans 125 to
// 245, so it needs a client width of at least 257.
bool CTabBar::GetTabRect(RECT& rect, int k)
{
    // The overflow and the arrows are worked out whichever tab is asked for: a tab scrolled out
    // of view on the left must not leave them as they were before tabs closed.
    UpdateOverflow();
    const int count = static_cast<int>(m_titles.size());
    if (k >= count || k < m_firstVisible)
        return false;
    const std::vector<int>& widths = TitleWidths();

    // A tab is laid out only when it fits completely inside the inner right edge.
    const int innerRight = m_clientWidth - kInnerMargin;
    int x = kFirstTabLeft;
    for (int i = m_firstVisible; i < k; ++i)
        x += widths[i] + m_leftMargin + m_rightMargin;
    const int right = x + widths[k] + m_leftMargin + m_rightMargin;
    if (right > innerRight)
        return false;
    rect = RECT{x, 0, right, m_titleHeight + 4};
    return true;
}

// Without a client area nothing is laid out; the next SetClientSize marks the layout dirty again.
void CTabBar::UpdateLayoutMetrics()
{
    if (m_clientWidth <= 0 || m_clientHeight <= 0)
        return;
    RevealActiveTab();
    if (m_barHeight == 1) {
        // Stored before the host is called, so that a layout reading the height during the call
        // gets the new one.
        m_barHeight = kHeight;
        m_host.RecalcFrameLayout();
    }
}

void CTabBar::RevealActiveTab()
{
    UpdateOverflow();
    const int count = static_cast<int>(m_titles.size());
    // Tabs closed past the first one shown leave nothing to show: start at the last one left.
    if (m_firstVisible >= count)
        m_firstVisible = std::max(count - 1, 0);
    if (m_activeTab < 0 || m_activeTab >= count)
        return;
    if (m_activeTab < m_firstVisible)
        m_firstVisible = m_activeTab;
    // Scrolled on until the active tab fits whole, or stands first.
    RECT rect;
    // GetTabRect may set m_firstVisible back to 0 when nothing overflows, but the loop still ends:
    // the last tab's right edge is then at most the width less 63, inside the limit of the width
    // less 12, so the active tab fits at once.
    while (m_firstVisible < m_activeTab && !GetTabRect(rect, m_activeTab))
        ++m_firstVisible;
    // Room freed on the right (tabs closed, the bar widened) takes back the tabs on the left, as
    // many as fit with the last one still whole.
    while (m_firstVisible > 0) {
        --m_firstVisible;
        // If the last tab fits whole, so does the active one, which never stands right of it; this
        // step cannot undo the scrolling above.
        if (!GetTabRect(rect, count - 1)) {
            ++m_firstVisible;
            break;
        }
    }
    UpdateOverflow();
}

void CTabBar::ActivateTab(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_tabOrder.Count())
        return;
    // The active index is not set here: OnUpdateCmdUI takes it from the host's active frame.
    m_host.ActivateFrame(m_tabOrder.Frames()[index]);
    UpdateOverflow();
    m_layoutDirty = true;
    m_host.RepaintNow();
}

void CTabBar::DrawTab(CGraphics& graphics, int index, const RECT& r, bool active)
{
    const float l = static_cast<float>(r.left);
    const float t = static_cast<float>(r.top);
    const float rr = static_cast<float>(r.right);
    const float b = static_cast<float>(r.bottom);
    // A trapezoid reaching 5 pixels past the rectangle at the bottom: for 100 to 220 the base runs
    // from 95 to 225 and the top from 105 to 215. Four points give three lines, so the base stays
    // open.
    const GpPointF outline[4] = {{l - 5, b}, {l + 5, t}, {rr - 5, t}, {rr + 5, b}};
    graphics.FillPolygon(CGpSolidBrush(active ? kActiveFill : kInactiveFill), outline, 4);
    graphics.DrawLines(CGpPen(kOutline), outline, 4);

    const ARGB ink = active ? kActiveText : kInactiveText;
    const std::string& title = active ? m_host.GetFrameTitle(m_tabOrder.Frames()[index]) : m_titles[index];
    DrawString(graphics, title, m_font, GpRectF{l + 30, t, rr - l - 30, b - t}, m_titleFormat, CGpSolidBrush(ink));
    // The close glyph: a small cross at the tab's left end.
    const float gx = l + 11;
    const float gy = (t + b) / 2 - 3 + 1;
    const CGpPen pen(ink, 1.5f);
    graphics.SetSmoothingMode(SmoothingMode::AntiAlias);
    graphics.DrawLine(pen, gx, gy, gx + 7, gy + 7);
    graphics.DrawLine(pen, gx + 7, gy, gx, gy + 7);
    graphics.SetSmoothingMode(SmoothingMode::Default);
}

void CTabBar::Paint(CDC& dc)
{
    if (m_layoutDirty) {
        m_layoutDirty = false;
        UpdateLayoutMetrics();
    }
    dc.FillSolidRect(RECT{0, 0, m_clientWidth, m_clientHeight}, kTabBarFace);
    m_paintOrder.clear();
    const int count = static_cast<int>(m_titles.size());
    if (count == 0 || m_tabOrder.Count() != m_titles.size())
        return;
    CGraphics graphics(dc);
    // The first tab shown as the layout has it now, before the order is taken from it.
    UpdateOverflow();
    // Neighbouring tabs overlap at their slanted sides, so they are drawn from both ends towards
    // the active one, which comes last and lies on top. With six tabs, the first visible 1 and the
    // active 3, the order is 1, 2, 5, 4, 3.
    std::vector<int> order;
    for (int i = m_firstVisible; i < m_activeTab && i < count; ++i)
        order.push_back(i);
    for (int i = count - 1; i > m_activeTab; --i)
        order.push_back(i);
    if (m_activeTab >= 0 && m_activeTab < count)
        order.push_back(m_activeTab);
    for (int i : order) {
        RECT rect;
        if (!GetTabRect(rect, i))
            continue;
        DrawTab(graphics, i, rect, i == m_activeTab);
        m_paintOrder.push_back(i);
    }
}

void CTabBar::OnLeftDown(POINT pt)
{
    const int count = static_cast<int>(m_tabOrder.Count());
    for (int i = 0; i < count; ++i) {
        RECT r;
        if (!GetTabRect(r, i))
            continue;
        if (pt.y < r.top || pt.y >= r.bottom)
            continue;
        if (pt.x >= r.left + 5 && pt.x < r.left + 23) {
            CChildFrame* frame = m_tabOrder.Frames()[i];
            // Frame and title go together, before the host closes the frame, so a repaint during
            // the call finds matching lists. If the host still reports the frame afterwards,
            // OnUpdateCmdUI appends it as the last tab. The loop must end here, as its count is
            // now out of date.
            m_tabOrder.Frames().erase(m_tabOrder.Frames().begin() + i);
            m_titles.erase(m_titles.begin() + i);
            m_layoutDirty = true;
            m_host.CloseFrame(frame);
            break;
        }
        if (pt.x >= r.left && pt.x < r.right) {
            ActivateTab(i);
            break;
        }
    }
    m_host.RepaintNow();
    m_host.SetCapture(true);
}

void CTabBar::OnLeftUp()
{
    m_host.SetCapture(false);
}

// Moves one tab per click, at most until the last tab stands first. The layout is not marked
// dirty, because RevealActiveTab would then scroll straight back to the active tab.
void CTabBar::OnArrowCommand(UINT command)
{
    const int count = static_cast<int>(m_tabOrder.Count());
    if (command == kLeftArrow)
        m_firstVisible = std::max(m_firstVisible - 1, 0);
    else if (command == kRightArrow)
        m_firstVisible = std::clamp(m_firstVisible + 1, 0, std::max(count - 1, 0));
    m_host.RepaintNow();
}
