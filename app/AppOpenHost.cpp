#include "app/ChildFrame.h"
#include "app/DrawingOpener.h"
#include "app/MainFrame.h"
#include "app/ZandrelApp.h"
#include "document/ZandrelDoc.h"

CZandrelDoc* CZandrelApp::OpenDocumentFile(const std::string& path)
{
    if (m_mainFrame == nullptr)
        return nullptr;
    std::unique_ptr<CZandrelDoc> document = OpenDrawingFile(path);
    if (!document)
        return nullptr;
    CZandrelDoc* opened = document.get();
    m_mainFrame->CreateChildFrame()->CreateView(std::move(document));
    return opened;
}
