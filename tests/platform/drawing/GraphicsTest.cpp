#include "platform/drawing/Graphics.h"

#include "platform/drawing/DC.h"
#include "platform/drawing/FontEngine.h"
#include "platform/drawing/Rgn.h"
#include "platform/images/Dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace graphicsTest {

namespace {

struct Rgb {
    int r, g, b;
};

// A white ARGB image with a graphics object on it.
class Canvas {
public:
    Canvas(int w, int h) : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h))
    {
        cairo_t* cr = cairo_create(m_surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        m_graphics = std::make_unique<CGraphics>(m_surface);
    }
    ~Canvas()
    {
        m_graphics.reset();
        cairo_surface_destroy(m_surface);
    }
    CGraphics& G() { return *m_graphics; }
    int Width() const { return cairo_image_surface_get_width(m_surface); }
    int Height() const { return cairo_image_surface_get_height(m_surface); }
    Rgb At(int x, int y) const
    {
        cairo_surface_flush(m_surface);
        auto* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        const std::uint32_t p = reinterpret_cast<std::uint32_t*>(row)[x];
        return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }
    bool IsWhite(int x, int y) const
    {
        const Rgb c = At(x, y);
        return c.r == 255 && c.g == 255 && c.b == 255;
    }
    // Every pixel that is not white.
    std::set<std::pair<int, int>> Painted() const
    {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if (!IsWhite(x, y))
                    out.insert({x, y});
        return out;
    }
    // Number of distinct colours.
    size_t Colours() const
    {
        std::set<int> c;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) {
                const Rgb p = At(x, y);
                c.insert(p.r << 16 | p.g << 8 | p.b);
            }
        return c.size();
    }

private:
    cairo_surface_t* m_surface;
    std::unique_ptr<CGraphics> m_graphics;
};

std::set<std::pair<int, int>> PixelsOf(const CRgn& rgn)
{
    std::set<std::pair<int, int>> out;
    for (const RECT& r : rgn.GetRects())
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.insert({x, y});
    return out;
}

#define EXPECT_RGB_NEAR(c, R, G, B, tol)                                                                     \
    do {                                                                                                     \
        const Rgb c_ = (c);                                                                                  \
        EXPECT_NEAR(c_.r, R, tol);                                                                           \
        EXPECT_NEAR(c_.g, G, tol);                                                                           \
        EXPECT_NEAR(c_.b, B, tol);                                                                           \
    } while (0)

} // namespace

TEST(GraphicsTest, TranslucentFillsAndPensBlendWithWhite)
{
    Canvas canvas(40, 20);
    CGpSolidBrush half(MakeARGB(128, 0, 0, 0));
    canvas.G().FillRectangle(half, 0, 0, 10, 10);
    EXPECT_RGB_NEAR(canvas.At(5, 5), 127, 127, 127, 1);
    // Twice: 75 % black.
    canvas.G().FillRectangle(half, 0, 0, 10, 10);
    EXPECT_RGB_NEAR(canvas.At(5, 5), 63, 63, 63, 1);
    // Opaque alpha replaces; alpha 0 leaves the pixel.
    canvas.G().FillRectangle(CGpSolidBrush(MakeARGB(255, 0, 0, 255)), 20, 0, 5, 5);
    canvas.G().FillRectangle(CGpSolidBrush(MakeARGB(0, 255, 0, 0)), 20, 0, 5, 5);
    EXPECT_RGB_NEAR(canvas.At(22, 2), 0, 0, 255, 0);

    // An aliased translucent pen lights exactly one row of pixels at its y.
    canvas.G().DrawLine(CGpPen(ColorRefToARGB(RGB(255, 0, 0), 128), 1), 12, 15, 38, 15);
    EXPECT_RGB_NEAR(canvas.At(20, 15), 255, 127, 127, 1);
    EXPECT_TRUE(canvas.IsWhite(20, 14));
    EXPECT_TRUE(canvas.IsWhite(20, 16));
}

TEST(GraphicsTest, AliasedFillsCoverTheRegionPixelsSmoothedFillsBlend)
{
    const std::vector<std::vector<POINT>> shapes = {
        {{3, 2}, {27, 9}, {8, 28}},                                           // triangle
        {{15, 1}, {24, 28}, {1, 10}, {29, 10}, {6, 28}},                      // self-crossing star
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}},                                 // square on whole pixels
    };
    for (const auto& shape : shapes) {
        CRgn rgn;
        ASSERT_TRUE(rgn.CreatePolygonRgn(shape.data(), int(shape.size()), ALTERNATE));
        std::vector<GpPointF> pts;
        for (const POINT& p : shape)
            pts.push_back({float(p.x), float(p.y)});

        Canvas aliased(32, 32);
        aliased.G().FillPolygon(CGpSolidBrush(0xFF000000), pts.data(), int(pts.size()));
        const auto painted = aliased.Painted(), expected = PixelsOf(rgn);
        if (shape.size() != 5) {
            EXPECT_EQ(painted, expected) << shape.size();
        } else {
            // Where two edges cross within one pixel cairo's fixed-point rounding may decide the
            // pixel; everywhere else, and in the even-odd hole, the pixels agree.
            size_t differ = 0;
            for (const auto& p : painted)
                differ += !expected.count(p);
            for (const auto& p : expected)
                differ += !painted.count(p);
            EXPECT_LE(differ, 1u);
            EXPECT_TRUE(aliased.IsWhite(15, 14)); // the pentagon in the middle
        }
        EXPECT_EQ(aliased.Colours(), 2u);

        // The same polygon smoothed: soft edges, but the region's inside is still solid.
        Canvas smooth(32, 32);
        smooth.G().SetSmoothingMode(SmoothingMode::AntiAlias);
        smooth.G().FillPolygon(CGpSolidBrush(0xFF000000), pts.data(), int(pts.size()));
        if (shape.size() != 4)
            EXPECT_GT(smooth.Colours(), 2u);
        else
            EXPECT_EQ(smooth.Painted(), PixelsOf(rgn)); // whole-pixel edges stay crisp
    }
}

TEST(GraphicsTest, RegionFillsAreExactUnlessAnOutlineIsSmoothed)
{
    const POINT tri[] = {{2, 2}, {30, 6}, {10, 30}};
    CRgn rgn;
    ASSERT_TRUE(rgn.CreatePolygonRgn(tri, 3, ALTERNATE));
    CGpPath outline;
    const GpPointF pts[] = {{2, 2}, {30, 6}, {10, 30}};
    outline.AddPolygon(pts, 3);

    // The pixel set fills exactly, also with smoothing on.
    Canvas exact(32, 32);
    exact.G().SetSmoothingMode(SmoothingMode::AntiAlias);
    const CGpRegion pixels(rgn);
    exact.G().SetClip(pixels, CombineMode::Intersect);
    exact.G().FillRegion(CGpSolidBrush(0xFF000000), pixels);
    EXPECT_EQ(exact.Painted(), PixelsOf(rgn));

    // With its outline and smoothing, the edge is soft on every side even inside a clip of
    // the same region; aliased, the outline region is the pixel set again.
    Canvas soft(32, 32);
    soft.G().SetSmoothingMode(SmoothingMode::AntiAlias);
    const CGpRegion smoothRegion(rgn, outline);
    soft.G().SetClip(smoothRegion, CombineMode::Intersect);
    soft.G().FillRegion(CGpSolidBrush(0xFF000000), smoothRegion);
    EXPECT_GT(soft.Colours(), 2u);
    const Rgb leftEdge = soft.At(5, 12); // on the left edge, outside the pixel set's corner rule or not
    EXPECT_TRUE(leftEdge.r > 0 && leftEdge.r < 255) << leftEdge.r;

    Canvas hard(32, 32);
    hard.G().FillRegion(CGpSolidBrush(0xFF000000), smoothRegion);
    EXPECT_EQ(hard.Painted(), PixelsOf(rgn));

    // A region object without a region paints nothing.
    Canvas none(8, 8);
    none.G().FillRegion(CGpSolidBrush(0xFF000000), CGpRegion(CRgn()));
    EXPECT_TRUE(none.Painted().empty());
}

TEST(GraphicsTest, ClipsIntersectAndStateRestores)
{
    Canvas canvas(40, 40);
    CGraphics& g = canvas.G();
    CRgn left;
    left.CreateRectRgn(0, 0, 20, 40);
    const auto s1 = g.Save();
    g.SetClip(CGpRegion(left));
    g.SetClip(GpRect{10, 10, 20, 20}, CombineMode::Intersect);
    GpRect bounds;
    ASSERT_TRUE(g.GetClipBounds(&bounds));
    EXPECT_EQ(bounds.X, 10);
    EXPECT_EQ(bounds.Width, 10);
    g.SetSmoothingMode(SmoothingMode::AntiAlias);
    const auto s2 = g.Save();
    g.ResetClip();
    g.SetSmoothingMode(SmoothingMode::None);
    EXPECT_EQ(g.Restore(s2), GpStatus::Ok);
    EXPECT_EQ(g.GetSmoothingMode(), SmoothingMode::AntiAlias);
    g.FillRectangle(CGpSolidBrush(0xFF000000), 0, 0, 40, 40);
    CRgn expected;
    expected.CreateRectRgn(10, 10, 20, 30);
    EXPECT_EQ(canvas.Painted(), PixelsOf(expected));

    // Restoring the outer state drops the inner one and the clip.
    EXPECT_EQ(g.Restore(s1), GpStatus::Ok);
    EXPECT_EQ(g.Restore(s2), GpStatus::InvalidParameter);
    EXPECT_FALSE(g.GetClipBounds(&bounds));
    EXPECT_EQ(g.GetSmoothingMode(), SmoothingMode::Default);
    g.FillRectangle(CGpSolidBrush(0xFF000000), 35, 35, 5, 5);
    EXPECT_FALSE(canvas.IsWhite(37, 37));

    // A clip made from a path is the pixel set of a region of the same polygon.
    Canvas pathClip(40, 40);
    CGpPath triangle;
    const GpPointF pts[] = {{3, 3}, {37, 11}, {12, 36}};
    triangle.AddPolygon(pts, 3);
    pathClip.G().SetSmoothingMode(SmoothingMode::AntiAlias); // clips stay exact
    pathClip.G().SetClip(CGpRegion(triangle));
    pathClip.G().FillRectangle(CGpSolidBrush(0xFF000000), 0, 0, 40, 40);
    const POINT tri[] = {{3, 3}, {37, 11}, {12, 36}};
    CRgn triangleRgn;
    triangleRgn.CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_EQ(pathClip.Painted(), PixelsOf(triangleRgn));
}

TEST(GraphicsTest, LinearGradientStopsAndTileWrap)
{
    Canvas canvas(200, 10);
    CGpLinearGradientBrush brush({0, 0}, {100, 0}, 0xFFFF0000, 0xFF0000FF);
    brush.SetWrapMode(WrapMode::Tile);
    // Stops at 0.2 and 0.8 with solid ends, as a preset blend is built from colour stops.
    const ARGB colours[] = {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF};
    const float positions[] = {0.0f, 0.2f, 0.8f, 1.0f};
    ASSERT_EQ(brush.SetInterpolationColors(colours, positions, 4), GpStatus::Ok);
    canvas.G().FillRectangle(brush, 0, 0, 200, 10);
    EXPECT_RGB_NEAR(canvas.At(10, 5), 255, 0, 0, 0);
    EXPECT_RGB_NEAR(canvas.At(19, 5), 255, 0, 0, 0);
    EXPECT_RGB_NEAR(canvas.At(50, 5), 127, 0, 127, 3);
    EXPECT_RGB_NEAR(canvas.At(85, 5), 0, 0, 255, 0);
    // Beyond the second point the gradient starts again.
    EXPECT_RGB_NEAR(canvas.At(110, 5), 255, 0, 0, 0);
    EXPECT_RGB_NEAR(canvas.At(150, 5), 127, 0, 127, 3);

    // Presets must start at 0 and end at 1; coincident points paint nothing.
    const float bad[] = {0.1f, 1.0f};
    EXPECT_EQ(brush.SetInterpolationColors(colours, bad, 2), GpStatus::InvalidParameter);
    Canvas none(10, 10);
    none.G().FillRectangle(CGpLinearGradientBrush({5, 5}, {5, 5}, 0xFF000000, 0xFF000000), 0, 0, 10, 10);
    EXPECT_TRUE(none.Painted().empty());
}

TEST(GraphicsTest, PathGradientBlendRunsFromBoundaryToCentre)
{
    Canvas canvas(120, 120);
    CGpPath circle;
    circle.AddEllipse(10, 10, 100, 100);
    CGpPathGradientBrush brush(circle);
    brush.SetCenterPoint({60, 60});
    brush.SetCenterColor(0xFF0000FF);
    int one = 1;
    const ARGB surround = 0xFFFF0000;
    brush.SetSurroundColors(&surround, &one);
    // Boundary red, half-way green, centre blue.
    const ARGB colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const float positions[] = {0.0f, 0.5f, 1.0f};
    ASSERT_EQ(brush.SetInterpolationColors(colours, positions, 3), GpStatus::Ok);
    canvas.G().SetSmoothingMode(SmoothingMode::AntiAlias);
    canvas.G().FillPath(brush, circle);

    EXPECT_RGB_NEAR(canvas.At(60, 60), 0, 0, 255, 8);  // centre
    EXPECT_RGB_NEAR(canvas.At(85, 60), 0, 255, 0, 8);  // 25 of 50 from the centre
    EXPECT_RGB_NEAR(canvas.At(60, 108), 255, 0, 0, 25); // next to the boundary
    EXPECT_TRUE(canvas.IsWhite(5, 5));                 // outside the path
    EXPECT_TRUE(canvas.IsWhite(15, 15));               // outside the circle, inside its box

    // An ellipse squeezes the blend with it: half-way on the short axis is green too.
    Canvas ellipse(120, 60);
    CGpPath flat;
    flat.AddEllipse(10, 10, 100, 40);
    CGpPathGradientBrush flatBrush(flat);
    flatBrush.SetInterpolationColors(colours, positions, 3);
    ellipse.G().FillPath(flatBrush, flat);
    EXPECT_RGB_NEAR(ellipse.At(60, 40), 0, 255, 0, 16);
    EXPECT_RGB_NEAR(ellipse.At(85, 30), 0, 255, 0, 16);
}

TEST(GraphicsTest, ImagesDrawThroughTheColourMatrixWithTheInterpolation)
{
    // A 2 x 1 image: black, white; bottom-up rows, straight alpha.
    CDib dib(2, 1, 32);
    const BYTE row[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    std::memcpy(dib.Row(0), row, 8);
    auto image = CGpBitmap::FromDibArgb(dib);
    ASSERT_TRUE(image);

    Canvas nearest(40, 10);
    nearest.G().SetInterpolationMode(InterpolationMode::NearestNeighbor);
    nearest.G().DrawImage(*image, {0, 0, 40, 10}, 0, 0, 2, 1);
    EXPECT_EQ(nearest.Colours(), 2u);
    EXPECT_RGB_NEAR(nearest.At(19, 5), 0, 0, 0, 0);
    EXPECT_RGB_NEAR(nearest.At(20, 5), 255, 255, 255, 0);

    Canvas bilinear(40, 10);
    bilinear.G().SetInterpolationMode(InterpolationMode::HighQualityBicubic);
    bilinear.G().DrawImage(*image, {0, 0, 40, 10}, 0, 0, 2, 1);
    EXPECT_GT(bilinear.Colours(), 2u);

    // Opacity through the alpha scale of the matrix: half-black over white.
    ColorMatrix cm{};
    for (int i = 0; i < 5; ++i)
        cm.m[i][i] = 1.0f;
    cm.m[3][3] = 128 * 0.003921569f;
    CGpImageAttributes attrs;
    attrs.SetColorMatrix(cm);
    Canvas translucent(40, 10);
    translucent.G().SetInterpolationMode(InterpolationMode::NearestNeighbor);
    translucent.G().DrawImage(*image, {0, 0, 40, 10}, 0, 0, 2, 1, &attrs);
    EXPECT_RGB_NEAR(translucent.At(5, 5), 127, 127, 127, 1);
    // A matrix beyond alpha: swap red and blue.
    ColorMatrix swap{};
    swap.m[0][2] = swap.m[1][1] = swap.m[2][0] = swap.m[3][3] = swap.m[4][4] = 1.0f;
    CDib red(1, 1, 32);
    const BYTE redPixel[4] = {0, 0, 255, 255};
    std::memcpy(red.Row(0), redPixel, 4);
    attrs.SetColorMatrix(swap);
    Canvas swapped(4, 4);
    swapped.G().DrawImage(*CGpBitmap::FromDibArgb(red), {0, 0, 4, 4}, 0, 0, 1, 1, &attrs);
    EXPECT_RGB_NEAR(swapped.At(2, 2), 0, 0, 255, 0);

    // A part of the source lands where the whole image would put it.
    Canvas part(40, 10);
    part.G().SetInterpolationMode(InterpolationMode::NearestNeighbor);
    part.G().DrawImage(*image, {20, 0, 20, 10}, 1, 0, 1, 1);
    EXPECT_TRUE(part.IsWhite(10, 5));
    EXPECT_EQ(part.Painted().size(), 0u); // the white half on white
    EXPECT_EQ(part.G().DrawImage(*image, {0, 0, 10, 10}, 0, 0, 0, 1), GpStatus::InvalidParameter);
}

TEST(GraphicsTest, BitmapsFromSections)
{
    // Two rows bottom-up: the top row is the second in memory. Straight alpha is premultiplied.
    CDib dib(1, 2, 32);
    const BYTE top[4] = {0, 0, 255, 128}, bottom[4] = {255, 0, 0, 255};
    std::memcpy(dib.Row(0), top, 4);
    std::memcpy(dib.Row(1), bottom, 4);
    ASSERT_FALSE(dib.IsTopDown());
    auto image = CGpBitmap::FromDibArgb(dib);
    ASSERT_TRUE(image);
    cairo_surface_flush(image->Surface());
    const auto* data = cairo_image_surface_get_data(image->Surface());
    const int stride = cairo_image_surface_get_stride(image->Surface());
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(data)[0], 0x80800000u);
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(data + stride)[0], 0xFF0000FFu);

    // Other depths have no alpha: not for the ARGB conversion, opaque through their table.
    CDib indexed(2, 1, 8);
    const RGBQUAD table[2] = {{0, 0, 0, 0}, {0, 255, 0, 0}};
    indexed.SetColorTable(0, 2, table);
    indexed.Row(0)[1] = 1;
    EXPECT_FALSE(CGpBitmap::FromDibArgb(indexed));
    auto opaque = CGpBitmap::FromDibOpaque(indexed);
    ASSERT_TRUE(opaque);
    cairo_surface_flush(opaque->Surface());
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(opaque->Surface()));
    EXPECT_EQ(px[0], 0xFF000000u);
    EXPECT_EQ(px[1], 0xFF00FF00u);
}

TEST(GraphicsTest, TranslucentStringPerCharacter)
{
    LOGFONTA lf{};
    lf.lfHeight = -40;
    lf.lfEscapement = 900; // a graphics object's font ignores the escapement
    std::strcpy(lf.lfFaceName, "Arial");
    const TEXTMETRICA tm = CFontEngine::Shared().GetTextMetrics(lf);
    Canvas canvas(80, 60);
    const char* block = "\xE2\x96\x88";
    // Two characters side by side, each drawn on its own at its extent, in blue at alpha 128.
    const LONG w = CFontEngine::Shared().GetTextExtentUtf8(lf, block).cx;
    CGpSolidBrush brush(ColorRefToARGB(RGB(0, 0, 255), 128));
    canvas.G().DrawString(block, lf, {5, 5}, brush);
    canvas.G().DrawString(block, lf, {float(5 + w), 5}, brush);
    const int y = 5 + tm.tmAscent - 5;
    EXPECT_RGB_NEAR(canvas.At(5 + w / 2, y), 127, 127, 255, 1);
    EXPECT_RGB_NEAR(canvas.At(5 + w + w / 2, y), 127, 127, 255, 1);
    // Upright: the blocks are wider than tall a row below the cell's top.
    EXPECT_TRUE(canvas.IsWhite(5 + 2 * w + 2, y));
}

TEST(GraphicsTest, FarOffGeometryDrawsAsItsVisiblePart)
{
    // The same diagonal band and line, once with ends near the image and once with ends ten
    // million pixels away: the visible pixels are the same.
    for (SmoothingMode mode : {SmoothingMode::None, SmoothingMode::AntiAlias}) {
        Canvas nearBy(100, 100), farOff(100, 100);
        auto band = [](float a, float b) {
            return std::vector<GpPointF>{{a, a - 4}, {b, b - 4}, {b, b + 4}, {a, a + 4}};
        };
        const auto n = band(-50, 150), f = band(-1e7f, 1e7f);
        nearBy.G().SetSmoothingMode(mode);
        farOff.G().SetSmoothingMode(mode);
        nearBy.G().FillPolygon(CGpSolidBrush(0xFF000000), n.data(), 4);
        farOff.G().FillPolygon(CGpSolidBrush(0xFF000000), f.data(), 4);
        const CGpPen pen(0xFFFF0000, 3);
        nearBy.G().DrawLine(pen, -50, 150, 150, -50);
        farOff.G().DrawLine(pen, -1e7f, 1e7f + 100, 1e7f, -1e7f + 100);
        EXPECT_EQ(farOff.Painted(), nearBy.Painted());
        EXPECT_FALSE(farOff.IsWhite(50, 50));
        EXPECT_TRUE(farOff.IsWhite(50, 20));
        EXPECT_FALSE(farOff.IsWhite(30, 70));
    }
    // A region far larger than cairo's range fills the whole image.
    Canvas canvas(20, 20);
    CRgn huge;
    ASSERT_TRUE(huge.CreateRectRgn(-100000000, -100000000, 100000000, 100000000));
    canvas.G().SetClip(CGpRegion(huge));
    canvas.G().FillRegion(CGpSolidBrush(0xFF000000), CGpRegion(huge));
    EXPECT_EQ(canvas.Painted().size(), 400u);
}

TEST(GraphicsTest, OnADeviceContextInItsLogicalCoordinatesAndClip)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(40, 40));
    dc.SetViewportOrg(10, 5);
    dc.IntersectClipRect(0, 0, 20, 3); // logical units
    {
        CGraphics g(dc);
        g.FillRectangle(CGpSolidBrush(MakeARGB(128, 0, 0, 0)), 0, 0, 4, 4);
    }
    // Painted at the viewport origin, only within the clip, blended with the white target.
    const CDC::Pixels px = dc.LockPixels();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 14 && y >= 5 && y < 8;
            EXPECT_EQ((px.Row(y)[x] & 0xFFFFFF) == 0xFFFFFF, !inside) << x << "," << y;
        }
    EXPECT_NEAR(int(px.Row(6)[11] & 0xFF), 127, 1);
    dc.UnlockPixels();
}

} // namespace graphicsTest
