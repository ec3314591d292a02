#pragma once

// Printing on the desktop's printers through GTK: its print dialog (Print to File included)
// chooses the printer, its print jobs carry the pages, and every page is drawn by the
// drawing's own page code on a Cairo surface. Never through wx's printer context, whose
// landscape pages come out shifted. The printer source answers the system's default printer
// (the one $LPDEST or $PRINTER names, as lp and lpr take it, else the print system's default)
// and a printer's printable area from the same printers.

#include "document/PrinterSource.h"
#include "view/PrintCommands.h"

#include <memory>

class CGtkPrintHost : public CPrintHost {
public:
    PrintOutcome Print(CZandrelDoc& document, const PrintJob& job, int pages, const PrintRequest& request) override;
    PrintOutcome PrintPages(const std::string& title, CPrintPages& pages, const PrintRequest& request) override;
};

class CGtkPrinterSource : public CPrinterSource {
public:
    bool GetDefaultPrinter(PrinterBlocks& printer) override;
    bool GetPrintableSizeMM(const PrinterBlocks& printer, SIZE& mm) override;
};

// The printable area of a sheet in points, in the sheet's orientation: the paper less the
// printer's hard margins (none for Print to File).
struct PrintableArea {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
// The margins as the printer gives them for a portrait sheet, turned for a landscape one
// (the landscape sheet's top lies along the portrait sheet's left edge).
PrintableArea GetPrintableArea(double paperWidth, double paperHeight, bool landscape, double top, double bottom,
                               double left, double right);

// The device resolution the pages are drawn at: the print settings' resolution, within
// 72 to 2400 dots per inch (300 when unset).
int ClampPrintResolution(int dpi);

// Installs the host and the printer source (the application owns them for its life).
void InstallGtkPrinting();
