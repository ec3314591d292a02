#include "platform/images/FreeImagePixels.h"

#include "platform/ByteOrder.h"
#include "platform/images/FreeImageHandles.h"
#include "platform/images/ImageLimits.h"
#include "platform/images/JpegSize.h"
#include "platform/images/SetError.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

using MemoryPtr = FreeImageMemoryPtr;
using BitmapPtr = FreeImageBitmapPtr;

bool SizeFits(unsigned width, unsigned height, std::uint64_t maxPixels)
{
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    return std::uint64_t(width) * height <= maxPixels;
}

// The formats Import Image offers. FreeImage's readers of the rarer formats (camera raw, EXR,
// JPEG 2000, PICT, ...) are not hardened against hostile files, and some of them allocate
// what a header claims before it can be checked, so they are not used.
bool IsImportFormat(FREE_IMAGE_FORMAT format)
{
    switch (format) {
    case FIF_BMP:
    case FIF_JPEG:
    case FIF_PNG:
    case FIF_GIF:
    case FIF_TIFF:
    case FIF_TARGA:
    case FIF_PSD:
        return true;
    default:
        return false;
    }
}

// What our own reading of a header found, before FreeImage is given the file.
enum class HeaderCheck { Fits, TooLarge, Damaged };

const char* HeaderError(HeaderCheck check)
{
    return check == HeaderCheck::TooLarge ? "The image is too large." : "The image cannot be read.";
}

HeaderCheck SizeCheck(unsigned width, unsigned height, std::uint64_t maxPixels)
{
    return SizeFits(width, height, maxPixels) ? HeaderCheck::Fits : HeaderCheck::TooLarge;
}

// A file's fields and sections read front to back, never past its end.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t Left() const { return m_bytes.size() - m_at; }

    // The next count bytes, the cursor moved past them; none when fewer are left.
    std::optional<std::span<const std::uint8_t>> Take(std::uint64_t count)
    {
        if (count > Left())
            return std::nullopt;
        const std::span<const std::uint8_t> taken = m_bytes.subspan(m_at, std::size_t(count));
        m_at += std::size_t(count);
        return taken;
    }

    // A big-endian field of 1, 2, 4 or 8 bytes.
    std::optional<std::uint64_t> Big(std::size_t size)
    {
        const auto field = Take(size);
        if (!field)
            return std::nullopt;
        switch (size) {
        case 1:
            return (*field)[0];
        case 2:
            return ReadBig16(field->data());
        case 4:
            return ReadBig32(field->data());
        default:
            return ReadBig64(field->data());
        }
    }

    // A section that follows its big-endian length of lengthSize bytes.
    std::optional<std::span<const std::uint8_t>> Section(std::size_t lengthSize)
    {
        const auto length = Big(lengthSize);
        return length ? Take(*length) : std::nullopt;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// FreeImage's TGA reader sizes its read buffer from what follows the header, the image id and
// the colour map: a file that ends inside them makes that size negative. It also sizes its rows
// from the pixel depth as the header gives it. Such files, and headers of no image type or of a
// depth it does not read, are refused before FreeImage sees them.
bool TargaHeaderFits(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kHeaderBytes = 18;
    if (bytes.size() <= kHeaderBytes)
        return false;
    const std::size_t idLength = bytes[0];
    const unsigned colourMapType = bytes[1];
    const unsigned imageType = bytes[2];
    if (colourMapType > 1 || (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 9 &&
                              imageType != 10 && imageType != 11))
        return false;
    const unsigned depth = bytes[16];
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return false;
    const std::size_t mapLength = ReadLittle16(&bytes[5]);
    const std::size_t mapEntryBytes = (std::size_t(bytes[7]) + 7) / 8;
    const std::size_t mapBytes = colourMapType == 1 ? mapLength * mapEntryBytes : 0;
    return kHeaderBytes + idLength + mapBytes < bytes.size();
}

HeaderCheck CheckTargaHeader(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels)
{
    if (!TargaHeaderFits(bytes))
        return HeaderCheck::Damaged;
    return SizeCheck(ReadLittle16(&bytes[12]), ReadLittle16(&bytes[14]), maxPixels);
}

// FreeImage's GIF reader cannot read a header alone, and it allocates the first image's size as
// its descriptor gives it. The logical screen and that descriptor, found by walking the
// extension blocks before it, are both checked.
HeaderCheck CheckGifHeader(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels)
{
    constexpr std::size_t kScreenEnd = 13;       // signature, screen width and height, flags, ...
    constexpr std::size_t kDescriptorBytes = 10; // 0x2C, left, top, width, height, flags
    if (bytes.size() < kScreenEnd)
        return HeaderCheck::Damaged;
    if (!SizeFits(ReadLittle16(&bytes[6]), ReadLittle16(&bytes[8]), maxPixels))
        return HeaderCheck::TooLarge;
    std::size_t at = kScreenEnd;
    const unsigned flags = bytes[10];
    if ((flags & 0x80) != 0)
        at += std::size_t(3) << ((flags & 7) + 1); // the global colour table
    while (at < bytes.size()) {
        if (bytes[at] == 0x2C) {
            if (bytes.size() - at < kDescriptorBytes)
                return HeaderCheck::Damaged;
            return SizeCheck(ReadLittle16(&bytes[at + 5]), ReadLittle16(&bytes[at + 7]), maxPixels);
        }
        if (bytes[at] != 0x21) // only extensions come before the first image
            return HeaderCheck::Damaged;
        at += 2; // introducer and label, then sub-blocks up to an empty one
        while (at < bytes.size() && bytes[at] != 0)
            at += std::size_t(bytes[at]) + 1;
        ++at;
    }
    return HeaderCheck::Damaged;
}

// Where a Photoshop file's merged image starts and how its rows are laid out.
struct PsdLayout {
    bool large = false;     // the large-document form: longer lengths
    std::uint64_t rows = 0; // of all channels
    std::uint64_t rowBytes = 0;
    std::span<const std::uint8_t> imageData; // from the compression field to the end
};

// Image resources: blocks of a signature, an id, a name as a Pascal string padded to an even
// size, then data of a given length, padded to an even one too.
bool PsdResourcesFit(std::span<const std::uint8_t> section)
{
    ByteCursor blocks(section);
    while (blocks.Left() > 0) {
        const auto nameLength = blocks.Take(6) ? blocks.Big(1) : std::nullopt;
        if (!nameLength || !blocks.Take(((*nameLength + 2) & ~std::uint64_t(1)) - 1))
            return false;
        const auto data = blocks.Section(4);
        if (!data)
            return false;
        if (data->size() % 2 != 0 && blocks.Left() > 0)
            blocks.Take(1);
    }
    return true;
}

// FreeImage's Photoshop reader allocates the colour-mode data, the image resources and its rows
// as the header and the section lengths give them. The header's fields are checked, each
// section is walked within the file, and where the merged image starts is kept for
// PsdPixelsFit.
HeaderCheck CheckPsdHeader(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels, PsdLayout& layout)
{
    ByteCursor file(bytes);
    const auto header = file.Take(26);
    if (!header)
        return HeaderCheck::Damaged;
    const std::uint8_t* h = header->data();
    const unsigned version = ReadBig16(h + 4);
    const unsigned channels = ReadBig16(h + 12);
    const std::uint32_t height = ReadBig32(h + 14);
    const std::uint32_t width = ReadBig32(h + 18);
    const unsigned depth = ReadBig16(h + 22);
    if ((version != 1 && version != 2) || channels < 1 || channels > 56 ||
        (depth != 1 && depth != 8 && depth != 16 && depth != 32))
        return HeaderCheck::Damaged;
    if (!SizeFits(width, height, maxPixels))
        return HeaderCheck::TooLarge;
    layout.large = version == 2;
    const auto colourMode = file.Section(4);
    const auto resources = colourMode ? file.Section(4) : std::nullopt;
    if (!resources || !PsdResourcesFit(*resources) || !file.Section(layout.large ? 8 : 4))
        return HeaderCheck::Damaged;
    layout.rows = std::uint64_t(channels) * height;
    layout.rowBytes = depth == 1 ? (std::uint64_t(width) + 7) / 8 : std::uint64_t(width) * depth / 8;
    layout.imageData = *file.Take(file.Left());
    return HeaderCheck::Fits;
}

// A PackBits row: a header byte n, then n + 1 bytes as they are (n >= 0) or one byte repeated
// 1 - n times (n > -128; -128 is nothing).
bool PackBitsRowFits(std::span<const std::uint8_t> packed, std::uint64_t rowBytes)
{
    std::uint64_t unpacked = 0;
    std::size_t at = 0;
    while (at < packed.size()) {
        const int header = std::int8_t(packed[at++]);
        std::size_t taken = 0;
        if (header >= 0) {
            taken = std::size_t(header) + 1;
            unpacked += taken;
        } else if (header != -128) {
            taken = 1;
            unpacked += std::uint64_t(1 - header);
        }
        if (taken > packed.size() - at || unpacked > rowBytes)
            return false;
        at += taken;
    }
    return unpacked == rowBytes;
}

// FreeImage unpacks each row into a buffer of the row's size without checking where a run ends.
// The merged image must be all there: raw rows in full, or a table of packed row lengths with
// each row unpacking to exactly its size from exactly its listed bytes.
bool PsdPixelsFit(const PsdLayout& layout)
{
    ByteCursor data(layout.imageData);
    const auto compression = data.Big(2);
    if (compression == 0u)
        return layout.rows * layout.rowBytes <= data.Left();
    if (compression != 1u)
        return false;
    const std::size_t lengthSize = layout.large ? 4 : 2;
    const auto table = data.Take(layout.rows * lengthSize);
    if (!table)
        return false;
    ByteCursor lengths(*table);
    for (std::uint64_t row = 0; row < layout.rows; ++row) {
        const auto packed = data.Take(*lengths.Big(lengthSize));
        if (!packed || !PackBitsRowFits(*packed, layout.rowBytes))
            return false;
    }
    return true;
}

// The formats whose FreeImage readers allocate from header fields they do not check have
// those fields checked here first; the others pass.
HeaderCheck CheckHeaderFirst(FREE_IMAGE_FORMAT format, std::span<const std::uint8_t> bytes,
                             std::uint64_t maxPixels)
{
    switch (format) {
    case FIF_TARGA:
        return CheckTargaHeader(bytes, maxPixels);
    case FIF_GIF:
        return CheckGifHeader(bytes, maxPixels);
    case FIF_JPEG: {
        // The JPEG reader sets up its whole-picture buffers (a progressive picture's
        // coefficients at full size, whatever size it is read at) even for the header alone.
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (!ReadJpegSize(bytes, width, height))
            return HeaderCheck::Damaged;
        return SizeFits(unsigned(width), unsigned(height), maxPixels) ? HeaderCheck::Fits
                                                                      : HeaderCheck::TooLarge;
    }
    case FIF_PSD: {
        PsdLayout layout;
        const HeaderCheck header = CheckPsdHeader(bytes, maxPixels, layout);
        if (header != HeaderCheck::Fits)
            return header;
        return PsdPixelsFit(layout) ? HeaderCheck::Fits : HeaderCheck::Damaged;
    }
    default:
        return HeaderCheck::Fits;
    }
}

} // namespace

CFreeImagePixels::CFreeImagePixels(FIBITMAP* image)
{
    BitmapPtr given(image);
    if (!given || !FreeImage_HasPixels(given.get()))
        return;
    BitmapPtr converted(FreeImage_ConvertTo32Bits(given.get()));
    if (!converted)
        return;
    const unsigned width = FreeImage_GetWidth(converted.get());
    const unsigned height = FreeImage_GetHeight(converted.get());
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return;
    m_width = std::int32_t(width);
    m_height = std::int32_t(height);
    m_topRow = FreeImage_GetScanLine(converted.get(), int(height) - 1);
    m_stride = -std::ptrdiff_t(FreeImage_GetPitch(converted.get()));
    m_converted = converted.release();
}

CFreeImagePixels::~CFreeImagePixels()
{
    if (m_converted != nullptr)
        FreeImage_Unload(m_converted);
}

FIBITMAP* LoadFreeImageBitmapFile(const std::vector<std::uint8_t>& file)
{
    if (file.empty() || file.size() > std::numeric_limits<DWORD>::max())
        return nullptr;
    MemoryPtr memory(FreeImage_OpenMemory(const_cast<BYTE*>(file.data()), DWORD(file.size())));
    if (!memory)
        return nullptr;
    return FreeImage_LoadFromMemory(FIF_BMP, memory.get(), 0);
}

FIBITMAP* ReadFreeImageBytes(std::span<const std::uint8_t> bytes, const std::string& name, std::string* error,
                             std::uint64_t maxPixels, int fitSide)
{
    maxPixels = std::min(maxPixels, kMaxImagePixels);
    if (bytes.empty() || bytes.size() > std::numeric_limits<DWORD>::max()) {
        SetError(error, "The file is empty or too large.");
        return nullptr;
    }
    // FreeImage only reads from the block.
    MemoryPtr memory(FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), DWORD(bytes.size())));
    if (!memory) {
        SetError(error, "Not enough memory.");
        return nullptr;
    }
    FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(name.c_str());
    if (!IsImportFormat(format) || !FreeImage_FIFSupportsReading(format)) {
        SetError(error, "The file is not an image of a known format.");
        return nullptr;
    }
    const HeaderCheck checked = CheckHeaderFirst(format, bytes, maxPixels);
    if (checked != HeaderCheck::Fits) {
        SetError(error, HeaderError(checked));
        return nullptr;
    }
    // Most formats read their header alone, so the size is known before any pixel is.
    if (FreeImage_FIFSupportsNoPixels(format)) {
        BitmapPtr header(FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS));
        if (!header) {
            SetError(error, "The image cannot be read.");
            return nullptr;
        }
        if (!SizeFits(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()), maxPixels)) {
            SetError(error, "The image is too large.");
            return nullptr;
        }
        FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
    }
    // FreeImage's JPEG reader takes the side to fit in the flags' high half.
    const int flags = format == FIF_JPEG && fitSide > 0 ? std::min(fitSide, 0x7FFF) << 16 : 0;
    BitmapPtr loaded(FreeImage_LoadFromMemory(format, memory.get(), flags));
    if (!loaded || !FreeImage_HasPixels(loaded.get())) {
        SetError(error, "The image cannot be read.");
        return nullptr;
    }
    if (!SizeFits(FreeImage_GetWidth(loaded.get()), FreeImage_GetHeight(loaded.get()), maxPixels)) {
        SetError(error, "The image is too large.");
        return nullptr;
    }
    return loaded.release();
}
