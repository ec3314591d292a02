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
    if (g_appPrinter.devMode.empty() && g_source != nullptr) {
        PrinterBlocks defaults;
        if (g_source->GetDefaultPrinter(defaults) && !defaults.devMode.empty())
            g_appPrinter = std::move(defaults);
    }
    if (g_appPrinter.devMode.empty())
        return false;
    printer = g_appPrinter;
    return true;
}

void SelectAppPrinter(PrinterBlocks printer)
{
    g_appPrinter = std::move(printer);
}
