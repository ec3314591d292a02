/*
 * Builds the filter strings for wxFileDialog, runs the choosers modally and hands back UTF-8
 * paths, or nothing when the user cancels. Each file chooser ends in ChosenPath, which shows the
 * dialog, so everything that sets a dialog up has to come before that call. Export also completes
 * the chosen path with an extension, by the same rule its replace question uses.
 */
#include "app/WxImportDialogs.h"

#include "app/OpenDispatch.h"
#include "dialogs/LoadLayerDlg.h"
#include "document/ImageExport.h"
#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/ReplaceQuestion.h"
#include "platform/wx/WxStringTable.h"

#include <wx/filedlg.h>
#include <wx/stdpaths.h>

namespace {

constexpr UINT IDS_OPEN_TITLE = 61440;

// The file chooser compares patterns with letter case: each extension is offered in both.
wxString Patterns(std::initializer_list<const char*> extensions)
{
    // Semicolons join the patterns of one type: "tif" and "tiff" give "*.tif;*.TIF;*.tiff;*.TIFF".
    wxString patterns;
    for (const char* extension : extensions) {
        const wxString lower = wxString("*.") + extension;
        if (!patterns.empty())
            patterns += ";";
        patterns += lower + ";" + lower.Upper();
    }
    return patterns;
}

// Joins the pairs as wx expects them, "name|patterns|name|patterns". The order of the pairs sets
// the zero-based filter index, which AskExportFile reads back.
wxString ImportWildcard(std::initializer_list<std::pair<wxString, wxString>> types)
{
    wxString wildcard;
    for (const auto& [name, patterns] : types) {
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += name + "|" + patterns;
    }
    return wildcard;
}

std::optional<std::string> ChosenPath(wxFileDialog& dialog)
{
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return std::string(dialog.GetPath().utf8_string());
}

// Same layout as ImportWildcard, but the patterns are used as they come, so each filter must
// already hold them in wx's semicolon form.
wxString FilterWildcard(const std::vector<FileFilter>& filters)
{
    wxString wildcard;
    for (const FileFilter& filter : filters) {
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += wxString::FromUTF8(filter.name) + "|" + wxString::FromUTF8(filter.patterns);
    }
    return wildcard;
}

} // namespace

std::optional<std::string> AskFileToOpen(wxWindow* parent)
{
    wxFileDialog dialog(parent, wxString::FromUTF8(LoadString(IDS_OPEN_TITLE)), wxEmptyString, wxEmptyString,
                        FilterWildcard(OpenDialogFilters()), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Preselects the first entry of OpenDialogFilters, so the order of that list decides what the
    // user sees first.
    dialog.SetFilterIndex(0);
    return ChosenPath(dialog);
}

std::string CWxImportDialogs::PicturesFolder()
{
    return std::string(wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Pictures).utf8_string());
}

std::optional<std::string> CWxImportDialogs::AskImageFile(const std::string& folder)
{
    // The chosen filter is not returned, only the path, and "*" lets any file through, so the
    // caller can't conclude the file's type from the dialog.
    const wxString wildcard = ImportWildcard({
        {LoadWxString(10250), Patterns({"jpg", "png", "bmp", "tiff", "tif", "tga", "psd"})},
        {LoadWxString(10251), "*"},
    });
    wxFileDialog dialog(AppTopWindow(), LoadWxString(10252), wxString::FromUTF8(folder), wxEmptyString,
                        wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return ChosenPath(dialog);
}

std::optional<std::string> CWxImportDialogs::AskLayerFile()
{
    const wxString wildcard = ImportWildcard({
        {LoadWxString(10253), Patterns({"z55"})},
        {LoadWxString(10254), Patterns({"qv70"})},
        {LoadWxString(10255), Patterns({"qv60"})},
        {LoadWxString(10256), Patterns({"qvd"})},
        {LoadWxString(10257), Patterns({"zdw"})},
        {LoadWxString(10258), Patterns({"zst"})},
        {LoadWxString(10259), Patterns({"bmp"})},
        {"TIFF (*.tif,*.tiff)", Patterns({"tif", "tiff"})},
        {LoadWxString(10260), "*"},
    });
    wxFileDialog dialog(AppTopWindow(), LoadWxString(10261), wxEmptyString, wxEmptyString, wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return ChosenPath(dialog);
}

std::optional<int> CWxImportDialogs::AskLayerToLoad(const std::string& title,
                                                    const std::vector<std::string>& layerNames)
{
    CLoadLayerDlg dialog(title, layerNames, AppTopWindow());
    // OK with no row picked gives a negative row and counts as cancelled, so a caller never
    // receives a negative index.
    if (dialog.ShowModal() != wxID_OK || dialog.GetPickedRow() < 0)
        return std::nullopt;
    return dialog.GetPickedRow();
}

std::optional<std::string> CWxImportDialogs::AskExportFile(const std::string& folder, const std::string& name)
{
    // PNG must stay at index 0 and JPEG at index 1, because the function below picks the export
    // type by that number.
    const wxString wildcard = ImportWildcard({
        {LoadWxString(10262), Patterns({"png"})},
        {LoadWxString(10263), Patterns({"jpg", "jpeg"})},
    });
    wxFileDialog dialog(AppTopWindow(), LoadWxString(10264), wxString::FromUTF8(folder), wxString::FromUTF8(name),
                        wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // A name without an extension of the list takes the listed type's: that file is asked about.
    const auto written = [&dialog](const std::string& path) {
        // The filter index is read at each call and not stored, as the user can change the type
        // while the dialog is open.
        return ImageExportPath(path,
                               dialog.GetFilterIndex() == 1 ? ImageExportType::Jpeg : ImageExportType::Png);
    };
    // Has to come before ChosenPath, which shows the dialog and returns only once it is closed.
    AskBeforeReplacingWrittenFile(dialog, written);
    std::optional<std::string> path = ChosenPath(dialog);
    // The dialog returns the name as chosen; the same function completes it again, so the path
    // returned is the one the replace question was about.
    if (path)
        *path = written(*path);
    return path;
}

void InstallImportDialogs()
{
    // Static, because SetImportDialogs receives only a pointer: the object lives until the program
    // ends, and a second call installs the same one.
    static CWxImportDialogs dialogs;
    SetImportDialogs(&dialogs);
}
