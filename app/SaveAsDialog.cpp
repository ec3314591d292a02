#include "app/SaveAsDialog.h"

#include "app/WxUserInteraction.h"
#include "document/SaveDispatch.h"
#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/ReplaceQuestion.h"
#include "platform/wx/WxStringTable.h"

namespace {

constexpr UINT IDS_SAVE_AS_TYPES = 1057;

// The type list "name|*.ext|...||" as the file chooser takes it, each pattern in both cases.
wxString SaveAsWildcard()
{
    std::string types = LoadString(IDS_SAVE_AS_TYPES);
    while (!types.empty() && types.back() == '|')
        types.pop_back();
    wxString wildcard;
    std::size_t start = 0;
    for (int field = 0; start <= types.size(); ++field) {
        std::size_t end = types.find('|', start);
        if (end == std::string::npos)
            end = types.size();
        std::string part = types.substr(start, end - start);
        if (field % 2 == 1) {
            const std::string upper = wxString::FromUTF8(part).Upper().utf8_string();
            part += ';';
            part += upper;
        }
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += wxString::FromUTF8(part);
        start = end + 1;
    }
    return wildcard;
}

} // namespace

CSaveAsDialog::CSaveAsDialog(wxWindow* parent, const std::string& folder, const std::string& initialName)
    : wxFileDialog(parent, LoadWxString(10200), wxString::FromUTF8(folder), wxString::FromUTF8(initialName),
                   SaveAsWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT),
      m_typeWatch(*this, [this] {
          // The name keeps its title and takes the type's extension ("plan.z55" to type 3 gives
          // "plan.qv60").
          const std::string typed = GetTypedName();
          if (!typed.empty())
              SetFilename(wxString::FromUTF8(NameForSaveAsType(typed, GetSaveAsType())));
      })
{
    SetFilterIndex(0);
    // A name without an extension of the list is written with the type's ("plan.old" as
    // "plan.old.z55"): that file is asked about.
    AskBeforeReplacingWrittenFile(
        *this, [this](const std::string& chosen) { return ChooseSaveAsType(chosen, GetSaveAsType()).path; });
}

std::string CSaveAsDialog::GetPathToWrite() const
{
    return ChooseSaveAsType(std::string(GetPath().utf8_string()), GetSaveAsType()).path;
}

std::string CSaveAsDialog::GetTypedName()
{
    return GetFileDialogTypedName(*this);
}

std::optional<CDocUserInteraction::SaveAsAnswer> CWxUserInteraction::AskSaveAs(const std::string& folder,
                                                                               const std::string& initialName)
{
    CSaveAsDialog dialog(AppTopWindow(), folder, initialName);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return SaveAsAnswer{dialog.GetPathToWrite(), dialog.GetSaveAsType()};
}
