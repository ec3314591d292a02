#include "app/WxUserInteraction.h"

#include "platform/KeyState.h"
#include "platform/StringTable.h"
#include "platform/wx/WxKeyState.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

constexpr UINT IDS_PRODUCT_NAME = 135;

wxString Caption()
{
    return wxString::FromUTF8(LoadString(IDS_PRODUCT_NAME));
}

} // namespace

std::optional<std::string> CWxUserInteraction::AskRename(const std::string&, UINT)
{
    return std::nullopt;
}

bool CWxUserInteraction::AskYesNo(UINT messageId, bool defaultYes)
{
    wxMessageDialog dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr,
                        wxString::FromUTF8(LoadString(messageId)), Caption(),
                        wxYES_NO | wxICON_WARNING | (defaultYes ? wxYES_DEFAULT : wxNO_DEFAULT));
    return dlg.ShowModal() == wxID_YES;
}

void CWxUserInteraction::ShowMessage(UINT, const std::string& text)
{
    wxMessageDialog dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxString::FromUTF8(text), Caption(),
                        wxOK | wxICON_EXCLAMATION);
    dlg.ShowModal();
}

bool CWxUserInteraction::IsAltKeyDown()
{
    return IsWxKeyDown(VK_MENU);
}

void CWxUserInteraction::MessageBeep(std::uint32_t)
{
    wxBell();
}
