/*
 * Checks the drag picture's layout and the text payload that carries a library item through a
 * drag. The item itself stays in CLibraryDragItems under a token, and the payload holds only the
 * process id and that token. A drop therefore reads the payload first and then takes the item with
 * the token it got.
 */
#include "view/library/LibraryDragDrop.h"

#include "library/LibraryItem.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(LibraryDragDropTest, DragPicturesShrinkToFitButNeverGrow)
{
    struct Case {
        int w, h;
        int width, height;
        RECT image;
    };
    // In the first row 300 x 150 fits into 144 x 72, and the image takes seven eighths of that,
    // 126 x 63. Centring leaves 18 / 2 = 9 at the left and 9 / 2 = 4 at the top, rounded down.
    const Case cases[] = {
        {300, 150, 144, 72, {9, 4, 135, 67}}, // the picture drawn 126 x 63 at (9, 4)
        {10, 10, 16, 16, {4, 4, 12, 12}},     // not enlarged: 8 x 8 at (4, 4)
        {144, 144, 144, 144, {9, 9, 135, 135}},
        {1000, 10, 144, 16, {9, 7, 135, 8}},  // at least 16 high
        {0, 50, 16, 16, {0, 0, 0, 0}},        // no picture: the badge alone
    };
    for (const Case& c : cases) {
        const LibraryDragPicture p = LayoutLibraryDragPicture(c.w, c.h);
        EXPECT_EQ(p.width, c.width) << c.w << " x " << c.h;
        EXPECT_EQ(p.height, c.height) << c.w << " x " << c.h;
        EXPECT_EQ(p.image.left, c.image.left) << c.w << " x " << c.h;
        EXPECT_EQ(p.image.top, c.image.top) << c.w << " x " << c.h;
        EXPECT_EQ(p.image.right, c.image.right) << c.w << " x " << c.h;
        EXPECT_EQ(p.image.bottom, c.image.bottom) << c.w << " x " << c.h;
    }
}

TEST(LibraryDragDropTest, OnlyThisProcessTakesItsItemsAndEachOnlyOnce)
{
    auto item = std::make_unique<CLibraryItem>();
    // Keep takes over ownership, so this raw pointer serves only to compare addresses later.
    CLibraryItem* kept = item.get();
    const std::uint64_t token = CLibraryDragItems::Keep(std::move(item));
    const std::string payload = MakeLibraryDragPayload(token);
    EXPECT_EQ(payload, std::to_string(getpid()) + ":" + std::to_string(token));

    // Same token, neighbouring process id: only the process check can reject this one.
    const std::string other = std::to_string(std::uint64_t(getpid()) + 1) + ":" + std::to_string(token);
    for (const std::string& bad : {other, std::string("12"), std::string(":5"), std::string("1:"), std::string("x:1"),
                                   std::to_string(getpid()) + ":1 ", std::to_string(getpid()) + ":-1",
                                   std::to_string(getpid()) + ":99999999999999999999999"})
        EXPECT_FALSE(ReadLibraryDragPayload(bad)) << bad;

    // A terminating zero is allowed.
    const std::optional<std::uint64_t> read = ReadLibraryDragPayload(payload + std::string(1, '\0'));
    ASSERT_TRUE(read);
    std::unique_ptr<CLibraryItem> taken = CLibraryDragItems::Take(*read);
    EXPECT_EQ(taken.get(), kept);
    // The first Take removed the entry, so a repeated drop of the same payload gets null instead
    // of a second owner.
    EXPECT_EQ(CLibraryDragItems::Take(*read), nullptr);
}

} // namespace
