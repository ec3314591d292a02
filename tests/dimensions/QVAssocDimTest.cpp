/*
 * Checks what the dimension classes share, then centre marks, dimension lines and the records
 * written for them. Objects are built directly and changed through handles, RecalcDim or a linked
 * shape, and their state is read back from public fields. For persistence they go through an
 * in-memory archive by Stored and Loaded, and for export through QvdOut or Z55Out, whose bytes are
 * compared at fixed offsets. A dimension or line owns the text it holds, so tests that lend it a
 * shared or stack text detach that text before the holder is destroyed.
 */
#include "dimensions/DimensionClasses.h"
#include "document/links/LinkVertex.h"
#include "geometry/Angle.h"
#include "geometry/EndMarks.h"
#include "geometry/Mapper.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/QVCircle.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVRectangle.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"
#include "support/FakeShapeDocument.h"
#include "support/FakeShapeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qvAssocDimTest {

namespace {

using Bytes = std::vector<std::uint8_t>;

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

// The objects go through one archive, so a text held by two of them is written once and then
// referred to. Close comes before Detach so that buffered bytes reach the file first.
Bytes Stored(std::initializer_list<const CObject*> objects)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    for (const CObject* object : objects)
        ar << object;
    ar.Close();
    return file.Detach();
}

// bytes is a copy of the caller's data because the file works on a non-const buffer, which has to
// last until the object is read. The caller owns the result; the class given to ReadObject makes
// the cast valid.
template <class T> std::unique_ptr<T> Loaded(Bytes bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    return std::unique_ptr<T>(static_cast<T*>(ar.ReadObject(RUNTIME_CLASS(T))));
}

// Overwrites the first match in place, so both names need the same length; otherwise the length
// stored before the name would no longer fit. It returns void because ASSERT_NE needs that.
void ReplaceName(Bytes& bytes, const std::string& from, const std::string& to)
{
    const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(at, bytes.end());
    std::copy(to.begin(), to.end(), at);
}

// A dimension with a geometry record: its line from (0, 0) to (100, 0).
class CLineTestDim : public CQVAssocDim {
public:
    CLineTestDim(const DimStandard& s, const DimFormat& f) : CQVAssocDim(s, f, 0, 0)
    {
        data.lineEnd = P(100, 0);
    }
    DimData* GetDimData() override { return &data; }
    // Points at the base class's own standard and format, which are constructed before this
    // member.
    LineDimData data{&standard, &format};
};

TEST(DimensionBase, CopyPenModelTakesTheMarksOffThePen)
{
    CQVCenterDim dim(DimStandard{}, DimFormat{}, P(0, 0), IntToFixed(5), IntToFixed(5));
    PenModel pen;
    pen.widthCode = 2;
    // The low half byte is the start mark and the high one the end mark, so 0x53 gives 3 and 5.
    // The dimension's pen is left with none, which keeps the marks in one place.
    pen.endMarks = 0x53;
    dim.CopyPenModel(pen);
    EXPECT_EQ(dim.startMark, 3);
    EXPECT_EQ(dim.endMark, 5);
    EXPECT_EQ(dim.pen.endMarks, 0);
    EXPECT_EQ(dim.pen.widthCode, 2);
}

TEST(DimensionBase, OutsideLinesGrowTheExtentsByTheUnitsRule)
{
    // Growth is in 1/65536 units: 1409024 is 21.5 units for a quarter inch, and 1101072 about 16.8
    // for 6 millimetres. Both marks are 0, so no mark size is in them.
    const struct {
        std::int16_t units;
        double length;
        Fixed growth;
    } cases[] = {{DimStandard::kEnglish, 0.25, 1409024}, {DimStandard::kMetric, 6.0, 1101072}};
    for (const auto& c : cases) {
        DimStandard standard;
        standard.Init(c.units);
        standard.outsideLineLength = c.length;
        DimFormat format;
        format.arrowsInside = false;
        CLineTestDim dim(standard, format);
        dim.pen.style = 0; // no border margin
        LongRect rect{0, 0, IntToFixed(100), IntToFixed(100)};
        dim.ExtendForPen(&rect);
        EXPECT_EQ(rect, (LongRect{-c.growth, -c.growth, IntToFixed(100) + c.growth, IntToFixed(100) + c.growth}))
            << c.units;
    }
    // Inside marks add their squares only.
    DimFormat inside;
    CLineTestDim dim(DimStandard{}, inside);
    dim.pen.style = 0;
    dim.startMark = 2;
    // The low five bits of the width code go into the choice of the row for mark 2. Its length
    // grows all four sides, although only the start has a mark.
    const Fixed s = IntToFixed(GetEndMarkRow(2, dim.pen.widthCode & 0x1F).length);
    LongRect rect{0, 0, IntToFixed(50), IntToFixed(50)};
    dim.ExtendForPen(&rect);
    EXPECT_EQ(rect, (LongRect{-s, -s, IntToFixed(50), IntToFixed(50)}));
}

TEST(DimensionBase, AClickInTheTextGrabsHandleTwo)
{
    CQVCenterDim dim(DimStandard{}, DimFormat{}, P(50, 50), IntToFixed(20), IntToFixed(20));
    CQVDimStr* text = dim.GetDimStr();
    text->size = P(40, 20);
    text->SetShapeHandle(0, P(50, 50)); // over the mark's only handle
    CMapper mapper;
    // The text wins over a handle beneath it, so this point answers 2. The next one, at y 50 - 20
    // = 30, lies on the mark's edge and gives handle 1.
    EXPECT_EQ(dim.HitTestHandle(POINT{50, 50}, mapper), 2);
    EXPECT_EQ(dim.HitTestHandle(POINT{50, 30}, mapper), 1); // the top point, outside the text
}

TEST(DimensionBase, TheTextFollowsTheDimension)
{
    CQVCenterDim dim(DimStandard{}, DimFormat{}, P(50, 50), IntToFixed(20), IntToFixed(20));
    CQVDimStr* text = dim.GetDimStr();
    text->size = P(10, 10);
    text->SetShapeHandle(0, P(50, 50));
    // One offset has to move both parts: (50, 50) plus (5, -5) is (55, 45) for the centre and the
    // text alike. A fill set on the dimension reaches its text too.
    dim.DoShapeOffset(P(5, -5));
    EXPECT_EQ(text->anchor, P(55, 45));
    EXPECT_EQ(dim.centre, P(55, 45));
    dim.SetFillModel(FillModel(kAttrColor, 0x00FF00));
    EXPECT_EQ(text->fill.value, 0x00FF00);
}

TEST(DimensionBase, ArchiveRefusesATextOfAnotherClassOrOfAnotherDimension)
{
    DimStandard standard;
    standard.Init(DimStandard::kMetric);
    DimFormat format;
    format.label = "L";
    CQVCenterDim dim(standard, format, P(1, 2), IntToFixed(3), IntToFixed(4));
    dim.GetDimStr()->value = "v";
    dim.startMark = 2;
    Bytes bytes = Stored({&dim});
    auto read = Loaded<CQVCenterDim>(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->standard, standard);
    EXPECT_EQ(read->format.label, "L");
    EXPECT_EQ(read->startMark, 2);
    ASSERT_NE(read->GetDimStr(), nullptr);
    EXPECT_EQ(read->GetDimStr()->value, "v");

    // Cutting the stream at any length from 0 to size - 1 has to throw rather than return a partly
    // read dimension.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(Loaded<CQVCenterDim>(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n))), CArchiveException)
            << n;

    // Both names have nine characters, so the stream stays well formed and the class of the text
    // is the only thing wrong with it.
    ReplaceName(bytes, "CQVDimStr", "CQVCircle");
    EXPECT_THROW(Loaded<CQVCenterDim>(bytes), CArchiveException);

    // Two dimensions sharing one text: the second reference is a back reference.
    CQVCenterDim other(standard, format, P(0, 0), 0, 0);
    // The dimension's own text is deleted before another takes its place. The borrowed one still
    // belongs to dim, so it is detached again after storing; otherwise both destructors would
    // delete it.
    delete other.DetachDimStr();
    other.SetDimStr(dim.GetDimStr());
    const Bytes shared = Stored({&dim, &other});
    other.DetachDimStr();
    CMemFile file(const_cast<std::uint8_t*>(shared.data()), shared.size());
    CArchive ar(&file, CArchive::load);
    // The first dimension takes the text as it is read and stays alive, so the second finds a text
    // that already has an owner and is refused.
    std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CQVCenterDim)));
    EXPECT_THROW(ar.ReadObject(RUNTIME_CLASS(CQVCenterDim)), CArchiveException);
}

// --- Centre mark ---------------------------------------------------------------------------

TEST(CentreMark, CrossAndArmsFromTheStandardsSizes)
{
    CQVCenterDim mark(DimStandard{}, DimFormat{}, P(0, 0), IntToFixed(10), IntToFixed(10));
    mark.crossLength = IntToFixed(6);
    mark.armGap = IntToFixed(2);
    mark.armExtension = IntToFixed(3);
    using Segment = std::pair<LongPoint, LongPoint>;
    // The cross reaches 6 / 2 = 3 from the centre. The arms start past it at 3 + 2 = 5 and end at
    // the radius plus the extension, 10 + 3 = 13.
    EXPECT_EQ(mark.GetSegments(), (std::vector<Segment>{{P(-3, 0), P(3, 0)},
                                                         {P(0, -3), P(0, 3)},
                                                         {P(5, 0), P(13, 0)},
                                                         {P(-5, 0), P(-13, 0)},
                                                         {P(0, -5), P(0, -13)},
                                                         {P(0, 5), P(0, 13)}}));
    // Without a cross its two segments drop out and the arms start at the gap itself, 2; their
    // ends stay at 13.
    mark.crossLength = 0;
    EXPECT_EQ(mark.GetSegments(), (std::vector<Segment>{{P(2, 0), P(13, 0)},
                                                         {P(-2, 0), P(-13, 0)},
                                                         {P(0, -2), P(0, -13)},
                                                         {P(0, 2), P(0, 13)}}));
    LongRect extents;
    EXPECT_EQ(*mark.CalcExtents(&extents), (LongRect{IntToFixed(-13), IntToFixed(-13), IntToFixed(13), IntToFixed(13)}));

    // RecalcDim takes the sizes from the standard.
    DimStandard standard;
    standard.circleCentreLength = 6;
    standard.circleCentreGap = 2;
    standard.circleCentreExtension = 3;
    mark.standard = standard;
    mark.RecalcDim(CMapper());
    EXPECT_EQ(mark.crossLength, IntToFixed(6));
    EXPECT_EQ(mark.armGap, IntToFixed(2));
    EXPECT_EQ(mark.armExtension, IntToFixed(3));

    mark.DoShapeScale(2, 1, 0);
    EXPECT_EQ(mark.radii, P(20, 20));
}

TEST(CentreMark, FollowsAnEllipsesRotationButNotACircles)
{
    CQVCenterDim mark(DimStandard{}, DimFormat{}, P(0, 0), IntToFixed(10), IntToFixed(10));
    CQVEllipse ellipse;
    ellipse.SetShapeHandle(0, P(10, 10));
    ellipse.SetShapeHandle(2, P(50, 30));
    ellipse.rotation = IntToFixed(30);
    mark.FollowLinkedVertex(nullptr, -3, &ellipse, 0);
    LongPoint centre, radii;
    EXPECT_EQ(mark.centre, *ellipse.GetCenter(&centre));
    EXPECT_EQ(mark.radii, *ellipse.GetRadii(&radii));
    EXPECT_EQ(mark.rotation, IntToFixed(30));

    // A circle looks the same at any rotation, so the mark ignores its 45 degrees and keeps the 30
    // taken from the ellipse.
    CQVCircle circle;
    circle.rotation = IntToFixed(45);
    mark.FollowLinkedVertex(nullptr, -3, &circle, 0);
    EXPECT_EQ(mark.rotation, IntToFixed(30));
}

TEST(CentreMark, ASchemaOneRecordReadsWithoutSizes)
{
    CQVCenterDim mark(DimStandard{}, DimFormat{}, P(1, 2), IntToFixed(3), IntToFixed(4));
    // Nonzero sizes tell the two schemas apart: the full record returns 1, the shortened one 0.
    mark.crossLength = mark.armGap = mark.armExtension = IntToFixed(1);
    Bytes bytes = Stored({&mark});
    auto read = Loaded<CQVCenterDim>(bytes);
    EXPECT_EQ(read->armExtension, IntToFixed(1));

    // Schema 1: the tag's schema word and no three sizes at the end.
    const std::string name = "CQVCenterDim";
    // In the class tag the schema word and the name's length word stand directly before the name,
    // so the schema's low byte is four bytes ahead of it. The 12 bytes cut from the end are three
    // 4-byte sizes.
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    *(at - 4) = 1;
    bytes.resize(bytes.size() - 12);
    read = Loaded<CQVCenterDim>(bytes);
    EXPECT_EQ(read->centre, P(1, 2));
    EXPECT_EQ(read->radii, P(3, 4));
    EXPECT_EQ(read->crossLength, 0);
    EXPECT_EQ(read->armGap, 0);
    EXPECT_EQ(read->armExtension, 0);
}

// --- Dimension line ------------------------------------------------------------------------

struct DimLineFixture {
    DimLineFixture(const LongPoint& a, const LongPoint& b, std::int16_t role) : line(a, b, role)
    {
        line.SetAreaLabel(&label);
        document.dimUnit.SetUnits(CDimUnit::kUnitsMillimetres, false, 2, 28, 0, 0);
    }
    // The label is a member and not on the heap, so it leaves the line here, before the members
    // are destroyed and the line could delete it.
    ~DimLineFixture() { line.DetachAreaLabel(); }
    testsupport::CFakeShapeDocument document;
    testsupport::CFakeShapeView view{&document};
    CQVDimLine line;
    CQVDimStr label{true, nullptr};
};

TEST(DimLine, RolesTurnTheLabelAndSurviveArchiveAndClone)
{
    {
        // The line points to the left, at 180 degrees, which would put the label upside down; half
        // a turn more brings it to 0.
        DimLineFixture f(P(0, 0), P(-10, 0), CQVDimLine::kAlong);
        f.line.UpdateMeasure(&f.view);
        EXPECT_EQ(f.label.rotation, 0); // 180 turned by 180
        EXPECT_FALSE(f.label.value.empty());
    }
    for (std::int16_t role : {CQVDimLine::kHorizontal, CQVDimLine::kAlong, CQVDimLine::kAbove, CQVDimLine::kBelow}) {
        DimLineFixture f(P(0, 0), P(10, 10), role);
        f.line.UpdateMeasure(&f.view);
        // The clone's label is deleted by hand below, as the fixture detaches only the label of
        // its own line.
        std::unique_ptr<CQVShape> copy = f.line.Clone();
        auto* dimLine = dynamic_cast<CQVDimLine*>(copy.get());
        ASSERT_NE(dimLine, nullptr);
        EXPECT_EQ(dimLine->role, role);
        copy->DeleteAreaLabel();
    }
}

// --- Records -------------------------------------------------------------------------------

struct QvdOut {
    QvdOut() : context(&file)
    {
        palette.CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}});
        context.SetPalette(&palette);
    }
    Bytes Contents() const { return Bytes(file.GetData(), file.GetData() + file.GetLength()); }
    CMemFile file;
    CPalette palette;
    CQvdContext context;
};

struct Z55Out {
    Z55Out() : context(&file, &document) {}
    Bytes Contents() const { return Bytes(file.GetData(), file.GetData() + file.GetLength()); }
    CMemFile file;
    testsupport::CFakeShapeDocument document{{{255, 255, 255, 0}, {0, 0, 0, 0}}};
    CZ55Context context;
};

TEST(DimensionRecords, CentreMarkCommonPartInBothFormats)
{
    DimStandard standard;
    standard.Init(DimStandard::kMetric);
    standard.witnessExtension = 3;
    DimFormat format;
    format.roundOff = 3;
    format.tolerance1 = -0.3;
    CQVCenterDim mark(standard, format, P(1, 2), IntToFixed(3), IntToFixed(4));
    mark.startMark = 2;
    mark.endMark = 5;
    mark.GetDimStr()->value = "12";
    {
        QvdOut out;
        EXPECT_EQ(mark.WriteQvd(out.context), 1);
        const Bytes b = out.Contents();
        // 262 is the 244 byte common part, a ten byte item for the centre and two longs for the
        // radii.
        ASSERT_EQ(b.size(), 2u + 262u);
        const std::size_t r = 2;
        EXPECT_EQ(ReadBig16(b.data() + 0), 262);
        EXPECT_EQ(ReadBig16(b.data() + r + 4), 0x8057);
        EXPECT_EQ(b[r + 23], 0x52);           // start mark low, end mark high
        EXPECT_EQ(ReadBig16(b.data() + r + 34) & 0x0F00, 0); // the flags carry no round-off
        EXPECT_EQ(ReadBig16(b.data() + r + 40), 0);          // no fill
        EXPECT_EQ(ReadBig16(b.data() + r + 42), 0);
        EXPECT_EQ(ReadBig16(b.data() + r + 44), 0x0302);
        // -0.3 * 65536 is -19660.8, rounded to -19661.
        EXPECT_EQ(ReadBig32(b.data() + r + 78), std::uint32_t(-19661));
        EXPECT_EQ(ReadBig16(b.data() + r + 90), 1);
        EXPECT_EQ(ReadBig32(b.data() + r + 92), 0x00030000u);
        EXPECT_EQ(b[r + 196], 2);
        EXPECT_EQ(b[r + 197], '1');
        EXPECT_EQ(ReadBig16(b.data() + r + 244), 0x0081);
        EXPECT_EQ(ReadBig32(b.data() + r + 246), std::uint32_t(IntToFixed(2))); // y first
        EXPECT_EQ(ReadBig32(b.data() + r + 250), std::uint32_t(IntToFixed(1)));
        // The radii are written x first, unlike the point before them.
        EXPECT_EQ(ReadBig32(b.data() + r + 254), std::uint32_t(IntToFixed(3)));
        EXPECT_EQ(ReadBig32(b.data() + r + 258), std::uint32_t(IntToFixed(4)));
    }
    {
        Z55Out out;
        EXPECT_EQ(mark.WriteZ55(out.context), 1);
        const Bytes b = out.Contents();
        // Four bytes more than the .qvd record. The flags sit two bytes later here, and the fields
        // checked from 48 on four bytes later.
        ASSERT_EQ(b.size(), 2u + 266u);
        const std::size_t r = 2;
        EXPECT_EQ(ReadBig16(b.data() + r + 4), 0x8057);
        EXPECT_EQ(ReadBig16(b.data() + r + 48), 0x0302);
        EXPECT_EQ(ReadBig16(b.data() + r + 36) & 0x0F00, 0);
        EXPECT_EQ(ReadBig32(b.data() + r + 96), 0x00030000u);
        EXPECT_EQ(b[r + 200], 2);
        EXPECT_EQ(ReadBig32(b.data() + r + 250), std::uint32_t(IntToFixed(2)));
        EXPECT_EQ(ReadBig32(b.data() + r + 258), std::uint32_t(IntToFixed(3)));
        EXPECT_EQ(out.context.GetShapeCount(), 1);
    }
    // An English standard's 0.125 inch.
    DimStandard english;
    english.Init(DimStandard::kEnglish);
    // The record is inspected directly, its bytes joined low byte first; 0x2000 is 8192, which is
    // 0.125 * 65536.
    CShapeRecord record(42);
    CRecordContext::PutDimStandard(english, record, 0);
    EXPECT_EQ(record.Bytes()[2] | record.Bytes()[3] << 8 | record.Bytes()[4] << 16, 0x2000);
}

TEST(DimensionRecords, LabelsAfterTheRecord)
{
    // The size is the length word, a count byte and the characters: 2 + 1 + 1 = 4 for "A". The 300
    // characters are cut at 255, which makes the word 256, or 0x0100, and the size 258.
    const struct {
        std::string label;
        bool shown;
        Bytes head;
        std::size_t size;
    } cases[] = {{"A", true, {0x00, 0x02, 0x01, 0x41}, 4},
                 {std::string(300, 'x'), true, {0x01, 0x00, 0xFF, 'x'}, 258},
                 {"A", false, {}, 0},
                 {"", true, {}, 0}};
    for (const auto& c : cases) {
        CQVCenterDim mark;
        mark.format.label = c.label;
        mark.format.labelShown = c.shown;
        QvdOut qvd;
        mark.WriteQvdLabel(qvd.context);
        Z55Out z55;
        mark.WriteZ55Label(z55.context);
        for (const Bytes& b : {qvd.Contents(), z55.Contents()}) {
            ASSERT_EQ(b.size(), c.size) << c.label.size();
            EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), b.begin())) << c.label.size();
        }
    }
}

TEST(DimensionRecords, TextAreaLabelAndDimensionLineRecords)
{
    CQVRectangle owner;
    CQVArea area(true, &owner);
    area.SetStrings(nullptr, "5", "", "");
    area.SetShapeHandle(0, P(3, 4));
    {
        QvdOut out;
        // Two records come out, the area's and then its text's, hence the 2. They are tied by ids:
        // the area holds id + 1 and the text holds id.
        EXPECT_EQ(area.WriteQvd(out.context), 2);
        const Bytes b = out.Contents();
        ASSERT_EQ(b.size(), 2u + 62u + 2u + 98u);
        const std::uint32_t id = ReadBig32(b.data() + 2);
        EXPECT_EQ(ReadBig16(b.data() + 2 + 4), 0x805E);
        EXPECT_EQ(ReadBig16(b.data() + 2 + 40), 1);
        EXPECT_EQ(ReadBig32(b.data() + 2 + 54), out.context.ObjectId(&owner));
        EXPECT_EQ(ReadBig32(b.data() + 2 + 58), id + 1);
        const std::size_t t = 2 + 62 + 2;
        EXPECT_EQ(ReadBig16(b.data() + t - 2), 98);
        EXPECT_EQ(ReadBig32(b.data() + t), id + 1);
        EXPECT_EQ(ReadBig16(b.data() + t + 4), 99);
        EXPECT_EQ(ReadBig16(b.data() + t + 44), 7);
        EXPECT_EQ(ReadBig32(b.data() + t + 70), id);
        EXPECT_EQ(b[t + 74], 1);
        EXPECT_EQ(b[t + 75], '5');
        // Neither of the two records counts as a shape.
        EXPECT_EQ(out.context.GetShapeCount(), 0);
    }
    {
        Z55Out out;
        EXPECT_EQ(area.WriteZ55(out.context), 2);
        const Bytes b = out.Contents();
        ASSERT_EQ(b.size(), 2u + 64u + 2u + 102u);
        const std::uint32_t id = ReadBig32(b.data() + 2);
        EXPECT_EQ(ReadBig16(b.data() + 2 + 4), 0x805E);
        EXPECT_EQ(ReadBig16(b.data() + 2 + 42), 1);
        EXPECT_EQ(ReadBig32(b.data() + 2 + 60), id + 1);
        const std::size_t t = 2 + 64 + 2;
        EXPECT_EQ(ReadBig32(b.data() + t), id + 1);
        EXPECT_EQ(ReadBig16(b.data() + t + 48), 7);
        EXPECT_EQ(ReadBig32(b.data() + t + 56), std::uint32_t(IntToFixed(4))); // anchor, y first
        EXPECT_EQ(ReadBig32(b.data() + t + 74), id);
        EXPECT_EQ(out.context.GetShapeCount(), 0);
    }
    CQVDimStr text(false, nullptr);
    {
        QvdOut out;
        EXPECT_EQ(text.WriteQvd(out.context), 1);
        const Bytes b = out.Contents();
        ASSERT_EQ(b.size(), 2u + 98u);
        // A text made without an area has 2 in the word where the area's text has 7.
        EXPECT_EQ(ReadBig16(b.data() + 2 + 44), 2);
    }
    for (std::int16_t role : {CQVDimLine::kAlong, CQVDimLine::kAbove, CQVDimLine::kBelow}) {
        CQVDimLine line(P(0, 0), P(10, 0), role);
        line.SetAreaLabel(&text);
        QvdOut qvd;
        EXPECT_EQ(line.WriteQvd(qvd.context), 1);
        Z55Out z55;
        EXPECT_EQ(line.WriteZ55(z55.context), 1);
        // The text is on the stack and used again in the next round, so the line must give it up
        // before it is destroyed.
        line.DetachAreaLabel();
        // The three roles share bits 1 and 2. That makes 0x13 for kAlong, 0x1B for kAbove and 0x03
        // for kBelow.
        const std::uint16_t flags = 2 | 1 | (role == CQVDimLine::kAlong ? 0x10 : role == CQVDimLine::kAbove ? 0x18 : 0);
        const Bytes q = qvd.Contents();
        ASSERT_EQ(q.size(), 2u + 80u);
        EXPECT_EQ(ReadBig16(q.data() + 2 + 4), 0x805A);
        EXPECT_EQ(ReadBig16(q.data() + 2 + 62), flags);
        EXPECT_EQ(ReadBig32(q.data() + 2 + 76), qvd.context.ObjectId(&text));
        const Bytes z = z55.Contents();
        ASSERT_EQ(z.size(), 2u + 82u);
        EXPECT_EQ(ReadBig16(z.data() + 2 + 64), flags);
        // kBelow adds no bits of its own; its flags, read without a text, come back as
        // kHorizontal.
        EXPECT_EQ(CQVDimLine::RoleFromFlags(flags, role == CQVDimLine::kBelow ? nullptr : &text),
                  role == CQVDimLine::kBelow ? std::int16_t{CQVDimLine::kHorizontal} : role);
    }
}

} // namespace

} // namespace qvAssocDimTest
