/*
 * Gives each test its own image, mapper and document, with short builders for the points, pens,
 * fills and regions it draws with. SetUp creates the image before the test body runs; afterwards a
 * test can compare snapshots or count the pixels that differ from a colour.
 */
#pragma once

// What the drawing-context tests share: a 64 x 48 image to draw into, a plain mapper, a small
// document with three colours, and pixel helpers.

#include "geometry/Fixed.h"
#include "geometry/LongPoint.h"
#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Rgn.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "support/FakeDrawDocument.h"

#include <gtest/gtest.h>

#include <vector>

inline LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

constexpr COLORREF kWhite = RGB(255, 255, 255);

inline PenModel ColourPen(COLORREF value, int opacity = 255, BYTE widthCode = 1)
{
    PenModel pen;
    pen.kind = kAttrColor;
    pen.value = std::int32_t(value);
    pen.opacity = opacity;
    pen.widthCode = widthCode;
    return pen;
}

inline FillModel ColourFill(COLORREF value, int opacity = 255)
{
    FillModel fill(kAttrColor, std::int32_t(value));
    fill.opacity = opacity;
    return fill;
}

inline CRgn RectRegion(int l, int t, int r, int b)
{
    CRgn rgn;
    rgn.CreateRectRgn(l, t, r, b);
    return rgn;
}

class CDrawTestBase : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test draws without an image.
    void SetUp() override { ASSERT_TRUE(dc.CreateImage(64, 48)); }

    // Pixels go row by row from the top, so (x, y) is at y * Width() + x: (3, 2) in the 64-wide
    // image is element 131.
    std::vector<COLORREF> Snapshot() const
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < dc.Height(); ++y)
            for (int x = 0; x < dc.Width(); ++x)
                out.push_back(dc.GetPixel(x, y));
        return out;
    }
    // The right and bottom edges are excluded: {0, 0, 64, 48} covers the whole image, 3072 pixels,
    // and an empty rectangle gives 0.
    int CountNot(COLORREF colour, const RECT& r) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += dc.GetPixel(x, y) != colour;
        return n;
    }

    CDC dc;
    CMapper mapper;
    testsupport::CFakeDrawDocument doc{{{10, 20, 30, 0}, {200, 0, 0, 0}, {0, 0, 200, 0}}};
};
