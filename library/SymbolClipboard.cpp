/*
 * Carries symbols between a symbol library and the clipboard. Copying offers a symbol as a shape
 * list, which can be pasted back as shapes, and where possible also as a PNG picture for other
 * programs. Pasting picks one format, and the routine for it checks the data, builds a single
 * shape and passes it to AddSymbol, which puts it into the library, names it if needed and marks
 * the document modified. The SymbolPaste result tells the caller whether a symbol was added, the
 * data was refused or there was nothing to paste.
 */
#include "library/SymbolClipboard.h"

#include "dimensions/QVDimLine.h"
#include "dimensions/QVDimStr.h"
#include "document/ShapeListData.h"
#include "geometry/GDI.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "library/SymbolLibraryDoc.h"
#include "platform/files/Archive.h"
#include "platform/system/Clipboard.h"
#include "platform/drawing/DC.h"
#include "platform/text/Edition.h"
#include "platform/drawing/DcPng.h"
#include "platform/files/MemFile.h"
#include "platform/images/PngCodec.h"
#include "platform/text/StringTable.h"
#include "platform/drawing/SvgPicture.h"
#include "shapes/FillPatternRefs.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVShape.h"
#include "shapes/PastedText.h"
#include "shapes/QVText.h"

#include <cmath>
#include <cstdio>
#include <list>

namespace {

constexpr UINT kStrNewSymbol = 1164;
// Symbols made from a picture or text: English units at 1 : 1.
constexpr std::int32_t kPictureResolution = 72;
constexpr std::int32_t kPictureScaleIndex = 4;
// A pasted picture of more pixels than this is refused before it is decoded.
constexpr std::uint64_t kMaxPastedPixels = std::uint64_t(1) << 26;
// Drawings from other programs.
constexpr const char* kSvgClipboardFormat = "image/svg+xml";

// The symbol takes its place in the library, named after the count when it has no name.
SymbolPaste AddSymbol(CSymbolLibraryDoc& library, std::unique_ptr<CQVShape> shape, std::int32_t resolution,
                      std::int32_t scaleIndex)
{
    // The release below hands the shape to the library entry and leaves the unique_ptr empty; this
    // pointer is what still reaches the shape for naming.
    CQVShape* added = shape.get();
    library.AddSymbol(std::make_unique<CSymLibEntry>(shape.release(), resolution, scaleIndex));
    CQVShape::InfoStrings info;
    added->GetValueStrings(info);
    if (info[0].empty()) {
        char name[32];
        // The count is read after the addition, so it includes the new symbol.
        std::snprintf(name, sizeof name, LoadString(kStrNewSymbol).c_str(), library.GetSymbolCount());
        info[0] = name;
        added->SetValueStrings(info);
    }
    library.SetModifiedFlag(true);
    return SymbolPaste::Added;
}

} // namespace

std::vector<std::uint8_t> MakeSymbolShapeList(CSymbolLibraryDoc& library, const CSymLibEntry& symbol)
{
    CQVShape& shape = *symbol.m_shape;
    std::vector<int> used(std::size_t(kShapeListFillIndexes) + 1, 0);
    shape.MarkUsedPatterns(&library, used);
    const CPackedItemArray& fillList = library.GetFillList();
    std::vector<int> written;
    // The indexes are collected first because their number is written ahead of the entries. An
    // index is kept only if the shape uses it and the library's list reaches that far.
    for (int i = 0; i < kShapeListFillIndexes; ++i)
        if (used[std::size_t(i)] != 0 && std::size_t(i) < fillList.size())
            written.push_back(i);

    LongPoint datum{0, 0};
    shape.GetDatum(&datum);
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        // The order of these writes is the format of the block, so a change here needs the same
        // change in ReadShapeList.
        ar << symbol.m_resolutionCode << symbol.m_scaleIndex << datum;
        ar << std::int32_t(written.size());
        // Each entry is preceded by its index in this library's list, since gaps are left out:
        // with 2 and 5 in use the block holds the count 2, then 2 and its entry, then 5 and its
        // entry. The shape's own references keep these numbers, and PasteShapeList translates
        // them.
        for (int i : written)
            ar << std::int32_t(i) << fillList[std::size_t(i)];
        // The block can hold several shapes; a symbol is written as one, even when that one is a
        // group.
        ar << std::int32_t(1);
        ar.WriteObject(&shape);
        // The block ends with a list of link vertices, which is written empty for a symbol.
        CLinkVertexList none;
        none.Serialize(ar);
        // Closing moves what is still in the archive's buffer into the memory file; it has to
        // happen before Detach takes the bytes.
        ar.Close();
    }
    return file.Detach();
}

std::unique_ptr<CBitmap> MakeSymbolBitmap(CSymbolLibraryDoc& library, CQVShape& shape)
{
    auto bitmap = std::make_unique<CBitmap>();
    LongRect extents;
    shape.CalcExtents(&extents);
    // The extents are widened for the pen, so that thick outlines are not cut off at the bitmap's
    // edge.
    shape.ExtendForPen(&extents);
    CMapper mapper;
    RECT r = mapper.RectToView(extents);
    // The right and bottom edges of a RECT are exclusive; one more pixel keeps the last column and
    // row. Edges at 10 and 19 thus give a width of 10.
    r.right += 1;
    r.bottom += 1;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // The product is formed in 64 bits because two large int sides could overflow. The bitmap
    // returned here has no handle, which is how CopySymbolToClipboard sees that there is no
    // picture.
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > std::int64_t(kMaxPastedPixels))
        return bitmap;
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    if (!bitmap->CreateCompatibleBitmap(&screen, width, height))
        return bitmap;
    CGDIBitmapDC dc(&screen, bitmap.get());
    // Moves the top left corner of the extents to pixel (0, 0): with r.left at -5 the origin is 5,
    // and -5 + 5 = 0. The clip and fill below can therefore use r unchanged.
    dc.SetViewportOrg(-r.left, -r.top);
    dc.IntersectClipRect(r);
    dc.FillSolidRect(r, RGB(255, 255, 255));
    CDrawContext context(&dc, &mapper, &library);
    shape.Draw(context);
    return bitmap;
}

bool CopySymbolToClipboard(CClipboard& clipboard, CSymbolLibraryDoc& library, const CSymLibEntry& symbol)
{
    if (symbol.m_shape == nullptr || !clipboard.Open())
        return false;
    // Old content is cleared before the new formats go in, so that data of another copy is not
    // left beside them. Each return after a successful Open must close the clipboard again.
    if (!clipboard.Empty()) {
        clipboard.Close();
        return false;
    }
    clipboard.SetData(kShapeClipboardFormat, MakeSymbolShapeList(library, symbol));
    std::unique_ptr<CBitmap> bitmap = MakeSymbolBitmap(library, *symbol.m_shape);
    // The picture is an extra: if it cannot be drawn or encoded, the copy still succeeds with the
    // shape list alone.
    if (bitmap->GetSafeHandle()) {
        CGDIBitmapDC dc(nullptr, bitmap.get());
        std::vector<std::uint8_t> png;
        if (EncodeDcPixelsAsPng(dc, png))
            clipboard.SetData(kPngClipboardFormat, png);
    }
    clipboard.Close();
    return true;
}

bool CanPasteSymbol(const CClipboard& clipboard)
{
    // Asks only which formats are offered, without fetching data, so a paste may still be refused
    // after this returns true. The formats must match those PasteSymbolFromClipboard tries.
    return clipboard.IsFormatAvailable(kShapeClipboardFormat) || clipboard.IsFormatAvailable(kPngClipboardFormat) ||
           clipboard.IsFormatAvailable(kSvgClipboardFormat) ||
           clipboard.IsTextAvailable();
}

SymbolPaste PasteSymbolFromClipboard(CClipboard& clipboard, CSymbolLibraryDoc& library)
{
    if (!clipboard.Open())
        return SymbolPaste::Nothing;
    SymbolPaste result = SymbolPaste::Nothing;
    std::vector<std::uint8_t> bytes;
    std::string text;
    // The order runs from editable shapes down to plain text. A format that is offered but cannot
    // be fetched falls through to the next one; once data has arrived, the result of its routine
    // is final, even when that is Refused.
    if (clipboard.IsFormatAvailable(kShapeClipboardFormat) && clipboard.GetData(kShapeClipboardFormat, bytes))
        result = PasteShapeList(library, bytes);
    else if (clipboard.IsFormatAvailable(kPngClipboardFormat) && clipboard.GetData(kPngClipboardFormat, bytes))
        result = PastePicture(library, bytes);
    else if (clipboard.IsFormatAvailable(kSvgClipboardFormat) && clipboard.GetData(kSvgClipboardFormat, bytes))
        result = PasteSvg(library, bytes);
    else if (clipboard.IsTextAvailable() && clipboard.GetText(text))
        result = PasteText(library, text);
    clipboard.Close();
    return result;
}

SymbolPaste PasteShapeList(CSymbolLibraryDoc& library, std::span<const std::uint8_t> bytes)
{
    // Read whole and checked before the library is touched.
    CShapeListData data;
    if (!ReadShapeList(bytes, data))
        return SymbolPaste::Refused;

    // Gradients join the library's fill list (an equal one is reused); patterns travel inside
    // the shapes as their own bitmaps.
    std::vector<CPackedItem> table(static_cast<std::size_t>(kShapeListFillIndexes));
    // Both tables are indexed by a fill's number in the source library, so sourceIndex must lie
    // below kShapeListFillIndexes.
    std::vector<int> remap(std::size_t(kShapeListFillIndexes), 0);
    for (ShapeListFill& fill : data.fills) {
        if (fill.entry.GetKind() == CPackedItem::kGradient) {
            const int index = InternFillEntry(library, fill.entry);
            if (index < 0)
                return SymbolPaste::Refused; // every gradient slot is taken
            // For example, a gradient numbered 7 in the source that this library holds at 3 gives
            // remap[7] = 3.
            remap[std::size_t(fill.sourceIndex)] = index;
        }
        // The entry is moved only now, because InternFillEntry above still needs its content.
        table[std::size_t(fill.sourceIndex)] = std::move(fill.entry);
    }

    std::list<CQVShape*> kept; // front-most first, as the block lists them back to front
    for (std::unique_ptr<CQVShape>& owned : data.shapes) {
        owned->DeleteAreaLabel();
        // Dimension lines and dimension texts do not become part of a symbol and are deleted here.
        // A block of nothing else leaves the list empty, and the paste ends as Nothing.
        if (owned->IsKindOf(RUNTIME_CLASS(CQVDimLine)) || owned->IsKindOf(RUNTIME_CLASS(CQVDimStr))) {
            owned.reset();
            continue;
        }
        // The shape's fill references still carry the source's numbers; the two tables resolve
        // them before the shape is measured and joined to this library.
        owned->EmbedPatterns(table, remap);
        owned->UpdateExtents();
        // From here the list holds bare pointers, so each shape must pass to the symbol or the
        // group below. Pushing to the front turns the order A, B, C into C, B, A.
        kept.push_front(owned.release());
    }
    if (kept.empty())
        return SymbolPaste::Nothing;
    std::unique_ptr<CQVShape> symbol;
    // A single shape becomes the symbol itself and keeps its own datum; several are joined in a
    // group, which gets the default one.
    if (kept.size() == 1) {
        symbol.reset(kept.front());
    } else {
        auto group = std::make_unique<CQVGroupShape>(std::vector<CQVShape*>(kept.begin(), kept.end()));
        group->UpdateExtents();
        group->SetDatumType(kDatumDefault);
        symbol = std::move(group);
    }
    return AddSymbol(library, std::move(symbol), data.resolutionCode, data.scaleIndex);
}

namespace {

// A bitmap symbol of one point a pixel.
SymbolPaste AddPictureSymbol(CSymbolLibraryDoc& library, std::unique_ptr<CDib> image)
{
    // The size is read first because the image is moved away in the constructor call below.
    const LONG w = image->Width();
    const LONG h = image->Height();
    auto bitmap = std::make_unique<CQVBitmap>(RECT{0, 0, w, h}, LongRect{0, 0, IntToFixed(w), IntToFixed(h)},
                                              std::move(image));
    bitmap->UpdateExtents();
    bitmap->SetDatumType(kDatumDefault);
    return AddSymbol(library, std::move(bitmap), kPictureResolution, kPictureScaleIndex);
}

} // namespace

SymbolPaste PastePicture(CSymbolLibraryDoc& library, std::span<const std::uint8_t> bytes)
{
    // The header is read and the size checked before any pixel is decoded.
    std::unique_ptr<CDib> image = CreateBitmapFromMemory(bytes, nullptr, kMaxPastedPixels);
    if (!image || image->Width() <= 0 || image->Height() <= 0)
        return SymbolPaste::Refused;
    return AddPictureSymbol(library, std::move(image));
}

SymbolPaste PasteSvg(CSymbolLibraryDoc& library, std::span<const std::uint8_t> bytes)
{
    // The document's own size is checked before anything is drawn.
    const std::optional<SvgSize> size = GetSvgSize(bytes);
    if (!size)
        return SymbolPaste::Refused;
    // Fractions round up so that the last partial pixel is kept: 10.5 by 20 becomes 11 by 20.
    const LONG w = static_cast<LONG>(std::ceil(size->width));
    const LONG h = static_cast<LONG>(std::ceil(size->height));
    // The limit is 2^26 pixels, so 8192 by 8192 just passes and 8193 by 8192 is refused.
    if (std::uint64_t(w) * std::uint64_t(h) > kMaxPastedPixels)
        return SymbolPaste::Refused;
    const std::unique_ptr<CGpBitmap> picture = RenderSvg(bytes, w, h);
    if (!picture)
        return SymbolPaste::Refused;
    // On white, as a picture pasted from other programs arrives.
    auto image = std::make_unique<CDib>(w, h, 24);
    cairo_surface_t* surface = picture->Surface();
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (LONG y = 0; y < h; ++y) {
        // The stride counts bytes and may exceed four per pixel, so it is added to the byte
        // pointer before the cast.
        const auto* from = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) + y * stride);
        BYTE* to = image->Row(y);
        for (LONG x = 0; x < w; ++x) {
            const std::uint32_t argb = from[x];
            // Cairo's colours are premultiplied, so white only fills the share that alpha leaves
            // and no sum passes 255. Pure red at alpha 128 is stored as 128; with white = 127 the
            // pixel becomes red 255, green 127 and blue 127.
            const unsigned white = 255 - (argb >> 24);
            to[3 * x] = static_cast<BYTE>((argb & 0xFF) + white);
            to[3 * x + 1] = static_cast<BYTE>(((argb >> 8) & 0xFF) + white);
            to[3 * x + 2] = static_cast<BYTE>(((argb >> 16) & 0xFF) + white);
        }
    }
    return AddPictureSymbol(library, std::move(image));
}

SymbolPaste PasteText(CSymbolLibraryDoc& library, const std::string& text)
{
    if (text.empty())
        return SymbolPaste::Nothing;
    // Pasted text brings no formatting of its own: it is set in black in the library's current
    // font, and the same parameters go to the frame.
    const TextParams& params = library.GetCurrentTextParams();
    CStyledTextStyle style{};
    style.color = 0;
    style.font = params.font;
    const CStyledText styled = PastedStyledText(text, style);
    std::unique_ptr<CQVText> shape = FramedPastedText(styled, params, LongPoint{0, 0});
    shape->SetDatumType(kDatumDefault);
    return AddSymbol(library, std::move(shape), kPictureResolution, kPictureScaleIndex);
}
