/*
 * Checks byte for byte how shape records are laid out and written. A CShapeRecord is filled at
 * fixed offsets in native order, a CSwapCursor then walks the same bytes and turns the fields into
 * file order, and CQvdContext puts finished blocks into a CMemFile behind a two-byte length. The
 * context also hands out the numbers for objects, shapes, fonts, colours and patterns and
 * remembers them between calls, so the order of calls within a test decides the expected values.
 */
#include "shapes/records/QvdContext.h"
#include "shapes/records/SwapCursor.h"

#include "platform/drawing/GdiObject.h"
#include "platform/files/MemFile.h"
#include "platform/images/Dib.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace qvdRecordTest {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Contents(const CMemFile& file)
{
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

Bytes Contents(const CShapeRecord& record)
{
    return Bytes(record.GetData(), record.GetData() + record.GetLength());
}

// Gives a distinct, stable address for n from 0 to 7 without building a shape. The pointer serves
// only as a key and must not reach code that looks inside the shape.
CQVShape* FakeShape(int n)
{
    static char shapes[8];
    return reinterpret_cast<CQVShape*>(&shapes[n]);
}

// The head of a line record from (10, 20) to (30, 40), built in memory and turned into
// file order the way the shape writers do it.
TEST(QvdRecord, HeadAndVertexEntriesInFileOrder)
{
    // 62 bytes: a 40-byte head, the line's two-byte flags and two vertex entries of 10 bytes (a
    // two-byte kind and an 8-byte point).
    CShapeRecord record(62);
    record.PutLong(0, 0x11223344);               // id
    record.PutShort(4, std::int16_t(0x8001));    // type: line
    record.PutLong(6, 0x01020304);               // parent
    record.PutLong(10, 90 * 0x10000);            // rotation 90 degrees
    record.PutLong(14, 1);                       // area label
    record.PutShort(18, 0x0003);                 // pen: width
    record.PutByte(20, 2);                       //      border + 1
    record.PutByte(21, 1);                       //      kind
    record.PutShort(22, 0x0312);                 //      flags
    record.PutShort(24, 0x0005);                 //      colour number
    // In memory x comes first. In the file y leads and both are big-endian, which amounts to
    // reversing the whole 8 bytes: 00 80 01 00 00 00 FF FF becomes FF FF 00 00 00 01 80 00.
    record.PutPoint(26, {0x00018000, -0x10000}); // datum (1.5, -1)
    record.PutShort(34, 0x0020);                 // centred datum
    record.PutLong(36, 1);                       // information follows
    record.PutShort(40, 0x0102);                 // the line's flags
    record.PutVertex(42, kQvdPathPoint, {10 * 0x10000, 20 * 0x10000});
    record.PutVertex(52, kQvdPathPoint, {30 * 0x10000, 40 * 0x10000});

    // The cursor works on the record's own bytes, so the record itself is in file order
    // afterwards. The calls must follow the layout with the right widths: 40 + 2 + 2 * 10 uses up
    // the 62 bytes, and a remainder would mean a field was left out.
    CSwapCursor cursor = record.Cursor();
    cursor.SwapShapeHeader().SwapShorts(1).SwapPointsAfterShort(2);
    EXPECT_EQ(cursor.GetRemaining(), 0u);

    const Bytes expected = {
        0x11, 0x22, 0x33, 0x44, 0x80, 0x01, 0x01, 0x02, 0x03, 0x04, // id, type, parent
        0x00, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,             // rotation, label flag
        0x00, 0x03, 0x02, 0x01, 0x03, 0x12, 0x00, 0x05,             // pen
        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x80, 0x00,             // datum, y first
        0x00, 0x20, 0x00, 0x00, 0x00, 0x01,                         // flags, information
        0x01, 0x02,                                                 // line flags
        0x00, 0x81, 0x00, 0x14, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, // start (10, 20)
        0x00, 0x81, 0x00, 0x28, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, // end (30, 40)
    };
    EXPECT_EQ(Contents(record), expected);

    // The conversion is its own inverse: a reader's cursor gets the values back.
    CSwapCursor reader = record.Cursor();
    EXPECT_EQ(reader.TakeLong(), 0x11223344);
    EXPECT_EQ(reader.TakeShort(), std::int16_t(0x8001));
    // Goes through the head from offset 6 to 40 field by field; the bytes at 20 and 21 are skipped
    // because single bytes have no order to turn.
    reader.SwapLongs(3).SwapShorts(1).Skip(2).SwapShorts(2).SwapPoints(1).SwapShorts(1).SwapLongs(1);
    reader.SwapShorts().SwapPointsAfterShort(2);
    EXPECT_EQ(record.GetData()[14], 1);
    LongPoint start;
    std::memcpy(&start, record.GetData() + 44, 8);
    EXPECT_EQ(start, (LongPoint{10 * 0x10000, 20 * 0x10000}));
}

TEST(QvdRecord, CursorAndFieldsStayInsideTheRecord)
{
    std::uint8_t bytes[39] = {1, 2, 3};
    CSwapCursor header(bytes, sizeof bytes);
    EXPECT_THROW(header.SwapShapeHeader(), CArchiveException);
    // The length has to be checked before the first field is touched, or a short record would be
    // left half turned.
    EXPECT_EQ(header.GetPosition(), 0u);
    EXPECT_EQ(bytes[0], 1); // nothing turned

    CSwapCursor cursor(bytes, sizeof bytes);
    EXPECT_THROW(cursor.SwapPointsAfterShort(4), CArchiveException);
    EXPECT_THROW(cursor.SwapLongs(SIZE_MAX / 2), CArchiveException);
    // The refused calls moved nothing, so 3 bytes are left here: too few for a long or a skip of
    // 4, enough for one short with one byte over.
    cursor.Skip(36);
    EXPECT_THROW(cursor.SwapLongs(1), CArchiveException);
    EXPECT_THROW(cursor.Skip(4), CArchiveException);
    EXPECT_EQ(cursor.TakeShort(), 0);
    EXPECT_EQ(cursor.GetRemaining(), 1u);

    CShapeRecord record(10);
    EXPECT_THROW(record.PutPoint(3, {}), CInvalidArgException);
    EXPECT_THROW(record.PutVertex(1, kQvdPathPoint, {}), CInvalidArgException);
    // SIZE_MAX + 2 wraps round to 1, which would look like a place inside the 10 bytes if offset
    // and size were simply added.
    EXPECT_THROW(record.At(SIZE_MAX, 2), CInvalidArgException);
}

TEST(QvdRecord, LengthsBeyondSixteenBitsFailBeforeWriting)
{
    // 48 + 65490 = 65538 is more than a 16-bit length can hold, and the constructor already
    // refuses it.
    EXPECT_THROW(CShapeRecord(48 + 10 * 6549), CQvdLimitException); // a polygon of 6549 vertices
    CShapeRecord largest(0xFFFF);
    CMemFile file;
    CQvdContext context(&file);
    context.WriteRecord(largest);
    // The length doesn't count itself: 2 + 0xFFFF = 0x10001.
    ASSERT_EQ(file.GetLength(), 0x10001u);
    EXPECT_EQ(file.GetData()[0], 0xFF);
    EXPECT_EQ(file.GetData()[1], 0xFF);
}

TEST(QvdContext, InformationBlockOnlyWhenAStringIsSet)
{
    CMemFile file;
    CQvdContext context(&file);
    context.WriteInfoBlock({});
    EXPECT_EQ(file.GetLength(), 0u);

    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"; // 31 characters
    // Each of the five strings becomes a count, its characters and a zero byte, so an empty one
    // still takes two bytes. The long name is cut to 30 characters, and 0xD8 is converted to 0xAF
    // on the way.
    context.WriteInfoBlock({"x\xD8y", "", longName, "", ""});
    // 47 = 4 bytes in front of the strings + 5 + 2 + 32 + 2 + 2.
    Bytes expected = {0x00, 47, 0x00, 0x01, 0x00, 0x01, 3, 'x', 0xAF, 'y', 0, 0, 0, 30};
    expected.insert(expected.end(), longName.begin(), longName.begin() + 30);
    expected.insert(expected.end(), {0, 0, 0, 0, 0});
    EXPECT_EQ(Contents(file), expected);
}

TEST(QvdContext, ReferenceBlockForALabelAndCollectedBytes)
{
    CMemFile file;
    CQvdContext context(&file);
    context.WriteReferenceBlock(0);
    EXPECT_EQ(file.GetLength(), 0u);

    context.WriteReferenceBlock(0x0A0B0C0D);
    // c is the number of entries, here 1. An entry is a two-byte number (102 for the label) and
    // four bytes of data, hence 6 * 1 + 30 = 36.
    const Bytes labelOnly = {0x00, 36,                                    // length 6c + 30
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 1, // 0, 0, c
                             0x00, 0x00, 0x00, 6,    0x00, 0x00, 0x00, 6, // 6, 6c
                             0x00, 0x00, 0x00, 6,    0x00, 0x00, 0x00, 2, // 6, 0, 2
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00,          // 0, 0
                             0x00, 102,  0x0A, 0x0B, 0x0C, 0x0D};
    EXPECT_EQ(Contents(file), labelOnly);

    CMemFile second;
    context.SetFile(&second);
    context.ClearExtraBytes();
    // Five bytes need two entries of four, so c is 2 and the length 6 * 2 + 30 = 42. The last
    // group is filled up with zeros before it is reversed, which puts byte 5 at the end.
    for (std::uint8_t b = 1; b <= 5; ++b)
        context.AddExtraByte(b);
    context.WriteReferenceBlock(0);
    const Bytes collected = {0x00, 42,   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 2,    0x00,
                             0x00, 0x00, 6,    0x00, 0x00, 0x00, 12,   0x00, 0x00, 0x00, 6,
                             0x00, 0x00, 0x00, 2,    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
                             0x02, 0x58, 4,    3,    2,    1,  // 600: bytes 1-4 reversed
                             0x02, 0x59, 0,    0,    0,    5}; // 601: byte 5 and zeros
    EXPECT_EQ(Contents(second), collected);
    // Writing uses the bytes up; otherwise they would turn up again in the next block.
    EXPECT_EQ(context.GetExtraByteCount(), 0u);
}

TEST(QvdContext, IdentifiersAreNumberedPerFile)
{
    CMemFile file;
    CQvdContext context(&file);
    int a = 0, b = 0;
    // Null gets 0 and uses up no number: the first object after it still gets 2.
    EXPECT_EQ(context.ObjectId(nullptr), 0u);
    EXPECT_EQ(context.ObjectId(&a), 2u);
    EXPECT_EQ(context.ObjectId(&b), 4u);
    EXPECT_EQ(context.ObjectId(&a), 2u);

    // The numbers belong to the context, not to the file object: a new context on the same file
    // starts at 2 again, even for an address the first one knew as 4.
    CQvdContext other(&file);
    EXPECT_EQ(other.ObjectId(&b), 2u);
}

TEST(QvdContext, RegisteringAShapeNumbersItAndUnmarksItsLinks)
{
    CMemFile file;
    CQvdContext context(&file);
    auto& links = context.GetLinks();
    links.AddTail(1, FakeShape(0), 0, true);
    links.AddTail(1, FakeShape(1), 2, true);
    links.AddTail(2, FakeShape(0), 1, false);
    // Numbers follow the order of registration from 0, so FakeShape(1) comes first here.
    EXPECT_EQ(context.RegisterShape(FakeShape(1)), 0);
    EXPECT_EQ(context.RegisterShape(FakeShape(0)), 1);
    EXPECT_EQ(context.GetShapeCount(), 2);
    EXPECT_EQ(context.GetShapeNumber(FakeShape(0)), 1);
    EXPECT_EQ(context.GetShapeNumber(FakeShape(2)), -1);
    for (const auto& link : links)
        EXPECT_FALSE(link->mark);
}

TEST(QvdContext, TextParamsNumberFontsByFaceAndCharacterSet)
{
    CMemFile file;
    CQvdContext context(&file);
    // Style adds 1 for bold, 2 for italic and 4 for underlined. Bold needs a weight of 700
    // exactly: 701 with italic and underline gives 6, not 7. A negative height is in pixels and is
    // converted with 72 / 96, so -17 gives 12.75 and is rounded to 13.
    struct {
        const char* face;
        BYTE charSet;
        LONG height;
        LONG weight;
        BYTE italic, underline;
        int number, size, style;
    } const cases[] = {
        {"Arial", 0, -16, 700, 0, 0, 1, 12, 1},  // 16 pixels at 96 per inch
        {"Arial", 128, 12, 701, 1, 1, 2, 12, 6}, // positive heights are points already
        {"Arial", 0, -17, 400, 1, 0, 1, 13, 2},  // rounded
        {"Times", 0, -96, 700, 0, 1, 3, 72, 5},
    };
    for (const auto& c : cases) {
        LOGFONTA font{};
        std::strncpy(font.lfFaceName, c.face, LF_FACESIZE);
        font.lfCharSet = c.charSet;
        font.lfHeight = c.height;
        font.lfWeight = c.weight;
        font.lfItalic = c.italic;
        font.lfUnderline = c.underline;
        std::int16_t number = 0, size = 0;
        std::uint8_t style = 0;
        context.PutTextParams(font, &number, &size, &style);
        EXPECT_EQ(number, c.number) << c.face;
        EXPECT_EQ(size, c.size) << c.face;
        EXPECT_EQ(style, c.style) << c.face;
    }
    EXPECT_EQ(context.GetFontTable().size(), 3u);

    LOGFONTA unterminated{};
    // Leaves no room for a closing zero, so the name must be read up to LF_FACESIZE and not until
    // a zero turns up.
    std::memset(unterminated.lfFaceName, 'M', LF_FACESIZE);
    std::int16_t number = 0, size = 0;
    std::uint8_t style = 0;
    context.PutTextParams(unterminated, &number, &size, &style);
    EXPECT_EQ(context.GetFontTable().back().faceName, std::string(LF_FACESIZE, 'M'));
}

TEST(QvdContext, CountedStringsFitTheirField)
{
    std::uint8_t field[8];
    std::memset(field, 0xEE, sizeof field);
    // The count byte takes one of the 8 places. The return value is the number of characters
    // stored, not the length of the string.
    EXPECT_EQ(CQvdContext::PutCountedString("abcdefghij", field), 7);
    EXPECT_EQ(Bytes(field, field + 8), (Bytes{7, 'a', 'b', 'c', 'd', 'e', 'f', 'g'}));
    EXPECT_EQ(CQvdContext::PutCountedString("\xD8", std::span(field, 3)), 1);
    EXPECT_EQ(Bytes(field, field + 3), (Bytes{1, 0xAF, 0})); // zeros behind the characters
    EXPECT_EQ(CQvdContext::PutCountedString("abc", std::span(field, 0)), 0);
}

} // namespace

namespace {

Bytes Slice(const CShapeRecord& record, std::size_t offset, std::size_t count)
{
    return Bytes(record.GetData() + offset, record.GetData() + offset + count);
}

TEST(QvdContext, FillAndPenNumbersColoursAndPatterns)
{
    CPalette palette;
    palette.CreatePalette({{0, 0, 0, 0}, {255, 255, 255, 0}, {10, 20, 30, 0}});
    CMemFile file;
    CQvdContext context(&file);
    context.SetPalette(&palette);
    context.SetBasePatternCount(75);

    // Colour numbers are the palette index plus one. A pattern is kind 2 in a fill but 3 in a pen,
    // and its number is also the index plus one, as in 70 to 71. The indexes 71 and -1 fall back
    // to a colour instead: number 1 (black) for the fill, 2 (white) for the pen.
    struct {
        BYTE kind;
        std::int32_t value;
        Bytes fill; // kind, number, native order
        Bytes penKindAndNumber;
    } const cases[] = {
        {kAttrNone, 0, {0, 0, 0, 0}, {0, 0, 0}},
        {kAttrColor, RGB(10, 20, 30), {1, 0, 3, 0}, {1, 3, 0}},
        {kAttrColor, kPaletteRef | 1, {1, 0, 2, 0}, {1, 2, 0}},
        {kAttrColor, kPaletteRef | 0x10001, {1, 0, 2, 0}, {1, 2, 0}}, // index & 0xFFFF
        {kAttrColor, kPaletteRef | 9, {1, 0, 1, 0}, {1, 1, 0}},       // past the palette: black
        {kAttrColor, RGB(1, 2, 3), {1, 0, 4, 0}, {1, 4, 0}},          // appended once, then found
        {kAttrFillIndex, 0, {2, 0, 1, 0}, {3, 1, 0}},
        {kAttrFillIndex, 70, {2, 0, 71, 0}, {3, 71, 0}},
        {kAttrFillIndex, 71, {1, 0, 1, 0}, {1, 2, 0}},
        {kAttrFillIndex, -1, {1, 0, 1, 0}, {1, 2, 0}},
    };
    for (const auto& c : cases) {
        CShapeRecord record(12);
        context.PutFill(FillModel(c.kind, c.value), record, 0);
        EXPECT_EQ(Slice(record, 0, 4), c.fill) << int(c.kind) << " " << c.value;
        PenModel pen;
        pen.kind = c.kind;
        pen.value = c.value;
        context.PutPenModel(pen, record, 4);
        EXPECT_EQ(Slice(record, 7, 1)[0], c.penKindAndNumber[0]) << int(c.kind) << " " << c.value;
        EXPECT_EQ(Slice(record, 10, 2), Bytes(c.penKindAndNumber.begin() + 1, c.penKindAndNumber.end()));
    }
    EXPECT_EQ(palette.GetEntryCount(), 4);
    PALETTEENTRY added{};
    palette.GetPaletteEntries(3, 1, &added);
    EXPECT_EQ(added, (PALETTEENTRY{1, 2, 3, 0}));

    // Owned patterns are numbered after the document's, once per use.
    FillModel patterned;
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 8;
    header.biHeight = 8;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    patterned.SetBitmap(CDib::Create(header));
    ASSERT_TRUE(patterned.bitmap);
    CShapeRecord record(12);
    context.PutFill(patterned, record, 0);
    context.PutFill(patterned, record, 4);
    // 75 + 1 and 75 + 2: a pattern used twice isn't looked up, it gets a second number and a
    // second place in the list.
    EXPECT_EQ(Slice(record, 0, 8), (Bytes{2, 0, 76, 0, 2, 0, 77, 0}));
    EXPECT_EQ(context.GetEmbeddedPatterns().size(), 2u);
}

TEST(QvdContext, PenAndParallelRecordsInFileOrder)
{
    CPalette palette;
    palette.CreatePalette({{0, 0, 0, 0}});
    CMemFile file;
    CQvdContext context(&file);
    context.SetPalette(&palette);

    PenModel pen;
    pen.kind = kAttrColor;
    pen.value = kPaletteRef;
    pen.style = 0x23;    // dash 3, border outside
    pen.endMarks = 0x51; // start 1, end 5
    pen.widthCode = kWidthThreeQuarterPoint;
    ParallelAttr attr(kAttrColor);
    attr.alignment = 2;
    attr.endCaps = 1;
    attr.joints = 1;
    attr.width = 0x00048000;

    CShapeRecord record(18);
    context.PutPenModel(pen, record, 0);
    context.PutParallelAttr(attr, record, 8);
    record.Cursor().SwapShorts(1).Skip(2).SwapShorts(2).SwapShorts(2).SwapLongs(1).SwapShorts(1);
    // Border 2 from style 0x23 is stored as 3, and the end marks 0x51 form the low byte of the
    // flags. The parallel's width, 4.5 in 16.16 fixed point, is the long at offset 12.
    EXPECT_EQ(Contents(record), (Bytes{0x00, 0x01, 3, 1, 0xA3, 0x51, 0x00, 0x01, // pen
                                       0x00, 0x01, 0x00, 0x01, 0x00, 0x04, 0x80, 0x00, 0x00, 0x45}));
    EXPECT_THROW(context.PutPenModel(pen, record, 11), CInvalidArgException);
}

} // namespace

} // namespace qvdRecordTest
