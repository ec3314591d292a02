// The program's cursor pictures: one for every cursor the drawing view asks for, each with its
// hot spot on the picture, a white rim around all of its black, and no two alike.

#include "platform/drawing/CursorPictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every resource cursor of the view's cursor table and of handle drags.
constexpr int kCursorIds[] = {140, 152, 176, 179, 180, 182, 183, 184, 186, 187, 188, 189,  190, 191,
                              192, 194, 195, 199, 201, 202, 203, 207, 211, 212, 213, 1102, 1108, 141};

TEST(CursorPictures, EveryCursorOfTheViewHasARimmedPictureOfItsOwn)
{
    std::vector<CursorPicture> pictures;
    for (const int id : kCursorIds) {
        CursorPicture picture;
        ASSERT_TRUE(GetCursorPicture(id, picture)) << id;
        const POINT hot = picture.hotSpot;
        ASSERT_TRUE(hot.x >= 0 && hot.y >= 0 && hot.x < CursorPicture::kSize && hot.y < CursorPicture::kSize);
        // The hot spot is on the picture (the tip, the cross's centre, inside the lens or palm).
        EXPECT_NE(picture.cells[std::size_t(hot.y)][std::size_t(hot.x)], CursorPicture::kClear) << id;
        for (int y = 0; y < CursorPicture::kSize; ++y)
            for (int x = 0; x < CursorPicture::kSize; ++x) {
                if (picture.cells[std::size_t(y)][std::size_t(x)] != CursorPicture::kBlack)
                    continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < CursorPicture::kSize && ny < CursorPicture::kSize) {
                            EXPECT_NE(picture.cells[std::size_t(ny)][std::size_t(nx)], CursorPicture::kClear)
                                << id << " at " << x << "," << y;
                        }
                    }
            }
        for (std::size_t i = 0; i < pictures.size(); ++i)
            EXPECT_NE(pictures[i].cells, picture.cells) << id << " looks like " << kCursorIds[i];
        pictures.push_back(picture);
    }
    CursorPicture none;
    EXPECT_FALSE(GetCursorPicture(0, none));
    EXPECT_FALSE(GetCursorPicture(32648, none)); // the system's "no" cursor is the system's
}

} // namespace
