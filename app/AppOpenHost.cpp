/*
 * Opens files into the main window, choosing the route by extension. OpenAnyFile sends .zsy
 * libraries to OpenSymbolLibrary and other paths to OpenDocumentFile, which wraps the main window
 * in a short-lived CAppOpenHost for the open dispatch. Through that host the dispatch sees the
 * open drawings, brings one forward or shows a new one.
 */
#include "app/AppOpenHost.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/symbols/SymbolFrame.h"
#include "app/ZandrelApp.h"
#include "document/ZandrelDoc.h"

#include <wx/utils.h>

CAppOpenHost::CAppOpenHost(CMainFrame& mainFrame) : m_mainFrame(mainFrame) {}

std::vector<CZandrelDoc*> CAppOpenHost::OpenDocuments() const
{
    std::vector<CZandrelDoc*> documents;
    for (CChildFrame* child : m_mainFrame.GetChildFrames())
        if (CZandrelDoc* document = child->GetDocument())
            documents.push_back(document);
    return documents;
}

void CAppOpenHost::ActivateDocument(CZandrelDoc& document)
{
    for (CChildFrame* child : m_mainFrame.GetChildFrames())
        if (child->GetDocument() == &document)
            m_mainFrame.MDIActivate(child);
    if (m_mainFrame.IsIconized())
        m_mainFrame.Iconize(false);
    m_mainFrame.Raise();
}

CZandrelDoc* CAppOpenHost::ShowDocument(std::unique_ptr<CZandrelDoc> document)
{
    // The pointer is taken before the move, which leaves document empty; the new child window owns
    // the drawing from then on.
    CZandrelDoc* shown = document.get();
    m_mainFrame.CreateChildFrame()->CreateView(std::move(document));
    return shown;
}

CZandrelDoc* CZandrelApp::OpenDocumentFile(const std::string& path)
{
    if (m_mainFrame == nullptr)
        return nullptr;
    wxBusyCursor busy;
    // Symbol libraries open in windows of their own (OpenAnyFile).
    if (FileExtensionLower(path) == ".zsy") {
        // The two methods call each other but cannot loop, since OpenAnyFile handles .zsy itself.
        // Null here means "no drawing", even when the library opened.
        OpenAnyFile(path);
        return nullptr;
    }
    CAppOpenHost host(*m_mainFrame);
    // Without the leading :: the name would find this member function, which takes no host.
    return ::OpenDocumentFile(host, path);
}

bool CZandrelApp::OpenAnyFile(const std::string& path)
{
    if (m_mainFrame == nullptr)
        return false;
    // An empty .zsy file is an empty library.
    if (FileExtensionLower(path) == ".zsy") {
        wxBusyCursor busy;
        return OpenSymbolLibrary(*m_mainFrame, NormaliseOpenPath(path)) != nullptr;
    }
    return OpenDocumentFile(path) != nullptr;
}
