#pragma once

// Where each colour's ink stands in a picture, in the frame of a line of text: on average how far
// along the line from its start, and how far across it (below the line positive), in pixels.

#include "platform/WinTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace testsupport {

struct InkPlace {
    double along = 0;
    double across = 0;
    int count = 0; // pixels of the colour
};

// pixel(x, y) gives the picture's colour there, for x in [0, width) and y in [0, height); the line
// starts at (startX, startY) and runs along the unit vector (dirX, dirY). A pixel is a colour's
// when each channel is within tolerance of it.
inline std::vector<InkPlace> InkAlongLine(const std::function<COLORREF(int x, int y)>& pixel, int width,
                                          int height, double startX, double startY, double dirX, double dirY,
                                          const std::vector<COLORREF>& colours, int tolerance = 60)
{
    std::vector<InkPlace> places(colours.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF p = pixel(x, y);
            for (std::size_t k = 0; k < colours.size(); ++k)
                if (std::abs(GetRValue(p) - GetRValue(colours[k])) < tolerance &&
                    std::abs(GetGValue(p) - GetGValue(colours[k])) < tolerance &&
                    std::abs(GetBValue(p) - GetBValue(colours[k])) < tolerance) {
                    places[k].along += (x - startX) * dirX + (y - startY) * dirY;
                    places[k].across += (y - startY) * dirX - (x - startX) * dirY;
                    ++places[k].count;
                }
        }
    for (InkPlace& place : places)
        if (place.count > 0) {
            place.along /= place.count;
            place.across /= place.count;
        }
    return places;
}

// Each colour's ink, at least minCount pixels of it, stands on the first one's line (within 3
// pixels across it) and after the one before (over 20 pixels further along).
inline void ExpectInkInOrderOnOneLine(const std::vector<InkPlace>& ink, int minCount)
{
    for (std::size_t k = 0; k < ink.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_GT(ink[k].count, minCount);
        if (k > 0) {
            EXPECT_LT(ink[k - 1].along + 20, ink[k].along);
            EXPECT_NEAR(ink[k].across, ink[0].across, 3);
        }
    }
}

} // namespace testsupport
