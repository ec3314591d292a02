/*
 * Shows the layer windows' questions and messages as modal boxes, all through one helper that
 * returns the id of the button pressed.
 */
#include "dialogs/WxLayerPrompts.h"

#include "platform/system/UserInteraction.h"
#include "platform/text/StringTable.h"
#include "view/StringIds.h"

#include <wx/msgdlg.h>

namespace {

int RunMessageDialog(wxWindow* parent, const std::string& text, long style)
{
    wxMessageDialog dlg(parent, wxString::FromUTF8(text), wxString::FromUTF8(LoadString(IDS_PRODUCT_NAME)),
                        style);
    return dlg.ShowModal();
}

} // namespace

bool CWxLayerPrompts::AskYesNo(const std::string& text)
{
    // No is the default, so a stray Enter does not confirm.
    return RunMessageDialog(PromptParent(), text, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxID_YES;
}

bool CWxLayerPrompts::AskOkCancel(const std::string& text)
{
    return RunMessageDialog(PromptParent(), text, wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING) ==
           wxID_OK;
}

void CWxLayerPrompts::ShowMessage(const std::string& text, std::uint32_t icon)
{
    // An icon value other than MB_ICONHAND or MB_ICONWARNING, zero included, shows as information;
    // the answer is ignored.
    RunMessageDialog(PromptParent(), text,
                     wxOK | (icon == MB_ICONHAND      ? wxICON_ERROR
                             : icon == MB_ICONWARNING ? wxICON_WARNING
                                                      : wxICON_INFORMATION));
}
