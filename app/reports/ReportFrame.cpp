/*
 * Keeps a window tied to one report of a document and to a view that is attached after
 * construction. The constructor makes the bars and registers as an observer; SetView then hands
 * the bars to the view and does the first layout, which LayOut skips while there is no view. Hints
 * from the document arrive in OnDocumentUpdate, which retitles the window, finds the report again
 * after a restore, or ends in ReleaseDocument. From then on the document, report and view pointers
 * are null, so methods that can still run test them first.
 */
#include "app/reports/ReportFrame.h"

#include "app/MainFrame.h"
#include "document/QVReport.h"
#include "document/ZandrelDoc.h"
#include "platform/text/StringTable.h"
#include "view/controls/MacButton.h"
#include "view/reports/ReportFrameLayout.h"
#include "view/reports/ReportScrollView.h"

#include <wx/scrolbar.h>
#include <wx/settings.h>

namespace {

constexpr int kHintReportRenamed = 20;

void SetWindowRect(wxWindow* window, const RECT& r)
{
    // The right and bottom edges are exclusive: left 10 and right 110 give a width of 100.
    window->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

CReportFrame::CReportFrame(CMainFrame* mainFrame, CZandrelDoc& document, CQVReport& report, int buttonAreaWidth)
    : CChildFrame(mainFrame), m_main(mainFrame), m_document(&document), m_report(&report),
      m_buttonAreaWidth(buttonAreaWidth)
{
    SetWindowStyle(GetWindowStyle() | wxCLIP_CHILDREN);
    // The bars are bound directly, so they need no ids of their own (the toolkit takes none
    // above 32766).
    m_horizontal = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    m_vertical = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    m_sizeBox = new wxWindow(this, wxID_ANY);
    m_sizeBox->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // Both bars share one handler, and the event is passed on to the view unchanged.
    for (const auto& type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                                   wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                                   wxEVT_SCROLL_THUMBRELEASE})
        for (wxScrollBar* bar : {m_horizontal, m_vertical})
            bar->Bind(type, &CReportFrame::OnBarScroll, this);
    Bind(wxEVT_SIZE, &CReportFrame::OnSize, this);
    // Button events travel up from child to parent, so one binding serves the whole row and the id
    // tells the buttons apart.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnButton(event.GetId()); });
    document.AddObserver(this);
}

CReportFrame::~CReportFrame()
{
    // Null here means ReleaseDocument has already unregistered this window, and the document must
    // not be touched again.
    if (m_document != nullptr)
        m_document->RemoveObserver(this);
}

CMacButton* CReportFrame::AddButton(int id, unsigned captionId)
{
    auto* button = new CMacButton(this, id, wxString::FromUTF8(LoadString(captionId)));
    // The order of the calls matters: LayOut gives the first rectangle to the first button added,
    // and so on.
    m_buttons.push_back(button);
    return button;
}

void CReportFrame::SetView(CReportScrollView* view)
{
    m_view = view;
    if (m_view != nullptr)
        m_view->SetScrollBars(m_horizontal, m_vertical);
    OnViewChanged();
    LayOut();
    // A callback queued by an earlier OnSize may still be pending; with the flag down it skips its
    // layout, which has just been done here.
    m_layoutWaiting = false;
}

void CReportFrame::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_view != nullptr) {
        LayOut();
        return;
    }
    // Laid out once the view is there.
    if (m_layoutWaiting)
        return;
    // The flag keeps a burst of early resizes to one queued callback. If the view is still missing
    // when that runs, the flag stays up, nothing more is queued, and SetView does the layout.
    m_layoutWaiting = true;
    CallAfter([this] {
        if (m_view != nullptr && m_layoutWaiting)
            LayOut();
        m_layoutWaiting = m_view == nullptr;
    });
}

void CReportFrame::LayOut()
{
    if (m_view == nullptr)
        return;
    const wxSize client = GetClientSize();
    const ReportFrameLayout layout =
        LayoutReportFrame(RECT{0, 0, client.x, client.y}, m_buttonAreaWidth, int(m_buttons.size()),
                          wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this),
                          wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this));
    SetWindowRect(m_view, layout.view);
    // The view has its new place by now, but the bars, size box and buttons keep their old ones.
    if (!layout.barsPlaced)
        return;
    SetWindowRect(m_vertical, layout.verticalBar);
    SetWindowRect(m_horizontal, layout.horizontalBar);
    SetWindowRect(m_sizeBox, layout.sizeBox);
    // Stops at the shorter list: with three buttons and two rectangles, the third button is not
    // moved.
    for (std::size_t i = 0; i < m_buttons.size() && i < layout.buttons.size(); ++i)
        SetWindowRect(m_buttons[i], layout.buttons[i]);
    // The bars lie over the view's edges.
    m_vertical->Raise();
    m_horizontal->Raise();
}

void CReportFrame::OnBarScroll(wxScrollEvent& event)
{
    if (m_view != nullptr)
        m_view->OnFrameScroll(event);
}

void CReportFrame::AddCommandTargets(std::vector<CCmdTarget*>& route)
{
    if (m_view != nullptr)
        route.push_back(m_view);
}

CChildFrame* CReportFrame::GetDrawingFrame()
{
    if (m_document == nullptr)
        return nullptr;
    for (CChildFrame* child : m_main->GetChildFrames())
        if (child->GetDocument() == m_document)
            return child;
    return nullptr;
}

void CReportFrame::UpdateTitle()
{
    if (m_report == nullptr)
        return;
    SetFallbackTitle(TitleOf(*m_report));
    OnUpdateFrameTitle();
}

// Unregisters first, so no further hint arrives during the teardown. m_view is cleared before
// OnViewChanged, so an override already finds no view, and before Destroy, so no stale pointer is
// left. Close(true) does not let a handler veto the closing.
void CReportFrame::ReleaseDocument()
{
    if (m_document != nullptr)
        m_document->RemoveObserver(this);
    m_document = nullptr;
    m_report = nullptr;
    if (m_view != nullptr) {
        CReportScrollView* view = m_view;
        m_view = nullptr;
        OnViewChanged();
        view->Destroy();
    }
    Close(true);
}

void CReportFrame::OnDocumentUpdate(CZandrelDoc& document, CDocObserver*, int hint, const DocHintPayload& payload)
{
    if (m_report == nullptr)
        return;
    switch (hint) {
    case kHintReportRenamed:
        // Comes for a rename of any report; rereading this window's own title is harmless when
        // another one changed.
        UpdateTitle();
        break;
    case kHintReportRemoved:
        if (payload.report == m_report)
            ReleaseDocument();
        break;
    case kHintBeforeRestore:
        // The id has to be read now, since m_report may no longer point to a live report after the
        // restore.
        m_rememberedId = m_report->id;
        break;
    case kHintAfterRestore:
        if (CQVReport* found = document.FindReport(m_rememberedId)) {
            // Set before the view and the title are refreshed, because UpdateTitle reads m_report.
            // A report remembered as id 7 is looked up as 7, whatever its new address.
            m_report = found;
            if (m_view != nullptr)
                m_view->OnReportReplaced(*found);
            UpdateTitle();
        } else {
            ReleaseDocument();
        }
        break;
    default:
        break;
    }
}

std::vector<CReportFrame*> ReportFrames(const CMainFrame& mainFrame, const CZandrelDoc* document)
{
    std::vector<CReportFrame*> frames;
    // A frame that has let go of its document is left out, even when document is null and every
    // drawing is wanted.
    for (CChildFrame* child : mainFrame.GetChildFrames())
        if (auto* frame = dynamic_cast<CReportFrame*>(child); frame != nullptr &&
                                                             frame->GetReportDocument() != nullptr &&
                                                             (document == nullptr ||
                                                              frame->GetReportDocument() == document))
            frames.push_back(frame);
    return frames;
}

void CloseReportFrames(const CMainFrame& mainFrame, const CZandrelDoc& document)
{
    // The loop runs over a separate list, so frames leaving the main window's own list as they
    // close do not disturb it.
    for (CReportFrame* frame : ReportFrames(mainFrame, &document))
        frame->ReleaseDocument();
}
