#include "view/models/GradientEditModel.h"

#include <gtest/gtest.h>

namespace gradientEditModelTest {

namespace {

constexpr int kX0 = 12, kX1 = 252, kHeight = 36, kBand = kHeight - 6; // the markers' middle

CGradientPack Gradient(std::vector<double> positions)
{
    CGradientPack g;
    g.positions = std::move(positions);
    for (std::size_t i = 0; i < g.positions.size(); ++i)
        g.colours.push_back(RGB(i * 100, 0, 0));
    return g;
}

struct Bar {
    explicit Bar(CGradientPack& g) : bar(g) { bar.SetGeometry(kX0, kX1, kHeight); }
    CGradientStopBar bar;
};

const auto kNoColour = [](int) { return COLORREF(0); };

TEST(GradientStopBar, DraggingOffTheBandRemovesOnlyOneOfThreeOrMore)
{
    CGradientPack two = Gradient({0.0, 1.0});
    Bar b2(two);
    b2.bar.ButtonDown(b2.bar.CentreOf(0), kBand, 0, kNoColour);
    ASSERT_EQ(b2.bar.GetPressed(), 0);
    EXPECT_TRUE(b2.bar.Move(b2.bar.CentreOf(0) + 30, 2)); // off the band upwards: a move
    EXPECT_EQ(b2.bar.ButtonUp(kX0 + 30, 100), 0);       // quick: the colour is asked for
    EXPECT_EQ(two.GetStopCount(), 2);
    EXPECT_DOUBLE_EQ(two.positions[0], 30.0 / 240);

    CGradientPack three = Gradient({0.0, 0.5, 1.0});
    Bar b3(three);
    const int middle = b3.bar.CentreOf(1);
    b3.bar.ButtonDown(middle, kBand, 0, kNoColour);
    EXPECT_TRUE(b3.bar.Move(middle, kHeight + 5));
    EXPECT_EQ(b3.bar.ButtonUp(middle, 50), -1);
    EXPECT_EQ(three.positions, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(three.colours, (std::vector<std::uint32_t>{RGB(0, 0, 0), RGB(200, 0, 0)}));
}

TEST(GradientStopBar, AHeldPressMovesTheStopBetweenItsNeighbours)
{
    CGradientPack g = Gradient({0.0, 0.5, 1.0});
    Bar b(g);
    const int middle = b.bar.CentreOf(1);
    b.bar.ButtonDown(middle, kBand, 0, kNoColour);
    b.bar.Move(middle + 500, kBand);
    // Held for 500 ms: no colour picker; the stop stops m short of its neighbour's centre.
    EXPECT_EQ(b.bar.ButtonUp(middle + 500, CGradientStopBar::kClickMs), -1);
    EXPECT_EQ(b.bar.CentreOf(1), b.bar.CentreOf(2) - 12);
    // The last stop reaches the end.
    b.bar.ButtonDown(b.bar.CentreOf(2), kBand, 0, kNoColour);
    b.bar.Move(kX1 + 40, kBand);
    b.bar.ButtonUp(kX1 + 40, 900);
    EXPECT_DOUBLE_EQ(g.positions[2], 1.0);
}

TEST(GradientStopBar, ClicksInTheBandAddStopsOnlyWhereAMarkerFits)
{
    CGradientPack g = Gradient({0.0, 0.1, 1.0});
    Bar b(g);
    // Centres 19 apart leave 7 pixels between the markers: no room for one more.
    CGradientPack narrow = Gradient({0.0, 0.08, 1.0});
    Bar bn(narrow);
    EXPECT_FALSE(bn.bar.ButtonDown(kX0 + 10, kBand, 0, kNoColour));
    EXPECT_EQ(narrow.GetStopCount(), 3);
    // Above the band: nothing.
    EXPECT_FALSE(b.bar.ButtonDown(150, 5, 0, kNoColour));
    // A wide gap: the strip's colour at the new marker's centre.
    EXPECT_TRUE(b.bar.ButtonDown(150, kBand, 0, [](int x) { return COLORREF(RGB(x, 1, 2)); }));
    ASSERT_EQ(g.GetStopCount(), 4);
    EXPECT_DOUBLE_EQ(g.positions[2], (150.0 - kX0) / 240);
    EXPECT_EQ(g.colours[2], RGB(150, 1, 2));
    EXPECT_EQ(b.bar.GetPressed(), -1);
}

TEST(GradientEditModel, PreviewEditsTheDrawingAndCancelRestoresIt)
{
    const CGradientPack old = Gradient({0.0, 1.0});
    // Preview off: the target changes only on OK.
    CGradientPack target = old;
    {
        CGradientEditModel model(nullptr, target);
        model.Displayed().colours[0] = RGB(1, 2, 3);
        EXPECT_EQ(target.colours[0], old.colours[0]);
        model.Commit();
        EXPECT_EQ(target.colours[0], RGB(1, 2, 3));
    }
    // Preview on: the target follows at once; Cancel puts it back; OK keeps it.
    for (const bool ok : {false, true}) {
        target = old;
        CGradientEditModel model(nullptr, target);
        model.SetPreview(true);
        model.Displayed().radial = true;
        EXPECT_TRUE(target.radial);
        if (ok)
            model.Commit();
        else
            model.Cancel();
        EXPECT_EQ(target.radial, ok);
    }
}

} // namespace

} // namespace gradientEditModelTest
