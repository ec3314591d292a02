#include "app/CloseDrawings.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/symbols/SymbolToolFrame.h"
#include "document/SaveDispatch.h"

std::vector<CZandrelDoc*> OpenDrawings(const CMainFrame& mainFrame)
{
    std::vector<CZandrelDoc*> drawings;
    for (CChildFrame* child : mainFrame.GetChildFrames())
        if (CZandrelDoc* document = child->GetDocument())
            drawings.push_back(document);
    return drawings;
}

namespace {

// The symbol library tool windows over the main window.
std::vector<CSymbolToolFrame*> SymbolToolFrames(const CMainFrame& mainFrame)
{
    std::vector<CSymbolToolFrame*> tools;
    for (wxWindow* window : mainFrame.GetChildren())
        if (auto* tool = dynamic_cast<CSymbolToolFrame*>(window); tool != nullptr && !tool->IsBeingDeleted())
            tools.push_back(tool);
    return tools;
}

// The windows that hold something other than a drawing (symbol libraries) ask on their own.
bool SaveOtherDocuments(const CMainFrame& mainFrame)
{
    for (CChildFrame* child : mainFrame.GetChildFrames())
        if (child->GetDocument() == nullptr && !child->SaveModified())
            return false;
    for (CSymbolToolFrame* tool : SymbolToolFrames(mainFrame))
        if (!tool->SaveModified())
            return false;
    return true;
}

} // namespace

bool CloseAllDrawingWindows(CMainFrame& mainFrame)
{
    if (!SaveAllModified(OpenDrawings(mainFrame)) || !SaveOtherDocuments(mainFrame))
        return false;
    // Every drawing was asked about already: the windows go without asking again.
    const std::vector<CChildFrame*> children = mainFrame.GetChildFrames();
    for (CChildFrame* child : children)
        child->Destroy();
    for (CSymbolToolFrame* tool : SymbolToolFrames(mainFrame))
        tool->Destroy();
    return true;
}

void AskBeforeMainWindowCloses(CMainFrame& mainFrame)
{
    mainFrame.Bind(wxEVT_CLOSE_WINDOW, [&mainFrame](wxCloseEvent& event) {
        if (event.CanVeto() && (!SaveAllModified(OpenDrawings(mainFrame)) || !SaveOtherDocuments(mainFrame))) {
            event.Veto();
            return;
        }
        event.Skip();
    });
}

void CChildFrame::OnCloseWindow(wxCloseEvent& event)
{
    if (event.CanVeto() && !SaveModified()) {
        event.Veto();
        return;
    }
    // The window leaves the main window's list at once; it is destroyed once its own event is
    // done with it.
    m_mainFrame->OnChildFrameGone(this);
    Hide();
    CallAfter([this] { Destroy(); });
}
