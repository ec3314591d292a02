/*
 * Keeps a drawing's printer as raw DEVMODE and DEVNAMES bytes and reads or changes single fields
 * in place at fixed offsets. The getters for orientation, scale and paper test the field's flag
 * bit and the block's length before reading and otherwise answer a default; the setters first make
 * sure that a full-length DEVMODE is there, then write the value and its flag. To measure the
 * page, the drawing's printer becomes the application's for a moment and the previous one is put
 * back, with m_selected and m_savedApp holding the state between the two calls.
 */
#include "document/PrinterSettings.h"

#include "platform/ByteOrder.h"
#include "platform/ClampToInt16.h"
#include "platform/files/Archive.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Offsets in the DEVMODE's public part.
constexpr std::size_t kDeviceName = 0;
constexpr std::size_t kSpecVersion = 32;
constexpr std::size_t kSize = 36;
constexpr std::size_t kDmFields = 40;
constexpr std::size_t kOrientation = 44;
constexpr std::size_t kPaperSize = 46;
constexpr std::size_t kPaperLength = 48;
constexpr std::size_t kPaperWidth = 50;
constexpr std::size_t kScale = 52;
constexpr std::size_t kCopies = 54;
constexpr std::size_t kYResolution = 64;
constexpr std::size_t kTTOption = 66;
constexpr std::size_t kFormName = 70;
constexpr std::size_t kNameBytes = 32;

// Zeroes the whole field before copying at most size - 1 bytes, so the text always ends in a zero
// byte and nothing of a longer old name stays behind it. The caller must have made the block long
// enough.
void PutText(std::vector<BYTE>& block, std::size_t offset, std::size_t size, const char* text)
{
    std::fill(block.begin() + std::ptrdiff_t(offset), block.begin() + std::ptrdiff_t(offset + size), BYTE(0));
    const std::size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(block.data() + offset, text, n);
}

PrinterBlocks FallbackPrinter()
{
    PrinterBlocks printer;
    std::vector<BYTE>& dm = printer.devMode;
    dm.assign(CPrinterSettings::kDevModeSize, 0);
    PutText(dm, kDeviceName, kNameBytes, "dummy");
    WriteLittle16(dm.data() + kSpecVersion, 0x0401);
    WriteLittle16(dm.data() + kSize, std::uint16_t(CPrinterSettings::kDevModeSize));
    WriteLittle32(dm.data() + kDmFields, CPrinterSettings::DM_ORIENTATION | CPrinterSettings::DM_PAPERSIZE |
                                             CPrinterSettings::DM_COPIES | CPrinterSettings::DM_YRESOLUTION |
                                             CPrinterSettings::DM_TTOPTION | CPrinterSettings::DM_FORMNAME);
    WriteLittle16(dm.data() + kOrientation, 1);
    WriteLittle16(dm.data() + kPaperSize, 9);
    WriteLittle16(dm.data() + kCopies, 1);
    WriteLittle16(dm.data() + kYResolution, 300);
    WriteLittle16(dm.data() + kTTOption, 2);
    PutText(dm, kFormName, kNameBytes, "A4");

    std::vector<BYTE>& dn = printer.devNames;
    // DEVNAMES starts with four 16-bit values, the offsets of the driver, device and port names
    // and a default flag, which take 8 bytes. "winspool" fills 8 to 15, "dummy" 17 to 21 and
    // "FILE:" 23 to 27; bytes 16, 22 and 28 stay zero as terminators, which makes 29 in all. A
    // longer name would need new offsets and a new size.
    dn.assign(29, 0);
    WriteLittle16(dn.data() + 0, 8);
    WriteLittle16(dn.data() + 2, 17);
    WriteLittle16(dn.data() + 4, 23);
    WriteLittle16(dn.data() + 6, 0);
    std::memcpy(dn.data() + 8, "winspool", 8);
    std::memcpy(dn.data() + 17, "dummy", 5);
    std::memcpy(dn.data() + 23, "FILE:", 5);
    return printer;
}

void WriteBlock(CArchive& ar, const std::vector<BYTE>& block)
{
    ar << std::uint32_t(block.size());
    if (!block.empty())
        ar.Write(block.data(), block.size());
}

std::vector<BYTE> ReadBlock(CArchive& ar)
{
    std::uint32_t count = 0;
    ar >> count;
    // The count is tested before the vector is sized, so a damaged count such as 0xFFFFFFFF is
    // refused without a huge allocation; exactly 1048576 bytes still pass.
    if (count > CPrinterSettings::kMaxBlockBytes)
        throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
    ar.RequireBytes(count);
    std::vector<BYTE> block(count);
    if (count != 0 && ar.Read(block.data(), count) != count)
        throw CArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    return block;
}

} // namespace

// Copies only the blocks. The selection belongs to the object that called ApplyToApp; if it were
// copied too, both objects would give the application its printer back.
CPrinterSettings& CPrinterSettings::operator=(const CPrinterSettings& other)
{
    if (this != &other)
        m_printer = other.m_printer;
    return *this;
}

CPrinterSettings::~CPrinterSettings()
{
    if (m_selected)
        RestoreAppPrinter();
}

void CPrinterSettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteBlock(ar, m_printer.devMode);
        WriteBlock(ar, m_printer.devNames);
        return;
    }
    m_savedApp = {};
    m_selected = false;
    // Both blocks are read into a local first, so an exception from either read leaves the old
    // blocks in m_printer.
    PrinterBlocks printer;
    printer.devMode = ReadBlock(ar);
    printer.devNames = ReadBlock(ar);
    m_printer = std::move(printer);
}

bool CPrinterSettings::LoadDefaultPrinter()
{
    m_printer = {};
    PrinterBlocks app;
    if (GetAppPrinter(app)) {
        m_printer = std::move(app);
        return true;
    }
    m_printer = FallbackPrinter();
    return false;
}

// Expects no selection to be pending: whatever printer the application has at this moment is what
// RestoreAppPrinter gives back later. When it has none, m_savedApp stays as it is, normally empty,
// and restoring then selects no printer.
void CPrinterSettings::ApplyToApp()
{
    PrinterBlocks app;
    if (GetAppPrinter(app))
        m_savedApp = std::move(app);
    m_selected = true;
    SelectAppPrinter(m_printer);
}

void CPrinterSettings::RestoreAppPrinter()
{
    if (m_selected) {
        SelectAppPrinter(std::move(m_savedApp));
        m_selected = false;
    }
    m_savedApp = {};
}

SIZE CPrinterSettings::GetPrintablePageSize()
{
    SIZE size{558, 805};
    // Measuring goes through the application's printer, so a drawing with empty blocks is measured
    // on the system's default: GetAppPrinter fetches that one whenever nothing is selected.
    ApplyToApp();
    PrinterBlocks app;
    SIZE mm{};
    CPrinterSource* source = GetPrinterSource();
    if (source != nullptr && GetAppPrinter(app) && source->GetPrintableSizeMM(app, mm) && mm.cx > 0 &&
        mm.cy > 0) {
        const int scale = GetScale();
        // Points are millimetres times 72 / 25.4, divided by the scale percentage, which in whole
        // numbers is mm * 72000 / (scale * 254). A width of 210 mm gives 595 points at 100 percent
        // and 1191 at 50 percent, since a smaller print holds more of the drawing. GetScale
        // answers only positive values, so the divisor is never zero.
        size = {MulDiv(mm.cx, 72000, scale * 254), MulDiv(mm.cy, 72000, scale * 254)};
    }
    RestoreAppPrinter();
    return size;
}

bool CPrinterSettings::Has(std::size_t offset, std::size_t size) const
{
    return m_printer.devMode.size() >= offset + size;
}

// Reads without a length check; callers test Has for the same offset first.
std::int16_t CPrinterSettings::GetShort(std::size_t offset) const
{
    return ReadLittleSigned16(m_printer.devMode.data() + offset);
}

void CPrinterSettings::SetShort(std::size_t offset, std::int16_t value)
{
    WriteLittle16(m_printer.devMode.data() + offset, std::uint16_t(value));
}

std::uint32_t CPrinterSettings::GetFields() const
{
    if (!Has(kDmFields, 4))
        return 0;
    return ReadLittle32(m_printer.devMode.data() + kDmFields);
}

// Needs the bytes up to offset 44, so the setters call EnsureDevMode before they come here.
void CPrinterSettings::SetFields(std::uint32_t fields)
{
    WriteLittle32(m_printer.devMode.data() + kDmFields, fields);
}

void CPrinterSettings::EnsureDevMode()
{
    // Blocks too short for the public part (damaged or foreign) are replaced, not written past.
    if (Has(0, kDevModeSize))
        return;
    PrinterBlocks fallback = FallbackPrinter();
    // Only the DEVMODE is replaced. Names that are present stay, and GetDeviceName prefers them,
    // so the drawing usually keeps its printer's name although the new DEVMODE says "dummy".
    m_printer.devMode = std::move(fallback.devMode);
    if (m_printer.devNames.empty())
        m_printer.devNames = std::move(fallback.devNames);
}

short CPrinterSettings::GetOrientation() const
{
    if ((GetFields() & DM_ORIENTATION) == 0 || !Has(kOrientation, 2))
        return 1;
    return GetShort(kOrientation);
}

short CPrinterSettings::GetScale() const
{
    if ((GetFields() & DM_SCALE) == 0 || !Has(kScale, 2))
        return 100;
    const short scale = GetShort(kScale);
    return scale > 0 ? scale : short(100);
}

short CPrinterSettings::GetPaperSize() const
{
    if ((GetFields() & DM_PAPERSIZE) == 0 || !Has(kPaperSize, 2))
        return 1;
    return GetShort(kPaperSize);
}

std::pair<int, int> CPrinterSettings::GetCustomPaperSize() const
{
    const std::uint32_t fields = GetFields();
    // Both flags are needed, as one side alone gives no paper. Testing the length for the width is
    // enough, because the paper length lies just before it at offset 48.
    if ((fields & DM_PAPERLENGTH) == 0 || (fields & DM_PAPERWIDTH) == 0 || !Has(kPaperWidth, 2))
        return {0, 0};
    return {GetShort(kPaperWidth), GetShort(kPaperLength)};
}

std::string CPrinterSettings::GetFormName() const
{
    if (!Has(kFormName, kNameBytes))
        return {};
    const char* name = reinterpret_cast<const char*>(m_printer.devMode.data() + kFormName);
    return std::string(name, strnlen(name, kNameBytes));
}

void CPrinterSettings::SetOrientation(short orientation)
{
    EnsureDevMode();
    SetShort(kOrientation, orientation);
    SetFields(GetFields() | DM_ORIENTATION);
}

void CPrinterSettings::SetScale(short percent)
{
    EnsureDevMode();
    SetShort(kScale, percent);
    SetFields(GetFields() | DM_SCALE);
}

void CPrinterSettings::SetPaperSize(short code)
{
    EnsureDevMode();
    SetShort(kPaperSize, code);
    // The sizes and their flags are cleared together, since GetPaperDimensions prefers a custom
    // size to the code. After SetPaperSize(9), GetCustomPaperSize answers (0, 0) and the table
    // gives 2100 x 2970.
    SetShort(kPaperLength, 0);
    SetShort(kPaperWidth, 0);
    SetFields((GetFields() & ~(DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME)) | DM_PAPERSIZE);
    // The name is written although its flag was just cleared; GetFormName reads the text without
    // looking at the flag.
    PutText(m_printer.devMode, kFormName, kNameBytes, GetPaperName(code));
}

void CPrinterSettings::SetCustomPaperSize(int width, int length)
{
    // Format readers pass the paper rectangle of their files, which some write as zeros: such a
    // paper would leave the drawing unprintable.
    if (width <= 0 || length <= 0)
        return;
    EnsureDevMode();
    SetShort(kPaperSize, 0);
    // The DEVMODE fields hold 16 bits. A plain cast would turn 40000 into -25536, which
    // GetPaperDimensions does not accept as a custom size.
    SetShort(kPaperWidth, ClampToInt16(width));
    SetShort(kPaperLength, ClampToInt16(length));
    PutText(m_printer.devMode, kFormName, kNameBytes, "");
    SetFields(GetFields() | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
}

const char* CPrinterSettings::GetPaperName(short code)
{
    switch (code) {
    case 3:
        return "Tabloid";
    case 5:
        return "Legal";
    case 8:
        return "A3";
    case 9:
        return "A4";
    case 11:
        return "A5";
    case 13:
    case 65:
        return "B5";
    case 20:
        return "Envelope #10";
    case 27:
        return "Envelope DL";
    case 34:
        return "iso B5";
    case 52:
        return "Arch B";
    case 58:
        return "13x19";
    case 73:
        return "Japanese Envelope Choukei 3";
    default:
        return "Letter";
    }
}

bool CPrinterSettings::GetStandardPaperDimensions(short code, int& width, int& length)
{
    struct Paper {
        short code;
        int width; // tenths of a millimetre
        int length;
    };
    // The papers GetPaperName names, by their names' sizes.
    static constexpr Paper kPapers[] = {
        {1, 2159, 2794},  // Letter, 8 1/2 x 11 in
        {3, 2794, 4318},  // Tabloid, 11 x 17 in
        {5, 2159, 3556},  // Legal, 8 1/2 x 14 in
        {8, 2970, 4200},  // A3
        {9, 2100, 2970},  // A4
        {11, 1480, 2100}, // A5
        {13, 1820, 2570}, // B5
        {65, 1820, 2570}, // B5
        {20, 1048, 2413}, // Envelope #10, 4 1/8 x 9 1/2 in
        {27, 1100, 2200}, // Envelope DL
        {34, 1760, 2500}, // iso B5
        {52, 3048, 4572}, // Arch B, 12 x 18 in
        {58, 3302, 4826}, // 13 x 19 in
        {73, 1200, 2350}, // Japanese Envelope Choukei 3
    };
    // For an unlisted code, width and length keep the caller's values.
    for (const Paper& paper : kPapers)
        if (paper.code == code) {
            width = paper.width;
            length = paper.length;
            return true;
        }
    return false;
}

bool CPrinterSettings::GetPaperDimensions(int& width, int& length) const
{
    const auto [customWidth, customLength] = GetCustomPaperSize();
    if (customWidth > 0 && customLength > 0) {
        width = customWidth;
        length = customLength;
        return true;
    }
    // A paper that was never set reads as code 1 and so gives Letter, 2159 x 2794; code 0 without
    // a usable custom size is not in the table and gives false.
    return GetStandardPaperDimensions(GetPaperSize(), width, length);
}

std::string CPrinterSettings::GetDeviceName() const
{
    const auto& names = m_printer.devNames;
    if (names.size() >= 8) {
        // Bytes 2 and 3 hold the device name's offset, 17 in the fallback block. An offset past
        // the end falls through to the DEVMODE's name, and strnlen stops at the block's end when
        // the terminator is missing.
        const std::size_t offset = ReadLittle16(names.data() + 2);
        if (offset < names.size()) {
            const char* text = reinterpret_cast<const char*>(names.data() + offset);
            return std::string(text, strnlen(text, names.size() - offset));
        }
    }
    if (!Has(kDeviceName, kNameBytes))
        return {};
    const char* text = reinterpret_cast<const char*>(m_printer.devMode.data() + kDeviceName);
    return std::string(text, strnlen(text, kNameBytes));
}
