// The drawing's report commands: the pop-ups of its reports, Break Link, and the commands the
// reports' windows carry out once they are installed.

#include "app/ChildFrame.h"

#include "app/MainFrame.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/CmdUI.h"
#include "view/controls/ColumnMenu.h"
#include "view/reports/ReportCommands.h"

namespace {

constexpr UINT kCmdReportFormats = 40703;
constexpr UINT kCmdPrintReport = 40704;
constexpr UINT kCmdUpdateLink = 40705;
constexpr UINT kCmdBreakLink = 40706;
// Each base opens a block of kReportCommandIds ids, one per report: an id minus its base is the
// report's index in m_reports, so 34002 means the third report. The bases lie 1000 apart, so a
// larger kReportCommandIds would make the blocks overlap.
constexpr UINT kPrintReportBase = 34000;
constexpr UINT kUpdateLinkBase = 35000;
constexpr UINT kBreakLinkBase = 36000;

} // namespace

// Opens a pop-up whose choice does no work here: base tells which of the three id blocks the
// entries belong to, and the range handlers in RegisterReportCommands turn the chosen id back into
// a report.
void CChildFrame::ShowReportMenu(UINT base)
{
    CZandrelDoc* doc = GetDocument();
    if (doc == nullptr || doc->m_reports.empty() || GetActiveView() == nullptr)
        return;
    // Update Link and Break Link list the linked reports only.
    const ReportMenuEntries entries =
        base == kPrintReportBase ? ReportMenuEntries::All : ReportMenuEntries::Linked;
    // Without this, a drawing whose reports are all unlinked would pop up a menu with no entries.
    if (entries == ReportMenuEntries::Linked && !HasLinkedReport(*doc))
        return;
    CColumnMenu menu;
    FillReportMenu(menu, *doc, base, entries);
    menu.TrackPopup(m_mainFrame, CPickerMenu::BesideCursor());
}

void CChildFrame::RegisterReportCommands()
{
    CDrawingCommands& commands = *m_drawingCommands;
    // These tests fetch the document anew on each call, since the handlers outlive this method and
    // must follow reports added or removed later.
    const auto hasReports = [this] { return GetDocument() != nullptr && !GetDocument()->m_reports.empty(); };
    // The subtraction is unsigned: an id below base wraps to a huge number and fails the same test
    // as one past the end. With two reports 34001 passes and 34002 does not.
    const auto inRange = [this](UINT id, UINT base) {
        return GetDocument() != nullptr && id - base < GetDocument()->m_reports.size();
    };
    const auto hasLinked = [this] { return GetDocument() != nullptr && HasLinkedReport(*GetDocument()); };
    const auto linked = [this](UINT id, UINT base) {
        return GetDocument() != nullptr && IsReportLinked(*GetDocument(), id - base);
    };

    commands.OnCommand(kCmdReportFormats, [this] {
        if (CReportCommands* reports = GetReportCommands(); reports != nullptr && GetDocument() != nullptr)
            reports->ReportFormats(*GetDocument());
    });
    commands.OnUpdate(kCmdReportFormats, [this](CCmdUI& ui) {
        ui.Enable(GetDocument() != nullptr && GetReportCommands() != nullptr);
    });

    commands.OnCommand(kCmdPrintReport, [this] { ShowReportMenu(kPrintReportBase); });
    commands.OnCommand(kCmdUpdateLink, [this] { ShowReportMenu(kUpdateLinkBase); });
    commands.OnCommand(kCmdBreakLink, [this] { ShowReportMenu(kBreakLinkBase); });
    const auto canPrint = [] { return GetReportCommands() != nullptr && GetReportCommands()->CanPrintReport(); };
    commands.OnUpdate(kCmdPrintReport,
                      [hasReports, canPrint](CCmdUI& ui) { ui.Enable(hasReports() && canPrint()); });
    // Updating needs CanUpdateReportLink besides a linked report; breaking a link needs the linked
    // report alone.
    commands.OnUpdate(kCmdUpdateLink,
                      [hasLinked](CCmdUI& ui) { ui.Enable(hasLinked() && CanUpdateReportLink()); });
    commands.OnUpdate(kCmdBreakLink, [hasLinked](CCmdUI& ui) { ui.Enable(hasLinked()); });

    commands.OnCommandRange(
        kPrintReportBase, kPrintReportBase + kReportCommandIds - 1, [this, inRange](UINT id) {
            // inRange is tested before m_reports is indexed, because the id block has a fixed size
            // whatever the number of reports.
            if (CReportCommands* reports = GetReportCommands();
                reports != nullptr && reports->CanPrintReport() && inRange(id, kPrintReportBase))
                reports->PrintReport(*GetDocument(), *GetDocument()->m_reports[id - kPrintReportBase]);
        });
    commands.OnCommandRange(kUpdateLinkBase, kUpdateLinkBase + kReportCommandIds - 1, [this](UINT id) {
        if (CZandrelDoc* doc = GetDocument())
            UpdateReportLink(*doc, int(id - kUpdateLinkBase));
    });
    commands.OnCommandRange(kBreakLinkBase, kBreakLinkBase + kReportCommandIds - 1, [this](UINT id) {
        if (CZandrelDoc* doc = GetDocument())
            BreakReportLink(*doc, int(id - kBreakLinkBase));
    });
    commands.OnUpdateRange(
        kPrintReportBase, kPrintReportBase + kReportCommandIds - 1,
        [inRange, canPrint](CCmdUI& ui) { ui.Enable(canPrint() && inRange(ui.m_nID, kPrintReportBase)); });
    commands.OnUpdateRange(kUpdateLinkBase, kUpdateLinkBase + kReportCommandIds - 1, [linked](CCmdUI& ui) {
        // The answer is per entry: m_nID less the base picks the one report whose link is tested.
        ui.Enable(CanUpdateReportLink() && linked(ui.m_nID, kUpdateLinkBase));
    });
    commands.OnUpdateRange(kBreakLinkBase, kBreakLinkBase + kReportCommandIds - 1,
                           [linked](CCmdUI& ui) { ui.Enable(linked(ui.m_nID, kBreakLinkBase)); });
}
