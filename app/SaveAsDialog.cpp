#include "app/WxUserInteraction.h"
#include "document/SaveDispatch.h"
#include "platform/StringTable.h"

#include <wx/app.h>
#include <wx/filedlg.h>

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
        if (field % 2 == 1)
            part += ";" + wxString::FromUTF8(part).Upper().utf8_string();
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += wxString::FromUTF8(part);
        start = end + 1;
    }
    return wildcard;
}

} // namespace

std::optional<CDocUserInteraction::SaveAsAnswer> CWxUserInteraction::AskSaveAs(const std::string& initialName)
{
    wxFileDialog dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, "Save As", wxEmptyString,
                        wxString::FromUTF8(initialName), SaveAsWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog.SetFilterIndex(0);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return SaveAsAnswer{std::string(dialog.GetPath().utf8_string()), dialog.GetFilterIndex() + 1};
}
