#include "app/CommandLinePrint.h"

#include "app/OpenDispatch.h"
#include "document/ZandrelDoc.h"
#include "view/PrintCommands.h"

#include <cstdio>
#include <memory>

namespace {

// Opening without windows: the drawing read is kept here for the print.
class CWindowlessOpenHost : public COpenHost {
public:
    std::vector<CZandrelDoc*> OpenDocuments() const override { return {}; }
    void ActivateDocument(CZandrelDoc&) override {}
    CZandrelDoc* ShowDocument(std::unique_ptr<CZandrelDoc> document) override
    {
        m_document = std::move(document);
        return m_document.get();
    }

private:
    std::unique_ptr<CZandrelDoc> m_document;
};

} // namespace

bool PrintFileWithoutDialog(const std::string& path, const std::string& printer)
{
    if (path.empty())
        return false;
    CWindowlessOpenHost host;
    CZandrelDoc* document = OpenDocumentFile(host, path);
    if (document == nullptr)
        return false;
    PrintRequest request;
    request.showDialog = false;
    request.printer = printer;
    if (PrintDrawing(*document, PrintJob{}, request))
        return true;
    // No printer was found, or the job failed: said where a command line shows it.
    if (printer.empty())
        std::fprintf(stderr, "zandrel: %s was not printed on the default printer\n", path.c_str());
    else
        std::fprintf(stderr, "zandrel: %s was not printed on \"%s\"\n", path.c_str(), printer.c_str());
    return false;
}
