#include "shapes/QVRectangle.h"

#include "document/links/LinkVertex.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "platform/files/MemFile.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/ShowSize.h"
#include "support/FakeShapeView.h"
#include "support/QvdTestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qvRectangleTest {

namespace {

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

LongRect R(int l, int t, int r, int b)
{
    return {IntToFixed(l), IntToFixed(t), IntToFixed(r), IntToFixed(b)};
}

// A rectangle as the tools build one: corners, extents, class default datum.
std::unique_ptr<CQVRectangle> MakeRect(std::int32_t kind, int l, int t, int r, int b)
{
    auto rect = std::make_unique<CQVRectangle>(kind);
    const LongRect box = R(l, t, r, b);
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = box.GetCorner(i);
    rect->UpdateExtents();
    rect->SetDatumType(kDatumDefault);
    return rect;
}

// Drags a shape point of the rectangle to p in one step, as a linked vertex follows.
void Drag(CQVRectangle& rect, int handle, const LongPoint& p, bool shift = false, CShapeView* view = nullptr)
{
    CMapper mapper;
    auto context = rect.TrackCreateContext(handle, nullptr, mapper);
    context->view = view;
    context->shiftDown = shift;
    rect.TrackFeedback(p, *context);
    rect.TrackComplete(*context);
}

bool NearlyEqual(const LongPoint& a, const LongPoint& b, Fixed tolerance = 4)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

TEST(Rectangle, DatumAndShapePointsByKind)
{
    const auto centred = MakeRect(CQVRectangle::kCentred, 0, 0, 100, 50);
    EXPECT_EQ(centred->datumType, kDatumCentre);
    EXPECT_EQ(centred->datum, P(50, 25));
    const auto cornered = MakeRect(CQVRectangle::kCornered, 0, 0, 100, 50);
    EXPECT_EQ(cornered->datumType, 0);
    EXPECT_EQ(cornered->datum, P(0, 0));

    LongPoint p;
    EXPECT_EQ(*cornered->GetShapePoint(&p, 4), P(50, 0));
    EXPECT_EQ(*cornered->GetShapePoint(&p, 5), P(100, 25));
    EXPECT_EQ(*cornered->GetShapePoint(&p, 6), P(50, 50));
    EXPECT_EQ(*cornered->GetShapePoint(&p, 7), P(0, 25));
}

TEST(Rectangle, CornerAndEdgeDragsByKind)
{
    const struct {
        std::int32_t kind;
        int handle;
        LongPoint to;
        LongRect expected;
    } cases[] = {
        // Kind 0 keeps its centre: the opposite corner moves the other way.
        {CQVRectangle::kCentred, 0, P(5, 3), R(5, 3, 95, 47)},
        {CQVRectangle::kCornered, 0, P(5, 3), R(5, 3, 100, 50)},
        // The top edge: only the top, or top and bottom symmetrically; x has no effect.
        {CQVRectangle::kCornered, 4, P(80, 10), R(0, 10, 100, 50)},
        {CQVRectangle::kCentred, 4, P(80, 10), R(0, 10, 100, 40)},
        {CQVRectangle::kCornered, 5, P(120, 0), R(0, 0, 120, 50)},
    };
    for (const auto& c : cases) {
        auto rect = MakeRect(c.kind, 0, 0, 100, 50);
        Drag(*rect, c.handle, c.to);
        EXPECT_EQ(rect->corners[0], c.expected.GetCorner(0)) << c.kind << " " << c.handle;
        EXPECT_EQ(rect->corners[2], c.expected.GetCorner(2)) << c.kind << " " << c.handle;
        EXPECT_EQ(rect->corners[1], c.expected.GetCorner(1)) << c.kind << " " << c.handle;
    }
}

TEST(Rectangle, CrossingDragNormalisesAndSwapsLinks)
{
    auto rect = MakeRect(CQVRectangle::kCornered, 0, 0, 100, 50);
    CLinkVertexList links;
    CQVShape* other = reinterpret_cast<CQVShape*>(rect.get() + 1);
    links.AddTail(1, rect.get(), 0);
    links.AddTail(1, other, 0);
    links.AddTail(2, rect.get(), 2);
    links.AddTail(2, other, 1);
    testsupport::CFakeShapeView view;
    view.links = &links;

    // Corner 2 dragged past corner 0 in x only: left and right swap.
    Drag(*rect, 2, P(-20, 50), false, &view);
    EXPECT_EQ(rect->corners[0], P(-20, 0));
    EXPECT_EQ(rect->corners[2], P(0, 50));
    EXPECT_EQ(links[0].vertex, 1);
    EXPECT_EQ(links[2].vertex, 3);

    // Then corner 3 (now bottom-left) dragged above the top: top and bottom swap too.
    Drag(*rect, 3, P(-20, -30), false, &view);
    EXPECT_EQ(rect->corners[0], P(-20, -30));
    EXPECT_EQ(rect->corners[2], P(0, 0));
    EXPECT_EQ(links[0].vertex, 2);
    EXPECT_EQ(links[2].vertex, 0);
}

TEST(Rectangle, ShiftKeepsProportions)
{
    auto rect = MakeRect(CQVRectangle::kCornered, 0, 0, 100, 50);
    // Offset (80, 60) from the opposite corner: 80/100 is the smaller change and wins.
    Drag(*rect, 2, P(80, 60), true);
    EXPECT_EQ(rect->corners[2], P(80, 40));

    // The centred kind measures from the centre.
    auto centred = MakeRect(CQVRectangle::kCentred, 0, 0, 100, 50);
    Drag(*centred, 2, P(90, 40), true); // offset (40, 15) from (50, 25): 15/25 wins over 40/50
    EXPECT_EQ(centred->corners[2], P(80, 40));
    EXPECT_EQ(centred->corners[0], P(20, 10));

    // A rectangle without height has no proportion: the drag is taken as it comes.
    auto flat = MakeRect(CQVRectangle::kCornered, 0, 0, 100, 0);
    Drag(*flat, 2, P(80, 60), true);
    EXPECT_EQ(flat->corners[2], P(80, 60));
}

TEST(Rectangle, RotatedDragWorksInTheOwnFrame)
{
    auto rect = MakeRect(CQVRectangle::kCornered, 0, 0, 100, 50);
    rect->DoShapeRotate(kAngle90, kPivotPoint, &kZeroPoint);
    // Turned by 90: own x runs up the screen. Corner 2 moved 10 further along own x.
    LongPoint c2 = rect->corners[2];
    Drag(*rect, 2, c2 + P(0, -10));
    EXPECT_TRUE(NearlyEqual(rect->corners[2], c2 + P(0, -10)));
    EXPECT_TRUE(NearlyEqual(rect->corners[0], P(0, 0)));
    const ScaleRatio one;
    EXPECT_NEAR(rect->GetWidth(one), 110, 1e-3);
    EXPECT_NEAR(rect->GetHeight(one), 50, 1e-3);
}

TEST(Rectangle, MirrorKeepsRotationBelow180)
{
    auto rect = MakeRect(CQVRectangle::kCornered, 0, 0, 100, 50);
    rect->DoShapeRotate(kAngle90, kPivotPoint, &kZeroPoint);
    std::vector<LongPoint> mirrored;
    for (const LongPoint& c : rect->corners)
        mirrored.push_back({c.x, WrapNeg(c.y)});
    // Across the x axis: 2 x 0 - 90 = 270, stored as 90.
    rect->DoShapeMirror(P(0, 0), P(1, 0));
    EXPECT_EQ(rect->rotation, kAngle90);
    // The same four points, re-labelled so that corner 0 is top-left in the own frame.
    for (const LongPoint& c : rect->corners)
        EXPECT_NE(std::find_if(mirrored.begin(), mirrored.end(),
                               [&](const LongPoint& m) { return NearlyEqual(m, c); }),
                  mirrored.end());
    const LongPoint own0 = RotateVector(rect->corners[0], WrapNeg(rect->rotation));
    const LongPoint own2 = RotateVector(rect->corners[2], WrapNeg(rect->rotation));
    EXPECT_LT(own0.x, own2.x);
    EXPECT_LT(own0.y, own2.y);
}

TEST(Rectangle, MapStretchesOrStaysUniformWhenTurned)
{
    auto plain = MakeRect(CQVRectangle::kCornered, 0, 0, 100, 50);
    CQVShape* replacement = nullptr;
    plain->DoShapeMap(R(0, 0, 100, 50), R(0, 0, 200, 50), &replacement);
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(plain->corners[2], P(200, 50));

    // A zero-width source translates that axis instead of collapsing it.
    auto thin = MakeRect(CQVRectangle::kCornered, 10, 0, 10, 50);
    thin->DoShapeMap(R(10, 0, 10, 50), R(30, 0, 30, 100), &replacement);
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(thin->corners[0], P(30, 0));
    EXPECT_EQ(thin->corners[2], P(30, 100));
}

TEST(Rectangle, TurnedRectangleBecomesAPolygonOnANonUniformMap)
{
    auto rect = MakeRect(CQVRectangle::kCornered, 0, 0, 100, 50);
    rect->fill = FillModel(kAttrColor, 0x00FF00);
    rect->DoShapeRotate(30 * kFixedOne, kPivotCentre, nullptr);
    const LongRect box = rect->extents;
    const LongRect wide{box.left, box.top, WrapAdd(box.left, 2 * WrapSub(box.right, box.left)), box.bottom};
    const LongPoint before = rect->corners[1];
    CQVShape* replacement = nullptr;
    rect->DoShapeMap(box, wide, &replacement);
    std::unique_ptr<CQVShape> owned(replacement);
    auto* polygon = dynamic_cast<CQVPolygonShape*>(replacement);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->GetNumPoints(), 4);
    EXPECT_EQ(polygon->fill.value, 0x00FF00);
    EXPECT_EQ(polygon->extents, wide);
    EXPECT_EQ(rect->corners[1], before); // the rectangle itself is left as it was

    // Turned by a right angle it stays a rectangle and stretches.
    auto upright = MakeRect(CQVRectangle::kCornered, 0, 0, 100, 50);
    upright->DoShapeRotate(kAngle90, kPivotPoint, &kZeroPoint);
    replacement = nullptr;
    const LongRect uprightBox = upright->extents;
    upright->DoShapeMap(
        uprightBox,
        {uprightBox.left, uprightBox.top, WrapAdd(uprightBox.left, IntToFixed(100)), uprightBox.bottom},
        &replacement);
    EXPECT_EQ(replacement, nullptr);
    EXPECT_NEAR(upright->GetHeight(ScaleRatio{}), 100, 1e-3);
}

TEST(Rectangle, RemovingACornerLeavesATriangle)
{
    auto rect = MakeRect(CQVRectangle::kCornered, 0, 0, 100, 50);
    std::unique_ptr<CQVShape> created;
    rect->RemoveVertex(4, &created);
    EXPECT_EQ(created, nullptr);
    rect->RemoveVertex(1, &created);
    auto* triangle = dynamic_cast<CQVPolygonShape*>(created.get());
    ASSERT_NE(triangle, nullptr);
    ASSERT_EQ(triangle->GetNumPoints(), 3);
    EXPECT_EQ(triangle->m_Points[0], P(100, 50));
    EXPECT_EQ(triangle->m_Points[1], P(0, 50));
    EXPECT_EQ(triangle->m_Points[2], P(0, 0));
}

TEST(Rectangle, ShowSizeAnchorsByPickedHandle)
{
    auto rect = MakeRect(CQVRectangle::kCornered, 0, 0, 100, 50);
    ShowSizeValues values;
    rect->FillShowSize(&values, -1);
    EXPECT_EQ(values.entries[0].length, IntToFixed(100));
    EXPECT_EQ(values.entries[1].length, IntToFixed(50));

    // The right-edge midpoint picked: a new width moves only the right edge; the height typed
    // is ignored.
    values.entries[0].length = IntToFixed(150);
    values.entries[1].length = IntToFixed(70);
    rect->ApplyShowSize(&values, 5);
    EXPECT_EQ(rect->corners[0], P(0, 0));
    EXPECT_EQ(rect->corners[2], P(150, 50));

    // Corner 0 picked: the opposite corner stays.
    rect->FillShowSize(&values, 0);
    values.entries[0].length = IntToFixed(100);
    rect->ApplyShowSize(&values, 0);
    EXPECT_EQ(rect->corners[2], P(150, 50));
    EXPECT_EQ(rect->corners[1], P(150, 0));
    const ScaleRatio one;
    EXPECT_NEAR(rect->GetArea(one), 5000, 1e-6);
    EXPECT_NEAR(rect->GetPerimeter(one), 300, 1e-6);
}

TEST(Rectangle, DxfPolylineOfTheFourCorners)
{
    auto rect = MakeRect(CQVRectangle::kCornered, 0, 0, 100, 50);
    rect->pen.style = 0x13; // dash 3
    rect->pen.widthCode = 2;
    CMemFile file;
    rect->WriteDXF(&file, "Walls", R(0, 0, 200, 100), 2.0, 0, 0, nullptr);
    const std::string text(reinterpret_cast<const char*>(file.GetData()), std::size_t(file.GetLength()));
    EXPECT_EQ(
        text.rfind("  0\r\nPOLYLINE\r\n  8\r\nWalls\r\n  6\r\nLTYPE03\r\n 66\r\n  1\r\n 70\r\n  1\r\n", 0),
        0u)
        << text;
    EXPECT_NE(text.find(" 40\r\n1.000000\r\n 41\r\n1.000000\r\n"), std::string::npos) << text;
    // Corners 0-3 in order, y counted up from the drawing's bottom, in units of 2 points.
    std::size_t at = 0;
    for (const char* corner :
         {" 10\r\n0.000000\r\n 20\r\n50.000000\r\n", " 10\r\n50.000000\r\n 20\r\n50.000000\r\n",
          " 10\r\n50.000000\r\n 20\r\n25.000000\r\n", " 10\r\n0.000000\r\n 20\r\n25.000000\r\n"}) {
        at = text.find(corner, at);
        ASSERT_NE(at, std::string::npos) << corner << text;
    }
    EXPECT_NE(text.find("  0\r\nSEQEND\r\n  8\r\nWalls\r\n", at), std::string::npos);
}

TEST(Rectangle, ArchiveAndQvdRecord)
{
    auto rect = MakeRect(CQVRectangle::kCentred, 0, 0, 100, 50);
    const std::unique_ptr<CQVShape> copy = rect->Clone();
    auto* back = dynamic_cast<CQVRectangle*>(copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, CQVRectangle::kCentred);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back->corners[i], rect->corners[i]);

    testsupport::CQvdTestOutput fileOut;
    CMemFile& file = fileOut.file;
    CQvdContext& context = fileOut.context;
    EXPECT_EQ(rect->WriteQvd(context), 1);
    const std::uint8_t* bytes = file.GetData();
    ASSERT_GE(file.GetLength(), 86u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 84);
    EXPECT_EQ(bytes[2 + 5], 9); // type 9: centred
    // Corner 1 (100, 0): 0x00 0x81, y then x big-endian.
    const std::uint8_t corner1[10] = {0x00, 0x81, 0, 0, 0, 0, 0x00, 0x64, 0x00, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes + 2 + 54, bytes + 2 + 64),
              std::vector<std::uint8_t>(corner1, corner1 + 10));
}

} // namespace

} // namespace qvRectangleTest
