/*
 * Converts a palette to resource bytes and back; the builder and the reader must agree on the
 * 16-byte head and entries, because the reader steps over every field but the count and the three
 * colour words.
 */
#include "formats/native/PaletteResource.h"

#include "formats/native/ResourceData.h"
#include "platform/drawing/GdiObject.h"
#include "shapes/records/RecordContext.h"

#include <limits>

std::vector<std::uint8_t> BuildPaletteResource(const CPalette& palette)
{
    const int count = palette.GetEntryCount();
    if (count > std::numeric_limits<std::uint16_t>::max())
        throw CQvdLimitException("The drawing has too many colours to be saved in this format.");
    std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(count));
    if (count > 0)
        palette.GetPaletteEntries(0, UINT(count), entries.data());

    CResourceDataWriter out;
    out.PutU16(std::uint16_t(count));
    out.PutZeros(paletteresource::kHeadBytes - 2);
    for (const PALETTEENTRY& entry : entries) {
        // Only the high byte carries the colour, so 0xFF is stored as 0xFF00 and the reader's
        // shift by 8 gives 0xFF back.
        out.PutU16(std::uint16_t(entry.peRed << 8));
        out.PutU16(std::uint16_t(entry.peGreen << 8));
        out.PutU16(std::uint16_t(entry.peBlue << 8));
        out.PutU16(2);
        out.PutZeros(8);
    }
    return out.Detach();
}

bool ReadPaletteResource(std::span<const std::uint8_t> data, CPalette& palette)
{
    CResourceDataReader in(data);
    const std::uint16_t count = in.TakeU16();
    in.Skip(paletteresource::kHeadBytes - 2);
    // Checked before the entries are allocated or the palette is touched: a count of 3 needs 48
    // bytes after the head.
    if (std::size_t(count) * paletteresource::kEntryBytes > in.GetRemaining())
        ThrowBadResourceData();
    if (count == 0)
        return false;
    std::vector<PALETTEENTRY> entries(count);
    for (PALETTEENTRY& entry : entries) {
        entry.peRed = BYTE(in.TakeU16() >> 8);
        entry.peGreen = BYTE(in.TakeU16() >> 8);
        entry.peBlue = BYTE(in.TakeU16() >> 8);
        entry.peFlags = 0;
        in.Skip(paletteresource::kEntryBytes - 6);
    }
    return palette.CreatePalette(entries) != FALSE;
}
