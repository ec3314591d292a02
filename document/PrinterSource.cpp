#include "document/PrinterSource.h"

namespace {

CPrinterSource* g_source = nullptr;
PrinterBlocks g_appPrinter;

} // namespace

CPrinterSource* GetPrinterSource()
{
    return g_source;
}

void SetPrinterSource(CPrinterSource* source)
{
    g_source = source;
    g_appPrinter = {};
}

bool GetAppPrinter(PrinterBlocks& printer)
{
    // A printer chosen by its name alone (no settings block yet) is a choice all the same: only
    // when nothing was chosen does the system's default printer stand in.
    if (g_appPrinter.IsEmpty() && g_source != nullptr) {
        PrinterBlocks defaults;
        if (g_source->GetDefaultPrinter(defaults) && !defaults.IsEmpty())
            g_appPrinter = std::move(defaults);
    }
    if (g_appPrinter.IsEmpty())
        return false;
    printer = g_appPrinter;
    return true;
}

void SelectAppPrinter(PrinterBlocks printer)
{
    g_appPrinter = std::move(printer);
}
