/*
 * Turns the drawing into a bitmap in two steps that share one rectangle: the shapes' extents are
 * widened and mapped to pixels, then the layers are drawn into an image of that size, shifted so
 * the rectangle's corner lands on pixel 0,0. The scale picks both the mapper and the bitmap
 * format. Saving as BMP runs the same path at the document's zoom and hands the finished bytes to
 * the document's file writer.
 */
#include "document/DrawingImage.h"

#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "platform/files/File.h"
#include "platform/images/Dib.h"
#include "platform/images/ImageConversion.h"
#include "platform/text/StringTable.h"

#include <algorithm>

namespace {

// The margin around the shapes: 3 points.
constexpr Fixed kImageMargin = 0x30000;
// Widths and heights are signed 16-bit values.
constexpr LONG kMaxImageSide = 32767;

} // namespace

// Writes out only on success; on a failure the caller's rectangle is left as it was.
DrawingImageFailure GetDrawingImageRect(const CZandrelDoc& document, DrawingImageScale scale, RECT& out)
{
    LongRect extents;
    document.GetExtents(extents, false);
    if (extents.right < extents.left || extents.bottom < extents.top)
        return DrawingImageFailure::Empty;
    // In 64 bits: shapes near the limits must not wrap.
    const auto grow = [](Fixed v, Fixed by) {
        const std::int64_t grown = std::int64_t(v) + by;
        return Fixed(std::clamp<std::int64_t>(grown, INT32_MIN, INT32_MAX));
    };
    const LongRect region{grow(extents.left, -kImageMargin), grow(extents.top, -kImageMargin),
                          grow(extents.right, kImageMargin), grow(extents.bottom, kImageMargin)};
    RECT pixels{};
    if (scale == DrawingImageScale::OnePixelPerPoint)
        pixels = CMapper().RectToView(region);
    else
        pixels = document.DocRectToPixels(region);
    // The mapped right and bottom pixels belong to the picture, hence the + 1: left -3 and right
    // 103 give a width of 107 and an exclusive right of 104.
    const std::int64_t width = std::int64_t(pixels.right) + 1 - pixels.left;
    const std::int64_t height = std::int64_t(pixels.bottom) + 1 - pixels.top;
    if (width <= 0 || height <= 0)
        return DrawingImageFailure::Empty;
    if (width > kMaxImageSide || height > kMaxImageSide)
        return DrawingImageFailure::TooLarge;
    out = {pixels.left, pixels.top, pixels.right + 1, pixels.bottom + 1};
    return DrawingImageFailure::None;
}

std::unique_ptr<CDib> RenderDrawingImage(CZandrelDoc& document, DrawingImageScale scale, DrawingImageFailure* failure)
{
    RECT rect{};
    const DrawingImageFailure refused = GetDrawingImageRect(document, scale, rect);
    if (failure != nullptr)
        *failure = refused;
    if (refused != DrawingImageFailure::None)
        return nullptr;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;

    CDC dc;
    if (!dc.CreateImage(width, height))
        return nullptr;
    // Moves the picture's corner to the image's origin: with rect.left at -3 the origin is 3, so
    // drawing pixel -3 lands in column 0. The clip and fill below use drawing coordinates and
    // therefore need this first.
    dc.SetViewportOrg(-rect.left, -rect.top);
    dc.IntersectClipRect(rect);
    dc.FillSolidRect(rect, RGB(255, 255, 255));
    CMapper pointMapper;
    CDocMapper zoomMapper(&document);
    CMapper* mapper = scale == DrawingImageScale::OnePixelPerPoint ? &pointMapper : &zoomMapper;
    {
        // The shapes' colours name entries of the drawing's palette.
        dc.SelectPalette(&document.m_palette, FALSE);
        CDrawContext context(&dc, mapper, &document);
        // Every layer as the active one, so none is greyed; hidden layers draw nothing.
        for (int i = 0; i < document.GetLayerCount(); ++i)
            document.GetLayer(i).Draw(context, true, document.m_hideText, nullptr);
    }

    const CDC::Pixels pixels = dc.LockPixels();
    std::unique_ptr<CDib> image;
    if (scale == DrawingImageScale::OnePixelPerPoint) {
        image = CreateDIB32(width, height, pixels.data, pixels.stride);
    } else {
        image = std::make_unique<CDib>(width, height, 24);
        // The row offset is widened before the multiplication, because near the side limit a
        // picture of four bytes per pixel spans more than a 32-bit int can count.
        for (LONG y = 0; y < height; ++y)
            BgraRowToBgr(pixels.data + std::ptrdiff_t(y) * pixels.stride, image->Row(y), std::size_t(width));
    }
    dc.UnlockPixels();
    return image;
}

bool SaveDrawingBmp(CZandrelDoc& document, const std::string& path)
{
    DrawingImageFailure failure = DrawingImageFailure::None;
    std::unique_ptr<CDib> image = RenderDrawingImage(document, DrawingImageScale::DocumentZoom, &failure);
    if (!image) {
        const UINT id = failure == DrawingImageFailure::TooLarge ? kStrImageTooLarge : kStrImageEmptyDrawing;
        document.UserInteraction().ShowMessage(id, LoadString(id));
        return false;
    }
    // The whole file is built in memory before the writer is called, so the callback has a single
    // block to write.
    const std::vector<std::uint8_t> bytes = BitmapFileBytes(*image);
    return document.WriteFileReported(path, [&](CFile& file) { file.Write(bytes.data(), bytes.size()); });
}
