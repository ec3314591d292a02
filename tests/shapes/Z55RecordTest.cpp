/*
 * Checks the binary records that shapes write and the converters that turn fills, pens, text and
 * dimension attributes into record bytes and back. Shape tests send a shape through a writing
 * context into a memory file and compare the bytes there, which are big-endian and start with a
 * two-byte length. Converter tests work on a record buffer instead, whose numbers are low byte
 * first, and read it back through a second context that has no file. That reading context takes
 * colours, patterns and fill-list entries from its own document, so each test sets up the document
 * to match what was written. Palette and list numbers in a record start at 1, with 0 for none.
 */
#include "shapes/records/Z55Context.h"

#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "geometry/Fixed.h"
#include "platform/ByteOrder.h"
#include "platform/files/MemFile.h"
#include "platform/images/Dib.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVCircle.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVRndRectangle.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "support/FakeShapeDocument.h"
#include "support/TestShape.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace z55RecordTest {

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::CFakeShapeDocument;

// Whole points to 16.16 fixed point; in a file the point appears with y before x.
LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

// A document with white, black and red, and a writing context on a memory file over it.
struct Z55Output {
    // The context receives pointers to the file and the document, so both are declared before it:
    // they are built first and destroyed last. Palette entry 2, red, appears in records as 3.
    Z55Output() : document({{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}}), context(&file, &document) {}
    Bytes Contents() const { return Bytes(file.GetData(), file.GetData() + file.GetLength()); }

    CMemFile file;
    CFakeShapeDocument document;
    CZ55Context context;
};

// One lit pixel in each row, on a diagonal that wraps: with seed 3, row 0 lights column 3 and row
// 5 lights column 0. Seeds that differ modulo 8 give different bitmaps, which lets a test tell
// which pattern came back.
std::unique_ptr<CDib> Pattern(BYTE seed)
{
    auto dib = std::make_unique<CDib>(8, 8, 1);
    dib->ColorTable()[1] = RGBQUAD{255, 255, 255, 0};
    for (LONG y = 0; y < 8; ++y)
        dib->SetPixel((y + seed) % 8, y, 1);
    return dib;
}

// Compares every byte of the simplest record, so a moved or resized field shows up here first. The
// length word does not count itself: 64 bytes of record make 66 in the file. The constructor's 15
// reappears as the flag word 0x000F.
TEST(Z55Record, LineRecordInFileOrder)
{
    Z55Output out;
    CQVLineShape line(P(10, 20), P(30, 40), 15);
    line.datumType = kDatumFree;
    line.datum = P(5, 6);
    EXPECT_EQ(line.WriteZ55(out.context), 1);

    const Bytes expected = {
        0x00, 0x40,                                     // record length 64
        0x00, 0x00, 0x00, 0x02,                         // object id: the file's first
        0x80, 0x01,                                     // type
        0x00, 0x00, 0x00, 0x00,                         // parent
        0x00, 0x00, 0x00, 0x00,                         // rotation
        0x00, 0x00, 0x00, 0x00,                         // no area label
        0x00, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00, 0x02, // pen: width 1, centred, colour, flags, entry 1 + 1
        0x00, 0xFF,                                     //      opacity
        0x00, 0x06, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, // datum, y first
        0x00, 0x40,                                     // free datum
        0x00, 0x00, 0x00, 0x00,                         // no information
        0x00, 0x0F,                                     // the line's flag word
        0x00, 0x81, 0x00, 0x14, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, // first point
        0x00, 0x81, 0x00, 0x28, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, // second point
    };
    EXPECT_EQ(out.Contents(), expected);
}

// Writes two lines through one context, because numbering, the parent and the links are state the
// context carries from one shape to the next.
TEST(Z55Record, HeaderFlagsInformationAndLinks)
{
    Z55Output out;
    CQVLineShape first(P(0, 0), P(1, 0), 0);
    CQVLineShape second(P(0, 0), P(0, 1), 0);
    second.locked = true;
    second.datumType = kDatumCentre;
    second.pen.style = 0xC0 | 0x10;
    second.SetInfo(0, "Door");
    // Both links start marked, so the loop at the end can show that writing the shapes cleared the
    // marks.
    out.context.GetLinks().AddTail(1, &first, 1, true);
    out.context.GetLinks().AddTail(1, &second, 0, true);
    out.context.SetParentId(0x1234);
    out.context.SetParentMetaPoly(true);

    EXPECT_EQ(first.WriteZ55(out.context), 1);
    const std::size_t firstEnd = out.file.GetLength();
    EXPECT_EQ(second.WriteZ55(out.context), 1);
    const Bytes all = out.Contents();
    // The second line takes 66 bytes with its length word, and its information adds a length word
    // and 18 bytes. The assertion comes before the fixed offsets below, which would otherwise read
    // past the vector.
    ASSERT_EQ(all.size(), firstEnd + 66 + 2 + 18);
    const std::size_t r = firstEnd + 2; // the second record
    // The id is twice the sequence number plus 2: the first shape, number 0, has id 2 and the
    // second, number 1, has id 4.
    EXPECT_EQ(ReadBigSigned32(all.data() + r), 4); // ids 2, 4, ...
    EXPECT_EQ(ReadBigSigned32(all.data() + r + 6), 0x1234);
    // The five bits add up to 0x0D28.
    EXPECT_EQ(ReadBig16(all.data() + r + 36), 0x0008 | 0x0020 | 0x0100 | 0x0400 | 0x0800);
    // Nonzero here announces the information that follows the 64 bytes of the record; the line
    // without information has 0 in this place.
    EXPECT_EQ(ReadBigSigned32(all.data() + r + 38), 1);
    // Information: length 4 + five counted strings, 1, 1, "Door" and four empty strings.
    const Bytes info(all.begin() + std::ptrdiff_t(r + 64), all.end());
    EXPECT_EQ(info, (Bytes{0, 18, 0, 1, 0, 1, 4, 'D', 'o', 'o', 'r', 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Each written shape took the next sequence number and unmarked its links.
    EXPECT_EQ(out.context.GetShapeCount(), 2);
    EXPECT_EQ(out.context.GetShapeNumber(&first), 0);
    EXPECT_EQ(out.context.GetShapeNumber(&second), 1);
    for (const auto& link : out.context.GetLinks())
        EXPECT_FALSE(link->mark);
}

// One row of the table. The length leaves out the length word, and the byte and word positions are
// counted from the record's start, after that word.
struct LengthCase {
    const char* name;
    std::function<std::unique_ptr<CQVShape>()> make;
    int length; // 0: nothing written
    int type;
    int kindByte;  // byte 48, or -1
    int countWord; // word 50, or -1
};

// The same three points serve every kind, so the kind alone decides how they are stored.
std::unique_ptr<CQVShape> Circle(std::int32_t kind)
{
    auto c = std::make_unique<CQVCircle>(kind);
    c->points[0] = P(0, 0), c->points[1] = P(10, 0), c->points[2] = P(0, 10);
    return c;
}

// A template, because the corners are filled through the concrete type before the pointer becomes
// one to the base class.
template <class T> std::unique_ptr<CQVShape> Boxed(std::unique_ptr<T> shape)
{
    for (int i = 0; i < 4; ++i)
        shape->corners[i] = LongRect{0, 0, IntToFixed(40), IntToFixed(20)}.GetCorner(i);
    return shape;
}

// All four points are set for each kind. About the origin, the second and third span a quarter
// circle.
std::unique_ptr<CQVShape> Arc(std::int32_t kind)
{
    auto a = std::make_unique<CQVArcShape>(kind);
    a->points[0] = P(0, 0), a->points[1] = P(10, 0), a->points[2] = P(0, -10), a->points[3] = P(10, 10);
    return a;
}

// A zigzag: three points give (0, 0), (10, 10) and (20, 0), so neighbouring points differ and no
// three in a row lie on one line.
std::unique_ptr<CQVShape> Polygon(int kind, int n, bool closed)
{
    auto p = std::make_unique<CQVPolygonShape>(kind, n, closed);
    for (int i = 0; i < n; ++i)
        p->m_Points[std::size_t(i)] = P(10 * i, (i % 2) * 10);
    return p;
}

std::unique_ptr<CQVShape> Cubic(int n, bool closed)
{
    auto c = std::make_unique<CQVCubicShape>(n, closed);
    for (int i = 0; i < n; ++i)
        c->m_Points[std::size_t(i)] = P(10 * i, (i % 2) * 10);
    return c;
}

TEST(Z55Record, LengthsTypesAndCounts)
{
    // Plain polygons take 52 bytes plus 10 a point and store the point count. Smoothed ones store
    // the segment count s: n - 1 for an open freehand, n - 2 for an open polygon, n when closed.
    // An open freehand of 5 points has 4 segments, so 62 + 120 + 50 = 232 bytes. Cubics have no 10
    // n term: 4 open points give 3 segments and 152 bytes. The Bezier shape's 7 points are 2
    // curves, as neighbours share an end point.
    const LengthCase cases[] = {
        {"circle, centre and radius", [] { return Circle(CQVCircle::kCentreRadius); }, 94, 20, 0, -1},
        {"circle, diameter", [] { return Circle(CQVCircle::kDiameter); }, 94, 20, 1, -1},
        {"circle, three points", [] { return Circle(CQVCircle::kThreePoint); }, 94, 20, 2, -1},
        {"rectangle, centred", [] { return Boxed(std::make_unique<CQVRectangle>(CQVRectangle::kCentred)); },
         88, 9, -1, -1},
        {"rectangle, cornered", [] { return Boxed(std::make_unique<CQVRectangle>(CQVRectangle::kCornered)); },
         88, 10, -1, -1},
        {"rounded rectangle", [] { return Boxed(std::make_unique<CQVRndRectangle>()); }, 100, 11, -1, -1},
        {"ellipse", [] { return Boxed(std::make_unique<CQVEllipse>(CQVRectangle::kCornered)); }, 68, 24, 1,
         -1},
        {"radial arc", [] { return Arc(CQVArcShape::kRadial); }, 102, 21, 0, -1},
        {"elliptical arc", [] { return Arc(CQVArcShape::kElliptical); }, 106, 22, 3, -1},
        {"three-point arc", [] { return Arc(CQVArcShape::kThreePoint); }, 102, 23, 2, -1},
        {"open freehand", [] { return Polygon(kPolyFreehand, 3, false); }, 52 + 30, 3, 0, 3},
        {"closed polygon", [] { return Polygon(kPolyPolygon, 5, true); }, 52 + 50, 4, 1, 5},
        // Smoothed: 62 + 30 s + 10 n.
        {"open smoothed freehand", [] { return Polygon(kPolySmoothFreehand, 5, false); }, 62 + 120 + 50, 13,
         0, 4},
        {"closed smoothed freehand", [] { return Polygon(kPolySmoothFreehand, 5, true); }, 62 + 150 + 50, 13,
         1, 5},
        {"open smoothed polygon", [] { return Polygon(kPolySmoothPolygon, 5, false); }, 62 + 90 + 50, 14, 0,
         3},
        {"closed smoothed polygon", [] { return Polygon(kPolySmoothPolygon, 4, true); }, 62 + 120 + 40, 14, 1,
         4},
        {"Bezier", [] { return std::make_unique<CQVBezierShape>(7); }, 52 + 70, 30, 0, 2},
        {"open cubic", [] { return Cubic(4, false); }, 62 + 90, 31, 0, 3},
        {"closed cubic", [] { return Cubic(4, true); }, 62 + 120, 31, 1, 4},
        {"closed two-point cubic", [] { return Cubic(2, true); }, 62 + 60, 31, 1, 2},
        {"polygon of the Bezier kind", [] { return Polygon(kPolyBezier, 4, false); }, 0, 0, -1, -1},
        {"polygon of the double-line kind", [] { return Polygon(kPolyParallel, 4, false); }, 0, 0, -1, -1},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file and context for each case, so the record starts at byte 0 and the shape count
        // at zero.
        Z55Output out;
        const std::unique_ptr<CQVShape> shape = c.make();
        const int records = shape->WriteZ55(out.context);
        const Bytes all = out.Contents();
        // A kind that has no record must leave no trace: no bytes, and no sequence number used up,
        // since ids are derived from those numbers.
        if (c.length == 0) {
            EXPECT_EQ(records, 0);
            EXPECT_TRUE(all.empty());
            EXPECT_EQ(out.context.GetShapeCount(), 0);
            continue;
        }
        EXPECT_EQ(records, 1);
        // Stops the whole test on a mismatch, because the reads below rely on these bytes being
        // there.
        ASSERT_EQ(all.size(), std::size_t(2 + c.length));
        EXPECT_EQ(ReadBig16(all.data() + 0), c.length);
        // The 2 steps over the length word; the type follows the four-byte id.
        EXPECT_EQ(ReadBig16(all.data() + 2 + 4), c.type);
        if (c.kindByte >= 0) {
            EXPECT_EQ(all[2 + 48], c.kindByte);
        }
        if (c.countWord >= 0) {
            EXPECT_EQ(ReadBig16(all.data() + 2 + 50), c.countWord);
        }
        // The context must let go of the record once it is written, so that no later shape fills
        // an old one.
        EXPECT_EQ(out.context.GetRecord(), nullptr);
    }
}

TEST(Z55Record, CirclePointsAndArcAngles)
{
    // A centre-and-radius circle: record kind 0, its point on the circle first, the others zero.
    Z55Output out;
    auto circle = Circle(CQVCircle::kCentreRadius);
    circle->WriteZ55(out.context);
    Bytes all = out.Contents();
    // Skips the length word, the 42 byte header and the 6 byte fill.
    const Bytes circleBody(all.begin() + 2 + 48, all.end());
    Bytes expected = {0, 0,    0, 0x81, 0, 0, 0, 0,    0, 0, 0, 0, // kind 0, the centre
                      0, 0x0A, 0, 0,                               // radius 10
                      0, 0x81, 0, 0,    0, 0, 0, 0x0A, 0, 0};      // (10, 0), y first
    // The body has 96 - 50 = 46 bytes and 26 are listed, so the remaining 20 must be zero: two
    // unused point entries of 10 bytes.
    expected.resize(circleBody.size(), 0);
    EXPECT_EQ(circleBody, expected);

    // A quarter from (10, 0) to (0, -10) about the origin: clockwise from up 90 and 0 degrees;
    // its first two entries the stored second and third points, the last unused (flags 0).
    Z55Output arcOut;
    Arc(CQVArcShape::kRadial)->WriteZ55(arcOut.context);
    all = arcOut.Contents();
    // Angles are fixed-point degrees. As y grows downwards, (10, 0) points right, a quarter turn
    // from up, and (0, -10) points straight up.
    EXPECT_EQ(ReadBigSigned32(all.data() + 2 + 64), IntToFixed(90));
    EXPECT_EQ(ReadBigSigned32(all.data() + 2 + 68), 0);
    // A point entry is a flag word, then y, then x, 10 bytes in all. The entries start at 72, 82
    // and 92, which puts the first x at 78 and the second y at 84.
    EXPECT_EQ(ReadBig16(all.data() + 2 + 72), 0x0081);
    EXPECT_EQ(ReadBigSigned32(all.data() + 2 + 78), IntToFixed(10));  // x of (10, 0)
    EXPECT_EQ(ReadBigSigned32(all.data() + 2 + 84), IntToFixed(-10)); // y of (0, -10)
    EXPECT_EQ(ReadBig16(all.data() + 2 + 92), 0);
}

TEST(Z55Record, FillShapeWithoutItsOwnRecord)
{
    Z55Output out;
    testsupport::CTestFillShape shape;
    shape.fill = FillModel(kAttrColor, kPaletteRef | 2);
    // No record to fill: nothing written, nothing counted.
    EXPECT_EQ(shape.WriteZ55(out.context), 0);
    EXPECT_EQ(out.context.GetShapeCount(), 0);
    // A record set by a caller gets the header and the fill record, and nothing is written.
    CShapeRecord record(48);
    {
        // The scope lends the record to the context for this block; the braces end it, so the
        // check below finds the context without a record again.
        const CRecordScope scope(out.context, record);
        EXPECT_EQ(shape.WriteZ55(out.context), 0);
    }
    EXPECT_EQ(out.context.GetRecord(), nullptr);
    EXPECT_EQ(out.file.GetLength(), 0u);
    // Filling the caller's record takes a sequence number even though no bytes reach the file.
    EXPECT_EQ(out.context.GetShapeCount(), 1);
    // The id's low byte comes first in the buffer; in the file the same id ends with it.
    EXPECT_EQ(record.GetData()[0], 2); // the id
    // The fill follows the 42 byte header: colour kind 1, then palette entry 2 as number 3, then
    // opacity 255.
    EXPECT_EQ(Bytes(record.GetData() + 42, record.GetData() + 48), (Bytes{1, 0, 3, 0, 255, 0}));
}

TEST(Z55Record, OversizeRecordIsRefusedBeforeWriting)
{
    Z55Output out;
    // By the polygon formula this is 52 + 66,000 = 66,052 bytes, more than the 65,535 a two-byte
    // length can state.
    auto polygon = Polygon(kPolyFreehand, 6600, false);
    EXPECT_THROW(polygon->WriteZ55(out.context), CQvdLimitException);
    // The refusal has to come before any output or counting, so that a caller can carry on with
    // the same context.
    EXPECT_EQ(out.file.GetLength(), 0u);
    EXPECT_EQ(out.context.GetShapeCount(), 0);
    EXPECT_EQ(out.context.GetRecord(), nullptr);
}

// --- Attribute converters ---

// The native bytes of a record, as the reading converters see them after the swap program.
Bytes Native(CShapeRecord& record)
{
    return Bytes(record.GetData(), record.GetData() + record.GetLength());
}

TEST(Z55Converters, ColourFillsNumberAgainstAPaletteCopy)
{
    Z55Output out;
    CShapeRecord record(6);
    out.context.PutFill(FillModel(kAttrColor, kPaletteRef | 2), record, 0);
    EXPECT_EQ(Native(record), (Bytes{1, 0, 3, 0, 255, 0}));

    // An RGB colour equal to an entry takes it; another one is appended to the copy only.
    out.context.PutFill(FillModel(kAttrColor, std::int32_t(RGB(0, 0, 0))), record, 0);
    // Black is entry 1 of the palette, so it is stored as 2.
    EXPECT_EQ(record.GetData()[2], 2);
    FillModel green(kAttrColor, std::int32_t(RGB(0, 200, 0)));
    green.opacity = 128;
    out.context.PutFill(green, record, 0);
    // Green matches no entry, so it becomes entry 3 of the copy, stored as 4.
    EXPECT_EQ(Native(record), (Bytes{1, 0, 4, 0, 128, 0}));
    EXPECT_EQ(out.context.GetPaletteCopy().GetEntryCount(), 4);
    // The document keeps its three entries: saving must not change the drawing's own palette.
    EXPECT_EQ(out.document.palette.GetEntryCount(), 3);

    // A reader whose document took the written palette gets the same colour back, as a reference.
    CFakeShapeDocument reading({{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}, {0, 200, 0, 0}});
    // Converting bytes already in memory needs the document but no file, hence the null pointer.
    CZ55Context in(nullptr, &reading);
    const FillModel back = in.GetFill(Native(record), 0);
    EXPECT_EQ(back.kind, kAttrColor);
    EXPECT_EQ(back.value, kPaletteRef | 3);
    EXPECT_EQ(back.opacity, 128);
    EXPECT_EQ(ResolvePaletteColor(&reading.palette, COLORREF(back.value)), RGB(0, 200, 0));
}

TEST(Z55Converters, StoredColourAndGrayIndexes)
{
    CFakeShapeDocument reading({{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}});
    CZ55Context in(nullptr, &reading);
    // Kind 1 is a palette number and kind 3 a gray number. Whole tens pick the gray level: 45
    // gives level 4, 5 gives level 0 and 99 gives level 9.
    struct Case {
        int kind, index;
        std::int32_t colour;
    } cases[] = {
        {1, 3, kPaletteRef | 2}, // palette reference
        {1, 0, 0},               // no colour: black
        {1, 4, 0},               // past the palette: black
        {3, 45, 0x999999},       // gray level 4
        {3, 5, 0},               // level 0
        {3, 99, 0x191919},       // the last level
        {3, 100, 0},             // beyond the ten levels: black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const Bytes fill = {BYTE(c.kind), 0, BYTE(c.index), BYTE(c.index >> 8), 255, 0};
        const FillModel f = in.GetFill(fill, 0);
        // Grays also come back as plain colours, so the stored kind is not kept by the reader.
        EXPECT_EQ(f.kind, kAttrColor);
        EXPECT_EQ(f.value, c.colour);
        // Pens number the gray kind 2.
        const Bytes pen = {1,   0, 2, BYTE(c.kind == 3 ? 2 : 1), 0, 0, BYTE(c.index), BYTE(c.index >> 8),
                           255, 0};
        // The pen has its kind in byte 3 and its number in bytes 6 and 7, where the fill has them
        // in byte 0 and bytes 2 and 3. Both must lead to the same colour.
        EXPECT_EQ(in.GetPenModel(pen, 0).value, c.colour);
    }
    // Entries from 500 on read as their colour.
    std::vector<PALETTEENTRY> many(600, PALETTEENTRY{1, 2, 3, 0});
    CFakeShapeDocument big(many);
    CZ55Context bigIn(nullptr, &big);
    // The boundary lies in the stored number, not the entry: 499 is still a reference, to entry
    // 498, while 500 gives the colour of entry 499 itself.
    EXPECT_EQ(bigIn.ReadColor(499), kPaletteRef | 498);
    EXPECT_EQ(bigIn.ReadColor(500), std::int32_t(RGB(1, 2, 3)));
    // A short record is a format error.
    EXPECT_THROW(in.GetFill(Bytes(5), 0), CArchiveException);
    // Twelve bytes would hold a pen at offset 0, but from offset 4 only 8 of its 10 are left, so
    // the check has to include the offset.
    EXPECT_THROW(in.GetPenModel(Bytes(12), 4), CArchiveException);
}

TEST(Z55Converters, FillListReferencesAndOwnedPatternsRoundTrip)
{
    // Writer: five fill-list entries and three document patterns.
    Z55Output out;
    out.document.fillList.resize(5);
    out.document.patternCount = 3;
    // Numbers share one range here: 1 to 5 are fill-list entries, 6 to 8 the document's patterns,
    // and 9 onwards the patterns embedded by this writer.
    CZ55Context writer(&out.file, &out.document);
    CShapeRecord record(16);
    writer.PutFill(FillModel(kAttrFillIndex, 4), record, 0); // a gradient or user pattern entry
    EXPECT_EQ(Bytes(record.GetData(), record.GetData() + 6), (Bytes{2, 0, 5, 0, 255, 0}));
    FillModel owned;
    owned.SetBitmap(Pattern(3));
    writer.PutFill(owned, record, 0);
    // That is 9, the first number after the document's patterns.
    EXPECT_EQ(record.GetData()[2], 5 + 3 + 1); // F + e, e = document patterns + 1
    PenModel pen;
    pen.SetBitmap(Pattern(5));
    writer.PutPenModel(pen, record, 6);
    EXPECT_EQ(record.GetData()[6 + 3], 3);         // pattern pen
    // The pen's pattern continues the count begun by the fill, giving 10, so fills and pens share
    // one list of embedded patterns.
    EXPECT_EQ(record.GetData()[6 + 6], 5 + 3 + 2); // the second embedded pattern
    ASSERT_EQ(writer.GetEmbeddedPatterns().size(), 2u);
    // A reference outside the fill list writes no fill.
    writer.PutFill(FillModel(kAttrFillIndex, 5), record, 0);
    // Entry 5 is one past the last of five entries. Kind 0 must replace the bitmap fill written at
    // the same place before.
    EXPECT_EQ(record.GetData()[0], 0);

    // Reader: the same fill list; the pattern list put the embedded patterns after the document's
    // (one through the remap table).
    CFakeShapeDocument reading;
    reading.fillList.resize(5);
    // Number 9 less the five list entries is pattern 4, which lies in slot 3.
    reading.patterns[3].SetBitmap(*Pattern(3));
    // Slot 7 is reached through the remap table set below, not by its own number.
    reading.patterns[7].SetBitmap(*Pattern(5));
    reading.patternCount = 8;
    CZ55Context in(nullptr, &reading);
    const FillModel listed = in.GetFill(Bytes{2, 0, 5, 0, 255, 0}, 0);
    EXPECT_EQ(listed.kind, kAttrFillIndex);
    EXPECT_EQ(listed.value, 4);
    const FillModel back = in.GetFill(Bytes{2, 0, 9, 0, 255, 0}, 0);
    // Asserted before the bitmap is used, since a fill of another kind may have none.
    ASSERT_EQ(back.kind, kAttrBitmap);
    ASSERT_TRUE(back.bitmap);
    EXPECT_EQ(back.bitmap->ToPacked(), Pattern(3)->ToPacked());
    // Pattern-list entry 72 and on go through the remap table.
    in.SetPatternRemap({7});
    // Pattern 72 takes the first slot of the remap table, which names slot 7; pattern 73 below has
    // no entry there and finds nothing.
    const PenModel penBack = in.GetPenModel(Bytes{1, 0, 2, 3, 0, 0, 5 + 72, 0, 255, 0}, 0);
    ASSERT_EQ(penBack.kind, kAttrBitmap);
    EXPECT_EQ(penBack.bitmap->ToPacked(), Pattern(5)->ToPacked());
    // A reference to nothing: no fill, a black pen.
    EXPECT_EQ(in.GetFill(Bytes{2, 0, 5 + 73, 0, 255, 0}, 0).kind, kAttrNone);
    EXPECT_EQ(in.GetFill(Bytes{2, 0, 0, 0, 255, 0}, 0).kind, kAttrNone);
    const PenModel nothing = in.GetPenModel(Bytes{1, 0, 2, 3, 0, 0, 5 + 73, 0, 255, 0}, 0);
    // Unlike a fill, a pen whose pattern is missing stays visible, as a black line.
    EXPECT_EQ(nothing.kind, kAttrColor);
    EXPECT_EQ(nothing.value, 0);
}

TEST(Z55Converters, PatternNumbersOfFilesWithoutAFillList)
{
    CFakeShapeDocument reading;
    reading.patternCount = 10;
    reading.fillList.resize(2);
    // The entry to be found is the second, so a result of 1 shows that the list was searched and
    // not just its first entry taken.
    reading.fillList[1] = CPackedItem(CPackedItem::kPattern);
    ASSERT_TRUE(reading.fillList[1].SetIndex(reading, 4));
    CZ55Context in(nullptr, &reading);
    // Without a fill list in the file, a number means a pattern directly: 5 is slot 4 here,
    // whereas the test above reads the same number as fill-list entry 4.
    in.SetFillListRead(false);
    in.SetPatternRemap({9});
    // Pattern 4 (index 5): the entry that shows it.
    FillModel f = in.GetFill(Bytes{2, 0, 5, 0, 255, 0}, 0);
    EXPECT_EQ(f.kind, kAttrFillIndex);
    EXPECT_EQ(f.value, 1);
    // Index 72: the remap table's slot 9, which no entry shows yet: one is appended.
    f = in.GetFill(Bytes{2, 0, 72, 0, 255, 0}, 0);
    EXPECT_EQ(f.kind, kAttrFillIndex);
    EXPECT_EQ(f.value, 2);
    // Reading has changed the document: its list grew from two entries to three, and the fill
    // refers to the new last one.
    ASSERT_EQ(reading.fillList.size(), 3u);
    EXPECT_EQ(reading.fillList[2].GetIndex(reading), 9);
}

TEST(Z55Converters, PenFieldsRoundTrip)
{
    Z55Output out;
    CShapeRecord record(10);
    PenModel pen;
    pen.widthCode = kWidthHalfPoint; // 0xA1
    pen.style = 0xC0 | 0x20 | 0x0B;  // style bits 6-7, outside, dash 11
    pen.endMarks = 0x53;
    pen.kind = kAttrColor;
    pen.value = kPaletteRef | 0;
    pen.opacity = 77;
    out.context.PutPenModel(pen, record, 0);
    // Byte 2 is 3 for the outside position, where the centred line pen above has 2. Dash 11 is the
    // low four bits of 0x9B. The palette number comes after it, entry 0 stored as 1, and then the
    // opacity 77.
    EXPECT_EQ(Native(record), (Bytes{1, 0, 3, 1, 0x53, 0x9B, 1, 0, 77, 0}));

    CZ55Context in(nullptr, &out.document);
    const PenModel back = in.GetPenModel(Native(record), 0);
    EXPECT_EQ(back.widthCode, kWidthHalfPoint);
    // The pen record has no place for the 0xC0 bits, so the style comes back without them.
    EXPECT_EQ(back.style, 0x20 | 0x0B); // bits 6-7 travel in the record header
    EXPECT_EQ(back.endMarks, 0x53);
    EXPECT_EQ(back.kind, kAttrColor);
    EXPECT_EQ(back.value, kPaletteRef | 0);
    EXPECT_EQ(back.opacity, 77);
    // A kind byte of 0 means no pen, even with a width and full opacity.
    EXPECT_EQ(in.GetPenModel(Bytes{1, 0, 2, 0, 0, 0, 0, 0, 255, 0}, 0).kind, kAttrNone);
}

TEST(Z55Converters, TextAttributesRoundTrip)
{
    Z55Output out;
    CShapeRecord record(20);
    TextParams params;
    // Zeroed first so that fields not set below have known values; the first font's character set
    // has to be 0 to match the one the reader registers.
    std::memset(&params.font, 0, sizeof params.font);
    std::strcpy(params.font.lfFaceName, "Arial");
    params.font.lfHeight = -16;
    params.font.lfWeight = 700;
    params.font.lfItalic = 1;
    params.hAlign = 2;
    params.spacing = 1;
    params.textCase = 0;
    out.context.PutTextAttributes(params, record, 0);
    TextParams other = params;
    // The same face with another character set must get a font number of its own.
    other.font.lfCharSet = 128;
    other.font.lfHeight = 20; // a positive height is the size itself
    other.hAlign = 1, other.spacing = 2, other.textCase = -1;
    out.context.PutTextAttributes(other, record, 10);
    // Each run takes 10 bytes and starts with its font number. The height -16 is stored as 12,
    // three quarters of it, and 20 stays 20. Bold and italic together give the 3, and the last
    // byte is the horizontal alignment.
    EXPECT_EQ(Native(record), (Bytes{1, 0, 12, 0, 3, 0, 0xFF, 0xFF, 254, 2, //
                                     2, 0, 20, 0, 3, 0, 1,    0,    255, 1}));
    ASSERT_EQ(out.context.GetFontTable().size(), 2u); // one face, two character sets

    CZ55Context in(nullptr, &out.document);
    // The reader's font table is filled by hand, with numbers in the order the writer gave them
    // out.
    in.SetReadFont(1, "Arial", 0);
    in.SetReadFont(2, "Arial", 128);
    TextParams back;
    in.GetTextAttributes(Native(record), 0, back);
    EXPECT_STREQ(back.font.lfFaceName, "Arial");
    EXPECT_EQ(back.font.lfHeight, -16);
    EXPECT_EQ(back.font.lfWeight, 700);
    EXPECT_EQ(back.font.lfItalic, 1);
    EXPECT_EQ(back.font.lfUnderline, 0);
    EXPECT_EQ(back.hAlign, 2);
    EXPECT_EQ(back.spacing, 1);
    EXPECT_EQ(back.textCase, 0);
    // Reads into the same object again, so values left from the first run would be noticed.
    in.GetTextAttributes(Native(record), 10, back);
    EXPECT_EQ(back.font.lfCharSet, 128);
    EXPECT_EQ(back.hAlign, 1);
    EXPECT_EQ(back.spacing, 2);
    EXPECT_EQ(back.textCase, -1);
    // A run's own character set replaces the font's; an unknown font number has no face.
    EXPECT_EQ(in.GetTextParams(1, 12, 0, 2).lfCharSet, 2);
    EXPECT_STREQ(in.GetTextParams(9, 12, 4).lfFaceName, "");
    // The style bits still apply when the font number is unknown; 4 is underline.
    EXPECT_EQ(in.GetTextParams(9, 12, 4).lfUnderline, 1);
}

TEST(Z55Converters, CountedStringsTakeTheWritingTable)
{
    // UTF-8 to Windows-1252 to Mac OS Roman: e acute is 0xE9, then 0x8E; the field keeps size - 1.
    Z55Output out;
    std::array<std::uint8_t, 5> field{};
    // The five bytes hold a count and four characters, so the final s is dropped. The accented
    // letter takes two bytes in UTF-8 but one in the field: the limit applies after conversion.
    EXPECT_EQ(out.context.PutCountedString("Caf\xC3\xA9s", field), 4);
    EXPECT_EQ(field, (std::array<std::uint8_t, 5>{4, 'C', 'a', 'f', 0x8E}));
}

TEST(Z55Converters, ParallelAttributesRoundTrip)
{
    Z55Output out;
    CShapeRecord record(11);
    ParallelAttr attr(kAttrColor);
    attr.alignment = 0;
    attr.endCaps = 2;
    attr.joints = 1;
    attr.width = 5 * kFixedOne + kFixedOne / 2;
    attr.fill = FillModel(kAttrColor, kPaletteRef | 2);
    out.context.PutParallelAttr(attr, record, 0);
    // Six bytes of fill, then the width low byte first, 5.5 being 0x00058000. Alignment, end caps
    // and joints share the last byte.
    EXPECT_EQ(Native(record), (Bytes{1, 0, 3, 0, 255, 0, 0, 0x80, 5, 0, 0x4B}));

    CZ55Context in(nullptr, &out.document);
    ParallelAttr back(kAttrNone);
    in.GetParallelAttr(Native(record), 0, back);
    EXPECT_EQ(back.alignment, 0);
    EXPECT_EQ(back.endCaps, 2);
    EXPECT_EQ(back.joints, 1);
    EXPECT_EQ(back.width, attr.width);
    EXPECT_EQ(back.fill.kind, kAttrColor);
    EXPECT_EQ(back.fill.value, kPaletteRef | 2);
}

TEST(Z55Converters, DimensionStandardAndFormatRoundTrip)
{
    Z55Output out;
    CShapeRecord record(70);
    // Values a 16.16 fixed-point number holds exactly.
    DimStandard standard;
    // Fractions such as 0.75 are whole multiples of 1/65536, so the round trip can be compared for
    // exact equality; 0.1 would come back slightly changed.
    standard.units = DimStandard::kMetric;
    standard.witnessExtension = 1.5;
    standard.witnessLineGap = 0.75;
    standard.dimensionTextGap = 1.25;
    standard.leaderLength = 3.0;
    standard.outsideLineLength = 6.5;
    standard.toleranceTextScale = 80;
    standard.toleranceSpaceScale = 120;
    standard.circleCentreLength = 2.0;
    standard.circleCentreGap = 0.5;
    standard.circleCentreExtension = 4.0;
    DimFormat format;
    format.Init(DimFormat::kRadial, true);
    format.textFramed = true;
    format.labelShown = true;
    format.label = "R";
    format.tolerance = DimFormat::kLimits;
    format.tolerance1 = 0.25;
    format.tolerance2 = 0.125;
    format.roundOff = 3;
    out.context.PutDimStandard(standard, record, 0);
    // The standard fills the first 42 bytes and the format the other 28.
    out.context.PutDimFormat(format, record, 42);
    // The bytes are listed in reverse because the buffer is low byte first and the reading
    // function expects the high byte first.
    EXPECT_EQ(ReadBigSigned32(Bytes{record.GetData()[42 + 27], record.GetData()[42 + 26],
                                    record.GetData()[42 + 25], record.GetData()[42 + 24]}
                                  .data() +
                              0),
              1); // the label follows the record

    CZ55Context in(nullptr, &out.document);
    EXPECT_EQ(in.GetDimStandard(Native(record), 0), standard);
    const DimFormat back = in.GetDimFormat(Native(record), 42);
    DimFormat expected = format;
    // The record says that a label follows but does not contain its text, so a reader of the
    // record alone gets an empty one. The rounding of 3 comes back as 0 too, and both are adjusted
    // before comparing.
    expected.label.clear();
    expected.roundOff = 0;
    EXPECT_EQ(back.ChangeMask(expected), 0);
    EXPECT_EQ(back.type, DimFormat::kRadial);
    EXPECT_TRUE(back.label.empty());
}

} // namespace

} // namespace z55RecordTest
