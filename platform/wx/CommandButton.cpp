/*
 * Turns a click on the button into a menu event with the button's id, which climbs the parent
 * windows until a handler takes it.
 */
#include "platform/wx/CommandButton.h"

#include "platform/wx/WxCmdUI.h"

CCommandButton::CCommandButton(wxWindow* parent, UINT command, long style)
    : wxButton(parent, WxIdFromCommand(command), wxEmptyString, wxDefaultPosition, wxDefaultSize, style),
      m_command(command)
{
    Bind(wxEVT_BUTTON, &CCommandButton::OnClick, this);
}

void CCommandButton::OnClick(wxCommandEvent&)
{
    // Up the parent chain to whoever routes the program's commands.
    wxCommandEvent command(wxEVT_MENU, GetId());
    // Lets a handler find the button that sent the command.
    command.SetEventObject(this);
    GetEventHandler()->ProcessEvent(command);
}
