/*
 * Plays the part of the editor window for the pattern model: choose a colour and tool, press at a
 * pixel, move, release, then read pixels and state back. Patterns are built in memory from a
 * function of x and y, so expected results can be computed from the same source bitmap. A press
 * returns whether a stroke continues, and the tests release the button after a press that returned
 * false as well. Colours are compared instead of stored bits, because an edit can turn a
 * black-and-white pattern into a colour one. The last test covers the tool pictures, including the
 * brush cursor that is recoloured at run time.
 */
#include "view/models/EditPatternModel.h"
#include "view/controls/PatternToolPictures.h"

#include <gtest/gtest.h>

namespace editPatternModelTest {

namespace {

using Keys = CEditPatternModel::Keys;
using PatternBitmaps::ColorOf;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// An n x n black-and-white pattern, black where the function says.
template <typename F> CDib Mono(int n, F black)
{
    CDib dib(n, n, 1);
    // Index 0 is black and index 1 is white, which is why the loop below stores 0 where the
    // function returns true.
    const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    dib.SetColorTable(0, 2, table);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            dib.SetPixel(x, y, black(x, y) ? 0 : 1);
    return dib;
}

// A checker of 2 x 2 blocks with one odd pixel at (0, 0), so size changes and shifts show.
CDib Sample()
{
    // Excluding x == 7 leaves the last column white, so the two side edges differ and a wrap in
    // the wrong direction is noticed.
    return Mono(8, [](int x, int y) { return (x == 0 && y == 0) || ((x / 2 + y / 2) % 2 == 1 && x != 7); });
}

bool Same(const CDib& a, int ax, int ay, const CDib& b, int bx, int by)
{
    // Comparing colours instead of palette indices lets a 1-bit sample be checked against a result
    // that has become a colour bitmap.
    return ColorOf(a, ax, ay) == ColorOf(b, bx, by);
}

TEST(EditPatternModel, ResizeScalesToColourOrTilesInBlackAndWhite)
{
    const CDib sample = Sample();
    CEditPatternModel scaled(sample);
    // Scaling is on by default. From 8 to 16 each source pixel becomes a 2 x 2 block, hence the x
    // / 2 and y / 2 below.
    scaled.Resize(16);
    ASSERT_EQ(scaled.GetSize(), 16);
    EXPECT_FALSE(scaled.IsMonochrome());
    EXPECT_EQ(scaled.GetCell(), 11);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_TRUE(Same(scaled.GetCurrent(), x, y, sample, x / 2, y / 2)) << x << "," << y;

    CEditPatternModel tiled(sample);
    tiled.SetScale(false);
    // With scaling off the pattern keeps its pixels and repeats, so pixel 9 of the new row is
    // pixel 1 of the old one. No new colours arise and it stays black and white.
    tiled.Resize(16);
    EXPECT_TRUE(tiled.IsMonochrome());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_TRUE(Same(tiled.GetCurrent(), x, y, sample, x % 8, y % 8)) << x << "," << y;

    // Undo twice: back to the state after the edit.
    tiled.Undo();
    EXPECT_EQ(tiled.GetSize(), 8);
    tiled.Undo();
    EXPECT_EQ(tiled.GetSize(), 16);
    EXPECT_TRUE(tiled.CanRevert());
    // Revert returns to the bitmap given to the constructor and drops the undo state with it.
    tiled.Revert();
    EXPECT_EQ(tiled.GetCurrent(), sample);
    EXPECT_FALSE(tiled.CanUndo());
}

TEST(EditPatternModel, ColourTurnsThePatternColourAndBlackAndWhiteTurnsItBack)
{
    CEditPatternModel model(Sample());
    model.SetColor(kRed);
    EXPECT_TRUE(model.ButtonDown(9, 9, {})); // outside the pattern: nothing, but the stroke goes on
    model.ButtonUp();
    // Choosing red does not convert the pattern by itself. Only the press on a real pixel below
    // does.
    EXPECT_TRUE(model.IsMonochrome());
    model.ButtonDown(3, 3, {});
    model.ButtonUp();
    EXPECT_FALSE(model.IsMonochrome());
    EXPECT_EQ(model.GetPixel(3, 3), kRed);
    model.ToBlackAndWhite();
    EXPECT_TRUE(model.IsMonochrome());
    // The drawing colour is converted along with the pixels, otherwise the next stroke would bring
    // red back.
    EXPECT_EQ(model.GetColor(), kBlack);
    EXPECT_EQ(model.GetPixel(3, 3), kBlack); // red is nearer black than white
}

TEST(EditPatternModel, PencilStrokesEraseWhenTheyStartOnTheColourAndFollowShift)
{
    // Starting on a black pixel with black: white along the whole stroke.
    CEditPatternModel erase(Mono(8, [](int, int y) { return y == 1; }));
    // The first pixel decides for the whole stroke. Row 1 is black and so is the initial drawing
    // colour, so the stroke paints white until release.
    erase.ButtonDown(0, 1, {});
    for (int x = 1; x < 5; ++x)
        erase.MoveTo(x, 1, {});
    erase.ButtonUp();
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(erase.GetPixel(x, 1), kWhite) << x;
    // The last move was to x = 4, so the next pixel must be untouched.
    EXPECT_EQ(erase.GetPixel(5, 1), kBlack);

    // Shift: the first move that changes x makes a horizontal line, otherwise a vertical one.
    const struct {
        int firstX, firstY;
        // Both strokes start at (2, 2). Moving to (3, 3) changes x and y, and x wins; moving to
        // (2, 5) leaves x alone, so the line is vertical.
        CEditPatternModel::Constraint constraint;
    } cases[] = {{3, 3, CEditPatternModel::Constraint::Horizontal},
                 {2, 5, CEditPatternModel::Constraint::Vertical}};
    for (const auto& c : cases) {
        CEditPatternModel model(Mono(8, [](int, int) { return false; }));
        ASSERT_TRUE(model.ButtonDown(2, 2, Keys{true, false, false}));
        EXPECT_EQ(model.GetConstraint(), CEditPatternModel::Constraint::Pending);
        // The moves carry no keys: the constraint was armed by Shift at the press and holds after
        // the key is let go.
        model.MoveTo(c.firstX, c.firstY, {});
        model.MoveTo(6, 6, {});
        EXPECT_EQ(model.GetConstraint(), c.constraint);
        model.ButtonUp();
        const bool horizontal = c.constraint == CEditPatternModel::Constraint::Horizontal;
        // The pointer goes to (6, 6), but the constrained coordinate stays at 2, so the paint
        // lands on (6, 2) or (2, 6).
        EXPECT_EQ(model.GetPixel(horizontal ? 6 : 2, horizontal ? 2 : 6), kBlack);
        EXPECT_EQ(model.GetPixel(6, 6), kWhite);
    }
}

TEST(EditPatternModel, ShiftToolScrollsThePatternRound)
{
    const CDib sample = Sample();
    CEditPatternModel model(sample);
    model.SetTool(CEditPatternModel::Tool::Shift);
    model.ButtonDown(1, 4, {});
    for (int x = 2; x <= 4; ++x)
        model.MoveTo(x, 4, {});
    model.ButtonUp();
    // Dragging from x = 1 to 4 moves the pattern 3 pixels right, so column x now shows old column
    // x - 3. Written as (x + 5) % 8 it never goes negative: column 0 shows old column 5.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_TRUE(Same(model.GetCurrent(), x, y, sample, (x + 5) % 8, y)) << x << "," << y;
}

TEST(EditPatternModel, FloodFillAndBlendAndEyedropper)
{
    // Two white areas split by a black column: the fill stays in its own.
    CEditPatternModel model(Mono(8, [](int x, int) { return x == 4; }));
    model.SetColor(kRed);
    model.SetTool(CEditPatternModel::Tool::Fill);
    // A fill is finished at the press, so false says that no stroke follows.
    EXPECT_FALSE(model.ButtonDown(1, 1, {}));
    model.ButtonUp();
    EXPECT_EQ(model.GetPixel(0, 7), kRed);
    EXPECT_EQ(model.GetPixel(4, 0), kBlack);
    // The fill does not wrap round the edges. If it did, it would pass from column 0 to column 7
    // and reach this pixel.
    EXPECT_EQ(model.GetPixel(6, 0), kWhite);

    // Alt picks the colour under the pointer.
    model.SetTool(CEditPatternModel::Tool::Pencil);
    EXPECT_FALSE(model.ButtonDown(6, 0, Keys{false, false, true}));
    model.ButtonUp();
    EXPECT_EQ(model.GetColor(), kWhite);

    // The blend brush mixes its colour into the pixel and takes some of the pixel's.
    model.SetColor(RGB(0, 0, 200));
    model.SetTool(CEditPatternModel::Tool::Blend);
    model.ButtonDown(6, 1, {});
    model.ButtonUp();
    // Each channel is halved with the fraction dropped: white with (0, 0, 200) gives 255 / 2 = 127
    // and (255 + 200) / 2 = 227.
    EXPECT_EQ(model.GetPixel(6, 1), RGB(127, 127, 227));
    // The brush is then averaged with the pixel's new colour, not its old white: 127 / 2 = 63 and
    // (200 + 227) / 2 = 213.
    EXPECT_EQ(model.GetBrushColor(), RGB(63, 63, 213));
}

TEST(EditPatternModel, OtherSizesAreResampledToTheNearestCell)
{
    // 64 x 64 from a file: 32 x 32, still black and white.
    const CDib large = Mono(64, [](int x, int y) { return (x / 2 + y / 2) % 2 == 0; });
    CEditPatternModel model(large);
    EXPECT_EQ(model.GetSize(), 32);
    EXPECT_TRUE(model.IsMonochrome());
    EXPECT_EQ(model.GetCell(), 5);
    EXPECT_EQ(model.GetPixel(0, 0), kBlack);
    EXPECT_EQ(model.GetPixel(1, 0), kWhite);
    // 12 is equally far from 8 and 16, and the tie goes to the larger size. Anything above 32,
    // such as 100, ends at 32.
    for (const auto& [n, nearest] : {std::pair{5, 8}, {12, 16}, {20, 16}, {100, 32}})
        EXPECT_EQ(PatternBitmaps::NearestSize(n), nearest) << n;
}

TEST(PatternToolPictures, EveryButtonHasAPictureAndTheBrushCursorTakesTheBrushColour)
{
    namespace P = PatternToolPictures;
    for (int id : {P::kInvert, P::kMirrorLeftRight, P::kMirrorTopBottom, P::kPencil, P::kBlend, P::kFloodFill,
                   P::kShift, P::kBrushCursor})
        EXPECT_TRUE(P::Has(id)) << id;
    EXPECT_FALSE(P::Has(0));
    int brushCells = 0;
    for (int y = 0; y < P::kSize; ++y)
        for (int x = 0; x < P::kSize; ++x) {
            const std::optional<COLORREF> white = P::Pixel(P::kBrushCursor, x, y);
            const std::optional<COLORREF> red = P::Pixel(P::kBrushCursor, x, y, kRed);
            // The colour may only change what is painted, not the cursor's outline, so a pixel is
            // present in both pictures or in neither.
            ASSERT_EQ(white.has_value(), red.has_value());
            // Pixels that differ are the ones that follow the brush. They are white when no colour
            // is passed; the others keep a fixed colour.
            if (white && *white != *red) {
                EXPECT_EQ(*white, kWhite);
                EXPECT_EQ(*red, kRed);
                ++brushCells;
            }
        }
    EXPECT_GT(brushCells, 40);
    // The hot spot has to lie on a drawn pixel of the cursor.
    EXPECT_TRUE(P::Pixel(P::kBrushCursor, P::kBrushHotSpot.x, P::kBrushHotSpot.y).has_value());
    // Coordinates outside the picture give no value, so callers can ask without clipping first.
    EXPECT_FALSE(P::Pixel(P::kBrushCursor, P::kSize, 0).has_value());
    EXPECT_FALSE(P::Pixel(P::kBrushCursor, -1, 3).has_value());
}

} // namespace

} // namespace editPatternModelTest
