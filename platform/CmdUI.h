#pragma once

// The state of one command's menu item, button or control while its update handler runs. The
// window system gives each kind of control its own subclass; the routing code and tests use
// the recording base, which keeps the last value of each call.

#include "platform/WinTypes.h"

#include <optional>
#include <string>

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

    UINT m_nID;
    // Set once Enable was called: the update handler took charge of the item.
    bool m_enableChanged = false;

    bool IsEnabled() const { return m_enabled; }
    std::optional<int> GetCheck() const { return m_check; }
    std::optional<bool> GetRadio() const { return m_radio; }
    const std::optional<std::string>& GetText() const { return m_text; }

private:
    bool m_enabled = true;
    std::optional<int> m_check;
    std::optional<bool> m_radio;
    std::optional<std::string> m_text;
};
