#pragma once

// Printing from a drawing window: Print (every layer), Print Special > Active Layer and
// Print Special > Slides. The print dialog, the printers and the job belong to the desktop:
// the application installs a print host, and until it has, the three commands are disabled.
// Each command prints with a job of its own, so after slides Print prints every layer again.

#include "document/DrawingPrint.h"
#include "platform/WinTypes.h"

#include <functional>
#include <optional>
#include <string>

class CDC;
class CZandrelDoc;

constexpr UINT kCmdFilePrint = 57607;
constexpr UINT kCmdPrintActiveLayer = 40106;
constexpr UINT kCmdPrintSlides = 40107;

// How a print reaches its printer.
struct PrintRequest {
    bool showDialog = true; // the print dialog, starting with the application's printer
    // Without the dialog: the printer by name, empty for the application's current printer
    // (the system's default when that one is not installed here).
    std::string printer;
};

// How a print ended: a cancelled dialog is the user's choice and says nothing; a failure (no
// printer, a job the printer or the file did not take) is told to the user.
enum class PrintOutcome { Printed, Cancelled, Failed };

// Pages a window draws itself (a report): once the printer is chosen it is told the printable
// page and answers how many pages it has, then it draws each one asked for.
class CPrintPages {
public:
    virtual ~CPrintPages() = default;
    // The printable page is width by height device pixels at dpi dots per inch.
    virtual int BeginPrinting(int width, int height, int dpi) = 0;
    // Page `page` (from 1) on a context of the printable page's device pixels.
    virtual void PrintPage(CDC& dc, int page) = 0;
};

class CPrintHost {
public:
    virtual ~CPrintHost() = default;
    // Prints the job's pages (1 to pages, each through PrintDrawingPage) to the printer the
    // request names or the user chooses.
    virtual PrintOutcome Print(CZandrelDoc& document, const PrintJob& job, int pages,
                               const PrintRequest& request) = 0;
    // Prints pages drawn by their owner on the application's printer, as a job named title.
    virtual PrintOutcome PrintPages(const std::string& title, CPrintPages& pages, const PrintRequest& request) = 0;
};

// Told in a message box when a print fails.
constexpr unsigned kStrPrintFailed = 1295;

// The installed host (not owned), or null.
CPrintHost* GetPrintHost();
void SetPrintHost(CPrintHost* host);

// What the Print Slides dialog gives back.
struct PrintSlidesChoice {
    int size = 0;        // 0 "Reduced To Fit", 1 "Full Size"
    bool master = false; // "Use Layer-1 as master"
};
// The bottom layer can be the master only when there is another layer to print over it.
bool CanUseMasterSlide(const CZandrelDoc& document);
PrintJob SlidesJob(const PrintSlidesChoice& choice);

// The Print Slides dialog, installed by the dialogs' layer: the choice, or nullopt when cancelled.
using PrintSlidesRunner = std::function<std::optional<PrintSlidesChoice>(const CZandrelDoc&)>;
PrintSlidesRunner& PrintSlidesDialog();

// Prints the drawing with its own printer made the application's for the job's length (given
// back afterwards, a cancelled dialog included). A failed print shows message 1295. False when
// nothing was printed.
bool PrintDrawing(CZandrelDoc& document, const PrintJob& job, const PrintRequest& request = {});

// The three commands by id: whether they can run, and running one.
bool CanRunPrintCommand(UINT id);
void RunPrintCommand(CZandrelDoc& document, UINT id);
