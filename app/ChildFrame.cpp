/*
 * Runs the life of one page in the main window's document area. The page starts empty, CreateView
 * gives it a document and a view on it, and the destructor takes them apart in reverse order. The
 * page owns the document while the view window only works on it, so the view has to go first.
 * Titles pass from the document to the page's label and, for the active page, on to the main
 * window.
 */
#include "app/ChildFrame.h"

#include "app/AcceleratorTable.h"
#include "app/DocumentArea.h"
#include "app/MainFrame.h"
#include "app/reports/ReportFrame.h"
#include "document/ZandrelDoc.h"
#include "platform/wx/WxCmdUI.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include <wx/accel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

constexpr UINT ID_FILE_CLOSE = 57602;

} // namespace

CChildFrame::CChildFrame(CMainFrame* mainFrame)
    : wxPanel(mainFrame->GetDocumentArea(), wxID_ANY), m_mainFrame(mainFrame)
{
    // The window paints the desktop's window colour behind what it holds: a form of controls (a
    // symbol library's) would otherwise show the main window's black border colour between them.
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetMinClientSize(wxSize(kChildMinClientWidth, kChildMinClientHeight));
    SetSizer(new wxBoxSizer(wxVERTICAL));
    SetAcceleratorTable(MakeAcceleratorTable(DrawingWindowAccelerators()));
    Bind(wxEVT_CLOSE_WINDOW, &CChildFrame::OnCloseWindow, this);
    OnCommand(ID_FILE_CLOSE, [this] { Close(); });
    RegisterDocumentCommands();
    RegisterPageSetupCommand();
    RegisterReportCommands();
    RegisterPrintCommands();
    RegisterFillCommands();
}

CChildFrame::~CChildFrame()
{
    // The drawing's report windows go before the drawing.
    if (m_document != nullptr)
        CloseReportFrames(*m_mainFrame, *m_document);
    // The view window leaves the document while the document still exists.
    if (m_viewWindow != nullptr) {
        // Destroyed by hand because m_document is released right after this body, while wx deletes
        // remaining children only later, in the base class destructor. Left to wx, the view would
        // outlive its document.
        m_viewWindow->Destroy();
        m_viewWindow = nullptr;
    }
    m_mainFrame->OnChildFrameGone(this);
}

CViewWindow* CChildFrame::CreateView(std::unique_ptr<CZandrelDoc> document)
{
    m_document = std::move(document);
    m_viewWindow = new CViewWindow(this);
    GetSizer()->Add(m_viewWindow, 1, wxEXPAND);
    Layout();
    // The initial update comes after Layout, so the view window already has its place in the page.
    m_viewWindow->GetView().OnInitialUpdate(*m_document);
    OnUpdateFrameTitle();
    m_mainFrame->OnChildViewCreated(this);
    return m_viewWindow;
}

void CChildFrame::FocusContents()
{
    if (m_viewWindow != nullptr)
        m_viewWindow->SetFocus();
}

CZandrelView* CChildFrame::GetActiveView() const
{
    return m_viewWindow != nullptr ? &m_viewWindow->GetView() : nullptr;
}

std::string CChildFrame::GetFrameTitle() const
{
    if (m_document != nullptr && m_viewWindow != nullptr) {
        std::string title = m_document->GetFrameTitle();
        if (!title.empty())
            return title;
    }
    return m_title;
}

bool CChildFrame::SaveModified()
{
    return m_document == nullptr || m_document->SaveModified();
}

void CChildFrame::OnUpdateFrameTitle()
{
    const wxString title = wxString::FromUTF8(GetFrameTitle());
    // An unchanged label is not set again, but the active page still passes the update on to the
    // main window.
    if (GetLabel() != title)
        SetLabel(title);
    if (m_mainFrame->MDIGetActive() == this)
        m_mainFrame->OnUpdateFrameTitle();
}
