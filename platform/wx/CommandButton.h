#pragma once

// A button that stands for one of the program's commands. Command ids run above the window ids
// wx allows, so the button keeps its command apart from its window id: a click sends the
// command as a menu item would, and its update handler enables it as for a menu item.

#include <wx/button.h>

class CCommandButton : public wxButton {
public:
    CCommandButton(wxWindow* parent, int commandId, long style = 0);

    int GetCommandId() const { return m_commandId; }

    void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;

private:
    void OnClick(wxCommandEvent& event);

    int m_commandId;
};
