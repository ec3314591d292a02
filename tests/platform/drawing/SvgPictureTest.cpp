// SVG pictures: drawn to the size asked (at any density), their own size read from the
// document, and hostile or broken documents refused without a bitmap.

#include "platform/drawing/SvgPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::span<const BYTE> Bytes(const std::string& text)
{
    return {reinterpret_cast<const BYTE*>(text.data()), text.size()};
}

// Premultiplied ARGB.
std::uint32_t Pixel(const CGpBitmap& bitmap, int x, int y)
{
    cairo_surface_t* s = bitmap.Surface();
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// A red left half on a 16-unit square, the right half empty.
const std::string kHalf = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<rect x="0" y="0" width="8" height="16" fill="#ff0000"/></svg>)";

} // namespace

TEST(SvgPictureTest, DrawsTheDocumentAtTheSizeAskedForEveryDensity)
{
    for (int side : {15, 16, 32, 64}) {
        auto bitmap = RenderSvg(Bytes(kHalf), side, side);
        ASSERT_NE(bitmap, nullptr) << side;
        EXPECT_EQ(bitmap->Width(), side);
        EXPECT_EQ(bitmap->Height(), side);
        EXPECT_EQ(Pixel(*bitmap, 0, side - 1), 0xFFFF0000u) << side;
        EXPECT_EQ(Pixel(*bitmap, side / 2 - 1, 0), 0xFFFF0000u) << side;
        EXPECT_EQ(Pixel(*bitmap, side - 1, 0), 0u) << side; // transparent, not filled
    }
    // A wider box keeps the proportions: the square is centred, the sides stay empty.
    auto wide = RenderSvg(Bytes(kHalf), 32, 16);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(Pixel(*wide, 2, 8), 0u);
    EXPECT_EQ(Pixel(*wide, 10, 8), 0xFFFF0000u);

    // A resource renders at its size times the scale.
    AddResource("half", "SVG", std::vector<BYTE>(kHalf.begin(), kHalf.end()));
    auto single = LoadSvgPicture("half", 18);
    auto twice = LoadSvgPicture("half", 18, 2);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(single->Width(), 18);
    EXPECT_EQ(twice->Width(), 36);
    EXPECT_EQ(Pixel(*twice, 17, 35), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*twice, 18, 0), 0u);
}

TEST(SvgPictureTest, ReadsTheDocumentsOwnSize)
{
    auto size = GetSvgSize(Bytes(kHalf));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 16);
    EXPECT_EQ(size->height, 16);
    // In other units, at 96 pixels an inch; only a view box: its size.
    size = GetSvgSize(Bytes(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="0.5in"/>)"));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 96);
    EXPECT_EQ(size->height, 48);
    size = GetSvgSize(Bytes(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 30"/>)"));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 40);
    EXPECT_EQ(size->height, 30);
}

TEST(SvgPictureTest, HostileAndBrokenDocumentsGiveNothing)
{
    const struct {
        const char* what;
        std::string svg;
    } cases[] = {
        {"empty", ""},
        {"not XML", "PNG\x89 garbage"},
        {"cut short", kHalf.substr(0, 60)},
        {"no svg element", "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>"},
        {"zero size", R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0"/>)"},
        {"negative size", R"(<svg xmlns="http://www.w3.org/2000/svg" width="-10" height="10"/>)"},
        {"absurd size", R"(<svg xmlns="http://www.w3.org/2000/svg" width="60000" height="60000"/>)"},
        {"no size at all", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="5" height="5"/></svg>)"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(GetSvgSize(Bytes(c.svg))) << c.what;
    for (const auto& c : {cases[0], cases[1], cases[2], cases[3]})
        EXPECT_EQ(RenderSvg(Bytes(c.svg), 16, 16), nullptr) << c.what;

    // Sizes no picture may have are refused before anything is allocated.
    for (int side : {0, -1, kMaxSvgPictureSide + 1, 1 << 30})
        EXPECT_EQ(RenderSvg(Bytes(kHalf), side, 16), nullptr) << side;
    EXPECT_EQ(LoadSvgPicture("half", 16, 0), nullptr);

    // A missing or unreadable resource: no picture, no error.
    AddResource("broken", "SVG", std::vector<BYTE>{'<', 's', 'v', 'g'});
    EXPECT_EQ(LoadSvgPicture("no-such-picture", 32), nullptr);
    EXPECT_EQ(LoadSvgPicture("broken", 32), nullptr);
}
