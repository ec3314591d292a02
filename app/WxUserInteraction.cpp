/*
 * Answers the questions of headless code with modal wx dialogs and turns the button pressed into
 * the caller's own result type. The message boxes built here take the application's top window as
 * parent and the product name as caption. Keyboard questions go to IsWxKeyDown, and the check for
 * a file open elsewhere walks the program's top-level windows.
 */
#include "app/WxUserInteraction.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "dialogs/BadDWGObjectDlg.h"
#include "dialogs/RenameDlg.h"
#include "document/ZandrelDoc.h"

#include "platform/commands/KeyState.h"
#include "platform/system/SystemResources.h"
#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxKeyState.h"
#include "view/StringIds.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <filesystem>

namespace {

constexpr UINT IDP_RESOURCES_LOW = 1031;
constexpr UINT IDP_MEMORY_LOW = 1032;

wxString Caption()
{
    return wxString::FromUTF8(LoadString(IDS_PRODUCT_NAME));
}

} // namespace

CWxUserInteraction::CWxUserInteraction()
    : m_cancelPoll([] { return IsWxKeyDown(VK_CONTROL) && IsWxKeyDown(VK_CANCEL); })
{
}

bool CWxUserInteraction::CheckResources()
{
    switch (CheckResourceFigures(GetFreeResourcesPercent(0), ReadMemoryStatus())) {
    case ResourceCheck::Enough:
        return true;
    case ResourceCheck::ResourcesLow:
        ShowMessage(IDP_RESOURCES_LOW, LoadString(IDP_RESOURCES_LOW));
        return false;
    // Leaves the switch for the shared ending below, so any result other than the two handled
    // above is reported as low memory.
    case ResourceCheck::MemoryLow:
        break;
    }
    ShowMessage(IDP_MEMORY_LOW, LoadString(IDP_MEMORY_LOW));
    return false;
}

std::optional<std::string> CWxUserInteraction::AskRename(const std::string& currentName, UINT kindStringId)
{
    CRenameDlg dlg(currentName, kindStringId, nullptr);
    // An empty optional means cancelled, which keeps it apart from whatever text was typed.
    if (dlg.ShowModal() != wxID_OK)
        return std::nullopt;
    return dlg.GetTypedName();
}

bool CWxUserInteraction::AskYesNo(UINT messageId, bool defaultYes)
{
    // The default only decides which button is preselected; any result other than Yes returns
    // false, even when defaultYes is set.
    wxMessageDialog dlg(AppTopWindow(), wxString::FromUTF8(LoadString(messageId)), Caption(),
                        wxYES_NO | wxICON_WARNING | (defaultYes ? wxYES_DEFAULT : wxNO_DEFAULT));
    return dlg.ShowModal() == wxID_YES;
}

bool CWxUserInteraction::AskOkCancel(const std::string& text)
{
    wxMessageDialog dlg(AppTopWindow(), wxString::FromUTF8(text), Caption(),
                        wxOK | wxCANCEL | wxICON_QUESTION);
    return dlg.ShowModal() == wxID_OK;
}

// The id is not used here: the text arrives complete.
void CWxUserInteraction::ShowMessage(UINT, const std::string& text)
{
    wxMessageDialog dlg(AppTopWindow(), wxString::FromUTF8(text), Caption(), wxOK | wxICON_EXCLAMATION);
    dlg.ShowModal();
}

SaveChangesAnswer CWxUserInteraction::AskSaveChanges(const std::string& text)
{
    wxMessageDialog dlg(AppTopWindow(), wxString::FromUTF8(text), Caption(),
                        wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
    switch (dlg.ShowModal()) {
    case wxID_YES:
        return SaveChangesAnswer::Yes;
    case wxID_NO:
        return SaveChangesAnswer::No;
    // Closing the box counts as Cancel, so it is not mistaken for No, which declines to save.
    default:
        return SaveChangesAnswer::Cancel;
    }
}

UnsupportedObjectAnswer CWxUserInteraction::AskUnsupportedObject(const std::string& message)
{
    return AskUnsupportedObjectWithDialog(message);
}

bool CWxUserInteraction::IsAltKeyDown()
{
    return IsWxKeyDown(VK_MENU);
}

// The requested kind of sound is dropped, since wxBell takes no argument.
void CWxUserInteraction::MessageBeep(std::uint32_t)
{
    wxBell();
}

bool CWxUserInteraction::IsOpenInAnotherWindow(const CZandrelDoc& document, const std::string& path)
{
    // The cast passes over dialogs and other top-level windows that are not main frames.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<CMainFrame*>(top))
            for (CChildFrame* child : frame->GetChildFrames()) {
                const CZandrelDoc* other = child->GetDocument();
                // The asking document does not count as another one, and an empty path means there
                // is no file to compare.
                if (other == nullptr || other == &document || other->GetPathName().empty())
                    continue;
                std::error_code failed;
                // Equal text matches even when the file does not exist. Otherwise equivalent asks
                // the file system, so a link and its target count as one file. With the error code
                // it returns false on failure and does not throw, and the search goes on.
                if (other->GetPathName() == path ||
                    std::filesystem::equivalent(other->GetPathName(), path, failed))
                    return true;
            }
    return false;
}
