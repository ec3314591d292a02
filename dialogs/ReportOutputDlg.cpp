/*
 * Asks whether a report goes to the printer or to the screen, then carries out the answer.
 * PrintReportTo runs the dialog modally over the application's top window and reads the choice
 * only after OK. The screen answer hands the report to a preview of the main window; the printer
 * answer lays the report out, evaluates it against the drawing and prints the pages without a
 * window.
 */
#include "dialogs/ReportOutputDlg.h"

#include "app/MainFrame.h"
#include "app/reports/ReportPreFrame.h"
#include "document/QVReport.h"
#include "platform/wx/WxStringTable.h"
#include "reports/ReportPageLayout.h"
#include "view/reports/ReportPrinting.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

CReportOutputDlg::CReportOutputDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, LoadWxString(12100))
{
    auto* printer = new wxRadioButton(this, kPrinterRadio, LoadWxString(12101), wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP);
    m_screen = new wxRadioButton(this, kScreenRadio, LoadWxString(12102));
    // Printer is preselected, so a plain OK prints; wxRB_GROUP on this button ties the next one to
    // it.
    printer->SetValue(true);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(printer, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    all->Add(m_screen, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, LoadWxString(12103)));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, LoadWxString(10017)));
    buttons->Realize();
    all->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(12));
    SetSizerAndFit(all);
}

CReportOutputDlg::Output CReportOutputDlg::GetOutput() const
{
    return m_screen->GetValue() ? kScreen : kPrinter;
}

void PrintReportTo(CZandrelDoc& document, CQVReport& report)
{
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    CReportOutputDlg dialog(top);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The preview needs a CMainFrame; with another top window, or none, the cast gives null and
    // nothing is opened or printed.
    if (dialog.GetOutput() == CReportOutputDlg::kScreen) {
        if (auto* mainFrame = dynamic_cast<CMainFrame*>(top))
            OpenReportPreview(*mainFrame, document, report);
        return;
    }
    // Printed at once, as the preview would print it, without showing it.
    CReportPageLayout layout(report);
    RecalcReportLayoutOnScreen(layout);
    report.Evaluate(document, false);
    PrintReportPages(document, layout);
}
