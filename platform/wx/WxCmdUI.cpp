#include "platform/wx/WxCmdUI.h"

#include <wx/event.h>
#include <wx/window.h>

CWxCmdUI::CWxCmdUI(wxUpdateUIEvent& event)
    : CCmdUI(static_cast<UINT>(event.GetId())), m_event(event),
      m_control(dynamic_cast<wxWindow*>(event.GetEventObject()))
{
}

void CWxCmdUI::Enable(bool enable)
{
    CCmdUI::Enable(enable);
    m_event.Enable(enable);
}

void CWxCmdUI::SetCheck(int check)
{
    CCmdUI::SetCheck(check);
    m_event.Check(check != 0);
}

void CWxCmdUI::SetRadio(bool on)
{
    CCmdUI::SetRadio(on);
    m_event.Check(on);
}

void CWxCmdUI::SetText(const std::string& text)
{
    CCmdUI::SetText(text);
    m_event.SetText(wxString::FromUTF8(text));
}
