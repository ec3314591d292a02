// Shapes written through their own .z55 records and read back by the layer reader.

#include "dimensions/DimensionClasses.h"
#include "document/Layer.h"
#include "formats/native/Z55LayerReader.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/Exception.h"
#include "platform/drawing/DC.h"
#include "platform/files/MemFile.h"
#include "platform/images/DibUtilities.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVCircle.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVMetaPolyShape.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVParallelPolygon.h"
#include "shapes/QVRndRectangle.h"
#include "shapes/QVText.h"
#include "shapes/records/Z55Context.h"
#include "support/FakeShapeDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace z55RecordRoundTripTest {

namespace {

// Whole units become 16.16 fixed point, so F(10) is 655360. Multiplying instead of shifting keeps
// negative arguments such as F(-10) well defined. The product is formed in int, so v has to stay
// within -32768 to 32767.
constexpr Fixed F(int v)
{
    return v * 65536;
}

// Writes shapes as a layer's records (the last first, as the layer is written) and reads
// them back into a layer.
class Z55RecordRoundTripTest : public ::testing::Test {
protected:
    // WriteZ55 returns a number of records, which is added to the running count. ReadBack
    // announces that total ahead of the bytes, so a shape written past this helper would leave the
    // count short.
    void Write(CQVShape& shape) { m_records += std::uint32_t(shape.WriteZ55(*m_writing)); }
    // A new file, for the next shape.
    void Reset()
    {
        // The context was built on a pointer to the file, so it goes before the file is replaced,
        // and the new file exists before the new context takes its address.
        m_writing.reset();
        m_file = std::make_unique<CMemFile>();
        m_writing = std::make_unique<CZ55Context>(m_file.get(), &m_document);
        m_records = 0;
        // Without this, the shapes read for the previous entry would still be in the layer and the
        // size checks would count them.
        layer.RemoveAll();
    }

    // Rebuilds by hand what the layer reader needs besides the records: the count in front of
    // them, the fonts and the images. The last two are taken from the writing context, because
    // that is where the shapes left them while being written.
    void ReadBack()
    {
        // The block opens with the record count as four bytes, highest first: 6 records give 0, 0,
        // 0, 6.
        std::vector<std::uint8_t> block{std::uint8_t(m_records >> 24), std::uint8_t(m_records >> 16),
                                        std::uint8_t(m_records >> 8), std::uint8_t(m_records)};
        block.insert(block.end(), m_file->GetData(), m_file->GetData() + m_file->GetLength());
        // The reading context has no file, since the reader is handed its bytes in the block. It
        // shares the document with the writing context, so palette references are made and read
        // against the same palette.
        CZ55Context reading(nullptr, &m_document);
        const auto& fonts = m_writing->GetFontTable();
        // Font numbers start at 1 while the table starts at 0, so fonts[0] is registered as font
        // 1.
        for (std::size_t i = 0; i < fonts.size(); ++i)
            reading.SetReadFont(int(i) + 1, fonts[i].faceName, fonts[i].charSet);
        CZ55LayerReader reader(reading);
        const auto& images = m_writing->GetImages();
        // The lambda holds the image list by reference. That works because the list belongs to
        // m_writing, which outlives the reader. Each request is answered with a copy, so a bitmap
        // that was read doesn't share its image with the one that was written.
        reader.SetBitmapSource({int(images.size()), [&images](int number, POINT& origin) {
                                    origin = {0, 0};
                                    return CopyDIBSection(images[std::size_t(number)]);
                                }});
        // The count is passed a second time here, beside the one in the block's first four bytes,
        // and both come from m_records.
        reader.ReadLayer(block, m_records, layer);
    }

    // Builds a font description in which only height, weight, character set and face differ from
    // zero. A negative height asks for a character height instead of a cell height, as usual in
    // Windows.
    static LOGFONTA Font(const char* face, LONG height, BYTE charSet)
    {
        LOGFONTA f{};
        f.lfHeight = height;
        f.lfWeight = 400;
        f.lfCharSet = charSet;
        // At most LF_FACESIZE - 1 characters are copied into a zeroed structure, so the last byte
        // stays zero and a long face name is cut but still terminated.
        std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
        return f;
    }

    // The palette has four entries. The tests refer to entries 2 and 3, so it can't be shortened
    // without moving those references.
    testsupport::CFakeShapeDocument m_document{
        {{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}}};
    std::unique_ptr<CMemFile> m_file = std::make_unique<CMemFile>();
    // Members are built in the order they are declared, and this one takes the addresses of the
    // file and the document. It therefore has to stay below both.
    std::unique_ptr<CZ55Context> m_writing = std::make_unique<CZ55Context>(m_file.get(), &m_document);
    std::uint32_t m_records = 0;
    CLayer layer;
};

// Collects the handles in index order, so that two shapes can be compared point by point whatever
// their class.
std::vector<LongPoint> Handles(CQVShape& shape)
{
    std::vector<LongPoint> out(std::size_t(shape.GetNumShapeHandles()));
    for (std::size_t i = 0; i < out.size(); ++i)
        shape.GetShapeHandle(&out[i], int(i));
    return out;
}

// Shapes of every geometry record, each with a pen, a fill where it has one, a turn where
// its record keeps one, and the attributes of its class.
std::vector<std::pair<const char*, std::function<std::unique_ptr<CQVShape>()>>> GeometryShapes()
{
    // The factories run after this function has returned, so the lambdas capture these points by
    // copy. A capture by reference would dangle.
    const LongPoint a{F(10), F(20)}, b{F(70), F(25)}, c{F(60), F(90)}, d{F(5), F(80)};
    // Takes the first n of five fixed points, so n may be at most 5. With 5 the last point, (30,
    // 40), lies inside the quadrilateral of the other four and makes the outline concave.
    const auto polygon = [=](int kind, bool closed, int n) {
        auto p = std::make_unique<CQVPolygonShape>(kind, n, closed);
        const LongPoint pts[5] = {a, b, c, d, {F(30), F(40)}};
        for (int i = 0; i < n; ++i)
            p->SetShapeHandle(i, pts[i]);
        return p;
    };
    // Each entry pairs a name for failure messages with a factory. A new shape is made on every
    // call, so attributes set on one can't leak into another.
    return {
        {"line", [=] { return std::make_unique<CQVLineShape>(a, b, 45); }},
        {"freehand", [=] { return polygon(kPolyFreehand, false, 4); }},
        {"closed polygon", [=] { return polygon(kPolyPolygon, true, 5); }},
        {"open smoothed freehand", [=] { return polygon(kPolySmoothFreehand, false, 5); }},
        {"closed smoothed polygon", [=] { return polygon(kPolySmoothPolygon, true, 4); }},
        {"open smoothed polygon", [=] { return polygon(kPolySmoothPolygon, false, 5); }},
        {"Bezier",
         [=] {
             auto s = std::make_unique<CQVBezierShape>(4);
             for (int i = 0; i < 4; ++i)
                 s->SetShapeHandle(i, std::array{a, b, c, d}[std::size_t(i)]);
             return s;
         }},
        {"closed cubic",
         [=] {
             auto s = std::make_unique<CQVCubicShape>(3, true);
             for (int i = 0; i < 3; ++i)
                 s->SetShapeHandle(i, std::array{a, b, c}[std::size_t(i)]);
             return s;
         }},
        {"centred rectangle",
         [=] {
             auto s = std::make_unique<CQVRectangle>(CQVRectangle::kCentred);
             const LongPoint r[4] = {{0, 0}, {F(40), 0}, {F(40), F(30)}, {0, F(30)}};
             for (int i = 0; i < 4; ++i)
                 s->SetShapeHandle(i, r[i]);
             return s;
         }},
        {"turned rounded rectangle",
         [=] {
             auto s = std::make_unique<CQVRndRectangle>(CQVRndRectangle::kRoundCorners);
             // The rotation and the corners have to agree. The upright 40 by 30 box is turned
             // about its own centre, (20, 15), by the same angle that is stored in the shape.
             // Angles are fixed-point degrees, so F(30) is 30 degrees.
             s->rotation = F(30);
             const LongPoint centre{F(20), F(15)};
             const LongPoint r[4] = {{0, 0}, {F(40), 0}, {F(40), F(30)}, {0, F(30)}};
             for (int i = 0; i < 4; ++i)
                 s->SetShapeHandle(i, RotatePoint(r[i], s->rotation, centre));
             // The two radii differ, so a reader that swapped them or used one for both would be
             // caught.
             s->radii = {F(4), F(3)};
             return s;
         }},
        {"circle by centre and radius",
         [=] {
             auto s = std::make_unique<CQVCircle>(CQVCircle::kCentreRadius);
             s->SetShapeHandle(0, a);
             // The second handle lies 20 units to the right of the first, at (10, 20), which makes
             // the radius 20.
             s->SetShapeHandle(1, {F(30), F(20)});
             return s;
         }},
        {"circle by diameter",
         [=] {
             auto s = std::make_unique<CQVCircle>(CQVCircle::kDiameter);
             s->SetShapeHandle(0, a);
             s->SetShapeHandle(1, b);
             return s;
         }},
        {"circle through three points",
         [=] {
             auto s = std::make_unique<CQVCircle>(CQVCircle::kThreePoint);
             // These three points lie on the circle of radius 10 about the origin.
             s->SetShapeHandle(0, {0, F(10)});
             s->SetShapeHandle(1, {F(10), 0});
             s->SetShapeHandle(2, {0, F(-10)});
             return s;
         }},
        {"turned ellipse",
         [=] {
             auto s = std::make_unique<CQVEllipse>(CQVRectangle::kCornered);
             // As with the rounded rectangle, the corners are turned by the stored angle about the
             // centre of their box, here (50, 40) for a box of 40 by 20.
             s->rotation = F(20);
             const LongPoint centre{F(50), F(40)};
             const LongPoint r[4] = {{F(30), F(30)}, {F(70), F(30)}, {F(70), F(50)}, {F(30), F(50)}};
             for (int i = 0; i < 4; ++i)
                 s->SetShapeHandle(i, RotatePoint(r[i], s->rotation, centre));
             return s;
         }},
        {"radial arc",
         [=] {
             auto s = std::make_unique<CQVArcShape>(CQVArcShape::kRadial);
             // Both end points lie 10 units from the first handle, the origin, so they fit one
             // circle and the arc needs no adjustment to its radius.
             s->SetShapeHandle(0, {0, 0});
             s->SetShapeHandle(1, {F(10), 0});
             s->SetShapeHandle(2, {0, F(-10)});
             return s;
         }},
        {"clockwise radial arc",
         [=] {
             auto s = std::make_unique<CQVArcShape>(CQVArcShape::kRadial);
             s->SetShapeHandle(0, {0, 0});
             s->SetShapeHandle(1, {F(10), 0});
             s->SetShapeHandle(2, {0, F(-10)});
             // The points are those of the radial arc above. Between the same two ends an arc can
             // take the quarter or the remaining three quarters, so the direction has to survive
             // by itself.
             s->direction = CQVArcShape::kClockwise;
             return s;
         }},
        {"three-point arc",
         [=] {
             auto s = std::make_unique<CQVArcShape>(CQVArcShape::kThreePoint);
             s->SetShapeHandle(0, {F(10), 0});
             // The middle point is about 9.9 units from the origin, close to but not on the circle
             // of radius 10 through the other two. The circle is the one fixed by the three
             // points.
             s->SetShapeHandle(1, {F(7), F(-7)});
             s->SetShapeHandle(2, {0, F(-10)});
             return s;
         }},
        {"elliptical arc",
         [=] {
             auto s = std::make_unique<CQVArcShape>(CQVArcShape::kElliptical);
             s->SetShapeHandle(0, {0, 0});
             s->SetShapeHandle(1, {F(20), 0});
             s->SetShapeHandle(2, {0, F(-10)});
             s->SetShapeHandle(3, {F(20), F(10)});
             return s;
         }},
    };
}

// Runs every factory through the same steps: give the shape its attributes, write it, read it
// back, then compare first what all shapes share and then what belongs to its class.
TEST_F(Z55RecordRoundTripTest, EveryGeometryShapeComesBackWithItsHandlesAndAttributes)
{
    for (const auto& [name, make] : GeometryShapes()) {
        // The checks below don't say which shape they concern, so the name is attached to any
        // failure inside this pass of the loop.
        SCOPED_TRACE(name);
        std::unique_ptr<CQVShape> shape = make();
        shape->pen.value = kPaletteRef | 3;
        shape->pen.widthCode = 3;
        shape->pen.style = 0x10 | 0x02 | 0x40; // centred, dash 2, round
        // This is called on every shape, including those that may have no fill. The check after
        // reading therefore asks whether the shape is filled instead of expecting that it is.
        shape->SetFillModel(FillModel(kAttrColor, kPaletteRef | 2));
        // The handles are final at this point, so the extents are brought up to date before the
        // datum is worked out and the shape is written.
        shape->UpdateExtents();
        shape->datumType = kDatumCentre;
        shape->CalcCenterDatum(&shape->datum);
        shape->SetInfo(1, "Caf\xC3\xA9 \xC3\xBF"); // through the file's character table both ways

        // All the shapes go through one fixture, so each needs an empty file, a zero count and an
        // empty layer before it is written.
        Reset();
        Write(*shape);
        ReadBack();

        // This has to stop the test, because the next line takes the first shape. It also ends the
        // loop, so the remaining entries are not tried after such a failure.
        ASSERT_EQ(layer.m_shapes.size(), 1u);
        CQVShape& back = *layer.m_shapes[0];
        // The static casts further down rely on this: they treat the shape that was read as having
        // the class of the one that was written.
        EXPECT_EQ(back.GetRuntimeClass(), shape->GetRuntimeClass());
        const auto want = Handles(*shape), got = Handles(back);
        ASSERT_EQ(got.size(), want.size());
        // The tolerance of 2 is in raw fixed-point units, that is 2/65536 of a unit. It absorbs
        // the rounding of turning points there and back but would not hide a real displacement.
        for (std::size_t i = 0; i < want.size(); ++i) {
            // Turned shapes are stored in their own frame: within a unit of rounding.
            EXPECT_NEAR(got[i].x, want[i].x, 2) << i;
            EXPECT_NEAR(got[i].y, want[i].y, 2) << i;
        }
        EXPECT_EQ(back.rotation, shape->rotation);
        EXPECT_EQ(back.pen.value, shape->pen.value);
        EXPECT_EQ(back.pen.widthCode, shape->pen.widthCode);
        EXPECT_EQ(back.pen.style, shape->pen.style);
        EXPECT_EQ(back.IsFilled(), shape->IsFilled());
        // The fill value is compared only for shapes that report a fill. For the others the flag
        // alone has to match.
        if (shape->IsFilled()) {
            EXPECT_EQ(back.GetFillModel()->value, kPaletteRef | 2);
        }
        EXPECT_EQ(back.datumType, kDatumCentre);
        EXPECT_EQ(back.datum, shape->datum);
        EXPECT_EQ(back.IsClosed(), shape->IsClosed());
        EXPECT_EQ(back.GetInfo(), shape->GetInfo());
        // Only the first cast that fits is used, so a derived class must be tried before its base
        // or its own fields would go unchecked. A shape that fits no branch is covered by the
        // common checks alone.
        if (auto* p = dynamic_cast<CQVPolygonShape*>(shape.get())) {
            EXPECT_EQ(static_cast<CQVPolygonShape&>(back).m_nKind, p->m_nKind);
        } else if (auto* arc = dynamic_cast<CQVArcShape*>(shape.get())) {
            EXPECT_EQ(static_cast<CQVArcShape&>(back).kind, arc->kind);
            EXPECT_EQ(static_cast<CQVArcShape&>(back).direction, arc->direction);
        } else if (auto* circle = dynamic_cast<CQVCircle*>(shape.get())) {
            EXPECT_EQ(static_cast<CQVCircle&>(back).kind, circle->kind);
        } else if (auto* rnd = dynamic_cast<CQVRndRectangle*>(shape.get())) {
            EXPECT_EQ(static_cast<CQVRndRectangle&>(back).cornerKind, rnd->cornerKind);
            EXPECT_EQ(static_cast<CQVRndRectangle&>(back).radii, rnd->radii);
        } else if (auto* rect = dynamic_cast<CQVRectangle*>(shape.get())) {
            EXPECT_EQ(static_cast<CQVRectangle&>(back).kind, rect->kind);
        } else if (auto* line = dynamic_cast<CQVLineShape*>(shape.get())) {
            EXPECT_EQ(static_cast<CQVLineShape&>(back).constraintAngle, line->constraintAngle);
        }
    }
}

// The text has two runs that differ in colour, face, height and character set, so a run boundary
// that moved or a field taken from the wrong run shows up in the comparison by position.
TEST_F(Z55RecordRoundTripTest, TextComesBackWithItsRunsBoxAndParameters)
{
    CQVText text(CQVText::kFrame);
    const CStyledTextStyle sans{RGB(10, 20, 30), Font("DejaVu Sans", -15, 0)};
    const CStyledTextStyle serif{RGB(200, 0, 0), Font("DejaVu Serif", -32, 128)};
    // The first run fills positions 0 to 3, and the line break counts as one of them.
    for (char c : std::string("ab\nc"))
        text.styledText.AppendChar(BYTE(c), sans);
    // The second run fills positions 4 to 6. The cast to BYTE matters where char is signed: \xE9
    // would otherwise be negative instead of 233.
    for (char c : std::string("d\xE9\xFF"))
        text.styledText.AppendChar(BYTE(c), serif);
    text.textParams.font = sans.font;
    text.textParams.hAlign = 1;
    text.textParams.vAlign = 2;
    text.textParams.spacing = 1;
    // The four corners go round the frame in order, 100 units wide and 50 high.
    const LongPoint box[4] = {{F(10), F(5)}, {F(110), F(5)}, {F(110), F(55)}, {F(10), F(55)}};
    for (int i = 0; i < 4; ++i)
        text.framePoints[i] = box[i];
    text.fill = FillModel(kAttrColor, kPaletteRef | 2);
    text.pen.value = kPaletteRef | 3;
    text.locked = true;
    text.SetInfo(0, "Label");
    // The frame points were assigned directly to the member, so the extents are updated only now,
    // after the last change and before writing.
    text.UpdateExtents();
    Write(text);
    ReadBack();

    ASSERT_EQ(layer.m_shapes.size(), 1u);
    auto* back = dynamic_cast<CQVText*>(layer.m_shapes[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, CQVText::kFrame);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back->framePoints[i], box[i]);
    EXPECT_EQ(back->textParams.hAlign, 1);
    EXPECT_EQ(back->textParams.vAlign, 2);
    EXPECT_EQ(back->textParams.spacing, 1);
    EXPECT_EQ(back->fill.value, kPaletteRef | 2);
    EXPECT_EQ(back->pen.value, kPaletteRef | 3);
    EXPECT_TRUE(back->locked);
    EXPECT_EQ(back->GetInfo()[0], "Label");
    EXPECT_EQ(back->styledText.GetBytes(), text.styledText.GetBytes());
    // Every position is compared, not just one per run. The change of style falls between
    // positions 3 and 4, and a shift by one character would show there.
    for (int pos = 0; pos < text.styledText.GetLength(); ++pos) {
        CStyledTextStyle want, got;
        text.styledText.GetStyleAt(pos, want);
        back->styledText.GetStyleAt(pos, got);
        EXPECT_EQ(got.color, want.color) << pos;
        // The face name is a character array, so it is compared as a string. EXPECT_EQ would
        // compare the two addresses.
        EXPECT_STREQ(got.font.lfFaceName, want.font.lfFaceName) << pos;
        EXPECT_EQ(got.font.lfHeight, want.font.lfHeight) << pos;
        EXPECT_EQ(got.font.lfCharSet, want.font.lfCharSet) << pos;
    }
}

// The image is not among the record bytes that ReadBack copies: it comes from the writing
// context's list through the bitmap source. The test thus covers both the record and its reference
// to the right image.
TEST_F(Z55RecordRoundTripTest, BitmapComesBackWithItsImageSourceAndPlacement)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 6;
    h.biHeight = 4;
    h.biPlanes = 1;
    h.biBitCount = 32;
    // The source rectangle takes 4 by 2 pixels out of an image of 6 by 4. Since it is not the
    // whole image, a reader that ignored the stored rectangle would fail.
    CQVBitmap bitmap(RECT{1, 1, 5, 3}, LongRect{F(10), F(20), F(70), F(60)}, CDib::Create(h));
    bitmap.UpdateExtents();
    Write(bitmap);
    ReadBack();

    ASSERT_EQ(layer.m_shapes.size(), 1u);
    auto* back = dynamic_cast<CQVBitmap*>(layer.m_shapes[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->placement, bitmap.placement);
    // RECT has no equality operator, so its sides are compared one at a time.
    EXPECT_EQ(back->source.left, 1);
    EXPECT_EQ(back->source.top, 1);
    EXPECT_EQ(back->source.right, 5);
    EXPECT_EQ(back->source.bottom, 3);
    ASSERT_NE(back->GetImage(), nullptr);
    EXPECT_EQ(back->GetImage()->Width(), 6);
}

TEST_F(Z55RecordRoundTripTest, DoubleLinesAndWallsComeBackWithTheirAttributes)
{
    ParallelAttr attr(kAttrColor);
    // The attributes are filled in before either shape is built, because both constructors are
    // given them.
    attr.alignment = 2;
    attr.endCaps = 1;
    attr.joints = 1;
    attr.width = F(6);
    attr.fill = FillModel(kAttrColor, kPaletteRef | 3);
    CQVParallelLine line({F(1), F(2)}, {F(50), F(2)}, attr);
    line.UpdateExtents();
    CQVParallelPolygon wall(3, true, attr);
    const LongPoint corners[3] = {{0, 0}, {F(40), 0}, {F(40), F(30)}};
    for (int i = 0; i < 3; ++i)
        wall.SetShapeHandle(i, corners[i]);
    // The wall's own fill refers to entry 2 and the fill in its parallel attributes to entry 3, so
    // a mix-up of the two can't go unnoticed.
    wall.fill = FillModel(kAttrColor, kPaletteRef | 2);
    wall.UpdateExtents();
    // The layer's last shape is written first.
    Write(wall);
    Write(line);
    ReadBack();

    ASSERT_EQ(layer.m_shapes.size(), 2u);
    auto* backLine = dynamic_cast<CQVParallelLine*>(layer.m_shapes[0]);
    auto* backWall = dynamic_cast<CQVParallelPolygon*>(layer.m_shapes[1]);
    ASSERT_NE(backLine, nullptr);
    ASSERT_NE(backWall, nullptr);
    EXPECT_EQ(backLine->points[0], line.points[0]);
    EXPECT_EQ(backLine->points[1], line.points[1]);
    EXPECT_EQ(backWall->m_Points, wall.m_Points);
    EXPECT_TRUE(backWall->m_bClosed);
    EXPECT_EQ(backWall->fill.value, kPaletteRef | 2);
    // The two pointers have different types, and a braced list needs one common type, hence the
    // casts to the base class.
    for (CQVShape* s : {static_cast<CQVShape*>(backLine), static_cast<CQVShape*>(backWall)}) {
        const ParallelAttr* a = s->GetParallelAttr();
        EXPECT_EQ(a->alignment, 2);
        EXPECT_EQ(a->endCaps, 1);
        EXPECT_EQ(a->joints, 1);
        EXPECT_EQ(a->width, F(6));
        EXPECT_EQ(a->fill.value, kPaletteRef | 3);
    }
}

TEST_F(Z55RecordRoundTripTest, GroupsComeBackNestedInTheirOrder)
{
    ParallelAttr attr(kAttrColor);
    // These shapes are passed on to the groups, and the test deletes none of them itself.
    auto* a = new CQVParallelLine({0, 0}, {F(10), 0}, attr);
    auto* b = new CQVParallelLine({0, F(5)}, {F(10), F(5)}, attr);
    auto* c = new CQVParallelLine({0, F(9)}, {F(20), F(9)}, attr);
    for (CQVShape* s : {a, b, c})
        s->UpdateExtents();
    auto* inner = new CQVGroupShape(std::vector<CQVShape*>{a, b});
    // Extents are brought up to date from the inside out: the lines, then the inner group, then
    // the outer one, whose extents are compared at the end.
    inner->UpdateExtents();
    // A line stands before the nested group, so the check covers the order of mixed members as
    // well as the nesting.
    CQVGroupShape outer(std::vector<CQVShape*>{c, inner});
    outer.UpdateExtents();
    Write(outer);
    ReadBack();

    ASSERT_EQ(layer.m_shapes.size(), 1u);
    auto* back = dynamic_cast<CQVGroupShape*>(layer.m_shapes[0]);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetMembers().size(), 2u);
    LongPoint p;
    // The end point (20, 9) identifies the line: the other two end at x = 10. The start points (0,
    // 0) and (0, 5) tell those two apart below.
    EXPECT_EQ(*back->GetMembers()[0]->GetShapeHandle(&p, 1), (LongPoint{F(20), F(9)}));
    auto* backInner = dynamic_cast<CQVGroupShape*>(back->GetMembers()[1]);
    ASSERT_NE(backInner, nullptr);
    ASSERT_EQ(backInner->GetMembers().size(), 2u);
    EXPECT_EQ(*backInner->GetMembers()[0]->GetShapeHandle(&p, 0), (LongPoint{0, 0}));
    EXPECT_EQ(*backInner->GetMembers()[1]->GetShapeHandle(&p, 0), (LongPoint{0, F(5)}));
    EXPECT_EQ(*back->GetExtents(), *outer.GetExtents());
}

TEST_F(Z55RecordRoundTripTest, AreaLabelsCentreMarksAndDimensionLinesComeBack)
{
    // Written back to front as the layer writer does: the label, then its owner, a centre
    // mark, a dimension line and its label below it; then a line after them all.
    CQVRectangle owner;
    owner.SetShapeHandle(0, {F(0), F(0)});
    // Only two opposite corners are set. The rectangle works out the other two.
    owner.SetShapeHandle(2, {F(40), F(20)});
    owner.UpdateExtents();
    // The label is declared after its owner and so is destroyed before it. That is why the two are
    // detached again before the test ends, and the same holds for the dimension line and its
    // label.
    CQVArea area(true, &owner);
    area.font = Font("DejaVu Sans", -16, 0);
    area.SetStrings(nullptr, "800", "", "");
    area.SetShapeHandle(0, {F(20), F(10)});
    area.fill = FillModel(kAttrColor, kPaletteRef | 2);
    owner.SetAreaLabel(&area);

    DimStandard standard;
    standard.Init(DimStandard::kMetric);
    DimFormat format;
    format.roundOff = 2;
    CQVCenterDim mark(standard, format, {F(50), F(60)}, F(10), F(5));
    mark.startMark = 3;

    CQVDimLine dimLine({F(0), F(100)}, {F(30), F(100)}, CQVDimLine::kBelow);
    CQVDimStr lineLabel(true, nullptr);
    lineLabel.SetStrings(nullptr, "30", "", "");
    dimLine.SetAreaLabel(&lineLabel);
    CQVLineShape after({F(1), F(1)}, {F(2), F(2)}, 0);

    // Reading puts the records into the layer in reverse, so this label ends up at index 5 and the
    // last line written at index 0. The label's record comes before its owner's, so the reader
    // can't link them when it meets the label.
    Write(area);
    Write(owner);
    Write(mark);
    Write(dimLine);
    Write(lineLabel);
    Write(after);
    owner.DetachAreaLabel();
    dimLine.DetachAreaLabel();
    // Labels and their texts take no shape numbers: the line after them is the fourth shape.
    EXPECT_EQ(m_writing->GetShapeNumber(&after), 3);
    // The shapes written were detached only after their records were complete, so the links found
    // below can come only from the file.
    ReadBack();

    // Comparing the class names in order settles both the number of shapes and the place of each,
    // which the indexed casts below depend on.
    std::vector<std::string> classes;
    for (CQVShape* shape : layer.m_shapes)
        classes.push_back(shape->GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(classes, (std::vector<std::string>{"CQVLineShape", "CQVDimStr", "CQVDimLine", "CQVCenterDim",
                                                 "CQVRectangle", "CQVArea"}));
    auto* readArea = dynamic_cast<CQVArea*>(layer.m_shapes[5]);
    auto* readOwner = dynamic_cast<CQVRectangle*>(layer.m_shapes[4]);
    ASSERT_NE(readArea, nullptr);
    ASSERT_NE(readOwner, nullptr);
    // The owner came after its label in the layer: the label joined it after the layer.
    EXPECT_EQ(readOwner->GetAttachedLabel(), readArea);
    EXPECT_EQ(readArea->owner, readOwner);
    EXPECT_TRUE(readArea->shown);
    EXPECT_EQ(readArea->value, "800");
    EXPECT_EQ(readArea->anchor, (LongPoint{F(20), F(10)}));
    EXPECT_EQ(readArea->fill.kind, kAttrColor);
    EXPECT_EQ(std::string(readArea->font.lfFaceName), "DejaVu Sans");

    auto* readMark = dynamic_cast<CQVCenterDim*>(layer.m_shapes[3]);
    ASSERT_NE(readMark, nullptr);
    EXPECT_EQ(readMark->centre, mark.centre);
    EXPECT_EQ(readMark->radii, mark.radii);
    EXPECT_EQ(readMark->standard, standard);
    EXPECT_EQ(readMark->format.roundOff, 2);
    EXPECT_EQ(readMark->startMark, 3);
    // The test sets only the start mark. This value is the one the centre mark holds without being
    // told.
    EXPECT_EQ(readMark->endMark, 6);

    auto* readLine = dynamic_cast<CQVDimLine*>(layer.m_shapes[2]);
    ASSERT_NE(readLine, nullptr);
    EXPECT_EQ(readLine->role, CQVDimLine::kBelow);
    ASSERT_NE(readLine->GetAttachedLabel(), nullptr);
    // The attached label has to be the very object that stands in the layer, not a second copy of
    // it.
    EXPECT_EQ(readLine->GetAttachedLabel(), layer.m_shapes[1]);
    EXPECT_EQ(readLine->GetAttachedLabel()->value, "30");
    EXPECT_EQ(readLine->GetAttachedLabel()->placement, kTextBelow);

    // Cut anywhere, the block fails cleanly and what was read deletes cleanly.
    const std::vector<std::uint8_t> records(m_file->GetData(), m_file->GetData() + m_file->GetLength());
    // The loop stops one byte short of the full block, which would read without an exception. At n
    // = 0 only the four count bytes remain.
    for (std::size_t n = 0; n < records.size(); ++n) {
        CZ55Context reading(nullptr, &m_document);
        CZ55LayerReader reader(reading);
        CLayer cut;
        // The header still announces every record, so the reader runs out of bytes. Only the
        // lowest byte of the count is filled in, so the test must stay below 256 records.
        std::vector<std::uint8_t> block{0, 0, 0, std::uint8_t(m_records)};
        block.insert(block.end(), records.begin(), records.begin() + std::ptrdiff_t(n));
        EXPECT_THROW(reader.ReadLayer(block, m_records, cut), CArchiveException) << n;
    }
}

TEST_F(Z55RecordRoundTripTest, MeasuringDimensionsComeBackLaidOutFromTheirPoints)
{
    DimStandard standard;
    standard.witnessLineGap = 2;
    standard.witnessExtension = 3;
    // Within the Standards dialog's ranges (inches, 4 at most): a read standard is brought there.
    standard.leaderLength = 4;
    standard.dimensionTextGap = 3.5;
    standard.toleranceSpaceScale = 150;
    DimFormat format;
    format.leader = DimFormat::kLeaderRight;
    format.roundOff = 1;
    // Only the horizontal dimension uses this format, so a label that strayed to another dimension
    // would be noticed.
    DimFormat labelled;
    labelled.labelShown = true;
    labelled.label = "Gap";

    CQVLineDim horizontal(standard, labelled, 3, 5, CQVLineDim::kHorizontal, 0);
    horizontal.SetShapeHandle(CQVLineDim::kAnchor2, {F(100), F(0)});
    horizontal.SetShapeHandle(CQVLineDim::kPosition, {F(130), F(-20)});
    CQVLineDim slope(standard, format, 2, 2, CQVLineDim::kSlope, 0x1E0000); // 30 degrees
    slope.SetShapeHandle(CQVLineDim::kAnchor1, {F(10), F(10)});
    // The second anchor is the first plus a vector of 80 units turned by the dimension's own
    // angle. The measured points therefore lie along the slope, about 69.3 units apart across and
    // 40 in height.
    slope.SetShapeHandle(CQVLineDim::kAnchor2, LongPoint{F(10), F(10)} + RotateVector({F(80), 0}, 0x1E0000));
    slope.SetShapeHandle(CQVLineDim::kPosition, {F(40), F(-30)});
    CQVRadialDim diameter(standard, format, 4, 4, true, {F(200), F(200)}, F(25), {F(260), F(180)});
    CQVAngularDim reflex(standard, format, 2, 2, false);
    reflex.SetShapeHandle(CQVAngularDim::kVertex, {F(300), F(300)});
    reflex.SetShapeHandle(CQVAngularDim::kAnchor1, {F(350), F(300)});
    reflex.SetShapeHandle(CQVAngularDim::kAnchor2, {F(300), F(250)});
    // Seen from the vertex, the anchors lie at a right angle to each other, and this position is
    // outside the quarter between them. The dimension therefore measures the other side, 270
    // degrees.
    reflex.SetShapeHandle(CQVAngularDim::kPosition, {F(240), F(330)});
    std::vector<CQVAssocDim*> dims{&horizontal, &slope, &diameter, &reflex};
    // Measured as the dimension tools measure them: with the gap and tolerance spacing of the
    // dimension's standard.
    CDC dc;
    // A device context compatible with null is one compatible with the screen, so no window is
    // needed to measure text.
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CMapper mapper;
    CDrawContext measuring(&dc, &mapper);
    measuring.dimStandard = &standard;
    for (CQVAssocDim* dim : dims) {
        // The dimension is laid out before and after its value is set. The font is assigned before
        // SetStrings, which gets the measuring context, and the second pass places the text with
        // its final strings.
        dim->RecalcDim(CMapper());
        dim->GetDimStr()->font = Font("DejaVu Sans", -16, 0);
        dim->GetDimStr()->SetStrings(&measuring, "12.5", "+1", "-2");
        dim->RecalcDim(CMapper());
        dim->SetFillModel(FillModel(kAttrColor, kPaletteRef | 2));
    }
    // Written from the last to the first, so that after reading layer.m_shapes[i] corresponds to
    // dims[i].
    for (auto it = dims.rbegin(); it != dims.rend(); ++it)
        Write(**it);
    ReadBack();

    ASSERT_EQ(layer.m_shapes.size(), dims.size());
    for (std::size_t i = 0; i < dims.size(); ++i) {
        CQVShape* read = layer.m_shapes[i];
        // Stops the test on a different class, because the static cast below would otherwise be
        // undefined.
        ASSERT_EQ(read->GetRuntimeClass(), dims[i]->GetRuntimeClass()) << i;
        // Unlike the turned geometry shapes, dimensions must give back their handles exactly,
        // without a tolerance.
        EXPECT_EQ(Handles(*read), Handles(*dims[i])) << i;
        auto* dim = static_cast<CQVAssocDim*>(read);
        EXPECT_EQ(dim->startMark, dims[i]->startMark) << i;
        EXPECT_EQ(dim->endMark, dims[i]->endMark) << i;
        EXPECT_EQ(dim->format.roundOff, dims[i]->format.roundOff) << i;
        EXPECT_EQ(dim->format.label, dims[i]->format.label) << i;
        EXPECT_EQ(dim->standard, standard) << i;
        EXPECT_EQ(dim->GetDimStr()->value, "12.5") << i;
        EXPECT_EQ(dim->GetDimStr()->tolerance2, "-2") << i;
        EXPECT_EQ(dim->GetDimStr()->fill.kind, kAttrColor) << i;
        EXPECT_EQ(std::string(dim->GetDimStr()->font.lfFaceName), "DejaVu Sans") << i;
        EXPECT_EQ(dim->GetDimData()->textPoint, dims[i]->GetDimData()->textPoint) << i;
        // The value's box as it was made: its text stands where it stood.
        EXPECT_EQ(dim->GetDimStr()->size, dims[i]->GetDimStr()->size) << i;
        EXPECT_EQ(dim->GetDimStr()->corners[0], dims[i]->GetDimStr()->corners[0]) << i;
    }
    EXPECT_EQ(static_cast<CQVLineDim*>(layer.m_shapes[1])->refAngle, 0x1E0000);
    EXPECT_EQ(static_cast<CQVLineDim*>(layer.m_shapes[0])->kind, CQVLineDim::kHorizontal);
    auto* readDiameter = static_cast<CQVRadialDim*>(layer.m_shapes[2]);
    EXPECT_TRUE(readDiameter->diameter);
    EXPECT_EQ(readDiameter->data.radius, F(25));
    auto* readReflex = static_cast<CQVAngularDim*>(layer.m_shapes[3]);
    EXPECT_FALSE(readReflex->smallerAngle);
    EXPECT_EQ(readReflex->data.direction, reflex.data.direction);

    // Cut anywhere, the block fails cleanly and what was read deletes cleanly.
    const std::vector<std::uint8_t> records(m_file->GetData(), m_file->GetData() + m_file->GetLength());
    // Every byte offset is tried, so the cuts fall inside records as well as between them. Each
    // pass has its own context, reader and layer, and whatever was read is deleted when the pass
    // ends.
    for (std::size_t n = 0; n < records.size(); ++n) {
        CZ55Context reading(nullptr, &m_document);
        CZ55LayerReader reader(reading);
        CLayer cut;
        std::vector<std::uint8_t> block{0, 0, 0, std::uint8_t(m_records)};
        block.insert(block.end(), records.begin(), records.begin() + std::ptrdiff_t(n));
        EXPECT_THROW(reader.ReadLayer(block, m_records, cut), CArchiveException) << n;
    }
}

TEST_F(Z55RecordRoundTripTest, ALabelAndItsShapeStayTogetherWhateverParentTheFileNames)
{
    // A damaged file names a meta-polygon as the parent of a dimension line that meets its
    // chain, and of the line's text. Taken as a part, the line would be deleted while its text,
    // a shape of the layer, still pointed at it.
    CQVLineShape edge({F(0), F(0)}, {F(30), F(0)}, 0);
    CQVMetaPolyShape meta;
    ASSERT_TRUE(meta.AppendShapeEdges(&edge));
    meta.UpdateExtents();
    CQVDimLine dimLine({F(30), F(0)}, {F(60), F(0)}, CQVDimLine::kBelow);
    CQVDimStr label(true, nullptr);
    label.SetStrings(nullptr, "30", "", "");
    dimLine.SetAreaLabel(&label);

    Write(meta);
    // The parent set here goes into the records written until it is changed, so both the dimension
    // line and its label name the meta-polygon. It is put back to 0 afterwards.
    m_writing->SetParentId(m_writing->ObjectId(&meta));
    Write(dimLine);
    Write(label);
    m_writing->SetParentId(0);
    dimLine.DetachAreaLabel();
    ReadBack();

    CQVDimLine* readLine = nullptr;
    // The line is searched for by class, because its place in the layer is not what this test is
    // about.
    for (CQVShape* shape : layer.m_shapes)
        if (auto* line = dynamic_cast<CQVDimLine*>(shape))
            readLine = line;
    ASSERT_NE(readLine, nullptr);
    CQVDimStr* readLabel = readLine->GetAttachedLabel();
    ASSERT_NE(readLabel, nullptr);
    EXPECT_EQ(readLabel->owner, readLine);
    // Exactly one entry is required: none would mean the label was lost from the layer, and two
    // that the layer held the same object twice.
    EXPECT_EQ(std::count(layer.m_shapes.begin(), layer.m_shapes.end(), static_cast<CQVShape*>(readLabel)), 1);
}

} // namespace

} // namespace z55RecordRoundTripTest
