#pragma once

// A button that stands for one of the program's commands: it carries the command's wx id, so
// its update handler enables it as for a menu item, and a click sends the command as a menu
// item would.

#include "platform/WinTypes.h"

#include <wx/button.h>

class CCommandButton : public wxButton {
public:
    CCommandButton(wxWindow* parent, UINT command, long style = 0);

    UINT GetCommand() const { return m_command; }

private:
    void OnClick(wxCommandEvent& event);

    UINT m_command;
};
