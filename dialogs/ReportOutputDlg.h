#pragma once

// Print Report To: the report printed at once ("Printer") or previewed in a window ("Screen").

#include <wx/dialog.h>

class CQVReport;
class CZandrelDoc;
class wxRadioButton;

class CReportOutputDlg : public wxDialog {
public:
    enum Output { kPrinter = 0, kScreen = 1 };
    static constexpr int kPrinterRadio = 100;
    static constexpr int kScreenRadio = 101;

    explicit CReportOutputDlg(wxWindow* parent);
    Output GetOutput() const;

private:
    wxRadioButton* m_screen = nullptr;
};

// Print Report for a report of the drawing: asks where to, then previews it in a window of the
// main window or prints it.
void PrintReportTo(CZandrelDoc& document, CQVReport& report);
