// The version-6.0 archive, its nested structures, the attribute conversions both ways, the
// fill list and the curve of smoothed and spline polygons.

#include "formats/qv60/QV60Archive.h"
#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "formats/qv60/QV60Convert.h"
#include "formats/qv60/QV60FillList.h"
#include "formats/qv60/QV60SplineCurve.h"
#include "formats/qv60/QV60Structures.h"
#include "geometry/DrawPrim.h"
#include "geometry/PackedDIB.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/SmoothOutline.h"
#include "platform/Exception.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "tests/formats/QV60TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace qv60ArchiveTest {

using namespace formatQV60;
using qv60test::Load;
using qv60test::RoundTrip;
using qv60test::Store;
using Bytes = std::vector<std::uint8_t>;

// Store runs the lambda on a storing archive and returns the bytes it wrote; Load runs it on a
// reading archive over the given bytes. The same Value call therefore serves both directions, and
// the tests below depend on that symmetry.
TEST(QV60Archive, ValuesAreBigEndian)
{
    std::uint32_t u = 258;
    double d = 1.0;
    std::int16_t s = -2;
    float f = 1.0f;
    std::int64_t l = -1;
    // 258 is 1 * 256 + 2, so the two low bytes differ and a swapped byte order would show.
    EXPECT_EQ(Store([&](archive& ar) { ar.Value(u); }), (Bytes{0, 0, 1, 2}));
    // The sign and the biased exponent 1023 (0x3FF) fill the first twelve bits, which gives 3F F0
    // and then zeros.
    EXPECT_EQ(Store([&](archive& ar) { ar.Value(d); }), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Store([&](archive& ar) { ar.Value(s); }), (Bytes{0xFF, 0xFE}));
    EXPECT_EQ(Store([&](archive& ar) { ar.Value(f); }), (Bytes{0x3F, 0x80, 0, 0}));
    // Every byte of -1 is 0xFF, so this line proves the width of eight bytes and not their order;
    // the other values prove the order.
    EXPECT_EQ(Store([&](archive& ar) { ar.Value(l); }), Bytes(8, 0xFF));

    std::uint32_t back = 0;
    double dback = 0;
    // Two values of different widths are read in one call, so the second comes out right only if
    // the first moved the position by exactly four bytes.
    Load(Bytes{0, 0, 1, 2, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}, [&](archive& ar) {
        ar.Value(back);
        ar.Value(dback);
    });
    EXPECT_EQ(back, 258u);
    EXPECT_EQ(dback, 1.0);
}

// A value is read whole or not at all. The block has seven bytes: four go to the first value, and
// the three left are too few for the second, which must keep its old 77 and not take a partial
// one.
TEST(QV60Archive, ABlockEndingInsideAValueFailsAndLeavesIt)
{
    std::uint32_t first = 0;
    std::uint32_t second = 77;
    const Bytes block{0, 0, 0, 5, 1, 2, 3};
    EXPECT_THROW(Load(block,
                      [&](archive& ar) {
                          ar.Value(first);
                          ar.Value(second);
                      }),
                 CArchiveException);
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(second, 77u);
    // A block that is used up exactly is no failure; Load gives 0 for it.
    EXPECT_EQ(Load(Bytes{0, 0, 0, 5}, [&](archive& ar) { ar.Value(second); }), 0u);
    EXPECT_EQ(second, 5u);
}

// String writes a four-byte length before the characters and ShortString a one-byte length.
// Neither writes a terminator, so the length alone says where the text ends.
TEST(QV60Archive, Strings)
{
    std::string empty;
    EXPECT_EQ(Store([&](archive& ar) { ar.String(empty); }), (Bytes{0, 0, 0, 0}));
    // The target starts with text in it, to show that a stored length of zero clears the string
    // and does not leave it as it was.
    std::string text = "x";
    Load(Bytes{0, 0, 0, 0}, [&](archive& ar) { ar.String(text); });
    EXPECT_EQ(text, "");

    std::string abc = "abc";
    EXPECT_EQ(Store([&](archive& ar) { ar.String(abc); }), (Bytes{0, 0, 0, 3, 'a', 'b', 'c'}));
    EXPECT_EQ(Store([&](archive& ar) { ar.ShortString(abc); }), (Bytes{3, 'a', 'b', 'c'}));
    // A length the block cannot hold fails before anything is copied.
    std::string kept = "kept";
    // The length claims 4294967295 characters where one byte is left. It has to be compared with
    // what remains before the string is resized, or the claim alone would drive the allocation.
    EXPECT_THROW(Load(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, [&](archive& ar) { ar.String(kept); }),
                 CArchiveException);
    EXPECT_EQ(kept, "kept");
}

// Scaled divides by the ratio when storing and multiplies by it when reading. With 3:2, 1.5 is
// stored as 1.5 * 2 / 3 = 1.0 and comes back as 1.0 * 3 / 2 = 1.5. Both sides must use the same
// ratio.
TEST(QV60Archive, RatioScalesLengths)
{
    double value = 1.5;
    const auto bytes = Store([&](archive& ar) { ar.Scaled(value); }, 3, 2);
    EXPECT_EQ(bytes, (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    double back = 0;
    Load(
        bytes, [&](archive& ar) { ar.Scaled(back); }, 3, 2);
    EXPECT_EQ(back, 1.5);
    float fvalue = 1.5f;
    EXPECT_EQ(Store([&](archive& ar) { ar.Scaled(fvalue); }, 3, 2), (Bytes{0x3F, 0x80, 0, 0}));

    archive ar;
    // One term is a divisor when storing and the other when reading, so a zero in either place has
    // no meaning; a negative term is refused as well.
    EXPECT_THROW(ar.SetRatio(0, 1), CArchiveException);
    EXPECT_THROW(ar.SetRatio(1, -2), CArchiveException);
}

// Array is given the count and the size of one stored element, so it can compare the claim with
// the bytes left before the vector grows.
TEST(QV60Archive, CountsBeyondTheBlockFailBeforeSizing)
{
    std::vector<DDBPoint> points;
    Bytes block(300, 0);
    EXPECT_THROW(Load(block, [&](archive& ar) { ar.Array(points, std::uint64_t(1) << 31, kDDBPointBytes); }),
                 CArchiveException);
    EXPECT_TRUE(points.empty());
    // With the largest 64-bit count, count times element size no longer fits 64 bits. The check
    // must hold even then and not pass on a wrapped product.
    EXPECT_THROW(Load(block, [&](archive& ar) { ar.Array(points, ~std::uint64_t(0), kDDBPointBytes); }),
                 CArchiveException);
    // Nine points fit in the 300 bytes, so the refusals above come from the counts and not from
    // the block itself.
    Load(block, [&](archive& ar) { ar.Array(points, 9, kDDBPointBytes); });
    EXPECT_EQ(points.size(), 9u);
}

// One file unit is about 18350.08 steps of Fixed, which is why 18350 converts to slightly less
// than 1. Going to the file and back must return the identical integer, negative values and both
// ends of the range included.
TEST(QV60Convert, FixedAndFileUnits)
{
    EXPECT_NEAR(FixedToFile(18350), 0.99999564, 1e-8);
    EXPECT_EQ(FixedToFile(0), 0.0);
    for (Fixed f :
         {-5, 0, 5, 18350, -18351, std::numeric_limits<Fixed>::max(), std::numeric_limits<Fixed>::min()})
        EXPECT_EQ(FileToFixed(FixedToFile(f)), f) << f;
    // The last value lies one file unit past 2^31 steps, just outside Fixed. Infinities and NaN
    // must throw too, because converting them to an integer has no defined result.
    for (double bad : {1e300, -1e300, std::nan(""), HUGE_VAL, -HUGE_VAL, 2147483648.0 / kFileUnitFixed + 1})
        EXPECT_THROW(FileToFixed(bad), CArchiveException) << bad;

    // Points are vertical first, and pass through the layer's ratio when stored.
    const DDBPoint p = ToDDBPoint({kFixedOne, 2 * kFixedOne}, 0x81);
    EXPECT_EQ(p.v, FixedToFile(2 * kFixedOne));
    EXPECT_EQ(p.h, FixedToFile(kFixedOne));
    const auto bytes = Store(
        [&](archive& ar) {
            // serialize works in both directions and so is not const; the constant point is copied
            // before it is stored.
            DDBPoint q = p;
            q.serialize(ar);
        },
        1, 2);
    ASSERT_EQ(bytes.size(), kDDBPointBytes);
    // The point's flag byte sits at offset 28 and is not touched by the ratio.
    EXPECT_EQ(bytes[28], 0x81);
    DDBPoint back;
    Load(
        bytes, [&](archive& ar) { back.serialize(ar); }, 1, 2);
    EXPECT_EQ(FromDDBPoint(back), (LongPoint{kFixedOne, 2 * kFixedOne}));
}

// Each of the 256 byte values must survive the trip through the file's floating-point form, since
// an opened and saved drawing would otherwise drift in colour or line width.
TEST(QV60Convert, ChannelsAndWidthCodesRoundTrip)
{
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(ChannelFromFile(ChannelToFile(BYTE(c))), c);
    // Values outside 0 to 1 are clamped to the nearest end, and NaN, which compares false with
    // both ends, has to give 0.
    EXPECT_EQ(ChannelFromFile(-1.0f), 0);
    EXPECT_EQ(ChannelFromFile(2.0f), 255);
    EXPECT_EQ(ChannelFromFile(std::nanf("")), 0);

    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(WidthCodeFromFile(WidthCodeToFile(BYTE(code))), code);
    EXPECT_EQ(WidthCodeToFile(161), 0.5);
    const struct {
        double width;
        int code;
    } widths[] = {{0.5, 161}, {0.6, 0}, {0.3, 0}, {2.0, 2}, {0.24, 129}, {0.75, 193}, {std::nan(""), 0}};
    // A width with a code of its own gets it: 0.5 is 161, 0.75 is 193 and 2.0 is 2. The widths 0.6
    // and 0.3 and NaN fall back to code 0.
    for (const auto& w : widths)
        EXPECT_EQ(WidthCodeFromFile(w.width), w.code) << w.width;
}

// Packed pen fields are split for the file and joined again on reading. The low four bits of style
// are the dash row and the next two the border, stored one higher: 0x25 gives row 5 and border 2,
// written as 3. In endMarks 0x31 the low half is the start mark 1 and the high half the end mark
// 3.
TEST(QV60Convert, PenAndFill)
{
    converter conv;
    PenModel pen;
    pen.kind = kAttrColor;
    pen.value = 0x00332211;
    pen.opacity = 128;
    pen.style = 0x25; // dash 5, border 2
    pen.endMarks = 0x31;
    pen.widthCode = 161;
    const PhPenInfo info = PenToFile(pen, conv, kDefaultDashTable);
    EXPECT_EQ(info.borderPosition, 3);
    EXPECT_EQ(info.startMark, 1);
    EXPECT_EQ(info.endMark, 3);
    EXPECT_EQ(info.penWidth, 0.5);
    EXPECT_EQ(info.penFill.fillKind, 1);
    // A table row is 16 bytes, so row 5 starts at byte 80. The file holds the pattern itself and
    // not the row number, which reading must find again by comparison.
    EXPECT_TRUE(
        std::equal(info.dashPattern.begin(), info.dashPattern.end(), kDefaultDashTable.begin() + 5 * 16));

    const PenModel back = PenFromFile(RoundTrip(info));
    EXPECT_EQ(back.kind, kAttrColor);
    EXPECT_EQ(back.value, 0x00332211);
    EXPECT_EQ(back.opacity, 128);
    EXPECT_EQ(back.style, 0x25);
    EXPECT_EQ(back.endMarks, 0x31);
    EXPECT_EQ(back.widthCode, 161);

    // A dash pattern of no row of the table gives solid; any border code reads as one of four.
    PhPenInfo odd = info;
    odd.dashPattern.fill(7);
    // The lowest 32-bit number is the hard case for a code stored one too high, as taking one away
    // from it leaves the range of int. It reads as border 3, and with the unknown dash as row 0
    // the style is 0x30.
    odd.borderPosition = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(PenFromFile(odd).style, 0x30);

    // Fill-list patterns are numbered from 1; owned bitmaps after the document's patterns.
    FillModel fill(kAttrFillIndex, 0);
    EXPECT_EQ(FillToFile(fill, conv).patternNumber, 1);
    FillModel read;
    FillFromFile(FillToFile(fill, conv), read);
    EXPECT_EQ(read.kind, kAttrFillIndex);
    EXPECT_EQ(read.value, 0);
    // With ten patterns in the document, the first bitmap owned by a fill gets number 11, and the
    // converter holds it in ownedPatterns.
    conv.patternCount = 10;
    FillModel owned;
    owned.SetBitmap(std::make_unique<CDib>(8, 8, 1));
    const PhFillInfo ownedInfo = FillToFile(owned, conv);
    EXPECT_EQ(ownedInfo.fillKind, 2);
    EXPECT_EQ(ownedInfo.patternNumber, 11);
    ASSERT_EQ(conv.ownedPatterns.size(), 1u);

    // Kinds the program cannot draw from a file, and pattern numbers below 1, give no fill.
    for (auto [kind, number] : {std::pair{3, 1}, {-1, 1}, {2, 0}, {2, -5}}) {
        PhFillInfo bad;
        bad.fillKind = kind;
        bad.patternNumber = number;
        // The model starts as a colour, so kAttrNone at the end proves that the conversion reset
        // it.
        FillModel f(kAttrColor, 5);
        FillFromFile(bad, f);
        EXPECT_EQ(f.kind, kAttrNone) << kind << " " << number;
    }
}

// The three alignments are rotated by one in the file: 0, 1 and 2 are stored as 1, 2 and 0. Trying
// all of them catches a mapping that is right in one direction only.
TEST(QV60Convert, ParallelAlignmentAndWidth)
{
    converter conv;
    for (int alignment : {0, 1, 2}) {
        ParallelAttr attr(kAttrColor);
        attr.alignment = std::int16_t(alignment);
        attr.width = 3 * kFixedOne;
        const PhParallelInfo info = ParallelToFile(attr, conv);
        EXPECT_EQ(info.parallelAlign, (alignment + 1) % 3);
        const ParallelAttr back = ParallelFromFile(RoundTrip(info));
        EXPECT_EQ(back.alignment, alignment);
        EXPECT_EQ(back.width, 3 * kFixedOne);
        EXPECT_EQ(back.endCaps, 3);
    }
}

// The conversions are compared as whole objects, while the byte checks pin the stored form: 80
// bytes for a standard, with the units code in byte 1.
TEST(QV60Convert, DimensionStandardsAndFormatsRoundTrip)
{
    for (auto units : {DimStandard::kEnglish, DimStandard::kMetric}) {
        DimStandard standard;
        standard.Init(units);
        EXPECT_EQ(DimStandardFromFile(RoundTrip(DimStandardToFile(standard))), standard);
        const auto bytes = Store([&](archive& ar) { DimStandardToFile(standard).serialize(ar); });
        EXPECT_EQ(bytes.size(), 80u);
        EXPECT_EQ(bytes[1], units);
        for (auto type : {DimFormat::kLinear, DimFormat::kRadial, DimFormat::kAngular}) {
            DimFormat format;
            format.Init(type, units == DimStandard::kMetric);
            format.label = "L";
            format.labelShown = true;
            format.roundOff = 2;
            const PhDimFormat info = DimFormatToFile(format);
            EXPECT_EQ(info.labelPresent, 1u);
            const DimFormat back = DimFormatFromFile(RoundTrip(info));
            // The format record says that a label exists but does not bring back its text, nor the
            // round-off. Both are reset in the expected value, so ChangeMask must find no other
            // difference.
            format.label.clear();
            format.roundOff = 0;
            EXPECT_EQ(back.ChangeMask(format), 0) << type;
            EXPECT_EQ(back.type, type);
        }
    }
}

// A height of -16 pixels at 96 dpi is 16 * 72 / 96 = 12 points. Weight 700 adds 1 to the style and
// italic adds 2, which gives 3.
TEST(QV60Convert, TextSizesAndRunFonts)
{
    converter conv;
    TextParams params;
    params.font.lfHeight = -16;
    params.font.lfWeight = 700;
    params.font.lfItalic = 1;
    params.hAlign = 2;
    params.spacing = 1;
    params.textCase = -1;
    const PhTextInfo info = TextToFile(params, conv);
    EXPECT_EQ(info.fontSize, 12);
    EXPECT_EQ(info.fontStyle, 3);
    EXPECT_EQ(info.justification, -1);
    EXPECT_EQ(info.lineSpacing, -2);
    EXPECT_EQ(info.textCase, 1);
    EXPECT_EQ(info.fontId, 0);
    // Asking again with the same font must return the same id. A change of character set alone
    // makes it another font, which gets the next id.
    EXPECT_EQ(TextToFile(params, conv).fontId, 0);
    params.font.lfCharSet = 0;
    EXPECT_EQ(TextToFile(params, conv).fontId, 1);
    EXPECT_EQ(Store([&](archive& ar) { PhTextInfo(info).serialize(ar); }).size(), 52u);

    // Every height survives the trip through points at 96 dpi.
    for (LONG height = -200; height < 0; ++height) {
        // Four pixels are three points at 96 dpi, so multiples of four have whole point sizes: -20
        // becomes 15 points and then -20 again.
        if (height % 4 == 0) {
            EXPECT_EQ(PointsToFontHeight(FontHeightToPoints(height)), height);
        }
    }
    EXPECT_EQ(PointsToFontHeight(FontHeightToPoints(-16)), -16);

    conv.fontNamesById[4] = std::string(40, 'F');
    LOGFONTA font = TextParams().font;
    // Style 5 is bold (1) plus underline (4) without italic (2), and 9 points are 12 pixels. The
    // 40-character name is cut to 31, because lfFaceName has 32 places and the last is for the
    // terminator.
    RunFontFromFile(4, 9, 5, conv, font);
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_EQ(std::strlen(font.lfFaceName), 31u);
}

// Whatever the depth of the source bitmap, the file gets four bytes a pixel in the order red,
// green, blue, alpha, with the top row first.
TEST(QV60FillList, PatternsOfEveryDepthAsRGBA)
{
    // 1 bit through its two colours: a set bit is the second entry.
    CDib mono(8, 8, 1);
    const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    mono.SetColorTable(0, 2, table);
    mono.Row(0)[0] = 0x80;
    const PhPattern p1 = PatternToFile(mono);
    ASSERT_EQ(p1.pixels.size(), 8u * 8 * 4);
    EXPECT_EQ(Bytes(p1.pixels.begin(), p1.pixels.begin() + 8), (Bytes{255, 255, 255, 255, 0, 0, 0, 255}));
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(p1.pixels[4 * x], 0) << x;

    CDib colour(2, 1, 32);
    // The bitmap keeps blue first, so the outer two colour bytes must change places on the way to
    // the file and again on the way back.
    const BYTE pixel[4] = {0x10, 0x20, 0x30, 0xFF};
    std::memcpy(colour.Row(0), pixel, 4);
    const PhPattern p32 = PatternToFile(colour);
    EXPECT_EQ(Bytes(p32.pixels.begin(), p32.pixels.begin() + 4), (Bytes{0x30, 0x20, 0x10, 0xFF}));

    CDib rgb(3, 2, 24);
    rgb.Row(1)[0] = 0x40; // blue of the bottom-left pixel
    const PhPattern p24 = PatternToFile(rgb);
    // The second row of a bitmap three pixels wide starts at byte 12, and blue is the third byte
    // there. A 24-bit source has no alpha, so the pixel is written opaque.
    EXPECT_EQ(p24.pixels[3 * 4 + 2], 0x40);
    EXPECT_EQ(p24.pixels[3 * 4 + 3], 255);

    // Back from the file: a 32-bit bottom-up section with blue first.
    const auto back = PatternFromFile(RoundTrip(p32));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::memcmp(back->Row(0), pixel, 4), 0);
}

// Each item in the list carries its own length, which lets the reader pass over an item it cannot
// use and go on with the next. The damaged copies below test how far that holds.
TEST(QV60FillList, ListRoundTripAndDamagedItems)
{
    CDib bitmap(8, 8, 1);
    auto packed = std::make_unique<CPackedDIB>();
    packed->SetBitmap(bitmap);
    CGradientPack gradient;
    gradient.radial = true;
    gradient.centreX = 0.25;
    gradient.colours = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
    gradient.positions = {0, 0.5, 1};
    CPackedItem patternItem = CPackedItem::OwnPattern(std::move(packed));
    CPackedItem gradientItem = CPackedItem::OwnGradient(std::make_unique<CGradientPack>(gradient));

    const auto blob = Store([&](archive& ar) {
        PhFillListHead head;
        // The stored count is one more than the number of items that follow: 3 for two items.
        head.listCount = 3;
        head.serialize(ar);
        WriteFillListItem(ar, patternItem);
        WriteFillListItem(ar, gradientItem);
    });
    // The gradient item: 32 bytes and three stops.
    const std::size_t gradientStart = blob.size() - 92;
    // Three stops of 20 bytes after the 32 fixed bytes make 92, held in the low byte of the item's
    // length.
    EXPECT_EQ(blob[gradientStart + 7], 92);
    const auto list = ReadFillList(blob);
    ASSERT_EQ(list.size(), 2u);
    ASSERT_TRUE(list[0].pattern);
    EXPECT_EQ(list[0].pattern->Width(), 8);
    ASSERT_TRUE(list[1].gradient);
    EXPECT_TRUE(*list[1].gradient == gradient);

    // A gradient item below 32 bytes is stepped over; one of size 0 ends the list.
    auto shortGradient = blob;
    shortGradient[gradientStart + 7] = 31;
    shortGradient.resize(gradientStart + 31);
    EXPECT_EQ(ReadFillList(shortGradient).size(), 1u);
    auto zero = blob;
    zero[32 + 7] = 0;
    EXPECT_EQ(ReadFillList(zero).size(), 0u);
    // A pattern whose size its pixels cannot have.
    auto huge = blob;
    // The list head takes 32 bytes and the item head 16, so this byte lies inside the pattern's
    // own fields. The item's length stays intact, and the gradient behind it is still found.
    huge[32 + 16 + 4] = 0x7F;
    const auto afterHuge = ReadFillList(huge);
    ASSERT_EQ(afterHuge.size(), 1u);
    EXPECT_TRUE(afterHuge[0].gradient);

    // An item with neither a pattern nor a gradient has no stored form, so writing one throws.
    CPackedItem empty;
    EXPECT_THROW(Store([&](archive& ar) { WriteFillListItem(ar, empty); }), CArchiveException);
}

// A curve is a list of cubic segments sharing their ends, so n segments take 3 * n + 1 points. The
// flag is 0 for a control point and nonzero for a point on the curve.
TEST(QV60SplineCurve, CurvesOfSmoothedAndSplinePolygons)
{
    const LongPoint P[] = {
        {0, 0}, {40 * kFixedOne, 0}, {40 * kFixedOne, 40 * kFixedOne}, {0, 40 * kFixedOne}};
    auto T = [&](int a, int b) { return SplineQuarterPoint(P[a], P[b]); };
    auto M = [&](int a, int b) { return MidLongPoint(P[a], P[b]); };

    // Kind 3 passes through the first and last vertex and otherwise through edge midpoints. Four
    // open vertices give two segments, joined at the midpoint of the middle edge: seven points.
    const auto open3 = PolygonCurve(3, P, false);
    const std::vector<CurvePoint> expected3 = {{P[0], 1},    {T(0, 1), 0}, {T(1, 2), 0}, {M(1, 2), 1},
                                               {T(2, 1), 0}, {T(3, 2), 0}, {P[3], 1}};
    EXPECT_EQ(open3, expected3);
    const auto closed3 = PolygonCurve(3, P, true);
    // Closed, each of the four vertices has a segment, so there are 13 points, and the curve
    // starts and ends at the midpoint of the closing edge.
    ASSERT_EQ(closed3.size(), 13u);
    EXPECT_EQ(closed3.front().point, M(3, 0));
    EXPECT_EQ(closed3.back().point, M(3, 0));
    EXPECT_EQ(closed3[4].point, T(1, 0));

    const auto open2 = PolygonCurve(2, std::span(P, 3), false);
    ASSERT_EQ(open2.size(), 7u);
    const LongPoint Q1 = SplineVertexPoint(P[0], P[1], P[2]);
    LongPoint A1, B1;
    SmoothCurveControls(P[0], Q1, P[2], &A1, &B1);
    // Kind 2 has a curve point for every vertex. At the two open ends the control falls on the end
    // point itself, and those entries carry 0x81.
    const std::vector<CurvePoint> expected2 = {{P[0], 0x81}, {P[0], 0x81}, {A1, 0},     {Q1, 1},
                                               {B1, 0},      {P[2], 0x81}, {P[2], 0x81}};
    EXPECT_EQ(open2, expected2);
    EXPECT_EQ(PolygonCurve(2, P, true).size(), 13u);
    // Open kind 2 has one segment for each edge, so four vertices give 3 * 3 + 1 = 10 points,
    // where kind 3 gave seven.
    EXPECT_EQ(PolygonCurve(2, P, false).size(), 10u);

    // Below three vertices: the polyline, controls at the ends of each edge.
    const std::vector<CurvePoint> line = {{P[0], 1}, {P[0], 0}, {P[1], 0}, {P[1], 1}};
    EXPECT_EQ(PolygonCurve(3, std::span(P, 2), false), line);
    // Closing two vertices adds the edge back to the first: two segments, seven points.
    EXPECT_EQ(PolygonCurve(2, std::span(P, 2), true).size(), 7u);
    EXPECT_EQ(PolygonCurve(2, std::span(P, 1), false).size(), 1u);
    EXPECT_TRUE(PolygonCurve(2, std::span(P, 0), false).empty());
}

} // namespace qv60ArchiveTest
