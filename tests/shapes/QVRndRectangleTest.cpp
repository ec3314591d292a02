/*
 * Checks how a rounded rectangle limits its corner radii and how they respond to dragging, mapping
 * and typed sizes, then its measurements and its DXF and QVD output. Most tests start from
 * MakeRndRect, which builds a box at the origin, change or write it, and compare radii or bytes.
 * The three corner kinds differ in how the two radii are tied together and whether they grow with
 * the box, so the same input is often run through more than one kind.
 */
#include "shapes/QVRndRectangle.h"

#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "platform/files/MemFile.h"
#include "shapes/QVArcShape.h"
#include "shapes/ShowSize.h"
#include "support/QvdTestOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace qvRndRectangleTest {

namespace {

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

LongRect R(int l, int t, int r, int b)
{
    return {IntToFixed(l), IntToFixed(t), IntToFixed(r), IntToFixed(b)};
}

const ScaleRatio kOne;

// The radii are stored as given, with no ClampRadii call here, so pass values that fit the box
// unless the test wants otherwise.
std::unique_ptr<CQVRndRectangle> MakeRndRect(std::int32_t cornerKind, int w, int h, int rx, int ry)
{
    auto rect = std::make_unique<CQVRndRectangle>(cornerKind);
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = R(0, 0, w, h).GetCorner(i);
    rect->radii = P(rx, ry);
    rect->UpdateExtents();
    rect->SetDatumType(kDatumDefault);
    return rect;
}

// Runs all steps through one tracking context, so a later step can undo an earlier one. The radii
// are read from the context before TrackComplete and returned, which lets a caller compare them
// with what the shape ends up with.
LongPoint Dragged(CQVRndRectangle& rect, int handle, std::initializer_list<LongPoint> steps)
{
    CMapper mapper;
    auto context = rect.TrackCreateContext(handle, nullptr, mapper);
    for (const LongPoint& p : steps)
        rect.TrackFeedback(p, *context);
    const LongPoint tracked = static_cast<CRndRectTrackContext&>(*context).radii;
    rect.TrackComplete(*context);
    return tracked;
}

TEST(RoundedRectangle, RadiusRule)
{
    // For a 100 by 50 box, values below one point rise to one, and elliptical radii stop at half
    // of their own side. The other kinds use one value for both: the smaller radius, at most half
    // the smaller side, so (80, 40) gives 40 and then 25.
    const struct {
        std::int32_t cornerKind;
        LongPoint radii;
        LongPoint expected;
    } cases[] = {
        {CQVRndRectangle::kEllipticalCorners, {0, -5}, {kFixedOne, kFixedOne}},
        {CQVRndRectangle::kEllipticalCorners, P(80, 40), P(50, 25)},
        {CQVRndRectangle::kRoundCorners, P(10, 30), P(10, 10)},
        {CQVRndRectangle::kScaledCorners, P(80, 40), P(25, 25)},
    };
    for (const auto& c : cases) {
        const CQVRndRectangle rect(c.cornerKind);
        LongPoint r = c.radii;
        // The size is an argument, so the rectangle needs no corners here.
        rect.ClampRadii(&r, P(100, 50));
        EXPECT_EQ(r, c.expected) << c.cornerKind;
    }
}

TEST(RoundedRectangle, RadiiFollowDragsByCornerKind)
{
    // The smaller side grows from 40 to 80: a scaled corner grows by a quarter of that.
    auto scaled = MakeRndRect(CQVRndRectangle::kScaledCorners, 100, 40, 10, 10);
    EXPECT_EQ(Dragged(*scaled, 2, {P(100, 80)}), P(20, 20));
    EXPECT_EQ(scaled->radii, P(20, 20));
    auto round = MakeRndRect(CQVRndRectangle::kRoundCorners, 100, 40, 10, 10);
    Dragged(*round, 2, {P(100, 80)});
    EXPECT_EQ(round->radii, P(10, 10));
    // Shrinking below the radius cuts it; growing again within the drag restores it.
    auto shrunk = MakeRndRect(CQVRndRectangle::kRoundCorners, 100, 40, 10, 10);
    // At height 10 the radius can be at most 5. Getting 10 back at height 40 requires each step to
    // start from the radii before the drag, not from the last cut value.
    EXPECT_EQ(Dragged(*shrunk, 2, {P(100, 10), P(100, 40)}), P(10, 10));

    // The radius handle beyond the centre: half the width and height, or half the smaller side.
    auto elliptical = MakeRndRect(CQVRndRectangle::kEllipticalCorners, 100, 40, 10, 10);
    LongPoint handle;
    EXPECT_EQ(*elliptical->GetShapePoint(&handle, 8), P(10, 10));
    Dragged(*elliptical, 8, {P(90, 35)});
    // 90 is cut to 50 and 35 to 20, each axis on its own.
    EXPECT_EQ(elliptical->radii, P(50, 20));
    auto even = MakeRndRect(CQVRndRectangle::kRoundCorners, 100, 40, 10, 10);
    Dragged(*even, 8, {P(90, 35)});
    EXPECT_EQ(even->radii, P(20, 20));
}

TEST(RoundedRectangle, MapTakesTheGeometricMeanOfTheRadii)
{
    auto rect = MakeRndRect(CQVRndRectangle::kEllipticalCorners, 100, 50, 10, 10);
    CQVShape* replacement = nullptr;
    rect->DoShapeMap(R(0, 0, 100, 50), R(0, 0, 200, 50), &replacement);
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(rect->corners[2], P(200, 50));
    // The box doubles in x and keeps its y, so both radii scale by the square root of 2 x 1, from
    // 10 to about 14.14.
    EXPECT_NEAR(FixedToDouble(rect->radii.x), 10 * std::numbers::sqrt2, 1e-4);
    EXPECT_EQ(rect->radii.x, rect->radii.y);

    // A turned shape stays a rounded rectangle.
    auto turned = MakeRndRect(CQVRndRectangle::kRoundCorners, 100, 50, 10, 10);
    turned->DoShapeRotate(30 * kFixedOne, kPivotCentre, nullptr);
    // Only the right edge moves, so the map is not uniform. The replacement pointer is still null
    // from the first map, so any shape handed back would show.
    turned->DoShapeMap(turned->extents,
                       LongRect{turned->extents.left, turned->extents.top,
                                WrapAdd(turned->extents.right, IntToFixed(50)), turned->extents.bottom},
                       &replacement);
    EXPECT_EQ(replacement, nullptr);
}

TEST(RoundedRectangle, AreaAndPerimeter)
{
    const auto rect = MakeRndRect(CQVRndRectangle::kRoundCorners, 100, 50, 10, 10);
    // Each corner loses a 10 by 10 square less a quarter disc; the four together lose about 85.84.
    EXPECT_NEAR(rect->GetArea(kOne), 5000 - (4 - std::numbers::pi) * 100, 1e-6);
    // The straight parts are 100 - 20 and 50 - 20, and the four arcs add up to one full circle.
    EXPECT_NEAR(rect->GetPerimeter(kOne), 2 * 80 + 2 * 30 + 2 * std::numbers::pi * 10, 1e-3);
}

TEST(RoundedRectangle, ShowSizeClampsTheTypedRadius)
{
    auto rect = MakeRndRect(CQVRndRectangle::kRoundCorners, 100, 50, 10, 10);
    ShowSizeValues values;
    rect->FillShowSize(&values, -1);
    // Entry 2 is the radius, after the width and height.
    EXPECT_EQ(values.entries[2].length, IntToFixed(10));
    values.entries[2].length = IntToFixed(40);
    rect->ApplyShowSize(&values, -1);
    // The typed 40 exceeds half the height of 50, so 25 is stored.
    EXPECT_EQ(rect->radii, P(25, 25));
}

TEST(RoundedRectangle, DxfPolylineWithCurvedCorners)
{
    auto rect = MakeRndRect(CQVRndRectangle::kRoundCorners, 100, 50, 10, 10);
    CMemFile file;
    // With the extents equal to the box and one point per unit, DXF coordinates are the shape's
    // own with y counted from the bottom.
    rect->WriteDXF(&file, "L", R(0, 0, 100, 50), 1.0, 0, 0, nullptr);
    const std::string text(reinterpret_cast<const char*>(file.GetData()), std::size_t(file.GetLength()));
    // Per corner: the running point, the curve's start, then the curve's 33 points.
    std::size_t vertices = 0;
    for (std::size_t at = text.find("VERTEX"); at != std::string::npos; at = text.find("VERTEX", at + 1))
        ++vertices;
    EXPECT_EQ(vertices, 4u * 35u);
    // The first corner starts on the left side, 10 below the top: (0, 40) in DXF axes.
    EXPECT_NE(text.find("VERTEX\r\n  8\r\nL\r\n 10\r\n0.000000\r\n 20\r\n40.000000\r\n"), std::string::npos)
        << text.substr(0, 400);
    EXPECT_NE(text.find("SEQEND"), std::string::npos);
}

TEST(RoundedRectangle, QvdRecord)
{
    auto rect = MakeRndRect(CQVRndRectangle::kScaledCorners, 100, 50, 10, 10);
    testsupport::CQvdTestOutput fileOut;
    CMemFile& file = fileOut.file;
    CQvdContext& context = fileOut.context;
    EXPECT_EQ(rect->WriteQvd(context), 1);
    const std::vector<std::uint8_t> bytes(file.GetData(), file.GetData() + file.GetLength());
    ASSERT_GE(bytes.size(), 98u);
    // The 96 counts the bytes after the first two, hence the 2 added to each offset below and the
    // minimum of 98.
    EXPECT_EQ(bytes[1], 96);
    EXPECT_EQ(bytes[2 + 5], 11);
    // The last eight bytes are two big-endian fixed-point numbers, each 20.0: twice the radius of
    // 10.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 2 + 84, bytes.begin() + 2 + 96),
              (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 20, 0, 0, 0, 20, 0, 0}));
}

} // namespace

} // namespace qvRndRectangleTest
