#include "platform/wx/ReplaceQuestion.h"

#include "platform/wx/WxStringTable.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <filesystem>

namespace {

constexpr UINT IDS_PRODUCT_NAME = 135;
constexpr UINT IDS_REPLACE_EXISTING = 1063;

} // namespace

void AskBeforeReplacingWrittenFile(wxFileDialog& dialog,
                                   std::function<std::string(const std::string&)> written)
{
    dialog.Bind(
        wxEVT_BUTTON,
        [&dialog, written = std::move(written)](wxCommandEvent& event) {
            const std::string chosen(dialog.GetPath().utf8_string());
            const std::string path = chosen.empty() ? chosen : written(chosen);
            std::error_code failed;
            if (path != chosen && std::filesystem::exists(path, failed)) {
                std::string text = LoadString(IDS_REPLACE_EXISTING);
                if (const std::size_t mark = text.find("%s"); mark != std::string::npos)
                    text.replace(mark, 2, std::filesystem::path(path).filename().string());
                wxMessageDialog question(&dialog, wxString::FromUTF8(text), LoadWxString(IDS_PRODUCT_NAME),
                                         wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
                if (question.ShowModal() != wxID_YES)
                    return; // the dialog stays open
            }
            event.Skip();
        },
        wxID_OK);
}
