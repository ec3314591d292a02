#include "platform/wx/CommandButton.h"

CCommandButton::CCommandButton(wxWindow* parent, int commandId, long style)
    : wxButton(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style), m_commandId(commandId)
{
    Bind(wxEVT_BUTTON, &CCommandButton::OnClick, this);
}

void CCommandButton::UpdateWindowUI(long)
{
    wxUpdateUIEvent event(m_commandId);
    event.SetEventObject(this);
    if (GetEventHandler()->ProcessEvent(event))
        DoUpdateWindowUI(event);
}

void CCommandButton::OnClick(wxCommandEvent&)
{
    // Up the parent chain to whoever routes the program's commands.
    wxCommandEvent command(wxEVT_MENU, m_commandId);
    command.SetEventObject(this);
    GetEventHandler()->ProcessEvent(command);
}
