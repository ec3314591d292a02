#include "app/CloseDrawings.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "document/SaveDispatch.h"
#include "document/ZandrelDoc.h"

std::vector<CZandrelDoc*> OpenDrawings(const CMainFrame& mainFrame)
{
    std::vector<CZandrelDoc*> drawings;
    for (CChildFrame* child : mainFrame.GetChildFrames())
        if (CZandrelDoc* document = child->GetDocument())
            drawings.push_back(document);
    return drawings;
}

bool CloseAllDrawingWindows(CMainFrame& mainFrame)
{
    if (!SaveAllModified(OpenDrawings(mainFrame)))
        return false;
    // Every drawing was asked about already: the windows go without asking again.
    const std::vector<CChildFrame*> children = mainFrame.GetChildFrames();
    for (CChildFrame* child : children)
        child->Destroy();
    return true;
}

void AskBeforeMainWindowCloses(CMainFrame& mainFrame)
{
    mainFrame.Bind(wxEVT_CLOSE_WINDOW, [&mainFrame](wxCloseEvent& event) {
        if (event.CanVeto() && !SaveAllModified(OpenDrawings(mainFrame))) {
            event.Veto();
            return;
        }
        event.Skip();
    });
}

void CChildFrame::OnCloseWindow(wxCloseEvent& event)
{
    if (event.CanVeto() && m_document != nullptr && !m_document->SaveModified()) {
        event.Veto();
        return;
    }
    // The window leaves the main window's list at once; it is destroyed once its own event is
    // done with it.
    m_mainFrame->OnChildFrameGone(this);
    Hide();
    CallAfter([this] { Destroy(); });
}
