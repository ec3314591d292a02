#pragma once

// A menu item, tool or control as its update handler sees it: wx asks for each one with an
// update event (menus when they open, windows at idle time), and what the handler sets goes
// back to the item through the event.

#include "platform/CmdUI.h"

class wxUpdateUIEvent;
class wxWindow;

class CWxCmdUI : public CCmdUI {
public:
    explicit CWxCmdUI(wxUpdateUIEvent& event);

    void Enable(bool enable = true) override;
    void SetCheck(int check = 1) override;
    void SetRadio(bool on = true) override;
    void SetText(const std::string& text) override;

    // The control being updated; null for a menu item.
    wxWindow* GetControl() const { return m_control; }

private:
    wxUpdateUIEvent& m_event;
    wxWindow* m_control;
};

// Whether a wx id is one of the program's commands (the range the command tables use), as
// opposed to wx's own ids and the ids of plain child windows.
constexpr bool IsProgramCommandId(int id)
{
    return id >= 0x8000 && id <= 0xFFFF;
}
