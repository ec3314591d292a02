#include "app/WxImportDialogs.h"

#include "dialogs/LoadLayerDlg.h"
#include "document/ImageExport.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/ReplaceQuestion.h"

#include <wx/filedlg.h>
#include <wx/stdpaths.h>

namespace {

// The file chooser compares patterns with letter case: each extension is offered in both.
wxString Patterns(std::initializer_list<const char*> extensions)
{
    wxString patterns;
    for (const char* extension : extensions) {
        const wxString lower = wxString("*.") + extension;
        if (!patterns.empty())
            patterns += ";";
        patterns += lower + ";" + lower.Upper();
    }
    return patterns;
}

wxString ImportWildcard(std::initializer_list<std::pair<const char*, wxString>> types)
{
    wxString wildcard;
    for (const auto& [name, patterns] : types) {
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += wxString::FromUTF8(name) + "|" + patterns;
    }
    return wildcard;
}

std::optional<std::string> ChosenPath(wxFileDialog& dialog)
{
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return std::string(dialog.GetPath().utf8_string());
}

} // namespace

std::string CWxImportDialogs::PicturesFolder()
{
    return std::string(wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Pictures).utf8_string());
}

std::optional<std::string> CWxImportDialogs::AskImageFile(const std::string& folder)
{
    const wxString wildcard = ImportWildcard({
        {"Image files (*.jpg;*.png;*.bmp;*.tiff;*.tif;*.tga;*.psd)",
         Patterns({"jpg", "png", "bmp", "tiff", "tif", "tga", "psd"})},
        {"All Files (*.*)", "*"},
    });
    wxFileDialog dialog(AppTopWindow(), "Import Image", wxString::FromUTF8(folder), wxEmptyString, wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return ChosenPath(dialog);
}

std::optional<std::string> CWxImportDialogs::AskLayerFile()
{
    const wxString wildcard = ImportWildcard({
        {"Zandrel Drawing (*.z55)", Patterns({"z55"})},
        {"Quorvane Drawing (*.qv70)", Patterns({"qv70"})},
        {"Quorvane Drawing (*.qv60)", Patterns({"qv60"})},
        {"Zandrel/Quorvane Drawing (*.qvd)", Patterns({"qvd"})},
        {"Zandrel v.4.x Drawing (*.zdw)", Patterns({"zdw"})},
        {"Zandrel Stationery (*.zst)", Patterns({"zst"})},
        {"Windows bitmap (*.bmp)", Patterns({"bmp"})},
        {"TIFF (*.tif,*.tiff)", Patterns({"tif", "tiff"})},
        {"All Files(*.*)", "*"},
    });
    wxFileDialog dialog(AppTopWindow(), "Load Layer", wxEmptyString, wxEmptyString, wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return ChosenPath(dialog);
}

std::optional<int> CWxImportDialogs::AskLayerToLoad(const std::string& title,
                                                    const std::vector<std::string>& layerNames)
{
    CLoadLayerDlg dialog(title, layerNames, AppTopWindow());
    if (dialog.ShowModal() != wxID_OK || dialog.GetPickedRow() < 0)
        return std::nullopt;
    return dialog.GetPickedRow();
}

std::optional<std::string> CWxImportDialogs::AskExportFile(const std::string& folder, const std::string& name)
{
    const wxString wildcard = ImportWildcard({
        {"PNG file (*.png)", Patterns({"png"})},
        {"JPEG file (*.jpg)", Patterns({"jpg", "jpeg"})},
    });
    wxFileDialog dialog(AppTopWindow(), "Export File", wxString::FromUTF8(folder), wxString::FromUTF8(name),
                        wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // A name without an extension of the list takes the listed type's: that file is asked about.
    const auto written = [&dialog](const std::string& path) {
        return ImageExportPath(path,
                               dialog.GetFilterIndex() == 1 ? ImageExportType::Jpeg : ImageExportType::Png);
    };
    AskBeforeReplacingWrittenFile(dialog, written);
    std::optional<std::string> path = ChosenPath(dialog);
    if (path)
        *path = written(*path);
    return path;
}

void InstallImportDialogs()
{
    static CWxImportDialogs dialogs;
    SetImportDialogs(&dialogs);
}
