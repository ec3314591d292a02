#pragma once

// The state of one command's menu item, button or control while its update handler runs. The
// window system gives each kind of control its own subclass; the routing code and tests use
// the recording base, which keeps the last value of each call.

#include "platform/WinTypes.h"

#include <optional>
#include <string>

// A control that an update handler may push values into beyond enable, check and text (the
// attribute displays); the handler finds it with dynamic_cast on CCmdUI::GetTarget.
class CCmdUITarget {
public:
    virtual ~CCmdUITarget() = default;
};

class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(bool enable = true)
    {
        m_enabled = enable;
        m_enableChanged = true;
    }
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1) { m_check = check; }
    // Checked as one of a group (a bullet in a menu).
    virtual void SetRadio(bool on = true) { m_radio = on; }
    // The item's text (UTF-8).
    virtual void SetText(const std::string& text) { m_text = text; }
    // Shows or hides the control (a panel's fields come and go with the shape shown); menu
    // items ignore it.
    virtual void ShowControl(bool show) { m_shown = show; }
    // Whether the control has the keyboard focus (text being typed into it is left alone).
    virtual bool HasFocus() const { return m_focused; }

    UINT m_nID;
    // Set once Enable was called: the update handler took charge of the item.
    bool m_enableChanged = false;

    bool IsEnabled() const { return m_enabled; }
    std::optional<int> GetCheck() const { return m_check; }
    std::optional<bool> GetRadio() const { return m_radio; }
    const std::optional<std::string>& GetText() const { return m_text; }
    std::optional<bool> GetShown() const { return m_shown; }
    void SetFocused(bool focused) { m_focused = focused; }
    // The control being updated when it takes pushed values; null otherwise (menu items).
    virtual CCmdUITarget* GetTarget() const { return m_target; }
    void SetTarget(CCmdUITarget* target) { m_target = target; }

private:
    bool m_enabled = true;
    std::optional<int> m_check;
    std::optional<bool> m_radio;
    std::optional<std::string> m_text;
    std::optional<bool> m_shown;
    bool m_focused = false;
    CCmdUITarget* m_target = nullptr;
};
