#pragma once

// The ribbon's window, docked at the top of the main window: it paints the bar, hands it the
// mouse, its size and the idle update, follows the cursor every 100 ms for the hover, and
// carries the four scroll arrows and the Properties tab's page.

#include "app/ribbon/RibbonBar.h"
#include "platform/wx/SurfaceWindow.h"

#include <wx/timer.h>

class CArrowButtonWindow;
class CMainFrame;
class CRibbonProperties;

class CRibbonBarWindow : public CSurfaceWindow, private CRibbonHost {
public:
    static constexpr int kControlId = 101;

    explicit CRibbonBarWindow(CMainFrame* frame);
    ~CRibbonBarWindow() override;

    CRibbonBar& Bar() { return m_bar; }
    CArrowButtonWindow* GetArrow(int index) const { return m_arrows[index]; }
    CRibbonProperties* GetPropertiesPage() const { return m_page; }
    // The idle update of the items, as every control bar gets it.
    void UpdateItems();

protected:
    void OnDraw(CDC* dc) override;
    void OnDrawAtScale(CGraphics& graphics) override;

private:
    void RecalcFrameLayout() override;
    void Invalidate() override;
    void SetCapture(bool capture) override;
    void ShowArrow(int index, bool show, const RECT& rect) override;
    void ShowPropertiesPage(bool show, const RECT& rect) override;
    int GetPropertiesPageWidth() const override;
    void ShowItemMenu(UINT command) override;
    void PostCommand(UINT command) override;
    void SetMessageString(UINT command) override;

    CMainFrame* m_frame;
    CRibbonBar m_bar;
    CArrowButtonWindow* m_arrows[4] = {};
    CRibbonProperties* m_page = nullptr;
    wxTimer m_hoverTimer;
};
