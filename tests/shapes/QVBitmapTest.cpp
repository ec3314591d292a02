/*
 * Checks a placed bitmap shape: flips, mirroring, resizing and cropping by drag, hit tests,
 * transformations, and what it saves, loads and writes as records. Each shape joins three things
 * that the tests keep apart: the image's pixels, a source rectangle in pixels, and a placement in
 * fixed-point document units. Flips change the pixels, crops change the source and the placement,
 * and resizes change the placement alone. A drag goes through a helper that creates a track
 * context and feeds it one point; the shape itself changes when the test passes that context to
 * TrackComplete.
 */
#include "shapes/QVBitmap.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/drawing/GdiObject.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/records/QvdContext.h"
#include "support/DrawTestBase.h"
#include "support/FakeShapeView.h"
#include "support/Z55TestOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qvBitmapTest {

namespace {

LongRect R(int l, int t, int r, int b)
{
    return {IntToFixed(l), IntToFixed(t), IntToFixed(r), IntToFixed(b)};
}

// A w x h image whose pixel (x, y) holds x + 10 * y (an index into a grey ramp at 8 bits).
std::unique_ptr<CDib> Ramp(LONG w, LONG h, WORD bits)
{
    auto dib = std::make_unique<CDib>(w, h, bits);
    if (bits == 8)
        for (UINT i = 0; i < 256; ++i) {
            // RGBQUAD stores blue, green, red, so entry i has blue i, green 255 - i and red i / 2.
            // No two entries are alike, so a flip that lost or reordered the colour table shows up
            // as a changed colour.
            const RGBQUAD c{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
            dib->SetColorTable(i, 1, &c);
        }
    // Values are distinct only while w is at most 10: at w = 100 the pixels (10, 0) and (0, 1)
    // both hold 10. The tests that compare pixels of this ramp use images 3 wide.
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            dib->SetPixel(x, y, DWORD(x + 10 * y));
    return dib;
}

std::unique_ptr<CQVBitmap> MakeBitmap(LONG w, LONG h, const LongRect& placement, WORD bits = 32)
{
    auto shape = std::make_unique<CQVBitmap>(RECT{0, 0, w, h}, placement, Ramp(w, h, bits));
    shape->UpdateExtents();
    return shape;
}

// Runs one drag step and stops before completion, so the shape keeps its placement and a test can
// try several drags from the same start. The caller reads rect and cropping from the returned
// context, and passes it to TrackComplete if the drag is to take effect.
std::unique_ptr<CBitmapTrackContext> Drag(CQVBitmap& shape, testsupport::CFakeShapeView& view, int handle,
                                          const LongPoint& to, bool shift, bool alt)
{
    std::unique_ptr<CTrackContext> base = shape.TrackCreateContext(handle, nullptr, view.mapper);
    // The pointer is released and at once owned again under its derived type. The cast is
    // unchecked, so TrackCreateContext must really return a CBitmapTrackContext.
    auto context = std::unique_ptr<CBitmapTrackContext>(static_cast<CBitmapTrackContext*>(base.release()));
    context->view = &view;
    // Both keys must be set before TrackFeedback, as they decide what it does with the point.
    context->shiftDown = shift;
    context->altDown = alt;
    shape.TrackFeedback(to, *context);
    return context;
}

TEST(Bitmap, FlipMirrorsThePixelsAndNeverThePlacement)
{
    for (WORD bits : {8, 24, 32}) {
        SCOPED_TRACE(bits);
        auto shape = MakeBitmap(3, 2, R(10, 20, 40, 40), bits);
        const CDib original = *shape->GetImage();
        const LongRect placement = shape->placement;
        // A pivot far away from the shape: a flip that used it as its axis would move the
        // placement.
        const LongPoint point = P(1000, 1000);

        shape->DoShapeFlip(false, &point);
        EXPECT_EQ(shape->placement, placement);
        // Horizontal flip: column 0 now holds what column 2 held, colours included.
        EXPECT_EQ(shape->GetImage()->GetPixel(0, 1), original.GetPixel(2, 1));
        // At 8 bits a pixel is an index, so equal indexes do not prove equal colours. Pixel (2, 1)
        // holds 12, which the table turns into blue 12, green 243, red 6.
        const RGBQUAD before = original.GetPixelColor(2, 1), after = shape->GetImage()->GetPixelColor(0, 1);
        EXPECT_EQ(std::vector<BYTE>({before.rgbRed, before.rgbGreen, before.rgbBlue}),
                  std::vector<BYTE>({after.rgbRed, after.rgbGreen, after.rgbBlue}));
        shape->DoShapeFlip(false, nullptr);
        EXPECT_TRUE(*shape->GetImage() == original);

        shape->DoShapeFlip(true, nullptr);
        EXPECT_EQ(shape->GetImage()->GetPixel(1, 0), original.GetPixel(1, 1));
        shape->DoShapeFlip(true, nullptr);
        EXPECT_TRUE(*shape->GetImage() == original);
        EXPECT_EQ(shape->placement, placement);
    }
}

using BitmapDrawTest = CDrawTestBase;

TEST_F(BitmapDrawTest, AFlippedEightBitImageDrawsItsPaletteColours)
{
    // A two-pixel image whose header counts no used colours: the table still holds them.
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 2;
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 8;
    const RGBQUAD colours[3] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};
    auto image = CDib::Create(header, nullptr, colours);
    ASSERT_NE(image, nullptr);
    // The table entries run blue, green, red, so index 1 is red and index 2 is blue. After the
    // flip blue is on the left. Each pixel covers 20 of the 40 points, so x = 5 samples blue, x =
    // 35 red, and x = 45 lies outside.
    image->SetPixel(0, 0, 1);
    image->SetPixel(1, 0, 2);
    CQVBitmap shape(RECT{0, 0, 2, 1}, R(0, 0, 40, 20), std::move(image));
    shape.DoShapeFlip(false, nullptr);

    CDrawContext ctx(&dc, &mapper, &doc);
    shape.Draw(ctx);
    EXPECT_EQ(dc.GetPixel(5, 10), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(35, 10), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(45, 10), kWhite);
}

TEST(Bitmap, MirrorMovesTheCentreAcrossTheLineOnly)
{
    auto shape = MakeBitmap(3, 2, R(10, 20, 40, 40));
    const CDib original = *shape->GetImage();
    // The vertical line x = 100: the centre (25, 30) goes to (175, 30).
    shape->DoShapeMirror(P(100, 0), P(100, 50));
    // The size of 30 x 20 is kept around the new centre, so left = 175 - 15 = 160. Unlike
    // DoShapeFlip, mirroring leaves the pixels as they were.
    EXPECT_EQ(shape->placement, R(160, 20, 190, 40));
    EXPECT_EQ(*shape->GetExtents(), R(160, 20, 190, 40));
    EXPECT_TRUE(*shape->GetImage() == original);
    EXPECT_EQ(shape->rotation, 0);
}

TEST(Bitmap, CornerDragsResizeFreelyOrKeepTheProportionWithShift)
{
    testsupport::CFakeShapeView view;
    auto shape = MakeBitmap(100, 50, R(0, 0, 200, 100));
    // Without Shift the corner follows the point.
    EXPECT_EQ(Drag(*shape, view, 2, P(150, 30), false, false)->rect, R(0, 0, 150, 30));
    EXPECT_EQ(Drag(*shape, view, 7, P(20, 30), false, false)->rect, R(20, 0, 200, 100));
    // With Shift the smaller factor (0.5 across, 0.25 down) scales both sizes.
    EXPECT_EQ(Drag(*shape, view, 2, P(100, 25), true, false)->rect, R(0, 0, 50, 25));
    // The opposite corner (200, 100) stays fixed. The point leaves 100 of 200 across and 70 of 100
    // down; the smaller factor, 0.5, gives 100 x 50, so the top-left corner lands on (100, 50).
    EXPECT_EQ(Drag(*shape, view, 0, P(100, 30), true, false)->rect, R(100, 50, 200, 100));
    // An edge with Shift: the other size follows, centred (height 100 -> 150: width 200 -> 300).
    EXPECT_EQ(Drag(*shape, view, 6, P(0, 150), true, false)->rect, R(-50, 0, 250, 150));

    auto drag = Drag(*shape, view, 2, P(100, 25), true, false);
    EXPECT_FALSE(drag->cropping);
    shape->TrackComplete(*drag);
    EXPECT_EQ(shape->placement, R(0, 0, 50, 25));
    EXPECT_EQ(*shape->GetExtents(), R(0, 0, 50, 25));
    EXPECT_EQ(shape->source.right, 100); // the same pixels, stretched
}

TEST(Bitmap, ShiftAltCropsTheSourceWithinTheImage)
{
    testsupport::CFakeShapeView view;
    // Pixels 10-60 of a 100-pixel-wide image, two points per pixel across.
    auto shape = std::make_unique<CQVBitmap>(RECT{10, 0, 60, 50}, R(0, 0, 100, 100), Ramp(100, 50, 32));
    shape->UpdateExtents();

    // The source is 50 x 50 pixels over 100 x 100 points. The point asks for factors 0.5 and 0.8,
    // the smaller one wins, and half of the 50 pixels remain: right = 10 + 25 = 35 and bottom =
    // 25.
    auto crop = Drag(*shape, view, 2, P(50, 80), true, true);
    EXPECT_TRUE(crop->cropping);
    EXPECT_EQ(crop->rect, R(0, 0, 50, 50));
    shape->TrackComplete(*crop);
    EXPECT_EQ(shape->placement, R(0, 0, 50, 50));
    EXPECT_EQ(shape->source.left, 10);
    EXPECT_EQ(shape->source.top, 0);
    EXPECT_EQ(shape->source.right, 35);
    EXPECT_EQ(shape->source.bottom, 25);

    // The image's left edge lies 20 points left of the placement (10 pixels): no further.
    auto shape2 = std::make_unique<CQVBitmap>(RECT{10, 0, 60, 50}, R(0, 0, 100, 100), Ramp(100, 50, 32));
    shape2->UpdateExtents();
    // Without the keys this is a plain resize, which stretches the pixels and so is not held back
    // by the image's edge.
    auto outward = Drag(*shape2, view, 7, P(-90, 0), false, false);
    EXPECT_EQ(outward->rect.left, IntToFixed(-90));
    auto clamped = Drag(*shape2, view, 7, P(-90, 0), true, true);
    EXPECT_EQ(clamped->rect.left, IntToFixed(-20));
    shape2->TrackComplete(*clamped);
    EXPECT_EQ(shape2->source.left, 0);
    EXPECT_EQ(shape2->source.right, 60);
}

TEST(Bitmap, FlatPlacementsDragAndCropWithoutDividingByZero)
{
    testsupport::CFakeShapeView view;
    // The placement has no width and the source no size, so a scale across or a points-per-pixel
    // ratio would have a zero divisor. Each pass starts from what the previous TrackComplete left.
    auto flat = std::make_unique<CQVBitmap>(RECT{0, 0, 0, 0}, R(10, 10, 10, 40), Ramp(4, 4, 32));
    flat->UpdateExtents();
    for (int handle : {0, 2, 5, 6}) {
        auto drag = Drag(*flat, view, handle, P(30, 50), true, true);
        flat->TrackComplete(*drag);
    }
    EXPECT_EQ(flat->source.right, 0);
}

TEST(Bitmap, HitInsideAndOnTheFrame)
{
    auto shape = MakeBitmap(4, 4, R(10, 10, 50, 40));
    CMapper mapper;
    EXPECT_TRUE(shape->PtInShape({30, 25}, mapper));
    EXPECT_TRUE(shape->PtOnShape({10, 25}, mapper));
    EXPECT_TRUE(shape->PtOnShape({30, 40}, mapper));
    EXPECT_FALSE(shape->PtOnShape({30, 25}, mapper));
    EXPECT_FALSE(shape->PtInShape({60, 25}, mapper));
    EXPECT_EQ(shape->GetNumShapePoints(), 8);
    LongPoint p;
    // Point 2 is the bottom-right corner and point 5 the middle of the right edge, y = (10 + 40) /
    // 2 = 25. GetShapeHandle does not share the drag numbering: its 3 is the top-left corner,
    // which a drag takes as handle 0.
    EXPECT_EQ(*shape->GetShapePoint(&p, 2), P(50, 40));
    EXPECT_EQ(*shape->GetShapePoint(&p, 5), P(50, 25));
    EXPECT_EQ(*shape->GetShapeHandle(&p, 3), P(10, 10));
}

TEST(Bitmap, TransformationsMoveThePlacement)
{
    auto shape = MakeBitmap(4, 4, R(10, 10, 50, 40));
    shape->DoShapeOffset(P(5, -5));
    EXPECT_EQ(shape->placement, R(15, 5, 55, 35));
    EXPECT_EQ(*shape->GetExtents(), R(15, 5, 55, 35));
    // A ratio of 2 to 1 doubles the coordinates from the origin, so left goes from 15 to 30. The
    // map after it takes the shape's own 80 x 60 box to 40 x 120, so the shape must fill the
    // target exactly.
    shape->DoShapeScale(2, 1, 0.0);
    EXPECT_EQ(shape->placement, R(30, 10, 110, 70));
    shape->DoShapeMap(R(30, 10, 110, 70), R(0, 0, 40, 120), nullptr);
    EXPECT_EQ(shape->placement, R(0, 0, 40, 120));
    // A zero-width source box translates instead of collapsing.
    shape->DoShapeMap(R(0, 0, 0, 120), R(5, 0, 5, 120), nullptr);
    EXPECT_EQ(shape->placement, R(5, 0, 45, 120));
}

TEST(Bitmap, ArchiveRoundTripAndShortSource)
{
    auto shape = MakeBitmap(3, 2, R(10, 20, 40, 40), 8);
    shape->source = RECT{1, 0, 3, 2};
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        shape->Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetData(), file.GetData() + file.GetLength());
    {
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        CQVBitmap copy;
        copy.Serialize(ar);
        EXPECT_EQ(copy.placement, shape->placement);
        EXPECT_EQ(copy.source.left, 1);
        EXPECT_EQ(copy.source.right, 3);
        ASSERT_NE(copy.GetImage(), nullptr);
        EXPECT_TRUE(*copy.GetImage() == *shape->GetImage());
    }
    // Cut inside the source rectangle: the archive's end-of-file error, no image.
    CQVBitmap probe;
    CMemFile head;
    {
        CArchive ar(&head, CArchive::store);
        probe.CQVFillShape::Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> cut(head.GetData(), head.GetData() + head.GetLength());
    // The base class part alone gives the bytes that come before the source rectangle. Six more
    // hold its first 32-bit value, 1, and half of the second, so loading runs out inside that
    // value.
    cut.insert(cut.end(), {1, 0, 0, 0, 2, 0});
    CMemFile in(cut.data(), cut.size());
    CArchive ar(&in, CArchive::load);
    CQVBitmap broken;
    EXPECT_THROW(broken.Serialize(ar), CArchiveException);
    EXPECT_EQ(broken.GetImage(), nullptr);
}

TEST(Bitmap, QvdRecordKeepsTheLowBitsOfTheSourceAndNoDxf)
{
    CMemFile file;
    CPalette palette;
    palette.CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}});
    CQvdContext context(&file);
    context.SetPalette(&palette);
    auto shape = MakeBitmap(4, 4, R(1, 2, 3, 4));
    shape->source = RECT{0x12345, -1, 0x10002, 40000};
    EXPECT_EQ(shape->WriteQvd(context), 1);
    ASSERT_GE(file.GetLength(), 96u);
    // b + 2 + n is offset n of the record, after a 2-byte length that does not count itself, hence
    // 94 + 2 = 96 bytes. Corners take 10 bytes each from offset 44, so corner 2 is at 44 + 20 = 64
    // and the source follows at 84.
    const BYTE* b = file.GetData();
    EXPECT_EQ(ReadBig16(b + 0), 94u);
    EXPECT_EQ(ReadBig16(b + 2 + 4), 48u);
    // Corner 2 (bottom-right) at record offset 64: int16 0, then y and x.
    EXPECT_EQ(ReadBig16(b + 2 + 64), 0u);
    EXPECT_EQ(ReadBig32(b + 2 + 66), std::uint32_t(IntToFixed(4)));
    EXPECT_EQ(ReadBig32(b + 2 + 70), std::uint32_t(IntToFixed(3)));
    // top, left, bottom, right: the low 16 bits of each.
    EXPECT_EQ(ReadBig16(b + 2 + 84), 0xFFFFu);
    EXPECT_EQ(ReadBig16(b + 2 + 86), 0x2345u);
    EXPECT_EQ(ReadBig16(b + 2 + 88), 40000u);
    EXPECT_EQ(ReadBig16(b + 2 + 90), 0x0002u);
    EXPECT_EQ(ReadBig16(b + 2 + 92), 0u);
    ASSERT_EQ(context.GetImages().size(), 1u);
    EXPECT_EQ(context.GetImages()[0], shape->GetImage());

    CMemFile dxf;
    shape->WriteDXF(&dxf, "0", R(0, 0, 100, 100), 72.0, 0, 0, &palette);
    EXPECT_EQ(dxf.GetLength(), 0u);
}

TEST(Bitmap, Z55RecordNumbersTheImagesInTheOrderWritten)
{
    testsupport::CZ55TestOutput out;
    auto first = MakeBitmap(4, 4, R(1, 2, 3, 4));
    first->fill = FillModel();
    first->source = RECT{0x12345, -1, 0x10002, 40000};
    auto second = MakeBitmap(2, 2, R(0, 0, 8, 8));
    CQVBitmap empty;
    EXPECT_EQ(empty.WriteZ55(out.context), 0); // no image: nothing to number
    EXPECT_EQ(out.file.GetLength(), 0u);
    EXPECT_EQ(first->WriteZ55(out.context), 1);
    EXPECT_EQ(second->WriteZ55(out.context), 1);

    // The exact size is asserted first because the reads below index into the data. The second
    // record starts at byte 100, and its image number at offset 96 is 1, since the empty bitmap
    // took no number.
    ASSERT_EQ(out.file.GetLength(), 2 * (2 + 98u));
    const BYTE* b = out.file.GetData();
    EXPECT_EQ(ReadBig16(b), 98u);
    EXPECT_EQ(ReadBig16(b + 2 + 4), 48u);
    const std::vector<BYTE> body(b + 2 + 42, b + 2 + 98);
    const std::vector<BYTE> expected = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,                         // no fill
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, // top-left, y first
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, // top-right
        0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, // bottom-right
        0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, // bottom-left
        0xFF, 0xFF, 0x23, 0x45, 0x9C, 0x40, 0x00, 0x02,             // top, left, bottom, right: low bits
        0x00, 0x00,                                                 // bitmap 0
    };
    EXPECT_EQ(body, expected);
    EXPECT_EQ(ReadBig16(b + 100 + 2 + 96), 1u);
    ASSERT_EQ(out.context.GetImages().size(), 2u);
    EXPECT_EQ(out.context.GetImages()[0], first->GetImage());
    EXPECT_EQ(out.context.GetImages()[1], second->GetImage());
}

} // namespace

} // namespace qvBitmapTest
