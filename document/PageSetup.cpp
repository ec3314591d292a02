#include "document/PageSetup.h"

#include "document/DocObserver.h"
#include "document/PrinterSettings.h"
#include "document/ZandrelDoc.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kDeviceNameBytes = 32;
constexpr std::size_t kDevNamesHeader = 8;

// The zero-ended string at the offset that the DEVNAMES header's field names; empty when the
// offset is outside the block.
std::string NameAt(const std::vector<BYTE>& names, std::size_t field)
{
    const std::size_t offset = ReadLittle16(names.data() + field);
    if (offset < kDevNamesHeader || offset >= names.size())
        return {};
    const char* text = reinterpret_cast<const char*>(names.data() + offset);
    return std::string(text, strnlen(text, names.size() - offset));
}

} // namespace

PageSetupChoice GetPageSetupChoice(const CPrinterSettings& settings)
{
    PageSetupChoice choice;
    choice.printer = settings.GetDeviceName();
    const auto [width, length] = settings.GetCustomPaperSize();
    choice.paper = width > 0 && length > 0 ? short(0) : settings.GetPaperSize();
    if (!settings.GetPaperDimensions(choice.paperWidth, choice.paperLength))
        choice.paperWidth = choice.paperLength = 0;
    choice.orientation = settings.GetOrientation() == 2 ? short(2) : short(1);
    return choice;
}

void SetPrinterDeviceName(CPrinterSettings& settings, const std::string& name)
{
    PrinterBlocks blocks = settings.GetBlocks();
    std::vector<BYTE>& mode = blocks.devMode;
    if (mode.size() >= kDeviceNameBytes) {
        std::fill_n(mode.begin(), kDeviceNameBytes, BYTE(0));
        std::memcpy(mode.data(), name.data(), std::min(name.size(), kDeviceNameBytes - 1));
    }

    // The strings follow the header in the order driver, device, port; any bytes past the
    // port's string stay behind it.
    std::string driver, port;
    std::uint16_t isDefault = 0;
    std::vector<BYTE> tail;
    const std::vector<BYTE>& old = blocks.devNames;
    if (old.size() >= kDevNamesHeader) {
        driver = NameAt(old, 0);
        port = NameAt(old, 4);
        isDefault = ReadLittle16(old.data() + 6);
        const std::size_t portOffset = ReadLittle16(old.data() + 4);
        if (portOffset >= kDevNamesHeader && portOffset < old.size()) {
            const std::size_t end = portOffset + port.size() + 1;
            if (end < old.size())
                tail.assign(old.begin() + std::ptrdiff_t(end), old.end());
        }
    }
    std::vector<BYTE> names(kDevNamesHeader, 0);
    auto append = [&names](std::size_t field, const std::string& text) {
        WriteLittle16(names.data() + field, std::uint16_t(names.size()));
        names.insert(names.end(), text.begin(), text.end());
        names.push_back(0);
    };
    append(0, driver);
    append(2, name);
    append(4, port);
    WriteLittle16(names.data() + 6, isDefault);
    names.insert(names.end(), tail.begin(), tail.end());
    blocks.devNames = std::move(names);
    settings.SetBlocks(std::move(blocks));
}

void ApplyPageSetupChoice(CPrinterSettings& settings, const PageSetupChoice& choice)
{
    const PageSetupChoice now = GetPageSetupChoice(settings);
    if (choice.paper != 0) {
        if (choice.paper != now.paper)
            settings.SetPaperSize(choice.paper);
    } else if (choice.paperWidth > 0 && choice.paperLength > 0 &&
               (now.paper != 0 || choice.paperWidth != now.paperWidth ||
                choice.paperLength != now.paperLength)) {
        settings.SetCustomPaperSize(choice.paperWidth, choice.paperLength);
    }
    if (choice.orientation != now.orientation && (choice.orientation == 1 || choice.orientation == 2))
        settings.SetOrientation(choice.orientation);
    // Last: a DEVMODE too short for its fields is replaced by the setters above, and the new
    // one takes the name too.
    if (!choice.printer.empty() && choice.printer != now.printer)
        SetPrinterDeviceName(settings, choice.printer);
}

bool DoPageSetup(CPrinterSettings& settings, const PageSetupRunner& runner)
{
    if (!runner)
        return false;
    CPrinterSettings work(settings);
    // A drawing made on another machine may name a printer missing here: the dialog starts
    // from this machine's default printer instead (once; without one the drawing's stays).
    SIZE mm{};
    CPrinterSource* source = GetPrinterSource();
    if (source != nullptr && !work.GetBlocks().IsEmpty() &&
        !source->GetPrintableSizeMM(work.GetBlocks(), mm)) {
        CPrinterSettings fallback;
        if (fallback.LoadDefaultPrinter())
            work = fallback;
    }
    PageSetupChoice choice = GetPageSetupChoice(work);
    if (!runner(choice))
        return false;
    ApplyPageSetupChoice(work, choice);
    settings = work;
    return true;
}

bool RunPageSetup(CZandrelDoc& document, const PageSetupRunner& runner)
{
    const CPrinterSettings before(document.m_printerSettings);
    if (!DoPageSetup(document.m_printerSettings, runner))
        return false;
    // The printer and paper are saved with the drawing: a change of them alone is a change.
    if (!(document.m_printerSettings == before))
        document.SetModifiedFlag(true);
    const SIZE page = document.GetPrintablePageSize();
    if (page.cx <= 0 || page.cy <= 0 ||
        (page.cx == document.m_size.pageWidth && page.cy == document.m_size.pageHeight))
        return false;
    document.m_size.pageWidth = page.cx;
    document.m_size.pageHeight = page.cy;
    document.UpdateMaxZoom();
    document.GrowDrawingSizeToShapes(true);
    document.UpdateAllViews(nullptr, kHintDrawingSize);
    document.SetModifiedFlag(true);
    return true;
}
