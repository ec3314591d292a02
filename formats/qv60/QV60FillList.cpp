/*
 * Converts bitmaps and gradients to and from the items of a fill list, and writes and reads those
 * items. Writing turns one pattern or gradient into its file structure and puts a sized head
 * before it. Reading walks a whole blob, using each item's size to find the next, and returns the
 * usable items in file order. Damaged or unsupported items are passed over, while a size that does
 * not fit the blob ends the walk with what was read so far.
 */
#include "formats/qv60/QV60FillList.h"

#include "formats/qv60/QV60Archive.h"
#include "formats/qv60/QV60Convert.h"
#include "formats/qv60/QV60Structures.h"
#include "geometry/FillDocument.h"
#include "geometry/PackedDIB.h"
#include "platform/Exception.h"
#include "platform/files/File.h"
#include "platform/images/DibUtilities.h"

#include <cstring>

namespace formatQV60 {

// Gives four bytes per pixel in the order red, green, blue, alpha, without row padding. A source
// pixel stored as 10, 20, 30 (blue, green, red) comes out as 30, 20, 10.
PhPattern PatternToFile(const CDib& bitmap)
{
    PhPattern pattern;
    pattern.pixelsWide = std::uint32_t(bitmap.Width());
    pattern.pixelsHigh = std::uint32_t(bitmap.Height());
    const std::size_t w = std::size_t(bitmap.Width());
    const std::size_t h = std::size_t(bitmap.Height());
    pattern.pixels.resize(w * h * 4);
    std::uint8_t* out = pattern.pixels.data();
    // Uncompressed 32-bit rows are copied directly, which keeps their fourth byte as alpha. Other
    // formats go through the pixel conversion below and come out opaque.
    if (bitmap.BitCount() == 32 && bitmap.Compression() == BI_RGB) {
        for (std::size_t y = 0; y < h; ++y) {
            const BYTE* row = bitmap.Row(LONG(y));
            for (std::size_t x = 0; x < w; ++x, out += 4) {
                out[0] = row[4 * x + 2];
                out[1] = row[4 * x + 1];
                out[2] = row[4 * x];
                out[3] = row[4 * x + 3];
            }
        }
        return pattern;
    }
    // Bottom-up blue, green, red, alpha rows at 32 bits.
    const PixelImage32 image = GetBitmapPixels32(&bitmap);
    // The image is bottom-up, so output row 0 is taken from image row h - 1.
    for (std::size_t y = 0; y < h; ++y) {
        const BYTE* row = image.bits.data() + (h - 1 - y) * w * 4;
        for (std::size_t x = 0; x < w; ++x, out += 4) {
            out[0] = row[4 * x + 2];
            out[1] = row[4 * x + 1];
            out[2] = row[4 * x];
            out[3] = 255;
        }
    }
    return pattern;
}

PhGradient GradientToFile(const CGradientPack& gradient)
{
    PhGradient item;
    item.gradientKind = gradient.radial ? 0 : 1;
    item.gradientAngle = float(gradient.angle);
    item.centreX = float(gradient.centreX + 0.5);
    item.centreY = float(gradient.centreY + 0.5);
    const int stops = gradient.GetStopCount();
    for (int i = 0; i < stops; ++i) {
        const std::uint32_t c = gradient.colours[std::size_t(i)];
        RGBAPos stop;
        stop.red = ChannelToFile(BYTE(c));
        stop.green = ChannelToFile(BYTE(c >> 8));
        stop.blue = ChannelToFile(BYTE(c >> 16));
        stop.alpha = 1.0f;
        stop.position = float(gradient.positions[std::size_t(i)]);
        item.stops.push_back(stop);
    }
    return item;
}

// The reverse of PatternToFile, with alpha kept. Returns null for anything but 8 bits per
// component, for an empty size and when the bitmap can't be created.
std::unique_ptr<CDib> PatternFromFile(const PhPattern& pattern)
{
    if (pattern.bitsPerComponent != 8 || pattern.pixelsWide == 0 || pattern.pixelsHigh == 0)
        return nullptr;
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = LONG(pattern.pixelsWide);
    header.biHeight = LONG(pattern.pixelsHigh);
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // The file's sizes are unsigned: one above 0x7FFFFFFF turns negative in a LONG and is refused
    // here.
    if (header.biWidth <= 0 || header.biHeight <= 0)
        return nullptr;
    auto bitmap = CDib::Create(header);
    if (!bitmap)
        return nullptr;
    const std::size_t w = pattern.pixelsWide;
    for (LONG y = 0; y < bitmap->Height(); ++y) {
        const std::uint8_t* in = pattern.pixels.data() + std::size_t(y) * w * 4;
        BYTE* row = bitmap->Row(y);
        for (std::size_t x = 0; x < w; ++x) {
            row[4 * x] = in[4 * x + 2];
            row[4 * x + 1] = in[4 * x + 1];
            row[4 * x + 2] = in[4 * x];
            row[4 * x + 3] = in[4 * x + 3];
        }
    }
    return bitmap;
}

// The reverse of GradientToFile: a centre of 0.5 reads back as 0. The stop's alpha is dropped and
// the top colour byte is set to 255.
CGradientPack GradientFromFile(const PhGradient& item)
{
    CGradientPack gradient;
    gradient.radial = item.gradientKind == 0;
    gradient.angle = item.gradientAngle;
    gradient.centreX = double(item.centreX) - 0.5;
    gradient.centreY = double(item.centreY) - 0.5;
    for (const RGBAPos& stop : item.stops) {
        gradient.colours.push_back(0xFF000000u | std::uint32_t(ChannelFromFile(stop.blue)) << 16 |
                                   std::uint32_t(ChannelFromFile(stop.green)) << 8 |
                                   ChannelFromFile(stop.red));
        gradient.positions.push_back(stop.position);
    }
    return gradient;
}

namespace {

// The item's head, its body, then the head again with the item's size.
template <class Body> void WriteItem(archive& ar, std::int64_t kind, Body& body)
{
    PhFillItemHead head;
    head.itemKind = kind;
    CFile& file = *ar.GetFile();
    // The size is known once the body is written, so the start is kept for filling in the head
    // afterwards. This needs an archive that works on a file.
    const auto start = file.GetPosition();
    head.serialize(ar);
    body.serialize(ar);
    // The size includes the head itself. ReadFillList depends on that, both to step to the next
    // item and to find the body's length.
    head.itemSize = std::int64_t(file.GetPosition() - start);
    WriteBack(ar, start, [&] { head.serialize(ar); });
}

} // namespace

// A pattern is unpacked to a bitmap before anything is written, so one that can't be unpacked
// raises the exception with the file untouched. An item with neither pattern nor gradient raises
// it too.
void WriteFillListItem(archive& ar, const CPackedItem& item)
{
    if (const CPackedDIB* packed = item.GetPattern()) {
        const auto bitmap = CDib::FromPacked(packed->GetBlock());
        if (!bitmap)
            ThrowBadResourceData();
        WriteFillListPattern(ar, *bitmap);
    } else if (const CGradientPack* pack = item.GetGradient()) {
        PhGradient gradient = GradientToFile(*pack);
        WriteItem(ar, kGradientItemKind, gradient);
    } else {
        ThrowBadResourceData();
    }
}

void WriteFillListPattern(archive& ar, const CDib& bitmap)
{
    PhPattern pattern = PatternToFile(bitmap);
    WriteItem(ar, kPatternItemKind, pattern);
}

std::vector<FillListItem> ReadFillList(std::span<const std::uint8_t> blob)
{
    std::vector<FillListItem> items;
    // Covers both starting offsets below, 32 and 8, so the remaining size computed in the loop
    // can't wrap below zero.
    if (blob.size() < 32)
        return items;
    archive ar;
    ar.SetBlock(blob);
    PhFillListHead head;
    head.serialize(ar);
    std::uint64_t count = 0;
    std::size_t offset = 0;
    if (head.listHeadSize == 24 && head.listKind == kFillListKind) {
        if (head.listVersion != kFillListVersion || head.listCount < 1)
            return items;
        // The stored count includes one more than the items: a count of 4 means 3 items, starting
        // after the 32 bytes.
        count = std::uint64_t(head.listCount) - 1;
        offset = 32;
    } else if (head.listKind == kPatternItemKind) {
        // In this second layout the count is the number of items, which start at byte 8. A
        // negative count becomes a huge one, but the size checks in the loop still end it at the
        // end of the blob.
        count = std::uint64_t(head.listCount);
        offset = 8;
    } else {
        return items;
    }
    int patterns = 0;
    int gradients = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (blob.size() - offset < kFillItemHeadBytes)
            break;
        archive item;
        item.SetBlock(blob.subspan(offset));
        PhFillItemHead itemHead;
        itemHead.serialize(item);
        // A size smaller than the head would stall or misplace the walk, and one beyond the blob
        // would read past it. Neither leaves a usable start for the next item, so the walk stops.
        if (itemHead.itemSize < std::int64_t(kFillItemHeadBytes) ||
            std::uint64_t(itemHead.itemSize) > blob.size() - offset)
            break;
        const std::size_t size = std::size_t(itemHead.itemSize);
        // The archive now sees this item's body alone, so a damaged body can't read on into the
        // next item.
        item.SetBlock(blob.subspan(offset + kFillItemHeadBytes, size - kFillItemHeadBytes));
        // Advanced before the body is read, so that skipping the item or catching its exception
        // still leads to the next one.
        offset += size;
        try {
            if (itemHead.itemKind == kPatternItemKind) {
                // Stops the whole walk, so gradients after the first surplus pattern are not read
                // either.
                if (patterns == CFillDocument::kPatternSlots)
                    break;
                PhPattern pattern;
                pattern.serialize(item);
                // A pattern that gives no bitmap is left out and takes no slot, so later patterns
                // move up by one.
                if (auto bitmap = PatternFromFile(pattern)) {
                    items.push_back({std::move(bitmap), nullptr});
                    ++patterns;
                }
            } else if (itemHead.itemKind == kGradientItemKind) {
                if (gradients == CFillDocument::kGradientSlots)
                    break;
                // Keeps the unsigned subtraction below from wrapping.
                if (size < kGradientFixedBytes)
                    continue;
                PhGradient gradient;
                // The number of stops comes from the item's size and must be set before serialize.
                // Bytes short of a whole stop are ignored: room for three and a half stops gives
                // 3.
                gradient.stopCount = (size - kGradientFixedBytes) / kRGBAPosBytes;
                gradient.serialize(item);
                items.push_back({nullptr, std::make_unique<CGradientPack>(GradientFromFile(gradient))});
                ++gradients;
            }
        } catch (const CArchiveException&) {
            // A damaged item: its size still says where the next one starts.
        }
    }
    return items;
}

} // namespace formatQV60
