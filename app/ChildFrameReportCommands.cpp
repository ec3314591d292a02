// The drawing's report commands: the pop-ups of its reports, Break Link, and the commands the
// reports' windows carry out once they are installed.

#include "app/ChildFrame.h"

#include "app/MainFrame.h"
#include "document/ZandrelDoc.h"
#include "platform/CmdUI.h"
#include "view/ColumnMenu.h"
#include "view/ReportCommands.h"

namespace {

constexpr UINT kCmdReportFormats = 40703;
constexpr UINT kCmdPrintReport = 40704;
constexpr UINT kCmdUpdateLink = 40705;
constexpr UINT kCmdBreakLink = 40706;
constexpr UINT kPrintReportBase = 34000;
constexpr UINT kUpdateLinkBase = 35000;
constexpr UINT kBreakLinkBase = 36000;

} // namespace

void CChildFrame::ShowReportMenu(UINT base)
{
    CZandrelDoc* doc = GetDocument();
    if (doc == nullptr || doc->m_reports.empty() || GetActiveView() == nullptr)
        return;
    CColumnMenu menu;
    FillReportMenu(menu, *doc, base);
    menu.TrackPopup(m_mainFrame, CPickerMenu::BesideCursor());
}

void CChildFrame::RegisterReportCommands()
{
    const auto hasReports = [this] { return GetDocument() != nullptr && !GetDocument()->m_reports.empty(); };
    const auto inRange = [this](UINT id, UINT base) {
        return GetDocument() != nullptr && id - base < GetDocument()->m_reports.size();
    };

    m_drawingCommands->OnCommand(kCmdReportFormats, [this] {
        if (CReportCommands* reports = GetReportCommands(); reports != nullptr && GetDocument() != nullptr)
            reports->ReportFormats(*GetDocument());
    });
    m_drawingCommands->OnUpdate(kCmdReportFormats,
             [this](CCmdUI& ui) { ui.Enable(GetDocument() != nullptr && GetReportCommands() != nullptr); });

    m_drawingCommands->OnCommand(kCmdPrintReport, [this] { ShowReportMenu(kPrintReportBase); });
    m_drawingCommands->OnCommand(kCmdUpdateLink, [this] { ShowReportMenu(kUpdateLinkBase); });
    m_drawingCommands->OnCommand(kCmdBreakLink, [this] { ShowReportMenu(kBreakLinkBase); });
    const auto canPrint = [] { return GetReportCommands() != nullptr && GetReportCommands()->CanPrintReport(); };
    m_drawingCommands->OnUpdate(kCmdPrintReport, [hasReports, canPrint](CCmdUI& ui) { ui.Enable(hasReports() && canPrint()); });
    m_drawingCommands->OnUpdate(kCmdUpdateLink, [hasReports](CCmdUI& ui) { ui.Enable(hasReports() && CanUpdateReportLink()); });
    m_drawingCommands->OnUpdate(kCmdBreakLink, [hasReports](CCmdUI& ui) { ui.Enable(hasReports()); });

    m_drawingCommands->OnCommandRange(kPrintReportBase, kPrintReportBase + kReportCommandIds - 1, [this, inRange](UINT id) {
        if (CReportCommands* reports = GetReportCommands();
            reports != nullptr && reports->CanPrintReport() && inRange(id, kPrintReportBase))
            reports->PrintReport(*GetDocument(), *GetDocument()->m_reports[id - kPrintReportBase]);
    });
    m_drawingCommands->OnCommandRange(kUpdateLinkBase, kUpdateLinkBase + kReportCommandIds - 1, [this](UINT id) {
        if (CZandrelDoc* doc = GetDocument())
            UpdateReportLink(*doc, int(id - kUpdateLinkBase));
    });
    m_drawingCommands->OnCommandRange(kBreakLinkBase, kBreakLinkBase + kReportCommandIds - 1, [this](UINT id) {
        if (CZandrelDoc* doc = GetDocument())
            BreakReportLink(*doc, int(id - kBreakLinkBase));
    });
    m_drawingCommands->OnUpdateRange(kPrintReportBase, kPrintReportBase + kReportCommandIds - 1, [inRange, canPrint](CCmdUI& ui) {
        ui.Enable(canPrint() && inRange(ui.m_nID, kPrintReportBase));
    });
    m_drawingCommands->OnUpdateRange(kUpdateLinkBase, kUpdateLinkBase + kReportCommandIds - 1, [inRange](CCmdUI& ui) {
        ui.Enable(CanUpdateReportLink() && inRange(ui.m_nID, kUpdateLinkBase));
    });
    m_drawingCommands->OnUpdateRange(kBreakLinkBase, kBreakLinkBase + kReportCommandIds - 1,
                  [inRange](CCmdUI& ui) { ui.Enable(inRange(ui.m_nID, kBreakLinkBase)); });
}
