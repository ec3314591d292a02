/*
 * Builds the data behind pens, brushes, fonts, bitmaps and palettes, and keeps the links between
 * that data and its wrappers. A create method fills a fresh data object and hands it to Adopt as
 * its last step, so a failed call leaves the wrapper's earlier object in place. Adopt maintains
 * the owner pointer that FromHandle reads to get from a handle back to a wrapper. Bitmaps use
 * 32-bit cairo surfaces; sections that cannot be drawn in place are synchronised by CopyFromDib
 * and CopyToDib. Stock objects are built together on first request and flagged so that
 * DeleteObject refuses them.
 */
#include "platform/drawing/GdiObject.h"

#include "platform/drawing/DC.h"
#include "platform/images/Dib.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

// Out of line because the header defines GdiData while CGdiObject is only forward declared, and
// destroying the temporary wrapper needs the complete class.
GdiData::~GdiData() = default;

// The surface of a section drawn in place points into the DIB's memory. This body runs before the
// members are destroyed, so the surface goes first and the dib share after it.
BitmapData::~BitmapData()
{
    if (surface) {
        cairo_surface_destroy(surface);
    }
}

void BitmapData::CopyFromDib()
{
    // A section drawn in place shares its bits with the surface, and a plain bitmap has no DIB, so
    // neither has anything to copy.
    if (!dib || !dibCopy) {
        return;
    }
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards;
    // without the latter it may go on using cached contents.
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (LONG y = 0; y < dib->Height(); ++y) {
        dib->RowToBgra(y, data + std::ptrdiff_t(y) * stride);
    }
    cairo_surface_mark_dirty(surface);
}

void BitmapData::CopyToDib()
{
    if (!dib || !dibCopy) {
        return;
    }
    cairo_surface_flush(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    auto table = dib->ColorTable();
    // Colours that are not in the table take the nearest entry.
    std::map<std::uint32_t, DWORD> nearest;
    // Finds the table entry with the smallest squared RGB distance and remembers it per colour, so
    // the table is searched once for each distinct colour. With a black and white table, 0x808080
    // is 49152 from black and 48387 from white, giving index 1. On a tie the lower index stays, so
    // of two equal entries the first is used. An empty table yields 0.
    auto indexOf = [&](std::uint32_t p) -> DWORD {
        auto it = nearest.find(p);
        if (it != nearest.end()) {
            return it->second;
        }
        int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
        DWORD best = 0;
        long bestDistance = -1;
        for (size_t i = 0; i < table.size(); ++i) {
            long dr = r - table[i].rgbRed, dg = g - table[i].rgbGreen, db = b - table[i].rgbBlue;
            long d = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = DWORD(i);
            }
        }
        nearest.emplace(p, best);
        return best;
    };
    const auto& masks = dib->Masks();
    // Scales each 8-bit channel to the width of its mask, rounding to nearest. For a red mask of
    // 0xF800 the shift is 11 and the maximum 31, so red 128 becomes (128 * 31 + 127) / 255 = 16
    // and is stored as 0x8000. The masks are taken in the order red, green, blue, and their bits
    // must be contiguous.
    auto pack = [&](std::uint32_t p) -> DWORD {
        DWORD value = 0;
        const std::uint32_t channels[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
        for (int c = 0; c < 3; ++c) {
            DWORD m = masks[size_t(c)];
            // A channel without a mask is left out; __builtin_ctz is undefined for zero, so this
            // test has to come first.
            if (!m) {
                continue;
            }
            int shift = __builtin_ctz(m);
            DWORD maxv = m >> shift;
            value |= DWORD((std::uint64_t(channels[c]) * maxv + 127) / 255) << shift;
        }
        return value;
    };
    for (LONG y = 0; y < dib->Height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (LONG x = 0; x < dib->Width(); ++x) {
            // The top byte of an RGB24 pixel is unused and may hold anything. Clearing it keeps
            // equal colours equal as keys of the nearest map.
            std::uint32_t p = row[x] & 0xFFFFFF;
            switch (dib->BitCount()) {
            case 1:
            case 4:
            case 8:
                dib->SetPixel(x, y, indexOf(p));
                break;
            case 24:
                dib->SetPixel(x, y, p);
                break;
            // Takes the remaining depths, including 32-bit sections whose masks differ from the
            // surface's layout; those with the same layout are drawn in place and have already
            // returned above.
            default:
                dib->SetPixel(x, y, pack(p));
                break;
            }
        }
    }
}

int BitmapData::Width() const { return surface ? cairo_image_surface_get_width(surface) : 0; }
int BitmapData::Height() const { return surface ? cairo_image_surface_get_height(surface) : 0; }

CGdiObject::~CGdiObject()
{
    // Only the registered owner clears the link, since several wrappers may hold the same data. A
    // temporary wrapper is destroyed as part of the data it points to, so it must not reach back
    // into it.
    if (!m_temporary && m_hObject && m_hObject->owner == this) {
        m_hObject->owner = nullptr;
    }
}

// The old data is unlinked before m_hObject is overwritten, because the assignment may free it.
// The first wrapper to adopt the data stays its owner; a later one shares the data without taking
// over the link. Adopting the handle already held also works: the link is cleared and then set
// again.
void CGdiObject::Adopt(HGDIOBJ h)
{
    if (m_hObject && m_hObject->owner == this) {
        m_hObject->owner = nullptr;
    }
    m_hObject = std::move(h);
    if (m_hObject && !m_hObject->owner) {
        m_hObject->owner = this;
    }
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject || m_hObject->stock) {
        return FALSE;
    }
    Adopt(nullptr);
    return TRUE;
}

BOOL CGdiObject::Attach(HGDIOBJ h)
{
    if (!h) {
        return FALSE;
    }
    Adopt(std::move(h));
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    // The copy keeps the data alive while Adopt drops the wrapper's share. The returned data has
    // no owner if this wrapper was it, so FromHandle will then answer with a temporary wrapper.
    HGDIOBJ h = m_hObject;
    Adopt(nullptr);
    return h;
}

CGdiObject* CGdiObject::FromHandle(const HGDIOBJ& h)
{
    if (!h) {
        return nullptr;
    }
    // A living owner takes precedence over a temporary wrapper made earlier, so the answer for one
    // handle can change once a wrapper adopts it.
    if (h->owner) {
        return h->owner;
    }
    // Made once and kept in the data, so repeated calls without an owner return the same pointer.
    // The wrapper's class follows the type because callers downcast the result.
    if (!h->temporary) {
        std::unique_ptr<CGdiObject> w;
        switch (h->type) {
        case OBJ_PEN:
        case OBJ_EXTPEN:
            w = std::make_unique<CPen>();
            break;
        case OBJ_BRUSH:
            w = std::make_unique<CBrush>();
            break;
        case OBJ_FONT:
            w = std::make_unique<CFont>();
            break;
        case OBJ_BITMAP:
            w = std::make_unique<CBitmap>();
            break;
        case OBJ_PAL:
            w = std::make_unique<CPalette>();
            break;
        default:
            w = std::make_unique<CGdiObject>();
            break;
        }
        // The wrapper lives inside the data, so its handle must not own the data.
        w->m_hObject = HGDIOBJ(std::shared_ptr<GdiData>(), h.get());
        w->m_temporary = true;
        h->temporary = std::move(w);
    }
    return h->temporary.get();
}

// --- Pens ------------------------------------------------------------------------------

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    auto d = std::make_shared<PenData>();
    DWORD kind = DWORD(style) & PS_STYLE_MASK;
    if (kind > PS_INSIDEFRAME) {
        return FALSE;
    }
    // Zero and negative widths become one pixel. A dashed pen of width 3 therefore ends as
    // PS_GEOMETRIC with kind PS_SOLID (0x00010000), while a dashed pen of width 0 stays cosmetic
    // and dashed.
    d->width = std::max(width, 1);
    d->color = color;
    if (d->width > 1) {
        // Wide pens are drawn as geometric ones with round ends; only one-pixel pens can dot.
        if (kind != PS_NULL && kind != PS_INSIDEFRAME) {
            kind = PS_SOLID;
        }
        d->style = PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND | kind;
    } else {
        d->style = PS_COSMETIC | kind;
    }
    Adopt(std::move(d));
    return TRUE;
}

// Unlike the overload above, this one keeps the caller's type, cap and join bits and lets a wide
// pen keep its dash kind. Cosmetic pens must have width 1 and a solid brush; geometric ones also
// accept a null or pattern brush.
BOOL CPen::CreatePen(DWORD style, int width, const LOGBRUSH& brush)
{
    auto d = std::make_shared<PenData>();
    d->style = style;
    if (d->Kind() > PS_INSIDEFRAME) {
        return FALSE;
    }
    if (d->IsGeometric()) {
        d->width = std::max(width, 1);
        if (brush.lbStyle == BS_NULL) {
            // A null brush paints nothing, so the pen's kind is replaced by PS_NULL while its
            // other style bits stay.
            d->style = (d->style & ~PS_STYLE_MASK) | PS_NULL;
        } else if (brush.lbStyle == BS_PATTERN || brush.lbStyle == BS_DIBPATTERN) {
            CBitmap* bitmap = static_cast<CBitmap*>(CGdiObject::FromHandle(brush.lbBitmap));
            CBrush pattern;
            if (!bitmap || !pattern.CreatePatternBrush(bitmap)) {
                return FALSE;
            }
            // The pen takes its own share of the tile data, which therefore survives the local
            // brush wrapper. lbBitmap must refer to a bitmap, as the cast above does not check the
            // type.
            d->brush = std::static_pointer_cast<BrushData>(pattern.GetSafeHandle());
        } else if (brush.lbStyle != BS_SOLID) {
            return FALSE;
        }
    } else {
        if (width != 1 || brush.lbStyle != BS_SOLID) {
            return FALSE;
        }
        d->width = 1;
    }
    d->color = brush.lbColor;
    Adopt(std::move(d));
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN& pen)
{
    // Only the x part of the width counts. CreatePen masks the style to its kind and derives type,
    // cap and join anew from the width.
    return CreatePen(int(pen.lopnStyle), pen.lopnWidth.x, pen.lopnColor);
}

int CPen::GetLogPen(LOGPEN* pen) const
{
    if (!m_hObject || !pen) {
        return 0;
    }
    const PenData* d = Data();
    pen->lopnStyle = d->style;
    pen->lopnWidth = {d->width, 0};
    pen->lopnColor = d->color;
    return sizeof(LOGPEN);
}

// --- Brushes ---------------------------------------------------------------------------

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    auto d = std::make_shared<BrushData>();
    d->style = BS_SOLID;
    d->color = color;
    Adopt(std::move(d));
    return TRUE;
}

namespace {

// Copies a bitmap's pixels into a brush tile.
bool TileFromBitmap(const CBitmap& bitmap, BrushData& brush)
{
    const BitmapData* b = bitmap.Data();
    if (!b || !b->surface) {
        return false;
    }
    CDC dc;
    // A memory context gives the pixels of DIB sections of every depth as 32-bit ones.
    if (!dc.CreateCompatibleDC(nullptr)) {
        return false;
    }
    if (!dc.SelectObject(const_cast<CBitmap*>(&bitmap))) {
        return false;
    }
    CDC::Pixels px = dc.LockPixels();
    brush.tileWidth = px.width;
    brush.tileHeight = px.height;
    brush.tile.resize(size_t(px.width) * size_t(px.height));
    for (int y = 0; y < px.height; ++y) {
        const std::uint32_t* row = px.Row(y);
        for (int x = 0; x < px.width; ++x) {
            // The unused top byte must go before the test against zero below, or a black pixel of
            // a monochrome bitmap could count as a 1 bit.
            std::uint32_t p = row[x] & 0xFFFFFF;
            brush.tile[size_t(y) * size_t(px.width) + size_t(x)] = b->monochrome ? (p != 0 ? 1u : 0u) : p;
        }
    }
    dc.UnlockPixels();
    brush.monochrome = b->monochrome;
    // An empty tile counts as failure, and the caller then discards the partly filled brush data.
    return px.width > 0 && px.height > 0;
}

} // namespace

BOOL CBrush::CreatePatternBrush(const CBitmap* bitmap)
{
    if (!bitmap || !bitmap->GetSafeHandle()) {
        return FALSE;
    }
    auto d = std::make_shared<BrushData>();
    d->style = BS_PATTERN;
    if (!TileFromBitmap(*bitmap, *d)) {
        return FALSE;
    }
    Adopt(std::move(d));
    return TRUE;
}

// Both pattern styles read lbBitmap and end up stored as BS_PATTERN. Hatched brushes, like unknown
// styles, are refused.
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH& brush)
{
    switch (brush.lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush.lbColor);
    case BS_NULL: {
        auto d = std::make_shared<BrushData>();
        d->style = BS_NULL;
        Adopt(std::move(d));
        return TRUE;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
        return CreatePatternBrush(static_cast<CBitmap*>(CGdiObject::FromHandle(brush.lbBitmap)));
    default:
        return FALSE;
    }
}

int CBrush::GetLogBrush(LOGBRUSH* brush) const
{
    if (!m_hObject || !brush) {
        return 0;
    }
    brush->lbStyle = Data()->style;
    brush->lbColor = Data()->color;
    // Null for pattern brushes too: the data keeps the copied tile and no reference to the bitmap
    // it came from.
    brush->lbBitmap = nullptr;
    return sizeof(LOGBRUSH);
}

// --- Fonts and palettes ----------------------------------------------------------------

BOOL CFont::CreateFontIndirect(const LOGFONTA& logFont)
{
    auto d = std::make_shared<FontData>();
    d->logFont = logFont;
    // The caller's face name may fill the whole array, so the last character is forced to zero to
    // keep it a terminated string.
    d->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    Adopt(std::move(d));
    return TRUE;
}

int CFont::GetLogFont(LOGFONTA* logFont) const
{
    if (!m_hObject || !logFont) {
        return 0;
    }
    *logFont = Data()->logFont;
    return sizeof(LOGFONTA);
}

BOOL CPalette::CreatePalette(const std::vector<PALETTEENTRY>& entries)
{
    if (entries.empty() || entries.size() > 65536) {
        return FALSE;
    }
    auto d = std::make_shared<PaletteData>();
    d->entries = entries;
    Adopt(std::move(d));
    return TRUE;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const
{
    if (!m_hObject) {
        return 0;
    }
    const auto& e = Data()->entries;
    // Without a buffer the call answers the palette's size, whatever start and count are.
    if (!out) {
        return UINT(e.size());
    }
    if (start >= e.size()) {
        return 0;
    }
    // The check above guarantees start < size, so the unsigned subtraction cannot wrap. With 20
    // entries, start 18 and count 5, two entries are copied.
    UINT n = std::min<UINT>(count, UINT(e.size()) - start);
    std::copy_n(e.begin() + start, n, out);
    return n;
}

UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries)
{
    // Stock palettes are shared by the whole process, so their entries cannot be changed.
    if (!m_hObject || !entries || m_hObject->stock) {
        return 0;
    }
    auto& e = static_cast<PaletteData*>(m_hObject.get())->entries;
    if (start >= e.size()) {
        return 0;
    }
    UINT n = std::min<UINT>(count, UINT(e.size()) - start);
    std::copy_n(entries, n, e.begin() + start);
    return n;
}

int CPalette::GetEntryCount() const { return m_hObject ? int(Data()->entries.size()) : 0; }

// --- Bitmaps ---------------------------------------------------------------------------

namespace {

constexpr int kMaxBitmapSide = 32767; // cairo's limit

std::shared_ptr<BitmapData> NewDdb(int width, int height, bool monochrome)
{
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) {
        return nullptr;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo reports failure through an error surface, not a null pointer, and that surface still
    // has to be given to destroy.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // New device bitmaps are black, as the platform's are.
    cairo_surface_flush(s);
    // The size is computed in size_t because the largest permitted bitmap takes over four billion
    // bytes, more than an int holds.
    std::memset(cairo_image_surface_get_data(s), 0, size_t(cairo_image_surface_get_stride(s)) * size_t(height));
    cairo_surface_mark_dirty(s);
    auto d = std::make_shared<BitmapData>();
    d->surface = s;
    d->monochrome = monochrome;
    return d;
}

} // namespace

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
        return FALSE;
    }
    auto d = NewDdb(width, height, bitsPerPixel == 1);
    if (!d) {
        return FALSE;
    }
    if (bits) {
        cairo_surface_flush(d->surface);
        auto* data = cairo_image_surface_get_data(d->surface);
        int stride = cairo_image_surface_get_stride(d->surface);
        const auto* in = static_cast<const std::uint8_t*>(bits);
        if (bitsPerPixel == 1) {
            // Rows are padded to 16 bits: a width of 17 takes (17 + 15) / 16 * 2 = 4 bytes. The
            // highest bit is the leftmost pixel, so x = 10 is bit 0x20 of byte 1.
            int rowBytes = ((width + 15) / 16) * 2;
            for (int y = 0; y < height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
                const std::uint8_t* src = in + size_t(y) * size_t(rowBytes);
                for (int x = 0; x < width; ++x) {
                    row[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
                }
            }
        } else {
            for (int y = 0; y < height; ++y) {
                std::memcpy(data + std::ptrdiff_t(y) * stride, in + size_t(y) * size_t(width) * 4,
                            size_t(width) * 4);
            }
        }
        cairo_surface_mark_dirty(d->surface);
    }
    Adopt(std::move(d));
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    bool mono = false;
    // An empty size in either direction gives a 1 by 1 monochrome bitmap without consulting dc.
    // Negative sizes are left for NewDdb to refuse.
    if (width == 0 || height == 0) {
        width = height = 1;
        mono = true;
    } else if (dc && dc->GetObjectType() == OBJ_MEMDC) {
        const CBitmap* current = dc->GetCurrentBitmap();
        mono = !current || !current->Data() || current->Data()->monochrome;
    }
    auto d = NewDdb(width, height, mono);
    if (!d) {
        return FALSE;
    }
    Adopt(std::move(d));
    return TRUE;
}

BOOL CBitmap::CreateDIBSection(std::shared_ptr<CDib> dib)
{
    if (!dib || dib->Width() > kMaxBitmapSide || dib->Height() > kMaxBitmapSide) {
        return FALSE;
    }
    auto d = std::make_shared<BitmapData>();
    const auto& m = dib->Masks();
    // Only this layout matches cairo's RGB24 pixel for pixel; anything else needs the converted
    // copy.
    bool direct = dib->BitCount() == 32 && m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF;
    if (direct) {
        // Drawn in place: row 0 of the surface is the DIB's top row, wherever it lies in memory.
        int stride = int(dib->Stride());
        // For a bottom-up DIB row 0 has the highest address, so the negative stride makes cairo
        // step down in memory for each next row. The surface does not own these bits; the dib
        // share stored below keeps them alive.
        d->surface = cairo_image_surface_create_for_data(dib->Row(0), CAIRO_FORMAT_RGB24, dib->Width(),
                                                         dib->Height(), dib->IsTopDown() ? stride : -stride);
    } else {
        d->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, dib->Width(), dib->Height());
        d->dibCopy = true;
    }
    if (cairo_surface_status(d->surface) != CAIRO_STATUS_SUCCESS) {
        return FALSE;
    }
    // Must precede CopyFromDib, which does nothing while dib is unset. The parameter is empty from
    // here on, so the code below goes through d->dib.
    d->dib = std::move(dib);
    // A one-bit section with a black and white table behaves as a monochrome bitmap.
    if (d->dib->BitCount() == 1) {
        auto t = d->dib->ColorTable();
        // The order matters: a table with white first is treated as colour, because a monochrome
        // bitmap's 0 bits stand for black.
        d->monochrome = t.size() == 2 && t[0] == RGBQUAD{0, 0, 0, 0} && t[1] == RGBQUAD{255, 255, 255, 0};
    }
    d->CopyFromDib();
    Adopt(std::move(d));
    return TRUE;
}

BOOL CBitmap::CreateDIBitmap(CDC* dc, const CDib& dib)
{
    bool mono = false;
    if (dc && dc->GetObjectType() == OBJ_MEMDC) {
        const CBitmap* current = dc->GetCurrentBitmap();
        mono = !current || !current->Data() || current->Data()->monochrome;
    }
    auto d = NewDdb(dib.Width(), dib.Height(), mono);
    if (!d) {
        return FALSE;
    }
    cairo_surface_flush(d->surface);
    auto* data = cairo_image_surface_get_data(d->surface);
    const int stride = cairo_image_surface_get_stride(d->surface);
    for (LONG y = 0; y < dib.Height(); ++y) {
        auto* row = data + std::ptrdiff_t(y) * stride;
        dib.RowToBgra(y, row);
        if (mono) {
            // Colours become black or white, as on a monochrome device.
            auto* px = reinterpret_cast<std::uint32_t*>(row);
            for (LONG x = 0; x < dib.Width(); ++x) {
                std::uint32_t v = px[x];
                // Weighted brightness from 0 to 255. Pure green gives 255 * 59 / 100 = 150 and
                // turns white; pure red gives 76 and turns black.
                int luma = (int((v >> 16) & 0xFF) * 30 + int((v >> 8) & 0xFF) * 59 + int(v & 0xFF) * 11) / 100;
                px[x] = luma >= 128 ? 0xFFFFFF : 0;
            }
        }
    }
    cairo_surface_mark_dirty(d->surface);
    Adopt(std::move(d));
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* bm) const
{
    if (!m_hObject || !bm) {
        return 0;
    }
    const BitmapData* d = Data();
    *bm = {};
    bm->bmWidth = d->Width();
    bm->bmHeight = d->Height();
    bm->bmPlanes = 1;
    // A section reports the depth, stride and bits of its DIB, not those of a 32-bit copy. Other
    // bitmaps report a nominal layout and leave bmBits null: at width 17 a monochrome one has 4
    // bytes per row, a colour one 68.
    if (d->dib) {
        bm->bmBitsPixel = d->dib->BitCount();
        bm->bmWidthBytes = LONG(d->dib->Stride());
        bm->bmBits = d->dib->Bits();
    } else {
        bm->bmBitsPixel = d->monochrome ? 1 : 32;
        bm->bmWidthBytes = d->monochrome ? ((bm->bmWidth + 15) / 16) * 2 : bm->bmWidth * 4;
    }
    return sizeof(BITMAP);
}

SIZE CBitmap::GetSize() const
{
    if (!m_hObject) {
        return {0, 0};
    }
    return {Data()->Width(), Data()->Height()};
}

// --- Stock objects ---------------------------------------------------------------------

namespace {

// Indexed directly by the stock constants. No constant has the value 9, so that slot stays null
// and lookups of it return null.
struct StockTable {
    std::array<CGdiObject*, DEFAULT_GUI_FONT + 1> objects{};
    CBrush* halftone = nullptr;
};

LOGFONTA StockFont(LONG height, LONG weight, BYTE pitch, const char* face)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = pitch;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// The flag sits in the shared data, so it holds for every wrapper of the handle. The object must
// already have its data, as the handle is dereferenced unchecked.
template <class T> T* MarkStock(T* object)
{
    object->m_hObject->stock = true;
    return object;
}

// Never destroyed: stock objects must outlive every context, also static ones.
StockTable& Stock()
{
    // The initialiser of a local static runs once, even when several threads make the first call
    // together.
    static StockTable* table = [] {
        auto* t = new StockTable;
        auto brush = [](COLORREF c) {
            auto* b = new CBrush(c);
            return MarkStock(b);
        };
        t->objects[WHITE_BRUSH] = brush(RGB(255, 255, 255));
        t->objects[LTGRAY_BRUSH] = brush(RGB(192, 192, 192));
        t->objects[GRAY_BRUSH] = brush(RGB(128, 128, 128));
        t->objects[DKGRAY_BRUSH] = brush(RGB(64, 64, 64));
        t->objects[BLACK_BRUSH] = brush(RGB(0, 0, 0));
        auto* nullBrush = new CBrush;
        nullBrush->CreateBrushIndirect(LOGBRUSH{BS_NULL, 0, nullptr});
        t->objects[NULL_BRUSH] = MarkStock(nullBrush);
        t->objects[WHITE_PEN] = MarkStock(new CPen(int(PS_SOLID), 1, RGB(255, 255, 255)));
        t->objects[BLACK_PEN] = MarkStock(new CPen(int(PS_SOLID), 1, RGB(0, 0, 0)));
        t->objects[NULL_PEN] = MarkStock(new CPen(int(PS_NULL), 1, 0));
        auto font = [](const LOGFONTA& lf) {
            auto* f = new CFont;
            f->CreateFontIndirect(lf);
            return MarkStock(f);
        };
        t->objects[OEM_FIXED_FONT] = font(StockFont(12, 400, 1, "Terminal"));
        t->objects[ANSI_FIXED_FONT] = font(StockFont(12, 400, 1, "Courier"));
        t->objects[ANSI_VAR_FONT] = font(StockFont(12, 400, 2, "MS Sans Serif"));
        t->objects[SYSTEM_FONT] = font(StockFont(16, 700, 2, "System"));
        t->objects[DEVICE_DEFAULT_FONT] = font(StockFont(16, 700, 2, "System"));
        t->objects[SYSTEM_FIXED_FONT] = font(StockFont(15, 400, 1, "Fixedsys"));
        t->objects[DEFAULT_GUI_FONT] = font(StockFont(-11, 400, 0, "MS Shell Dlg"));
        // The platform's default palette: the twenty static colours.
        static const BYTE colours[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
        };
        std::vector<PALETTEENTRY> entries;
        for (const auto& c : colours) {
            entries.push_back({c[0], c[1], c[2], 0});
        }
        auto* palette = new CPalette;
        palette->CreatePalette(entries);
        t->objects[DEFAULT_PALETTE] = MarkStock(palette);

        // Filled by hand, as no bitmap is involved: (x + y) & 1 gives 0 at the top left and
        // alternates along rows and columns. It is kept beside the array because it has no stock
        // index.
        auto* halftone = new CBrush;
        auto d = std::make_shared<BrushData>();
        d->style = BS_PATTERN;
        d->monochrome = true;
        d->tileWidth = d->tileHeight = 8;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                d->tile.push_back(std::uint32_t((x + y) & 1));
            }
        }
        halftone->Attach(std::move(d));
        t->halftone = MarkStock(halftone);
        return t;
    }();
    return *table;
}

} // namespace

HGDIOBJ GetStockObject(int index)
{
    CGdiObject* o = GetStockGdiObject(index);
    return o ? o->GetSafeHandle() : nullptr;
}

CGdiObject* GetStockGdiObject(int index)
{
    auto& t = Stock();
    if (index < 0 || index >= int(t.objects.size())) {
        return nullptr;
    }
    return t.objects[size_t(index)];
}

CBrush* GetHalftoneBrush() { return Stock().halftone; }
