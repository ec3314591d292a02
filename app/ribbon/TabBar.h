#pragma once

// The document tab bar along the bottom of the main window: one tab per window of the main
// window (drawing, symbol library, report editor, report preview), in a stable order (the order
// in which the windows were found), the active window's tab in front. A click on a tab
// activates its window, a click on the close glyph at its left end closes it (through the
// window's own close, so a changed drawing or library asks first); two arrows scroll the tabs
// by one when they do not fit. The bar follows the windows by looking at them at idle time.
// CTabBar is the behaviour without a window; CTabBarWindow (TabBarWindow.h) feeds and paints it.

#include "platform/drawing/FontEngine.h"
#include "platform/drawing/GraphicsText.h"

#include <string>
#include <vector>

class CChildFrame;
class CDC;

// The windows of the main window, not owned.
class CChildFrameList {
public:
    virtual ~CChildFrameList() = default;

    std::vector<CChildFrame*>& Frames() { return m_frames; }
    const std::vector<CChildFrame*>& Frames() const { return m_frames; }
    std::size_t Count() const { return m_frames.size(); }
    bool Contains(const CChildFrame* frame) const;

private:
    std::vector<CChildFrame*> m_frames;
};

// What the bar needs from its window and the main frame.
class CTabBarHost {
public:
    virtual ~CTabBarHost() = default;
    // The windows that have a tab, in the order they were opened.
    virtual void CollectFrames(CChildFrameList& frames) = 0;
    virtual std::string GetFrameTitle(CChildFrame* frame) = 0; // UTF-8
    virtual CChildFrame* GetActiveFrame() = 0;
    virtual void ActivateFrame(CChildFrame* frame) = 0;
    // Asks the window to close, as its close box would.
    virtual void CloseFrame(CChildFrame* frame) = 0;
    // Places and shows, or hides, the left (0) or right (1) arrow.
    virtual void ShowArrow(int index, bool show, const RECT& rect) = 0;
    // The bar's height changed: the frame lays out its bars again.
    virtual void RecalcFrameLayout() = 0;
    virtual void RepaintNow() = 0;
    virtual void SetCapture(bool capture) = 0;
};

class CTabBar {
public:
    static constexpr UINT kLeftArrow = 64200;
    static constexpr UINT kRightArrow = 64201;
    static constexpr int kHeight = 24;

    explicit CTabBar(CTabBarHost& host);

    void SetClientSize(int width, int height);
    int GetBarHeight() const { return m_barHeight; }

    // The idle synchronisation with the windows.
    void OnUpdateCmdUI();
    // The layout and tab k's rectangle; false when tab k is not drawn.
    bool GetTabRect(RECT& rect, int k);
    void UpdateLayoutMetrics();
    void ActivateTab(int index);
    void Paint(CDC& dc);
    void OnLeftDown(POINT pt);
    void OnLeftUp();
    void OnArrowCommand(UINT command);

    const std::vector<CChildFrame*>& GetTabOrder() const { return m_tabOrder.Frames(); }
    const std::vector<std::string>& GetTitles() const { return m_titles; }
    int GetActiveTab() const { return m_activeTab; }
    int GetFirstVisibleTab() const { return m_firstVisible; }
    bool IsArrowShown(int index) const { return m_arrowShown[index]; }
    bool IsLayoutDirty() const { return m_layoutDirty; }
    // The tabs in the order the last paint drew them.
    const std::vector<int>& GetPaintOrder() const { return m_paintOrder; }

private:
    int TitleWidth(const std::string& title) const;
    // The width of each title, measured again only when the titles changed: a paint lays out
    // every tab, and each layout needs every width.
    const std::vector<int>& TitleWidths();
    void DrawTab(CGraphics& graphics, int index, const RECT& rect, bool active);
    void ShowArrow(int index, bool show, const RECT& rect);
    // Works out from the titles and the width whether the tabs overflow, the first one shown and
    // which arrows show.
    void UpdateOverflow();
    // Lays the tabs out with the active one in view, scrolling them as little as that takes;
    // the arrows scroll it out of view again until the next change of the windows or the size.
    void RevealActiveTab();

    CTabBarHost& m_host;
    int m_activeTab = 0;
    LOGFONTA m_font{};
    CGpStringFormat m_titleFormat;
    CChildFrameList m_currentFrames;
    CChildFrameList m_tabOrder;
    std::vector<std::string> m_titles;
    std::vector<std::string> m_measuredTitles;
    std::vector<int> m_titleWidths;
    int m_leftMargin = 20;
    int m_rightMargin = 20;
    int m_heightExtras[2] = {2, 5};
    int m_largestOverflowCount = 0;
    int m_tabHeight = 0;
    int m_titleHeight = 0; // the titles' font height, as the last layout measured it
    int m_firstVisible = 0;
    bool m_layoutDirty = true;
    bool m_arrowShown[2] = {false, false};
    int m_barHeight = 1;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    std::vector<int> m_paintOrder;
};
