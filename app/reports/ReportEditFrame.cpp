/*
 * A report window with one button that follows the state of its editor view: the button starts
 * disabled, is tested again when the view changes, and the click repeats the same test before it
 * starts the pick.
 */
#include "app/reports/ReportEditFrame.h"

#include "app/MainFrame.h"
#include "document/QVReport.h"
#include "platform/text/CodePage.h"
#include "view/controls/MacButton.h"
#include "view/reports/ReportScrollView.h"

namespace {

constexpr int kEditButtonAreaWidth = 100;
constexpr unsigned kStrObjInfo = 1153;

} // namespace

CReportEditFrame::CReportEditFrame(CMainFrame* mainFrame, CZandrelDoc& document, CQVReport& report)
    : CReportFrame(mainFrame, document, report, kEditButtonAreaWidth)
{
    AddButton(kObjInfoButton, kStrObjInfo)->Enable(false);
    mainFrame->AddChildFrame(this);
    // A virtual call made from here reaches this class's TitleOf; from the base constructor it
    // would not.
    UpdateTitle();
}

void CReportEditFrame::OnViewChanged()
{
    if (auto* button = dynamic_cast<CMacButton*>(FindWindow(kObjInfoButton)))
        button->Enable(GetView() != nullptr && GetView()->CanPickCriteriaFromShape());
}

void CReportEditFrame::OnButton(int id)
{
    if (id == kObjInfoButton && GetView() != nullptr && GetView()->CanPickCriteriaFromShape())
        GetView()->PickCriteriaFromShape();
}

std::string CReportEditFrame::TitleOf(const CQVReport& report) const
{
    return ToUtf8(report.title);
}

CReportEditFrame* FindReportEditFrame(const CMainFrame& mainFrame, const CQVReport& report)
{
    // Compared by address: another report with the same title does not match, and frames of
    // another kind are skipped.
    for (CReportFrame* frame : ReportFrames(mainFrame))
        if (auto* edit = dynamic_cast<CReportEditFrame*>(frame); edit != nullptr && edit->GetReport() == &report)
            return edit;
    return nullptr;
}
