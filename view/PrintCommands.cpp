/*
 * Routes the print commands to an installed host. RunPrintCommand checks that a host is there, and
 * for slides a dialog too, builds the job and hands it to PrintDrawing, which has PrintDocument
 * call the host and tells the user of a failure. Host and dialog are shared state and must be
 * installed first, else the commands do nothing.
 */
#include "view/PrintCommands.h"

#include "document/DocUserInteraction.h"
#include "document/ZandrelDoc.h"
#include "platform/text/StringTable.h"

namespace {

CPrintHost* g_printHost = nullptr;

} // namespace

CPrintHost* GetPrintHost()
{
    return g_printHost;
}

void SetPrintHost(CPrintHost* host)
{
    g_printHost = host;
}

bool CanUseMasterSlide(const CZandrelDoc& document)
{
    return document.GetLayerCount() != 1;
}

PrintJob SlidesJob(const PrintSlidesChoice& choice)
{
    return PrintJob{PrintMode::Slides, choice.size == 0, choice.master};
}

PrintSlidesRunner& PrintSlidesDialog()
{
    // Handed out by reference, so the dialog is installed by assigning to it; until then it is
    // empty and compares equal to null.
    static PrintSlidesRunner runner;
    return runner;
}

bool PrintDrawing(CZandrelDoc& document, const PrintJob& job, const PrintRequest& request)
{
    CPrintHost* host = GetPrintHost();
    if (host == nullptr)
        return false;
    // Starts as cancelled, so a print that ends before the host is called shows no failure
    // message.
    PrintOutcome outcome = PrintOutcome::Cancelled;
    const bool printed = PrintDocument(document, job, [&](int pages) {
        outcome = host->Print(document, job, pages, request);
        return outcome == PrintOutcome::Printed;
    });
    if (!printed && outcome == PrintOutcome::Failed)
        document.UserInteraction().ShowMessage(kStrPrintFailed, LoadString(kStrPrintFailed));
    return printed;
}

bool CanRunPrintCommand(UINT id)
{
    if (GetPrintHost() == nullptr)
        return false;
    switch (id) {
    case kCmdFilePrint:
    case kCmdPrintActiveLayer:
        return true;
    case kCmdPrintSlides:
        return PrintSlidesDialog() != nullptr;
    default:
        return false;
    }
}

void RunPrintCommand(CZandrelDoc& document, UINT id)
{
    if (!CanRunPrintCommand(id))
        return;
    switch (id) {
    case kCmdFilePrint:
        PrintDrawing(document, PrintJob{PrintMode::Drawing});
        break;
    case kCmdPrintActiveLayer:
        PrintDrawing(document, PrintJob{PrintMode::ActiveLayer});
        break;
    case kCmdPrintSlides:
        if (const std::optional<PrintSlidesChoice> choice = PrintSlidesDialog()(document))
            PrintDrawing(document, SlidesJob(*choice));
        break;
    default:
        break;
    }
}
