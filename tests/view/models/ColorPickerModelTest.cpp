// The colour picker's colour: red, green and blue against hue, saturation and luminance on
// the 0-240 scales, the spectrum and luminance points, clamping, and the original kept.

#include "view/models/ColorPickerModel.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorPickerModelTest, RgbAndHlsFollowEachOther)
{
    struct Row {
        COLORREF color;
        int hue, sat, lum;
    };
    // Hue divides the circle into 240 steps, so green, a third of the way round, is 80 and blue
    // 160. Greys have no hue; they report 160 with saturation 0.
    const Row rows[] = {
        {RGB(255, 0, 0), 0, 240, 120},     {RGB(0, 255, 0), 80, 240, 120},    {RGB(0, 0, 255), 160, 240, 120},
        {RGB(128, 128, 128), 160, 0, 120}, {RGB(255, 255, 255), 160, 0, 240}, {RGB(0, 0, 0), 160, 0, 0},
    };
    for (const Row& row : rows) {
        const CColorPickerModel model(row.color);
        EXPECT_EQ(model.GetHue(), row.hue) << row.color;
        EXPECT_EQ(model.GetSat(), row.sat) << row.color;
        EXPECT_EQ(model.GetLum(), row.lum) << row.color;
        // FromHls takes luminance before saturation, the reverse of the row's order.
        EXPECT_EQ(CColorPickerModel::FromHls(row.hue, row.lum, row.sat), row.color) << row.color;
    }
}

TEST(ColorPickerModelTest, FieldsClampAndTheOriginalStays)
{
    CColorPickerModel model(RGB(128, 128, 128));
    model.SetRed(300);
    model.SetGreen(-5);
    model.SetBlue(64);
    EXPECT_EQ(model.GetColor(), RGB(255, 0, 64));
    EXPECT_EQ(model.GetOriginal(), RGB(128, 128, 128));
    model.SetLum(0);
    EXPECT_EQ(model.GetColor(), RGB(0, 0, 0));
    model.SetHue(500);
    // Hue stops at 239, because 240 would be red again, the same as 0.
    EXPECT_EQ(model.GetHue(), 239);
}

TEST(ColorPickerModelTest, SpectrumAndLuminancePoints)
{
    CColorPickerModel model(RGB(128, 128, 128));
    // The top left point is hue 0 at full saturation. Luminance stays at the grey's 120, which
    // gives pure red.
    model.SetSpectrumPoint(0, 0, 181, 151);
    EXPECT_EQ(model.GetHue(), 0);
    EXPECT_EQ(model.GetSat(), 240);
    EXPECT_EQ(model.GetColor(), RGB(255, 0, 0));
    // Row 150 is the last of 151, luminance 0; row 0 is the brightest.
    model.SetLumPoint(150, 151);
    EXPECT_EQ(model.GetColor(), RGB(0, 0, 0));
    model.SetLumPoint(0, 151);
    EXPECT_EQ(model.GetColor(), RGB(255, 255, 255));
}

} // namespace
