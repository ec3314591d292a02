/*
 * Joins the tab bar's behaviour to the window toolkit: mouse, size and idle events and painting go
 * to the CTabBar held here, which calls back through the privately inherited CTabBarHost for what
 * it needs from the window and the main frame.
 */
#pragma once

// The document tab bar's window along the bottom of the main window (see TabBar.h).

#include "app/ribbon/TabBar.h"
#include "platform/wx/SurfaceWindow.h"

class CArrowButtonWindow;
class CMainFrame;

class CTabBarWindow : public CSurfaceWindow, private CTabBarHost {
public:
    static constexpr int kControlId = 102;

    explicit CTabBarWindow(CMainFrame* frame);

    CTabBar& Bar() { return m_bar; }
    CArrowButtonWindow* GetArrow(int index) const { return m_arrows[index]; }

protected:
    void OnDraw(CDC* dc) override { m_bar.Paint(*dc); }

private:
    void CollectFrames(CChildFrameList& frames) override;
    std::string GetFrameTitle(CChildFrame* frame) override;
    CChildFrame* GetActiveFrame() override;
    void ActivateFrame(CChildFrame* frame) override;
    void CloseFrame(CChildFrame* frame) override;
    void ShowArrow(int index, bool show, const RECT& rect) override;
    void RecalcFrameLayout() override;
    void RepaintNow() override;
    void SetCapture(bool capture) override;

    CMainFrame* m_frame;
    CTabBar m_bar;
    // Made in the constructor with this window as parent: 0 is the left arrow, 1 the right.
    CArrowButtonWindow* m_arrows[2] = {};
};
