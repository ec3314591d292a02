/*
 * Checks a gradient pack, a value made of stops, an angle, a centre and a radial flag, from
 * tolerant equality through two stored forms to the pixels it paints. Small helpers build a red to
 * blue pack and capture its bytes, so a test alters a few properties and compares the outcome with
 * literal bytes, coordinates or colours. The archive form travels through StoreArchive and
 * ArchiveLoader, the raw form through a CMemFile. Painting is tested on a cairo surface and on an
 * in-memory device context, reading single pixels back.
 */
#include "geometry/GradientPack.h"

#include "platform/Exception.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Graphics.h"
#include "platform/files/MemFile.h"
#include "support/FakeFillDocument.h"

#include <gtest/gtest.h>

#include <cstring>

namespace gradientPackTest {

using testsupport::ArchiveLoader;
using testsupport::Bytes;
using testsupport::StoreArchive;

namespace {

// Angle, centre and radial flag keep their defaults, so tests that need others set them
// afterwards. RGB puts red in the lowest byte, which makes the first colour 0x000000FF and the
// second 0x00FF0000.
CGradientPack TwoStops(double p0 = 0.0, double p1 = 1.0)
{
    CGradientPack g;
    g.positions = {p0, p1};
    g.colours = {RGB(255, 0, 0), RGB(0, 0, 255)};
    return g;
}

Bytes WriteRaw(const CGradientPack& g)
{
    CMemFile file;
    g.WriteRaw(file);
    return file.Detach();
}

// The shifts put the lowest byte first whatever the byte order of the host, and each cast keeps
// eight bits: 2 becomes 02 00 00 00 and -1 becomes four FF bytes.
Bytes Le32(std::int32_t v)
{
    return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
}

} // namespace

TEST(GradientPackTest, EqualityTolerances)
{
    const CGradientPack base = TwoStops(0.25, 0.75);
    // Each case edits one copy of the base pack. The pairs of near values bracket a tolerance from
    // both sides: an angle may differ by 0.4 but not by 0.5, a centre coordinate by 0.0009 but not
    // by 0.001. Colours have no tolerance, and the flipped bit 0x01000000 lies above the three
    // colour channels, so all 32 bits must take part in the comparison.
    struct Case {
        const char* what;
        std::function<void(CGradientPack&)> change;
        bool equal;
    } cases[] = {
        {"angle 0.4 and position 0.0005 apart",
         [](CGradientPack& g) {
             // Two fields drift at once here, so each is held to its own tolerance and the
             // differences do not add up.
             g.angle += 0.4;
             g.positions[0] += 0.0005;
         },
         true},
        {"angle 0.5 apart", [](CGradientPack& g) { g.angle += 0.5; }, false},
        {"position 0.001 apart", [](CGradientPack& g) { g.positions[1] += 0.001; }, false},
        {"centre 0.0009 apart", [](CGradientPack& g) { g.centreY += 0.0009; }, true},
        {"centre 0.001 apart", [](CGradientPack& g) { g.centreX -= 0.001; }, false},
        {"one colour bit", [](CGradientPack& g) { g.colours[1] ^= 0x01000000; }, false},
        {"radial flag", [](CGradientPack& g) { g.radial = true; }, false},
        {"one more colour", [](CGradientPack& g) { g.colours.push_back(0); }, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one change from leaking into the next.
        CGradientPack other = base;
        c.change(other);
        EXPECT_EQ(base == other, c.equal) << c.what;
    }
}

TEST(GradientPackTest, ArchiveRecordWritesTheStopsBothArraysHave)
{
    CGradientPack g;
    g.radial = true;
    // Three positions against two colours: the record holds only the stops that have both, so
    // position 1.0 has to disappear.
    g.positions = {0.0, 0.5, 1.0};
    g.colours = {0x11223344u, 0xFF000000u};
    g.angle = 45;
    g.centreX = -0.25;
    g.centreY = 0.5;

    const Bytes bytes = StoreArchive([&](CArchive& ar) { ar << g; });
    // Flag and count take 4 bytes each, a stop takes 12 (an 8-byte double and a 4-byte colour),
    // and the angle with the two centre values takes 24, which makes 56.
    ASSERT_EQ(bytes.size(), 4 + 4 + 2 * 12 + 24u);
    // The flag is a full 32-bit value in this form, while the raw record spends a single byte on
    // it.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
    // Second stop: 0.5 then the colour, little-endian.
    EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 32),
              (Bytes{0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 0, 0, 0, 0xFF}));

    ArchiveLoader in(bytes);
    // The target already holds two stops and is not radial, so anything the read failed to replace
    // would show.
    CGradientPack read = TwoStops();
    in.ar >> read;
    EXPECT_TRUE(read.radial);
    EXPECT_EQ(read.positions, (std::vector<double>{0.0, 0.5}));
    EXPECT_EQ(read.colours, g.colours);
    EXPECT_EQ(read.angle, 45);
    EXPECT_EQ(read.centreX, -0.25);
    EXPECT_EQ(read.centreY, 0.5);
}

TEST(GradientPackTest, RawRecordIsPackedAndRoundTrips)
{
    CGradientPack g = TwoStops(0.2, 0.8);
    g.angle = -90;
    const Bytes raw = WriteRaw(g);
    // One flag byte, 4 for the count, 2 * 12 for the stops and 24 for the trailer make 53. With no
    // padding the first position starts at byte 5 and its colour at byte 13.
    ASSERT_EQ(raw.size(), 53u);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(Bytes(raw.begin() + 1, raw.begin() + 5), Le32(2));
    EXPECT_EQ(Bytes(raw.begin() + 13, raw.begin() + 17), Le32(RGB(255, 0, 0)));

    Bytes copy = raw;
    CMemFile file(copy.data(), copy.size());
    CGradientPack read;
    read.ReadRaw(file);
    // Equality is the tolerant one, so this accepts tiny differences in the doubles.
    EXPECT_TRUE(read == g);
    // The reader must stop exactly at the end of the record, or whatever follows it in a file
    // would be read from the wrong place.
    EXPECT_EQ(file.GetPosition(), 53u);
}

TEST(GradientPackTest, HostileCountsAreRefusedBeforeAllocating)
{
    const Bytes trail(24, 0);
    // The count 3 is the subtle one: three stops need 36 bytes, and exactly 12 + 24 = 36 follow,
    // so the stops alone would fit and only the missing trailer gives the record away. The others
    // are negative, huge, or one above the limit.
    for (std::int32_t count : {-1, 0x7FFFFFFF, 3, CGradientPack::kMaxStops + 1}) {
        // Native record: flag, count, then only one stop and the trailer.
        Bytes native = Le32(0);
        const Bytes n = Le32(count);
        native.insert(native.end(), n.begin(), n.end());
        native.insert(native.end(), 12, 0);
        native.insert(native.end(), trail.begin(), trail.end());
        ArchiveLoader in(native);
        CGradientPack g = TwoStops();
        EXPECT_THROW(in.ar >> g, CArchiveException) << count;
        // A refused archive read must not touch its target, so the two stops from before the call
        // are still there.
        EXPECT_EQ(g.GetStopCount(), 2) << "left as it was";

        Bytes raw{0};
        raw.insert(raw.end(), n.begin(), n.end());
        raw.insert(raw.end(), 12 + 24, 0);
        CMemFile file(raw.data(), raw.size());
        EXPECT_THROW(g.ReadRaw(file), CArchiveException) << count;
    }
    // With the last byte gone, 52 of 53 bytes remain; the count is valid and only the trailer is
    // short.
    Bytes cut = WriteRaw(TwoStops());
    cut.pop_back();
    CMemFile file(cut.data(), cut.size());
    CGradientPack g;
    EXPECT_THROW(g.ReadRaw(file), CArchiveException);
}

TEST(GradientPackTest, BlendListFramesTheStops)
{
    // Blend entries carry the alpha in the top byte and red above blue, the reverse of the RGB
    // order in the pack. With alpha 0x80 the red stop becomes 0x80FF0000.
    const auto argb = [](std::uint32_t rgb) { return 0x80000000u | rgb; };
    // Stops that already sit at 0 and 1 get no extra entries.
    EXPECT_EQ(TwoStops().BuildBlend(0x80),
              (std::vector<GradientBlendEntry>{{0.0f, argb(0xFF0000)}, {1.0f, argb(0x0000FF)}}));
    // The list has to span 0 to 1, so the first colour is repeated at 0 and the last at 1, giving
    // four entries for two stops.
    EXPECT_EQ(
        TwoStops(0.2, 0.8).BuildBlend(0x80),
        (std::vector<GradientBlendEntry>{
            {0.0f, argb(0xFF0000)}, {0.2f, argb(0xFF0000)}, {0.8f, argb(0x0000FF)}, {1.0f, argb(0x0000FF)}}));
    EXPECT_TRUE(CGradientPack().BuildBlend(255).empty());
}

TEST(GradientPackTest, LinearAxisFollowsTheAngle)
{
    const RECT r{0, 0, 100, 50};
    const auto g0 = CGradientPack::LinearGeometry(r, 0);
    EXPECT_NEAR(g0.start.x, 50, 1);
    // The box is the rectangle grown by one pixel on each side, so its top 0 becomes -1 and its
    // bottom 50 becomes 51.
    EXPECT_EQ(g0.start.y, -1); // first colour at the top of the grown box
    EXPECT_EQ(g0.end.y, 51);

    const auto g90 = CGradientPack::LinearGeometry(r, 90);
    EXPECT_GT(g90.start.x, g90.end.x); // first colour at the right
    EXPECT_EQ(g90.start.y, g90.end.y);

    // Compares whole geometries exactly, so angles a full turn apart must reduce to the same value
    // before any rounding: 450 - 360 = 90 and -90 + 360 = 270.
    const auto same = [&](double a, double b) {
        const auto x = CGradientPack::LinearGeometry(r, a);
        const auto y = CGradientPack::LinearGeometry(r, b);
        EXPECT_EQ(x.start, y.start) << a;
        EXPECT_EQ(x.end, y.end) << a;
        EXPECT_EQ(x.paint, y.paint) << a;
    };
    same(450, 90);
    same(-90, 270);
}

TEST(GradientPackTest, RadialCircleReachesTheFurthestCorner)
{
    CGradientPack g;
    g.radial = true;
    const auto c = g.RadialGeometry(RECT{0, 0, 100, 100});
    // A circle through the corners of a 100-pixel square is about 141.4 across, so 147 leaves a
    // small margin beyond them.
    EXPECT_EQ(c.circle.right - c.circle.left, 147);
    EXPECT_EQ(c.circle.bottom - c.circle.top, 147);
    EXPECT_EQ(c.centre, (POINT{50, 50}));

    // A centre of 250 has to give the same circle as 100, the upper end of the clamped range.
    g.centreX = 250;
    CGradientPack clamped = g;
    clamped.centreX = 100;
    EXPECT_EQ(g.RadialGeometry(RECT{0, 0, 10, 10}).circle, clamped.RadialGeometry(RECT{0, 0, 10, 10}).circle);
}

namespace {

// A white image surface to paint gradients on, with pixel reads as 0xRRGGBB.
struct Canvas {
    Canvas(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h))
    {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    ~Canvas() { cairo_surface_destroy(surface); }
    std::uint32_t Pixel(int x, int y)
    {
        // Cairo may hold drawing back, so the surface is flushed before its memory is read
        // directly.
        cairo_surface_flush(surface);
        // The stride counts bytes, so the row offset is applied to the byte pointer before the
        // cast to 32-bit pixels. RGB24 leaves the top byte of a pixel unused, hence the mask.
        const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
    cairo_surface_t* surface;
};

} // namespace

TEST(GradientPackTest, PaintsLinearAndRadialGradients)
{
    {
        Canvas canvas(100, 50);
        CGraphics graphics(canvas.surface);
        // Along 50 rows the stops at 0.2 and 0.8 fall near rows 10 and 40, so rows 2 and 47 lie in
        // the solid ends.
        TwoStops(0.2, 0.8).Fill(graphics, RECT{0, 0, 100, 50}, 255);
        EXPECT_EQ(canvas.Pixel(50, 2), 0xFF0000u); // solid first colour before the first stop
        EXPECT_EQ(canvas.Pixel(10, 47), 0x0000FFu);
        // Halfway between the stops red and blue are both near 127.5; the margin of 8 allows for
        // rounding and the exact placing of the axis.
        const std::uint32_t middle = canvas.Pixel(50, 25);
        EXPECT_NEAR(int(middle >> 16), 128, 8);
        EXPECT_NEAR(int(middle & 0xFF), 128, 8);
    }
    {
        Canvas canvas(100, 100);
        CGraphics graphics(canvas.surface);
        // A radial gradient runs from the rim inwards, so the last colour, blue, ends up in the
        // middle.
        CGradientPack g = TwoStops();
        g.radial = true;
        g.Fill(graphics, RECT{0, 0, 100, 100}, 255);
        EXPECT_GT(canvas.Pixel(50, 50) & 0xFF, 0xF0u); // the last stop at the centre
        EXPECT_LT(canvas.Pixel(50, 50) >> 16, 0x10u);
        EXPECT_GT(canvas.Pixel(0, 0) >> 16, 0xE0u); // near the first at the corners
    }
    {
        Canvas canvas(10, 10);
        CGraphics graphics(canvas.surface);
        CGradientPack().Fill(graphics, RECT{0, 0, 10, 10}, 255); // no stops: nothing, no exception
        EXPECT_EQ(canvas.Pixel(5, 5), 0xFFFFFFu);
    }
}

TEST(GradientPackTest, PaintsOnADeviceContextInsideItsClip)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(20, 20));
    CRgn clip;
    ASSERT_TRUE(clip.CreateRectRgn(0, 0, 10, 20));
    dc.SelectClipRgn(&clip);
    const CGradientPack g = TwoStops();
    // Angle 90 puts the first colour at the right, so -90 puts it at the left.
    g.FillLinearPreview(dc, RECT{0, 0, 20, 20}, -90, 255); // stops from left to right
    // The clip goes before the pixels are checked, and the second fill then reaches column 15,
    // which the first one left white.
    dc.SelectClipRgn(nullptr);
    EXPECT_GT(GetRValue(dc.GetPixel(0, 10)), 0xE0);
    EXPECT_LT(GetBValue(dc.GetPixel(0, 10)), 0x20);
    EXPECT_EQ(dc.GetPixel(15, 10), RGB(255, 255, 255)); // outside the clip

    g.Fill(dc, RECT{0, 0, 20, 20}, 255); // angle 0: first stop at the top
    EXPECT_GT(GetRValue(dc.GetPixel(15, 0)), 0xE0);
    EXPECT_GT(GetBValue(dc.GetPixel(15, 19)), 0xE0);
}

} // namespace gradientPackTest
