/*
 * Registers byte blocks as resources and loads them back as images, checking the decoded pixels
 * and the inputs that must give null.
 */
#include "platform/drawing/ImageResource.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(ImageResourceTest, DecodesAPngResourceWithItsAlpha)
{
    const auto png = testsupport::ReadFileBytes(testsupport::DataPath("platform/rgba2x2.png"));
    AddResource(355, "PNG", std::vector<BYTE>(png.begin(), png.end()));
    auto image = LoadImageResource(355, "png"); // types compare without case
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Width(), 2);
    ASSERT_EQ(image->Height(), 2);
    cairo_surface_t* surface = image->Surface();
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto pixel = [&](int x, int y) {
        // The stride counts bytes, so the row is added before the cast and x then steps in whole
        // 32-bit pixels.
        return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) + y * stride)[x];
    };
    EXPECT_EQ(pixel(0, 0), 0xFFFF0000u); // top left: opaque red
    // Full green at alpha 0x80 is stored as 255 * 128 / 255 = 0x80.
    EXPECT_EQ(pixel(1, 0), 0x80008000u); // half-transparent green, premultiplied
    EXPECT_EQ(pixel(0, 1), 0xFF0000FFu);
    EXPECT_EQ(pixel(1, 1), 0u);
}

TEST(ImageResourceTest, FailuresGiveNull)
{
    AddResource("EMPTY", "IMAGE", {});
    AddResource("JUNK", "IMAGE", {1, 2, 3, 4, 5, 6, 7, 8});
    const auto png = testsupport::ReadFileBytes(testsupport::DataPath("platform/rgba2x2.png"));
    // The PNG signature and header chunk take 8 + 25 = 33 bytes, so this cut keeps a whole header
    // but no complete chunk after it.
    AddResource("CUT", "IMAGE", std::vector<BYTE>(png.begin(), png.begin() + 40));
    AddResource("GOOD", "IMAGE", std::vector<BYTE>(png.begin(), png.end()));
    EXPECT_EQ(LoadImageResource("MISSING", "IMAGE"), nullptr);
    EXPECT_EQ(LoadImageResource("GOOD", "PNG"), nullptr); // another type
    EXPECT_EQ(LoadImageResource("EMPTY", "IMAGE"), nullptr);
    EXPECT_EQ(LoadImageResource("JUNK", "IMAGE"), nullptr);
    EXPECT_EQ(LoadImageResource("CUT", "IMAGE"), nullptr);
    EXPECT_EQ(LoadImageResource("good", "IMAGE", reinterpret_cast<const void*>(1)), nullptr);
    // Loading succeeds here, so the null just above comes from the third argument and not from the
    // name's case.
    EXPECT_NE(LoadImageResource("good", "IMAGE"), nullptr);
}
