/*
 * Puts a question or a refusal between the OK button of a save dialog and its closing. The file's
 * state picks a message id, and the handler bound to OK goes by that id: a folder stops the
 * closing, an existing file needs a Yes, and id 0 lets the event through.
 */
#include "platform/wx/ReplaceQuestion.h"

#include "platform/wx/ToolkitFunctions.h"
#include "platform/wx/WxStringTable.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <filesystem>

namespace {

constexpr UINT IDS_PRODUCT_NAME = 135;
constexpr UINT IDS_REPLACE_EXISTING = 1063;
constexpr UINT IDS_NAME_IS_A_FOLDER = 1066;

} // namespace

WrittenFileQuestion QuestionAboutWrittenFile(const std::string& path)
{
    std::error_code failed;
    // With the error code passed in, a missing file comes back as a status rather than as an
    // exception.
    const std::filesystem::file_status status = std::filesystem::status(path, failed);
    UINT id = 0;
    // The folder test comes first because exists is true for a folder as well.
    if (std::filesystem::is_directory(status))
        id = IDS_NAME_IS_A_FOLDER;
    else if (std::filesystem::exists(status))
        id = IDS_REPLACE_EXISTING;
    if (path.empty() || id == 0)
        return {};
    std::string text = LoadString(id);
    // The mark gives way to the last part of the path: "/tmp/plan.dxf" shows as "plan.dxf".
    if (const std::size_t mark = text.find("%s"); mark != std::string::npos)
        text.replace(mark, 2, std::filesystem::path(path).filename().string());
    return {id, text};
}

void AskBeforeReplacingWrittenFile(wxFileDialog& dialog,
                                   std::function<std::string(const std::string&)> written)
{
    using SetOverwriteConfirmationFn = void (*)(void* chooser, int confirm);
    // The function is looked up at run time; where it is not found this step is passed over.
    if (const auto set = LookupToolkitFunction<SetOverwriteConfirmationFn>(
            "gtk_file_chooser_set_do_overwrite_confirmation"))
        set(dialog.GetHandle(), 0);
    dialog.Bind(
        wxEVT_BUTTON,
        [&dialog, written = std::move(written)](wxCommandEvent& event) {
            const std::string chosen(dialog.GetPath().utf8_string());
            // An empty path is not handed to written, and it gets no question.
            const WrittenFileQuestion question =
                QuestionAboutWrittenFile(chosen.empty() ? chosen : written(chosen));
            if (question.id == IDS_NAME_IS_A_FOLDER) {
                wxMessageDialog message(&dialog, wxString::FromUTF8(question.text),
                                        LoadWxString(IDS_PRODUCT_NAME), wxOK | wxICON_EXCLAMATION);
                message.ShowModal();
                return; // the dialog stays open
            }
            if (question.id == IDS_REPLACE_EXISTING) {
                wxMessageDialog ask(&dialog, wxString::FromUTF8(question.text),
                                    LoadWxString(IDS_PRODUCT_NAME), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
                if (ask.ShowModal() != wxID_YES)
                    return;
            }
            // Only a skipped event goes on to the dialog's own OK handling, which closes it; the
            // returns above leave it open by not skipping.
            event.Skip();
        },
        wxID_OK);
}
