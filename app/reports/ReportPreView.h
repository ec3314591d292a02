#pragma once

// The report as it prints, with its computed values, on the screen: no grid, no labels, one
// line per row. Update measures and evaluates again; Print prints it through the print host.

#include "reports/ReportPageLayout.h"
#include "view/reports/ReportScrollView.h"

class CReportPreView : public CReportScrollView {
public:
    CReportPreView(wxWindow* frame, CZandrelDoc& document, CQVReport& report);

    // Measures the rows and computes the report's values.
    void OnInitialUpdate();
    // The frame's Update button: measured and evaluated again, repainted.
    void Update();
    // Prints the report; false when nothing was printed.
    bool Print();

    const CReportPageLayout& GetLayout() const { return m_layout; }
    void OnReportReplaced(CQVReport& report) override;

protected:
    void OnDrawView(CDC& dc) override;

private:
    CReportPageLayout m_layout;
};
