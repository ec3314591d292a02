#include "platform/Exception.h"
#include "platform/drawing/GdiObject.h"
#include "platform/files/MemFile.h"
#include "dimensions/DimensionClasses.h"
#include "shapes/records/QvdContext.h"
#include "support/TestShape.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace qvShapeQvdTest {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A record of the head alone (type 0x7777), or of the head and the fill, written as every
// class writes its record: head, own fields, byte order, the record, then the extras.
template <class Base> class CRecordShape : public Base {
public:
    int WriteQvd(CQvdContext& context) override
    {
        const bool filled = std::is_base_of_v<CQVFillShape, Base>;
        CShapeRecord record(filled ? 44 : 40);
        context.SetRecord(&record);
        Base::WriteQvd(context);
        record.PutShort(4, 0x7777);
        CSwapCursor cursor = record.Cursor();
        cursor.SwapShapeHeader();
        if (filled)
            cursor.SwapShorts(2);
        context.WriteRecord(record);
        context.SetRecord(nullptr);
        this->WriteQvdExtras(context);
        return 1;
    }
};
using CRecordLine = CRecordShape<testsupport::CTestShape>;
using CRecordFill = CRecordShape<testsupport::CTestFillShape>;

struct QvdOutput {
    QvdOutput() : context(&file)
    {
        palette.CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}});
        context.SetPalette(&palette);
    }
    Bytes Contents() const { return Bytes(file.GetData(), file.GetData() + file.GetLength()); }

    CMemFile file;
    CPalette palette;
    CQvdContext context;
};

TEST(ShapeQvd, HeadInFileOrderWithAnInformationBlock)
{
    QvdOutput out;
    out.context.SetParentId(0x1234);
    out.context.SetParentMetaPoly(true);
    CRecordLine shape;
    shape.Build({{0, 0}, {0x10000, 0}});
    shape.pen.kind = kAttrColor;
    shape.pen.value = kPaletteRef | 2;
    shape.pen.widthCode = 3;
    shape.pen.style = 0x51; // dash 1, centred, pen style bit 6
    shape.pen.endMarks = 0x21;
    shape.rotation = 90 * 0x10000;
    shape.datum = {0x00018000, -0x10000};
    shape.datumType = kDatumCentre;
    shape.locked = true;
    shape.SetInfo(0, "A");
    out.context.GetLinks().AddTail(1, &shape, 0, true);

    EXPECT_EQ(shape.WriteQvd(out.context), 1);
    const Bytes expected = {
        0x00, 40,                                       // record length
        0x00, 0x00, 0x00, 0x02,                         // id: the file's first
        0x77, 0x77,                                     // type
        0x00, 0x00, 0x12, 0x34,                         // parent
        0x00, 0x5A, 0x00, 0x00,                         // rotation 90
        0x00, 0x00, 0x00, 0x00,                         // no area label
        0x00, 0x03, 0x02, 0x01, 0x01, 0x21, 0x00, 0x03, // pen: 3 pt, centred, colour, dash 1, marks, entry 3
        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x80, 0x00, // datum y then x
        0x05, 0x28,                                     // style bit 6, meta-polygon, centre datum, locked
        0x00, 0x00, 0x00, 0x01,                         // information follows
        0x00, 15,   0x00, 0x01, 0x00, 0x01,             // information block
        1,    'A',  0,    0,    0,    0,    0,    0,    0, 0, 0};
    EXPECT_EQ(out.Contents(), expected);
    EXPECT_EQ(out.context.GetShapeNumber(&shape), 0);
    EXPECT_FALSE(out.context.GetLinks()[0].mark);
}

TEST(ShapeQvd, DatumFlagsAndNoBlocksForAPlainShape)
{
    const std::pair<std::int16_t, std::uint8_t> cases[] = {
        {kDatumCentre, 0x20}, {kDatumFree, 0x40}, {0, 0}, {1, 0}};
    for (const auto& [type, flags] : cases) {
        QvdOutput out;
        CRecordLine shape;
        shape.Build({{0, 0}, {0x10000, 0}});
        shape.datumType = type;
        shape.WriteQvd(out.context);
        const Bytes bytes = out.Contents();
        ASSERT_EQ(bytes.size(), 42u) << type; // no information, no references
        EXPECT_EQ(bytes[2 + 34], 0) << type;
        EXPECT_EQ(bytes[2 + 35], flags) << type;
    }
}

TEST(ShapeQvd, AnAreaLabelIsAReferenceBlockOfThirtySixBytes)
{
    // An area label is referenced; another measure text attached to a shape is not.
    CQVArea area(true, nullptr);
    CQVDimStr text(true, nullptr);
    for (const bool isArea : {true, false}) {
        CQVDimStr* label = isArea ? &area : &text;
        QvdOutput out;
        CRecordFill shape;
        shape.Build({{0, 0}, {0x10000, 0x10000}});
        shape.SetAreaLabel(label);
        shape.WriteQvd(out.context);
        shape.DetachAreaLabel();
        const Bytes bytes = out.Contents();
        EXPECT_EQ(bytes[2 + 17], isArea ? 1 : 0);
        if (!isArea) {
            EXPECT_EQ(bytes.size(), 46u);
            continue;
        }
        // The label is numbered as it will be when it writes its own record.
        const std::uint32_t labelId = out.context.ObjectId(label);
        ASSERT_EQ(bytes.size(), 46u + 38u);
        EXPECT_EQ(Bytes(bytes.begin() + 46, bytes.begin() + 50), (Bytes{0x00, 36, 0x00, 0x00}));
        EXPECT_EQ(bytes[46 + 2 + 7], 1); // one entry
        EXPECT_EQ(Bytes(bytes.end() - 6, bytes.end()),
                  (Bytes{0x00, 102, 0x00, 0x00, std::uint8_t(labelId >> 8), std::uint8_t(labelId)}));
    }
}

TEST(ShapeQvd, FillShapesAddTheFillAfterTheHead)
{
    const struct {
        FillModel fill;
        Bytes bytes;
    } cases[] = {
        {FillModel(kAttrNone, 0), {0, 0, 0, 0}},
        {FillModel(kAttrFillIndex, 5), {0, 2, 0, 6}},
        {FillModel(kAttrFillIndex, 72), {0, 1, 0, 1}}, // beyond the standard patterns
        {FillModel(kAttrColor, kPaletteRef | 2), {0, 1, 0, 3}},
    };
    for (const auto& c : cases) {
        QvdOutput out;
        CRecordFill shape;
        shape.Build({{0, 0}, {0x10000, 0x10000}});
        shape.fill = c.fill;
        shape.WriteQvd(out.context);
        const Bytes bytes = out.Contents();
        ASSERT_EQ(bytes.size(), 46u);
        EXPECT_EQ(Bytes(bytes.begin() + 42, bytes.end()), c.bytes) << int(c.fill.kind) << " " << c.fill.value;
    }
}

TEST(ShapeQvd, TheHeadNeedsARecord)
{
    QvdOutput out;
    testsupport::CTestShape shape;
    EXPECT_THROW(shape.WriteQvd(out.context), CInvalidArgException);
}

} // namespace

} // namespace qvShapeQvdTest
