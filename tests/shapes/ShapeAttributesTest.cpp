/*
 * Checks the attribute values that shapes carry (pen, fill, parallel, text): their defaults, how
 * copies treat a bitmap, which parts a masked copy takes, and their stored form. For storage a
 * value goes through its Write function into a byte vector, and an ArchiveLoader feeds those bytes
 * to the matching Read function, in the same order as they were written. A CFakeFillDocument
 * attached to the archive supplies the version that selects the old or the current layout, and the
 * fill list that old indexes are checked against.
 */
#include "shapes/attributes/ShapeAttributes.h"

#include "platform/Exception.h"
#include "platform/images/DibUtilities.h"
#include "support/FakeFillDocument.h"

#include <gtest/gtest.h>

namespace shapeAttributesTest {

using testsupport::ArchiveLoader;
using testsupport::Bytes;
using testsupport::CFakeFillDocument;
using testsupport::StoreArchive;

namespace {

// Draws a diagonal shifted sideways by seed and wrapped at 8, so that different seeds from 0 to 7
// give bitmaps that CompareBitmaps can tell apart.
std::unique_ptr<CDib> Pattern(BYTE seed)
{
    auto dib = std::make_unique<CDib>(8, 8, 1);
    dib->ColorTable()[1] = RGBQUAD{255, 255, 255, 0};
    for (LONG y = 0; y < 8; ++y)
        dib->SetPixel((y + seed) % 8, y, 1);
    return dib;
}

PenModel BitmapPen(BYTE seed)
{
    PenModel pen;
    pen.SetBitmap(Pattern(seed));
    return pen;
}

} // namespace

TEST(ShapeAttributesTest, Defaults)
{
    const PenModel pen;
    EXPECT_EQ(pen.kind, 1);
    EXPECT_EQ(pen.style, 0x10);
    EXPECT_EQ(pen.endMarks, 0);
    EXPECT_EQ(pen.widthCode, 1);
    EXPECT_EQ(pen.value, 0x01000001);
    EXPECT_EQ(pen.opacity, 255);

    const ParallelAttr parallel(kAttrColor);
    EXPECT_EQ(parallel.alignment, 1);
    EXPECT_EQ(parallel.endCaps, 3);
    EXPECT_EQ(parallel.joints, 0);
    EXPECT_EQ(parallel.fill.kind, kAttrColor);
    EXPECT_EQ(parallel.fill.value, 0x01000000);
    EXPECT_EQ(parallel.width, 0x90000);

    const PickedAttributes picked;
    EXPECT_EQ(picked.applyFill, 1);
    EXPECT_EQ(picked.applyPen, 1);
    EXPECT_EQ(picked.applyInfo, 0);
    EXPECT_EQ(picked.applyParallelFill, 1);
    EXPECT_EQ(picked.fill.kind, kAttrNone);
    EXPECT_EQ(picked.pen.value, 0x01000001);

    // The default text parameters exactly as stored.
    const Bytes text = StoreArchive([](CArchive& ar) { WriteTextParams(ar, TextParams()); });
    // The 60 bytes of a LOGFONTA, little-endian: height -16 (F0 FF FF FF), weight 400 (90 01),
    // character set 128 (SHIFTJIS_CHARSET), then the face name filled up with zeros from offset
    // 28. Six bytes with the remaining settings follow.
    Bytes expected = {0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0,
                      0,    0,    0x90, 0x01, 0, 0, 0, 0, 0, 128, 7, 0, 2, 0x22};
    const std::string face = "MS PGothic";
    expected.insert(expected.end(), face.begin(), face.end());
    expected.resize(60, 0);
    expected.insert(expected.end(), {0, 0, 0, 0, 0xFF, 0xFF});
    EXPECT_EQ(text, expected);
}

TEST(ShapeAttributesTest, BitmapKindsCopyDeeply)
{
    const PenModel source = BitmapPen(1);
    PenModel copy(source);
    ASSERT_NE(copy.bitmap, nullptr);
    EXPECT_NE(copy.bitmap.get(), source.bitmap.get());
    EXPECT_EQ(CompareBitmaps(copy.bitmap.get(), source.bitmap.get()), 0);

    // Assigning over a kind-3 pen replaces its bitmap (the old one is freed) with a duplicate.
    PenModel other = BitmapPen(5);
    other = source;
    EXPECT_NE(other.bitmap.get(), source.bitmap.get());
    EXPECT_EQ(CompareBitmaps(other.bitmap.get(), source.bitmap.get()), 0);
    // A colour pen assigned over it drops the bitmap.
    other = PenModel();
    EXPECT_EQ(other.kind, kAttrColor);
    EXPECT_EQ(other.bitmap, nullptr);

    FillModel fill;
    fill.SetBitmap(Pattern(2));
    FillModel fillCopy;
    fillCopy.SetBitmap(Pattern(3));
    fillCopy = fill;
    EXPECT_NE(fillCopy.bitmap.get(), fill.bitmap.get());
    EXPECT_EQ(CompareBitmaps(fillCopy.bitmap.get(), fill.bitmap.get()), 0);

    ParallelAttr parallel(kAttrColor);
    parallel.fill = fill;
    // A copy of the outer object needs a bitmap of its own too, so that either one can change or
    // go away without touching the other.
    const ParallelAttr parallelCopy = parallel;
    EXPECT_NE(parallelCopy.fill.bitmap.get(), parallel.fill.bitmap.get());

    PickedAttributes picked;
    picked.pen = source;
    picked.info[2] = "F3";
    const PickedAttributes pickedCopy = picked;
    EXPECT_NE(pickedCopy.pen.bitmap.get(), picked.pen.bitmap.get());
    EXPECT_EQ(pickedCopy.info[2], "F3");
}

TEST(ShapeAttributesTest, CopyMaskedTakesOnlyTheNamedParts)
{
    PenModel src;
    src.kind = kAttrFillIndex;
    src.value = 12;
    src.style = 0xE5; // pen style 3, border 2, dash 5
    src.endMarks = 0x73;
    src.widthCode = 0xA1;
    src.opacity = 40;

    // Masks as the cases show them: 0x01 takes kind and value, 0x02 the dash, 0x04 the low and
    // 0x08 the high half of endMarks, 0x10 the border, 0x40 the pen style, 0xA0 width and opacity
    // together. The fields packed into style are merged bit by bit: with 0x40, 0xE5 over the
    // default 0x10 gives 0xC0 | 0x10 = 0xD0.
    struct Case {
        BYTE mask;
        BYTE style;
        BYTE endMarks;
        BYTE widthCode;
        std::int32_t opacity;
        BYTE kind;
    } cases[] = {
        {0x0C, 0x10, 0x73, 1, 255, kAttrColor},     {0x04, 0x10, 0x03, 1, 255, kAttrColor},
        {0x40, 0xD0, 0x00, 1, 255, kAttrColor},     {0x02, 0x15, 0x00, 1, 255, kAttrColor},
        {0x10, 0x20, 0x00, 1, 255, kAttrColor},     {0xA0, 0x10, 0x00, 0xA1, 40, kAttrColor},
        {0x01, 0x10, 0x00, 1, 255, kAttrFillIndex},
    };
    for (const Case& c : cases) {
        // A new pen for each case, so parts that weren't named must still show the defaults.
        PenModel pen;
        pen.CopyMasked(src, c.mask);
        EXPECT_EQ(pen.style, c.style) << int(c.mask);
        EXPECT_EQ(pen.endMarks, c.endMarks) << int(c.mask);
        EXPECT_EQ(pen.widthCode, c.widthCode) << int(c.mask);
        EXPECT_EQ(pen.opacity, c.opacity) << int(c.mask);
        EXPECT_EQ(pen.kind, c.kind) << int(c.mask);
        EXPECT_EQ(pen.value, c.kind == kAttrFillIndex ? 12 : 0x01000001) << int(c.mask);
    }

    PenModel withBitmap;
    // The source is a temporary that is gone after this statement, so the pen must hold its own
    // duplicate by then.
    withBitmap.CopyMasked(BitmapPen(4), 0x01);
    EXPECT_EQ(withBitmap.kind, kAttrBitmap);
    EXPECT_NE(withBitmap.bitmap, nullptr);

    FillModel fill;
    FillModel fillSrc(kAttrColor, 0x123456);
    fillSrc.opacity = 9;
    // The same bit means something else for each type: 0x02 is the dash in a pen but the opacity
    // in a fill.
    fill.CopyMasked(fillSrc, 0x02);
    EXPECT_EQ(fill.kind, kAttrNone);
    EXPECT_EQ(fill.opacity, 9);

    TextParams text;
    TextParams textSrc;
    textSrc.font.lfHeight = -30;
    textSrc.vAlign = 2;
    textSrc.textCase = 2;
    text.CopyMasked(textSrc, 0x14);
    EXPECT_EQ(text.font.lfHeight, -16);
    EXPECT_EQ(text.vAlign, 2);
    EXPECT_EQ(text.textCase, 2);
}

TEST(ShapeAttributesTest, RoundAndBladePens)
{
    // The top two bits of style hold the pen style, and only 1 counts as round: 0x50 has it, while
    // 0x10, 0x90 and 0xD0 have 0, 2 and 3.
    const std::pair<BYTE, bool> cases[] = {{0x10, false}, {0x50, true}, {0xD0, false}, {0x90, false}};
    for (auto [style, round] : cases) {
        PenModel pen;
        pen.style = style;
        EXPECT_EQ(pen.IsRoundPen(), round) << int(style);
    }
    PenModel pen;
    pen.style = 0x25;
    pen.SetRoundPen();
    // Only the top two bits may change (to 1 here, to 3 for the blade); border and dash, 0x25,
    // stay.
    EXPECT_EQ(pen.style, 0x65);
    EXPECT_TRUE(pen.IsRoundPen());
    pen.SetBladePen();
    EXPECT_EQ(pen.style, 0xE5);
    EXPECT_FALSE(pen.IsRoundPen());
}

TEST(ShapeAttributesTest, OpacityExistsFromVersionTwo)
{
    CFakeFillDocument doc;
    PenModel pen;
    pen.opacity = 77;
    pen.value = 0x00ABCDEF;

    const Bytes current = StoreArchive([&](CArchive& ar) { WritePenModel(ar, pen); }, &doc);
    // Kind, style, end marks and width code take a byte each, then value and opacity four bytes
    // each, low byte first. Without a document the same current layout is written.
    EXPECT_EQ(current, (Bytes{1, 0x10, 0, 1, 0xEF, 0xCD, 0xAB, 0, 77, 0, 0, 0}));
    EXPECT_EQ(StoreArchive([&](CArchive& ar) { WritePenModel(ar, pen); }), current);

    doc.version = 1;
    const Bytes old = StoreArchive([&](CArchive& ar) { WritePenModel(ar, pen); }, &doc);
    // Version 1 is the same record without the last four bytes, so the 77 is lost and the pen
    // reads back with 255.
    EXPECT_EQ(old, Bytes(current.begin(), current.begin() + 8));
    ArchiveLoader in(old, &doc);
    PenModel read;
    ReadPenModel(in.ar, read);
    EXPECT_EQ(read.opacity, 255);
    EXPECT_EQ(read.value, 0x00ABCDEF);
    // Reading an opacity that isn't there would eat the first four bytes of whatever follows in
    // the archive.
    EXPECT_EQ(in.ar.GetBytesLeft(), 0u);

    const Bytes oldFill =
        StoreArchive([&](CArchive& ar) { WriteFillModel(ar, FillModel(kAttrColor, 5)); }, &doc);
    EXPECT_EQ(oldFill, (Bytes{1, 5, 0, 0, 0}));
}

TEST(ShapeAttributesTest, OldFillIndexesPastThePatternsNeverBecomeBitmaps)
{
    CFakeFillDocument doc;
    doc.version = 1;
    doc.BuildFillList(73, 8); // entries 0-72 patterns, 73-80 gradients

    const auto readOld = [&](std::int32_t index) {
        // Written by hand in the version 1 layout, a kind byte and a four-byte index, so that any
        // index can be tried. The cast makes sure the kind is stored as one byte.
        const Bytes bytes = StoreArchive([&](CArchive& ar) { ar << BYTE(kAttrFillIndex) << index; }, &doc);
        ArchiveLoader in(bytes, &doc);
        FillModel fill;
        ReadFillModel(in.ar, fill);
        EXPECT_EQ(fill.bitmap, nullptr);
        return std::pair(fill.kind, fill.value);
    };
    EXPECT_EQ(readOld(71), std::pair(kAttrFillIndex, 71));
    EXPECT_EQ(readOld(72), std::pair(kAttrFillIndex, 72)); // names a pattern entry
    EXPECT_EQ(readOld(73), std::pair(kAttrNone, 0));       // a gradient entry
    EXPECT_EQ(readOld(5000), std::pair(kAttrNone, 0));     // past the list

    // Now entries 0-70 are patterns and 71-78 gradients. Index 72 was kept before and is dropped
    // now, so the document's list decides and not a fixed limit.
    doc.BuildFillList(71, 8);
    EXPECT_EQ(readOld(72), std::pair(kAttrNone, 0));

    // Current documents keep every index as written.
    doc.version = 2;
    // Entry 75 is a gradient in the present list; version 1 would have turned it into no fill.
    const Bytes bytes =
        StoreArchive([](CArchive& ar) { WriteFillModel(ar, FillModel(kAttrFillIndex, 75)); }, &doc);
    ArchiveLoader in(bytes, &doc);
    FillModel fill;
    ReadFillModel(in.ar, fill);
    EXPECT_EQ(fill.kind, kAttrFillIndex);
    EXPECT_EQ(fill.value, 75);
}

TEST(ShapeAttributesTest, RecordsRoundTrip)
{
    PenModel pen = BitmapPen(3);
    pen.style = 0x65;
    pen.endMarks = 0x21;
    pen.widthCode = 0x81;
    pen.opacity = 128;
    FillModel fill;
    fill.SetBitmap(Pattern(6));
    fill.opacity = 10;
    ParallelAttr parallel(kAttrFillIndex);
    parallel.alignment = 2;
    parallel.endCaps = 1;
    parallel.joints = 1;
    parallel.fill.value = 40;
    parallel.width = -0x18000;
    TextParams text;
    text.font.lfItalic = 1;
    text.hAlign = 2;
    text.vAlign = 1;
    text.spacing = 2;
    text.textCase = 0;

    const Bytes bytes = StoreArchive([&](CArchive& ar) {
        WritePenModel(ar, pen);
        WriteFillModel(ar, fill);
        WriteParallelAttr(ar, parallel);
        WriteTextParams(ar, text);
    });
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{3, 0x65, 0x21, 0x81}));

    ArchiveLoader in(bytes);
    PenModel pen2;
    FillModel fill2;
    // Starts with a different kind from the stored one, so kAttrFillIndex can only come from the
    // archive.
    ParallelAttr parallel2(kAttrNone);
    TextParams text2;
    ReadPenModel(in.ar, pen2);
    ReadFillModel(in.ar, fill2);
    ReadParallelAttr(in.ar, parallel2);
    ReadTextParams(in.ar, text2);
    EXPECT_EQ(in.ar.GetBytesLeft(), 0u);

    EXPECT_EQ(pen2.kind, kAttrBitmap);
    EXPECT_EQ(pen2.style, 0x65);
    EXPECT_EQ(pen2.opacity, 128);
    EXPECT_EQ(CompareBitmaps(pen2.bitmap.get(), pen.bitmap.get()), 0);
    EXPECT_EQ(fill2.kind, kAttrBitmap);
    EXPECT_EQ(fill2.opacity, 10);
    EXPECT_EQ(CompareBitmaps(fill2.bitmap.get(), fill.bitmap.get()), 0);
    EXPECT_EQ(parallel2.alignment, 2);
    EXPECT_EQ(parallel2.endCaps, 1);
    EXPECT_EQ(parallel2.joints, 1);
    EXPECT_EQ(parallel2.fill.kind, kAttrFillIndex);
    EXPECT_EQ(parallel2.fill.value, 40);
    EXPECT_EQ(parallel2.width, -0x18000);
    EXPECT_EQ(text2.font, text.font);
    EXPECT_EQ(text2.hAlign, 2);
    EXPECT_EQ(text2.vAlign, 1);
    EXPECT_EQ(text2.spacing, 2);
    EXPECT_EQ(text2.textCase, 0);
}

TEST(ShapeAttributesTest, ABadBitmapRecordLeavesThePenAsItWas)
{
    Bytes bytes = StoreArchive([](CArchive& ar) { WritePenModel(ar, BitmapPen(2)); });
    // Cuts the record short after its kind byte, which says 3. The pen must still be a colour pen
    // after the exception: kind 3 with no bitmap would be a state that the other code doesn't
    // expect.
    bytes.resize(bytes.size() - 10);
    ArchiveLoader in(bytes);
    PenModel pen;
    EXPECT_THROW(ReadPenModel(in.ar, pen), CArchiveException);
    EXPECT_EQ(pen.kind, kAttrColor);
    EXPECT_EQ(pen.bitmap, nullptr);

    // A kind-3 pen without a bitmap (never made by the program) is stored as no line.
    PenModel broken;
    broken.kind = kAttrBitmap;
    const Bytes stored = StoreArchive([&](CArchive& ar) { WritePenModel(ar, broken); });
    // Kind and value are both written as 0, while the other fields keep their values. Storing kind
    // 3 would make a reader look for a bitmap that was never written.
    EXPECT_EQ(stored, (Bytes{0, 0x10, 0, 1, 0, 0, 0, 0, 255, 0, 0, 0}));
}

} // namespace shapeAttributesTest
