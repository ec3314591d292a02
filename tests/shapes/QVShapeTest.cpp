/*
 * Checks the base shape class without a view: datum, extents, pen, handle and edge searches,
 * stored record, extras and cloning. The tests build their own shapes and share no state, so their
 * order does not matter. Most coordinates go in as whole units through P and R, which turn them
 * into 16.16 fixed point, while raw integers appear where rounding or single bits matter. The
 * record tests catch archive output in memory through Stored, compare or alter the bytes and load
 * them into a fresh shape.
 */
#include "shapes/QVShape.h"
#include "geometry/EndMarks.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/DimensionServices.h"
#include "shapes/ReportRowValues.h"
#include "shapes/ShowSize.h"
#include "support/ScopedDimensionServices.h"
#include "support/TestShape.h"

#include <gtest/gtest.h>

#include <functional>

namespace qvShapeTest {

using testsupport::CTestShape;

namespace {

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

LongRect R(int l, int t, int r, int b)
{
    return {IntToFixed(l), IntToFixed(t), IntToFixed(r), IntToFixed(b)};
}

// A shape whose class default is a free datum, as a group's is.
class CFreeDefaultShape : public CTestShape {
public:
    std::int16_t GetDefaultDatumType() const override { return kDatumFree; }
    LongPoint* CalcDefaultDatum(LongPoint* out) const override
    {
        *out = P(7, 9);
        return out;
    }
};

// SetDatumType stores the type it settled on, not the one asked for, and computes the datum at
// once. With four handles, type 5 becomes 0 and the datum lands on handle 0, while type 2 is kept
// and gives handle 2. The centre is the mean of the handles: y is (20 + 20 + 41 + 41) / 4 = 30.5.
TEST(ShapeDatum, TypesFollowTheClassDefaultAndTheHandles)
{
    struct Case {
        std::int16_t asked;
        std::int16_t stored;
        LongPoint datum;
    };
    // Handles at (10,20) (30,20) (30,41) (10,41): the centre is exact in x, 30.5 in y.
    const Case cases[] = {
        {kDatumDefault, 0, P(10, 20)},
        {5, 0, P(10, 20)},          // beyond the handles: the default
        {kDatumFree, 0, P(10, 20)}, // -1 asks for the default too
        {2, 2, P(30, 41)},
        {kDatumCentre, kDatumCentre, {IntToFixed(20), IntToFixed(30) + kFixedHalf}},
        {-7, 0, P(10, 20)}, // undefined types are treated as the default
    };
    for (const Case& c : cases) {
        CTestShape shape;
        shape.Build({P(10, 20), P(30, 20), P(30, 41), P(10, 41)});
        shape.SetDatumType(c.asked);
        EXPECT_EQ(shape.datumType, c.stored) << c.asked;
        EXPECT_EQ(shape.datum, c.datum) << c.asked;
    }

    // The fallback is taken from the virtual default, not from a fixed 0, so the same request
    // gives this class a free datum at the point its CalcDefaultDatum fills in.
    CFreeDefaultShape group;
    group.Build({P(1, 1), P(2, 2)});
    group.SetDatumType(kDatumDefault);
    EXPECT_EQ(group.datumType, kDatumFree);
    EXPECT_EQ(group.datum, P(7, 9));
}

// The mean is an integer division of raw sums: -3 / 2 gives -1 and 3 / 2 gives 1. A right shift or
// a floor would turn the first into -2.
TEST(ShapeDatum, CentreTruncatesTowardZero)
{
    CTestShape shape;
    shape.Build({{-3, 3}, {0, 0}}); // raw means -1.5 and 1.5
    shape.SetDatumType(kDatumCentre);
    EXPECT_EQ(shape.datum, (LongPoint{-1, 1}));

    CTestShape empty; // no handles yet: no division by zero
    empty.SetDatumType(kDatumCentre);
    EXPECT_EQ(empty.datum, kZeroPoint);
}

// RefreshDatum tests a free datum against the extents. (10, 5) lies on the right border and stays;
// (11, 5) is one unit past it, so the type drops to 0 and the datum returns to handle 0.
TEST(ShapeDatum, RefreshKeepsAFreeDatumOnlyInsideTheExtents)
{
    CTestShape shape;
    shape.Build({P(0, 0), P(10, 10)});
    shape.SetDatum(P(10, 5)); // on the border counts as inside
    shape.RefreshDatum();
    EXPECT_EQ(shape.datumType, kDatumFree);
    EXPECT_EQ(shape.datum, P(10, 5));

    shape.SetDatum(P(11, 5));
    shape.RefreshDatum();
    EXPECT_EQ(shape.datumType, 0);
    EXPECT_EQ(shape.datum, P(0, 0));

    // A datum tied to a handle is read from that handle again, so it follows a handle that was
    // written directly.
    shape.SetDatumType(1);
    shape.handles[1] = P(20, 20);
    shape.RefreshDatum();
    EXPECT_EQ(shape.datum, P(20, 20));
}

TEST(ShapeExtents, EmptyWithoutHandlesAndTheBoxOfTheHandles)
{
    CTestShape shape;
    LongRect r;
    EXPECT_EQ(*shape.CalcExtents(&r), kEmptyBounds);
    shape.Build({P(5, -2), P(-1, 8), P(3, 3)});
    EXPECT_EQ(shape.extents, R(-1, -2, 5, 8));
}

// The border kind goes in the high four bits of the style, so border 2 gives 0x20. endMarks packs
// two marks, the start in the low four bits and the end in the high four: 0x31 is start mark 1 and
// end mark 3.
PenModel Pen(BYTE border, BYTE widthCode, BYTE endMarks = 0)
{
    PenModel pen;
    pen.style = BYTE(border << 4);
    pen.widthCode = widthCode;
    pen.endMarks = endMarks;
    return pen;
}

TEST(ShapeExtents, ExtendForPenGrowsByTheInkedMargin)
{
    struct Case {
        BYTE border;
        BYTE widthCode;
        Fixed margin;
    };
    // Width code 2 is two units wide, so a centred line spills 1 on each side and an outside one
    // spills 2. Three quarters of a point, centred, spills 0.375, which is 0x6000 in 16.16.
    const Case cases[] = {
        {1, 2, kFixedOne},     // centred: half the width
        {2, 2, 2 * kFixedOne}, // outside: the whole width
        {0, 2, 0},             // inside the outline: nothing
        {2, kWidthHairline, 0},
        {2, kWidthHalfPoint, 0x8000},
        {1, kWidthThreeQuarterPoint, 0x6000},
    };
    for (const Case& c : cases) {
        CTestShape line;
        line.Build({P(0, 0), P(100, 0)});
        line.pen = Pen(c.border, c.widthCode);
        LongRect r = line.extents;
        line.ExtendForPen(&r);
        EXPECT_EQ(r, (LongRect{-c.margin, -c.margin, IntToFixed(100) + c.margin, c.margin}))
            << int(c.border) << " " << int(c.widthCode);
    }
}

TEST(ShapeExtents, ExtendForPenCoversEndMarksOfOpenShapesOnly)
{
    // The expected lengths are read from the end mark table for width code 2. The assertions that
    // follow keep a zero length from letting the test pass with nothing to measure.
    const Fixed startH = GetEndMarkRow(1, 2).length * kFixedOne;
    const Fixed endH = GetEndMarkRow(3, 2).length * kFixedOne;
    ASSERT_GT(startH, 0);
    ASSERT_GT(endH, 0);

    CTestShape line;
    line.Build({P(0, 0), P(100, 0)});
    line.pen = Pen(0, 2, 0x31); // inside border: only the marks count
    LongRect r = line.extents;
    line.ExtendForPen(&r);
    // Along the line each end grows by its own mark, but above and below the longer mark counts
    // for both. Right and bottom take one more unit than left and top.
    EXPECT_EQ(r.left, -startH);
    EXPECT_EQ(r.top, -std::max(startH, endH));
    EXPECT_EQ(r.right, IntToFixed(100) + endH + kFixedOne);
    EXPECT_EQ(r.bottom, std::max(startH, endH) + kFixedOne);

    line.closed = true;
    r = line.extents;
    line.ExtendForPen(&r);
    EXPECT_EQ(r, line.extents);
}

// The second argument of ApplyPenModel is a mask of the pen fields to take over: 0x0C asks for the
// end marks alone, and adding 0x20 brings in the width.
TEST(ShapePen, ApplyPenModelRefusesEndMarksOnClosedShapes)
{
    CTestShape box;
    box.closed = true;
    box.Build({P(0, 0), P(10, 0), P(10, 10)});
    const PenModel before = box.pen;
    PenModel wanted = Pen(1, 5, 0x22);

    EXPECT_FALSE(box.ApplyPenModel(wanted, 0x0C));
    EXPECT_EQ(box.pen.endMarks, before.endMarks);
    EXPECT_EQ(box.pen.widthCode, before.widthCode);

    // False means that part of the request was refused, not that nothing changed: the width
    // becomes 5 while the end marks keep their old value.
    EXPECT_FALSE(box.ApplyPenModel(wanted, 0x2C));
    EXPECT_EQ(box.pen.widthCode, 5);
    EXPECT_EQ(box.pen.endMarks, before.endMarks);

    // Radial and parallel shapes and associative dimensions carry no end marks either.
    class CRadial : public CTestShape {
        bool IsRadial() const override { return true; }
    };
    class CParallel : public CTestShape {
        bool IsParallel() const override { return true; }
    };
    CRadial radial;
    CParallel parallel;
    radial.Build({P(0, 0), P(10, 0)});
    parallel.Build({P(0, 0), P(10, 0)});
    CQVCenterDim dimension(DimStandard{}, DimFormat{}, P(5, 5), IntToFixed(3), IntToFixed(3));
    for (CQVShape* shape : std::initializer_list<CQVShape*>{&radial, &parallel, &dimension}) {
        EXPECT_FALSE(shape->ApplyPenModel(wanted, 0xFF));
        EXPECT_EQ(shape->pen.endMarks, 0);
        EXPECT_EQ(shape->pen.widthCode, 5);
    }

    CTestShape line;
    line.Build({P(0, 0), P(10, 0)});
    // The extents are cleared first because the correct box from Build would otherwise hide a
    // missed update.
    line.extents = {};
    EXPECT_TRUE(line.ApplyPenModel(wanted, 0x0C));
    EXPECT_EQ(line.pen.endMarks, 0x22);
    EXPECT_EQ(line.extents, R(0, 0, 10, 0)); // updated
}

// A handle at 20 answers from pixel 15 up to and including 24, so the square reaches five pixels
// to the left and top but stops one short on the right and bottom. Pixel 35 is the left edge of
// the square around the handle at 40.
TEST(ShapeHitTest, HandleSquaresAreFivePixelsWithRightAndBottomOpen)
{
    CTestShape shape;
    shape.Build({P(20, 20), P(40, 20)});
    const CMapper mapper;
    struct Case {
        POINT pt;
        int expected;
    };
    const Case cases[] = {
        {{20, 20}, 0},  {{15, 20}, 0},  {{20, 15}, 0},  {{24, 24}, 0},
        {{25, 20}, -1}, {{20, 25}, -1}, {{14, 20}, -1}, {{35, 20}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape.HitTestHandle(c.pt, mapper), c.expected) << c.pt.x << "," << c.pt.y;

    // Overlapping squares: the last shape point wins.
    shape.handles[1] = P(24, 20);
    EXPECT_EQ(shape.HitTestHandle({22, 20}, mapper), 1);
}

TEST(ShapeHandles, FindByToleranceInRectAndByEdge)
{
    CTestShape shape;
    shape.Build({P(0, 0), P(10, 0), P(10, 10)});
    // The tolerance is 400 raw fixed-point steps, inclusive, and applies to x and y separately: a
    // point 400 off in both still matches.
    EXPECT_EQ(shape.FindShapeHandle({IntToFixed(10) + 400, -400}), 1);
    EXPECT_EQ(shape.FindShapeHandle({IntToFixed(10) + 401, 0}), -1);

    LongPoint found;
    // Handles 1 and 2 both lie on the right border of this rectangle, which counts as inside. The
    // first match wins and its point is copied out.
    EXPECT_EQ(shape.FindHandleInRect(&found, R(5, -1, 10, 10), 0), 1);
    EXPECT_EQ(found, P(10, 0));
    EXPECT_EQ(shape.FindHandleInRect(&found, R(20, 20, 30, 30), 0), -1);

    int first = -9;
    int second = -9;
    // Direction matters: the edge from handle 1 to handle 2 is found, while the same edge reversed
    // gives null.
    EXPECT_EQ(shape.FindEdgeHandles(CEdge(P(10, 0), P(10, 10)), &first, &second), &shape);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(shape.FindEdgeHandles(CEdge(P(10, 10), P(10, 0)), &first, &second), nullptr);

    const CMapper mapper;
    std::unique_ptr<CEdge> edge = shape.GetEdgeAtPoint({10, 5}, mapper);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->start, P(10, 0));
    EXPECT_FALSE(shape.GetEdgeAtPoint({30, 30}, mapper));
}

// The archive is closed before the bytes are taken, because output still in its buffer would
// otherwise be missing from the file.
std::vector<std::uint8_t> Stored(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.Detach();
}

void Append(std::vector<std::uint8_t>& out, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        out.push_back(std::uint8_t(b));
}

// The rotation is kept in the pen's tail padding: however the pen is written, the rotation
// stays, and writing the rotation leaves every byte of the pen.
TEST(ShapePen, WritingThePenLeavesTheRotationAndTheOtherWay)
{
    PenModel pen = Pen(2, 0xFF, 0xFF);
    pen.style = 0xFF;
    pen.kind = kAttrFillIndex;
    pen.value = -1;
    pen.opacity = 0x7FFFFFFF;
    const std::vector<std::uint8_t> penBytes = Stored([&](CArchive& ar) { WritePenModel(ar, pen); });
    // Each entry is a different way to write a pen. Even a plain copy or swap is checked, since an
    // assignment may copy a whole object with its padding and so overwrite the rotation kept
    // there.
    const std::vector<std::pair<const char*, std::function<void(CQVShape&)>>> writers = {
        {"copy", [&](CQVShape& s) { s.pen = pen; }},
        {"move", [&](CQVShape& s) { s.pen = PenModel(pen); }},
        {"swap", [&](CQVShape& s) { PenModel other(pen); std::swap(s.pen, other); }},
        {"set", [&](CQVShape& s) { s.SetPenModel(pen); }},
        {"apply", [&](CQVShape& s) { s.ApplyPenModel(pen, 0xFF); }},
        {"read", [&](CQVShape& s) {
             std::vector<std::uint8_t> bytes = penBytes;
             CMemFile file(bytes.data(), bytes.size());
             CArchive in(&file, CArchive::load);
             ReadPenModel(in, s.pen);
         }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        CTestShape shape;
        shape.Build({P(0, 0), P(10, 0)});
        // With all bits set, a writer that clears even one byte of the rotation is noticed.
        shape.rotation = -1;
        write(shape);
        EXPECT_EQ(shape.rotation, -1);
        // Now the other direction: zeroing the rotation must leave the pen storing the same bytes
        // as before.
        shape.rotation = 0;
        EXPECT_EQ(Stored([&](CArchive& ar) { WritePenModel(ar, shape.pen); }), penBytes);
    }
}

TEST(ShapeRecord, BaseRecordWithoutLabelEndsInTheNullReference)
{
    CQVShape shape;
    shape.rotation = IntToFixed(30);
    shape.datumType = kDatumFree;
    shape.datum = {0x01020304, -2};
    shape.extents = {1, 2, 3, 4};
    shape.locked = true;
    shape.SetValueStrings({"Ab", "", "", "", "x"});

    std::vector<std::uint8_t> expected = Stored([&](CArchive& ar) { WritePenModel(ar, shape.pen); });
    // Values are little-endian: rotation 30 is 0x001E0000 and is stored as 00 00 1E 00. The free
    // datum type follows as a 16-bit -1, then datum x and y.
    Append(expected, {0x00, 0x00, 0x1E, 0x00, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF});
    Append(expected, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 1});
    // Each string is a length byte and its characters, so the three empty ones are single zeros.
    Append(expected, {2, 'A', 'b', 0, 0, 0, 1, 'x'});
    Append(expected, {0, 0});
    EXPECT_EQ(Stored([&](CArchive& ar) { shape.Serialize(ar); }), expected);

    CMemFile file;
    file.Write(expected.data(), expected.size());
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    CQVShape read;
    read.Serialize(in);
    EXPECT_EQ(read.rotation, shape.rotation);
    EXPECT_EQ(read.datumType, kDatumFree);
    EXPECT_EQ(read.datum, shape.datum);
    EXPECT_EQ(read.extents, shape.extents);
    EXPECT_TRUE(read.locked);
    EXPECT_EQ(read.GetInfo(), shape.GetInfo());
    EXPECT_EQ(read.GetAttachedLabel(), nullptr);
}

// Loading compares the byte with 1 and does not take any non-zero value as true, so a stored 2
// gives an unlocked shape.
TEST(ShapeRecord, OnlyOneReadsAsLocked)
{
    CQVShape shape;
    std::vector<std::uint8_t> bytes = Stored([&](CArchive& ar) { shape.Serialize(ar); });
    // The locked byte sits before the five empty strings and the null reference.
    const std::size_t lockedAt = bytes.size() - 5 - 2 - 1;
    ASSERT_EQ(bytes[lockedAt], 0);
    bytes[lockedAt] = 2;
    CMemFile file(bytes.data(), bytes.size());
    CArchive in(&file, CArchive::load);
    CQVShape read;
    read.Serialize(in);
    EXPECT_FALSE(read.locked);
}

TEST(ShapeRecord, TruncatedRecordRaisesAnArchiveError)
{
    CQVShape shape;
    std::vector<std::uint8_t> bytes = Stored([&](CArchive& ar) { shape.Serialize(ar); });
    // This removes the two-byte null reference and the length byte of the fifth string, so loading
    // runs out of data at that string and must throw.
    bytes.erase(bytes.end() - 3, bytes.end());
    CMemFile file(bytes.data(), bytes.size());
    CArchive in(&file, CArchive::load);
    CQVShape read;
    EXPECT_THROW(read.Serialize(in), CArchiveException);
}

// Most shapes carry neither information strings nor a label; clearing one of them never
// loses the other.
TEST(ShapeExtras, InfoAndLabelAreSetAndClearedApart)
{
    CTestShape shape;
    EXPECT_FALSE(shape.HasInfo());
    EXPECT_EQ(shape.GetInfo(), CQVShape::InfoStrings{});
    EXPECT_EQ(shape.GetAttachedLabel(), nullptr);

    CQVArea label(true, nullptr);
    shape.SetAreaLabel(&label);
    shape.SetInfo(3, "Pump");
    shape.SetValueStrings({});
    EXPECT_FALSE(shape.HasInfo());
    EXPECT_EQ(shape.GetAttachedLabel(), &label);

    shape.SetInfo(1, "Door");
    // Detaching hands back the same pointer and keeps the strings, the reverse of clearing the
    // strings while the label stays.
    EXPECT_EQ(shape.DetachAreaLabel(), &label);
    EXPECT_EQ(shape.GetAttachedLabel(), nullptr);
    EXPECT_EQ(shape.GetInfo(), (CQVShape::InfoStrings{"", "Door", "", "", ""}));
    EXPECT_TRUE(shape.HasInfo());

    // HasInfo follows the contents, so emptying the last filled string turns it false again.
    shape.SetInfo(1, "");
    EXPECT_FALSE(shape.HasInfo());
    shape.SetInfo(4, shape.GetInfo(0)); // an empty string sets nothing
    shape.SetValues("a", "b", "c", "d", "e");
    std::string s1, s2, s3, s4, s5;
    shape.GetValues(s1, s2, s3, s4, s5);
    EXPECT_EQ(s1 + s2 + s3 + s4 + s5, "abcde");
    shape.SetInfo(2, shape.GetInfo(4)); // from the shape's own strings
    EXPECT_EQ(shape.GetInfo(2), "e");
}

TEST(ShapeClone, IsADeepCopyOfTheWholeShape)
{
    CTestShape shape;
    shape.Build({P(1, 2), P(3, 4)});
    shape.SetInfo(0, "name");
    shape.pen.widthCode = 7;
    shape.rotation = IntToFixed(45);

    std::unique_ptr<CQVShape> copy = shape.Clone();
    ASSERT_TRUE(copy);
    // The runtime class is checked before the static_cast, which would be undefined behaviour on a
    // copy that was only a base shape.
    ASSERT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CTestShape)));
    auto& typed = static_cast<CTestShape&>(*copy);
    EXPECT_EQ(typed.handles, shape.handles);
    EXPECT_EQ(typed.GetInfo(), shape.GetInfo());
    EXPECT_EQ(typed.pen.widthCode, 7);
    EXPECT_EQ(typed.rotation, shape.rotation);
    EXPECT_EQ(typed.datum, shape.datum);

    typed.handles[0] = P(100, 100);
    EXPECT_EQ(shape.handles[0], P(1, 2));
}

} // namespace

} // namespace qvShapeTest
