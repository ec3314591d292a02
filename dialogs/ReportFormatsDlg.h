#pragma once

// Report Formats (the drawing's reports: New, Load..., Delete, Rename, Edit) and Reports (the
// reports of another drawing, to load one of them). The rules are CReportFormats'; these
// windows only show them.

#include "reports/ReportFormats.h"

#include <wx/dialog.h>

class CZandrelDoc;
class wxButton;
class wxListBox;
class wxTextCtrl;

namespace ReportFormatsControl {
constexpr int kList = 1121;
constexpr int kName = 4;
constexpr int kNew = 100;
constexpr int kLoad = 101;
constexpr int kDelete = 1110;
constexpr int kRename = 1104;
} // namespace ReportFormatsControl

class CReportFormatsDlg : public wxDialog {
public:
    CReportFormatsDlg(wxWindow* parent, CZandrelDoc& document);

    CReportFormats& GetModel() { return m_model; }
    wxWindow* GetControl(int id) const { return FindWindow(id); }
    // Load...: the file, then the report of it to copy; false when nothing was loaded.
    bool LoadFrom(const std::string& path);

private:
    void ShowModel();
    void ChooseFile();

    CReportFormats m_model;
    wxListBox* m_list = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_rename = nullptr;
    wxButton* m_edit = nullptr;
    bool m_showing = false;
};

class CLoadReportDlg : public wxDialog {
public:
    // The drawing's title and its reports' titles (code page), to pick one of them.
    CLoadReportDlg(wxWindow* parent, const std::string& drawingTitle,
                   const std::vector<std::string>& reportTitles);
    int GetChosen() const { return m_chosen; }
    wxListBox* GetList() const { return m_list; }

private:
    wxListBox* m_list = nullptr;
    int m_chosen = -1;
};

// Report Formats opens from a drawing window with this dialog, and the Clone questions are asked
// in windows.
void InstallReportWindows();
