#pragma once

// Where printer facts come from: the system's default printer and the printable area of a
// printer. The application installs a source backed by the platform's printing; without one
// there is no printer, which is what tests run with. The application's current printer (the
// one the Print dialog starts with) is kept here too.

#include "platform/WinTypes.h"

#include <span>
#include <vector>

// A printer as the two description blocks (DEVMODE and DEVNAMES bytes); empty when absent.
struct PrinterBlocks {
    std::vector<BYTE> devMode;
    std::vector<BYTE> devNames;
    bool IsEmpty() const { return devMode.empty() && devNames.empty(); }
};

class CPrinterSource {
public:
    virtual ~CPrinterSource() = default;
    // The system's default printer; false when there is none.
    virtual bool GetDefaultPrinter(PrinterBlocks& printer) = 0;
    // The printable width and height in millimetres of the printer the blocks describe;
    // false when no device can be opened for it.
    virtual bool GetPrintableSizeMM(const PrinterBlocks& printer, SIZE& mm) = 0;
};

// The installed source (not owned), or null for no printer.
CPrinterSource* GetPrinterSource();
void SetPrinterSource(CPrinterSource* source);

// The application's current printer, taking the default printer first when it has none yet;
// false when there is no printer at all.
bool GetAppPrinter(PrinterBlocks& printer);
// Makes blocks the application's current printer (empty blocks: none).
void SelectAppPrinter(PrinterBlocks printer);
