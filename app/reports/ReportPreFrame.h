#pragma once

// The report preview's window: "Print...", "Print Setup..." and "Update" at the left end of its
// horizontal bar, the title "<report> - Print".

#include "app/reports/ReportFrame.h"

class CReportPreView;

class CReportPreFrame : public CReportFrame {
public:
    // A new page of the main window previewing the report, made the active window.
    CReportPreFrame(CMainFrame* mainFrame, CZandrelDoc& document, CQVReport& report);

    static constexpr int kPrintButton = 111;
    static constexpr int kPrintSetupButton = 112;
    static constexpr int kUpdateButton = 113;

    CReportPreView* GetPreView() const;

protected:
    void OnButton(int id) override;
    std::string TitleOf(const CQVReport& report) const override;
};

// Print Report on the screen: a preview window of the report with its values computed.
CReportPreFrame* OpenReportPreview(CMainFrame& mainFrame, CZandrelDoc& document, CQVReport& report);
