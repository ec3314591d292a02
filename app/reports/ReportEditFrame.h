#pragma once

// The report editor's window: one button, "Obj Info.", which asks the editor to fill criteria
// from a shape picked in a drawing.

#include "app/reports/ReportFrame.h"

class CReportEditFrame : public CReportFrame {
public:
    // A new page of the main window for the report, made the active window; the editor view
    // is given with SetView.
    CReportEditFrame(CMainFrame* mainFrame, CZandrelDoc& document, CQVReport& report);

    static constexpr int kObjInfoButton = 110;

protected:
    void OnButton(int id) override;
    void OnViewChanged() override;
    std::string TitleOf(const CQVReport& report) const override;
};

// The open editor window of the report, or null.
CReportEditFrame* FindReportEditFrame(const CMainFrame& mainFrame, const CQVReport& report);
