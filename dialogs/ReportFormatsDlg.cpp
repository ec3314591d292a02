/*
 * Lets the user pick, create, load, delete and rename a drawing's reports. The handlers pass each
 * action to m_model, and ShowModel then rewrites the list, the name and the enabled buttons from
 * it; typing in the name edit goes straight to the model instead. Edit closes the dialog, and
 * CWxReportCommands then opens the chosen report's editor. InstallReportWindows makes these
 * commands available to the rest of the program.
 */
#include "dialogs/ReportFormatsDlg.h"

#include "dialogs/CloneChoiceDlg.h"

#include "app/MainFrame.h"
#include "app/reports/ReportEditView.h"
#include "dialogs/ReportOutputDlg.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "platform/wx/WxCodePage.h"
#include "platform/wx/WxStringTable.h"
#include "view/reports/ReportCommands.h"
#include "view/reports/ReportPrinting.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace RC = ReportFormatsControl;

namespace {

constexpr UINT kReportsOf = 1163;
constexpr int kLoadList = 1156;
constexpr UINT kLoadFilter = 12056;

class CWxReportCommands : public CReportCommands {
public:
    void ReportFormats(CZandrelDoc& document) override
    {
        wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
        CReportFormatsDlg dialog(top, document);
        if (dialog.ShowModal() != wxID_OK)
            return;
        // Edit: the chosen report's editor.
        CQVReport* chosen = dialog.GetModel().GetChosenReport();
        // The cast gives null when there is no top window or it is not a CMainFrame; then, or with
        // no report chosen, no editor opens.
        if (auto* main = dynamic_cast<CMainFrame*>(top); main != nullptr && chosen != nullptr)
            OpenReportEditor(*main, document, *chosen);
    }
    bool CanPrintReport() const override { return CanPrintReportPages(); }
    void PrintReport(CZandrelDoc& document, CQVReport& report) override { PrintReportTo(document, report); }
};

} // namespace

CReportFormatsDlg::CReportFormatsDlg(wxWindow* parent, CZandrelDoc& document)
    : wxDialog(parent, wxID_ANY, LoadWxString(12050)), m_model(document)
{
    m_list =
        new wxListBox(this, RC::kList, wxDefaultPosition, FromDIP(wxSize(220, 160)), 0, nullptr, wxLB_SINGLE);
    m_name = new wxTextCtrl(this, RC::kName, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(220, -1)));
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_list, 1, wxEXPAND | wxBOTTOM, FromDIP(6));
    left->Add(m_name, 0, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    // Edit is the wxID_OK button and needs no handler here: wxDialog closes with wxID_OK, and the
    // caller reads the chosen report from the model.
    m_edit = new wxButton(this, wxID_OK, LoadWxString(12051));
    auto* newButton = new wxButton(this, RC::kNew, LoadWxString(12052));
    auto* load = new wxButton(this, RC::kLoad, LoadWxString(12053));
    m_delete = new wxButton(this, RC::kDelete, LoadWxString(12054));
    m_rename = new wxButton(this, RC::kRename, LoadWxString(10025));
    for (wxButton* b :
         {m_edit, newButton, load, m_delete, m_rename, new wxButton(this, wxID_CANCEL, LoadWxString(10017))})
        right->Add(b, 0, wxEXPAND | wxBOTTOM, FromDIP(4));

    auto* all = new wxBoxSizer(wxHORIZONTAL);
    all->Add(left, 1, wxEXPAND | wxALL, FromDIP(10));
    all->Add(right, 0, wxTOP | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizerAndFit(all);
    // Needs the list, the name edit and the Edit, Delete and Rename buttons to exist already.
    ShowModel();

    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        m_model.Select(m_list->GetSelection());
        ShowModel();
    });
    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_showing)
            return;
        // The model keeps names in the code page, so the typed text is converted here and
        // converted back by CodePageToWx in ShowModel.
        m_model.SetName(FromUtf8(m_name->GetValue().utf8_string()));
        // Only this button is updated, because ShowModel would rewrite the edit while the user is
        // typing in it.
        m_rename->Enable(m_model.CanRename());
    });
    newButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.New();
        ShowModel();
        m_name->SetFocus();
        m_name->SelectAll();
    });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // DeleteQuestion gives UTF-8, unlike the titles and names, which are in the code page. No
        // is the default answer, so Enter alone deletes nothing.
        wxMessageDialog ask(this, wxString::FromUTF8(m_model.DeleteQuestion()), GetTitle(),
                            wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
        if (ask.ShowModal() != wxID_YES)
            return;
        m_model.Delete();
        ShowModel();
    });
    m_rename->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.Rename();
        ShowModel();
    });
    load->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFile(); });
}

// Copies the whole state of the model to the controls. m_showing is set meanwhile, so that a text
// event raised by the update is not taken for typing and sent back to the model.
void CReportFormatsDlg::ShowModel()
{
    m_showing = true;
    wxArrayString titles;
    for (const std::string& title : m_model.GetTitles())
        titles.Add(CodePageToWx(title));
    // The list is refilled only when a title changed, so merely selecting a row does not rebuild
    // it. Set drops the selection, which is why the selection is restored afterwards.
    if (m_list->GetStrings() != titles)
        m_list->Set(titles);
    if (m_model.GetSelection() >= 0)
        m_list->SetSelection(m_model.GetSelection());
    else
        m_list->SetSelection(wxNOT_FOUND);
    m_list->Enable(m_model.IsListEnabled());
    // ChangeValue sends no wxEVT_TEXT, where SetValue would.
    m_name->ChangeValue(CodePageToWx(m_model.GetName()));
    m_name->Enable(m_model.IsNameEnabled());
    m_delete->Enable(m_model.CanDelete());
    m_rename->Enable(m_model.CanRename());
    m_edit->Enable(m_model.CanEdit());
    m_showing = false;
}

void CReportFormatsDlg::ChooseFile()
{
    wxFileDialog dialog(this, LoadWxString(12057), wxEmptyString, wxEmptyString, LoadWxString(kLoadFilter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        LoadFrom(dialog.GetPath().utf8_string());
}

bool CReportFormatsDlg::LoadFrom(const std::string& path)
{
    // The drawing read is closed again in every case.
    bool chose = false;
    // The model calls back with the titles it found, and the answer is an index into reportTitles,
    // or -1 for none. For example, picking the third row returns 2.
    const bool loaded = m_model.LoadFromFile(
        path, [this, &chose](const std::string& drawingTitle, const std::vector<std::string>& reportTitles) {
            CLoadReportDlg choose(this, drawingTitle, reportTitles);
            if (choose.ShowModal() != wxID_OK || choose.GetChosen() < 0)
                return -1;
            chose = true;
            return choose.GetChosen();
        });
    // chose is set only by a pick in the list. Without one the controls are left as they are; the
    // result returned is the model's own.
    if (chose)
        ShowModel();
    return loaded;
}

CLoadReportDlg::CLoadReportDlg(wxWindow* parent, const std::string& drawingTitle,
                               const std::vector<std::string>& reportTitles)
    : wxDialog(parent, wxID_ANY, LoadWxString(12055))
{
    std::string title = LoadString(kReportsOf);
    // Puts the drawing's title in place of the first %s, or uses the text unchanged if it has
    // none. As this is a plain replacement, a percent sign in the title stays as it is.
    if (const std::size_t mark = title.find("%s"); mark != std::string::npos)
        title.replace(mark, 2, drawingTitle);
    SetTitle(wxString::FromUTF8(title));
    m_list =
        new wxListBox(this, kLoadList, wxDefaultPosition, FromDIP(wxSize(220, 160)), 0, nullptr, wxLB_SINGLE);
    // Rows are added in the order given and the list is unsorted, so a row number is also the
    // index in reportTitles. These titles are in the code page, while drawingTitle is used as
    // UTF-8.
    for (const std::string& reportTitle : reportTitles)
        m_list->Append(CodePageToWx(reportTitle));
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(m_list, 1, wxEXPAND | wxALL, FromDIP(10));
    auto* buttons = new wxStdDialogButtonSizer;
    auto* load = new wxButton(this, wxID_OK, LoadWxString(10024));
    buttons->AddButton(load);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, LoadWxString(10017)));
    buttons->Realize();
    all->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizerAndFit(all);
    // Load stays disabled until a row is selected, so OK cannot be pressed without a choice.
    load->Enable(false);
    m_list->Bind(wxEVT_LISTBOX, [this, load](wxCommandEvent&) {
        m_chosen = m_list->GetSelection();
        load->Enable(m_chosen != wxNOT_FOUND);
    });
}

void InstallReportWindows()
{
    // Static because SetReportCommands gets only the address, which must stay valid after this
    // function returns.
    static CWxReportCommands commands;
    SetReportCommands(&commands);
    InstallCloneDialogs();
}
