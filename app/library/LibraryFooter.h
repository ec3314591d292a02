#pragma once

// The strip under the Library window's grid: the thumbnail-size slider between a small and a
// large picture sign, the search box, the item count and the menu button that opens the
// window's menu (New Library..., Open Library..., Rename Item). It tells the grid through the
// two callbacks the frame gives it.

#include "platform/wx/SurfaceWindow.h"
#include "view/controls/MenuReopenGate.h"

#include <functional>
#include <memory>
#include <string>

class CSearchBox;
class wxMenu;
class wxSlider;
class wxStaticText;
class CLibraryMenuButton;

class CLibraryFooter : public CSurfaceWindow {
public:
    static constexpr int kDesignHeight = 60;

    CLibraryFooter(wxWindow* parent, wxWindowID id);

    // The footer's height at a screen resolution (dots per inch).
    static int HeightForDpi(int dpi) { return kDesignHeight * dpi / 96; }

    // The slider moved to a position 0..100; the search text changed.
    void SetSliderHandler(std::function<void(int)> handler) { m_onSlider = std::move(handler); }
    void SetSearchHandler(std::function<void(const std::string&)> handler) { m_onSearch = std::move(handler); }
    // The window's menu, built when the button opens it; its choice is run by `run`.
    void SetMenu(std::function<std::unique_ptr<wxMenu>()> build, std::function<void(int)> run)
    {
        m_buildMenu = std::move(build);
        m_runMenu = std::move(run);
    }

    void SetCountText(const std::string& text);
    wxSlider* GetSlider() const { return m_slider; }
    CSearchBox* GetSearchBox() const { return m_search; }
    wxStaticText* GetCount() const { return m_count; }
    CLibraryMenuButton* GetMenuButton() const { return m_menuButton; }
    // The menu button's click: opens the menu below it unless it is open or closed just now.
    void OnMenuButton();
    void LayoutControls();

    static inline const wxSize kSmallSign{9, 7};
    static inline const wxSize kLargeSign{16, 12};

protected:
    void OnDraw(CDC* dc) override;

private:
    wxSlider* m_slider;
    CSearchBox* m_search;
    wxStaticText* m_count;
    CLibraryMenuButton* m_menuButton;
    wxRect m_smallSign;
    wxRect m_largeSign;
    CMenuReopenGate m_menuGate;
    std::function<void(int)> m_onSlider;
    std::function<void(const std::string&)> m_onSearch;
    std::function<std::unique_ptr<wxMenu>()> m_buildMenu;
    std::function<void(int)> m_runMenu;
};

// The gear with a down arrow that opens the footer's menu; darker while the menu is open.
class CLibraryMenuButton : public CSurfaceWindow {
public:
    static inline const wxSize kSize{44, 20};
    explicit CLibraryMenuButton(CLibraryFooter* footer);
    void SetPressedLook(bool pressed);
    bool HasPressedLook() const { return m_pressed; }

protected:
    void OnDraw(CDC* dc) override;

private:
    bool m_pressed = false;
};
