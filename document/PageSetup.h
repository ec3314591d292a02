#pragma once

// Page Setup: the printer, paper and orientation a page-setup dialog shows and gives back,
// read from and written into a drawing's printer settings. Only what the user changed is
// written, so the printer blocks' other bytes (the driver's private data among them) survive.

#include <functional>
#include <string>

class CPrinterSettings;
class CZandrelDoc;

struct PageSetupChoice {
    std::string printer; // device name (UTF-8); empty: keep the drawing's printer
    short paper = 1;     // paper code; 0 for a paper given by its size
    int paperWidth = 0;  // portrait width and length in tenths of a millimetre, when known
    int paperLength = 0;
    short orientation = 1; // 1 portrait, 2 landscape

    friend bool operator==(const PageSetupChoice&, const PageSetupChoice&) = default;
};

PageSetupChoice GetPageSetupChoice(const CPrinterSettings& settings);
// Writes the choice's printer, paper and orientation where they differ from the settings'.
void ApplyPageSetupChoice(CPrinterSettings& settings, const PageSetupChoice& choice);
// Renames the printer in both blocks, keeping the driver and port names and every other byte.
void SetPrinterDeviceName(CPrinterSettings& settings, const std::string& name);

// Shows the dialog on the choice; false when it was cancelled.
using PageSetupRunner = std::function<bool(PageSetupChoice&)>;

// Runs the page setup on a copy of the settings and keeps it only on OK. A drawing whose
// printer is not installed here starts from the default printer instead, when there is one.
bool DoPageSetup(CPrinterSettings& settings, const PageSetupRunner& runner);

// The drawing's Page Setup command: on OK a changed printer or paper marks the drawing
// modified; the printable page is measured again, and only when its size changed the drawing
// takes it and grows in whole pages to hold its shapes (hint 4). True when the page size changed.
bool RunPageSetup(CZandrelDoc& document, const PageSetupRunner& runner);
