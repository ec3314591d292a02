/*
 * Exercises text shapes from editing to output: dragging handles, scaling, mirroring, restyling,
 * drawing and hit testing, then the QVD, Z55, DXF and archive forms. MakeText gives most tests a
 * text with one style and an upright box, which they change through its public fields before
 * calling the method under test. The writer tests read the produced bytes back at fixed offsets or
 * compare them whole. The last tests watch the count of laid-out lines to tell a repaint from kept
 * lines apart from a new layout, and print to a PDF whose words are then extracted.
 */
#include "shapes/QVText.h"

#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/ByteOrder.h"
#include "platform/drawing/DC.h"
#include "platform/files/MemFile.h"
#include "shapes/QVRectangle.h"
#include "shapes/records/QvdContext.h"
#include "support/ChildProcess.h"
#include "support/FakeFillDocument.h"
#include "support/FakeShapeView.h"
#include "support/TestSupport.h"
#include "support/Z55TestOutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace qvTextTest {

using testsupport::ArchiveLoader;
using testsupport::Bytes;
using testsupport::StoreArchive;

namespace {

LongPoint P(double x, double y)
{
    return {DoubleToFixed(x), DoubleToFixed(y)};
}

// A negative height asks for the character height rather than the cell height. The default of 20
// pixels is 15 points at 96 dpi, a figure the record and DXF tests rely on.
LOGFONTA Font(LONG height = -20)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    return lf;
}

// A text with the bytes in one style, its box from (x, y) over w by h.
std::unique_ptr<CQVText> MakeText(std::int32_t kind, const std::string& bytes, double x = 100, double y = 50,
                                  double w = 200, double h = 100, LONG height = -20)
{
    // The typing font and the characters' own styles are separate, so both get the same height
    // here; FontHeights later checks that they change together.
    auto text = std::make_unique<CQVText>(kind);
    text->textParams.font = Font(height);
    for (char c : bytes)
        text->styledText.AppendChar(BYTE(c), {RGB(10, 20, 30), Font(height)});
    // Corners run from top left over top right and bottom right to bottom left. Tests depend on
    // this order, for instance when corner 2 is dragged against corner 0.
    text->framePoints[0] = P(x, y);
    text->framePoints[1] = P(x + w, y);
    text->framePoints[2] = P(x + w, y + h);
    text->framePoints[3] = P(x, y + h);
    // The corners were written directly, so the extents have to be brought up to date by hand.
    text->UpdateExtents();
    return text;
}

// A drawing context on an image at one pixel per point.
struct Surface {
    // The context takes the addresses of dc and mapper. Members are built in the order of their
    // declaration, so both must stay declared before context.
    Surface() : context(&dc, &mapper) { dc.CreateImage(400, 300); }
    CDC dc;
    CMapper mapper;
    CDrawContext context;
};

// The typing font's height, then the font heights of the first and the last character.
std::vector<LONG> FontHeights(const CQVText& text)
{
    // The text must not be empty, since the last character is looked up at length - 1.
    CStyledTextStyle first, last;
    text.styledText.GetStyleAt(0, first);
    text.styledText.GetStyleAt(text.styledText.GetLength() - 1, last);
    return {text.textParams.font.lfHeight, first.font.lfHeight, last.font.lfHeight};
}

void ExpectNear(const LongPoint& a, const LongPoint& b)
{
    // The tolerance is 4 raw fixed-point units, or 4/65536 of a point, enough for rounding in the
    // rotation and no more.
    EXPECT_NEAR(a.x, b.x, 4);
    EXPECT_NEAR(a.y, b.y, 4);
}

// Own-frame width and height of a box.
LongPoint BoxSize(const LongPoint box[4])
{
    // Lengths are taken along the box's own edges, so the result stays the same when the box is
    // turned, unlike the extents.
    return {VectorLength(box[1] - box[0]), VectorLength(box[3] - box[0])};
}

TEST(QVTextTest, AnchorTextsHaveFourShapePointsAndFramesEight)
{
    const auto anchor = MakeText(CQVText::kAnchor, "a");
    const auto frame = MakeText(CQVText::kFrame, "a");
    EXPECT_EQ(anchor->GetNumShapeHandles(), 4);
    EXPECT_EQ(anchor->GetNumShapePoints(), 4);
    EXPECT_EQ(frame->GetNumShapePoints(), 8);
    LongPoint p;
    // Points 0 to 3 are the corners and the edge middles follow: point 5 lies between corners 1
    // and 2, point 7 between corners 3 and 0.
    EXPECT_EQ(*frame->GetShapePoint(&p, 2), P(300, 150));
    EXPECT_EQ(*frame->GetShapePoint(&p, 5), P(300, 100)); // middle of the right edge
    EXPECT_EQ(*frame->GetShapePoint(&p, 7), P(100, 100));
}

TEST(QVTextTest, RightEdgeOfAFrameChangesOnlyItsWidth)
{
    for (const double degrees : {0.0, 90.0}) {
        SCOPED_TRACE(degrees);
        auto text = MakeText(CQVText::kFrame, "abc");
        const Fixed rotation = DoubleToFixed(degrees);
        if (rotation != 0) {
            text->rotation = rotation;
            // This turns the corners about the origin, not about corner 0, so the expected place
            // of corner 0 below is turned the same way.
            for (LongPoint& p : text->framePoints)
                p = RotateVector(p, rotation);
        }
        auto context = text->TrackCreateContext(5, nullptr, CMapper());
        // 50 further along the baseline, and 30 across it, which the edge ignores.
        LongPoint handle;
        text->GetShapePoint(&handle, 5);
        // The drag is given in the text's own frame and then turned. Only its 50 along the
        // baseline counts: 200 + 50 = 250 wide, still 100 high, whatever the rotation.
        text->TrackFeedback(handle + RotateVector(P(50, 30), rotation), *context);
        text->TrackComplete(*context);
        const LongPoint size = BoxSize(text->framePoints);
        EXPECT_NEAR(FixedToDouble(size.x), 250, 0.01);
        EXPECT_NEAR(FixedToDouble(size.y), 100, 0.01);
        ExpectNear(text->framePoints[0], RotateVector(P(100, 50), rotation));
        EXPECT_EQ(text->rotation, rotation);
    }
}

TEST(QVTextTest, AnchorCornerDragKeepsProportionsScalesFontsAndRefitsTheBox)
{
    Surface s;
    auto text = MakeText(CQVText::kAnchor, "Word\nline");
    // Fitting first makes the starting box the natural size of the text, so that the refit after
    // the drag can be compared with it.
    text->FitBox();
    const LongPoint before = BoxSize(text->framePoints);
    const LongPoint origin = text->framePoints[0];

    auto context = text->TrackCreateContext(2, nullptr, s.mapper);
    // Twice as wide and more than twice as high: the height follows the width.
    text->TrackFeedback(origin + LongPoint{before.x * 2, before.y * 12 / 5}, *context);
    // During the drag the new box lives in the tracking context; the text itself changes only on
    // completion.
    auto& tracked = static_cast<CTextTrackContext&>(*context);
    const LongPoint dragged = BoxSize(tracked.points);
    EXPECT_NEAR(FixedToDouble(dragged.x), 2 * FixedToDouble(before.x), 0.01);
    EXPECT_NEAR(FixedToDouble(dragged.y), 2 * FixedToDouble(before.y), 0.01);
    EXPECT_EQ(tracked.points[0], origin);

    text->TrackComplete(*context);
    // The box was dragged to twice its size, so -20 becomes -40 for the typing font as well as for
    // the characters.
    EXPECT_EQ(FontHeights(*text), (std::vector<LONG>{-40, -40, -40}));
    EXPECT_EQ(text->framePoints[0], origin);
    const LongPoint after = BoxSize(text->framePoints);
    // The box fits the larger text again: about twice the size (the margins do not grow).
    EXPECT_GT(after.x, before.x * 3 / 2);
    EXPECT_GT(after.y, before.y * 3 / 2);
    EXPECT_NE(after, dragged);
}

TEST(QVTextTest, ScalingTouchesFontsOnlyForOtherRatiosAndKeepsThemAtLeastOne)
{
    struct Case {
        LONG height;
        int numerator, denominator;
        LONG expected;
        double right;
    };
    // Heights are cut towards zero: -3 x 5 / 2 = -7.5 becomes -7. A height of 1 halved would
    // vanish and stays 1. The right edge starts at 300, so 5/2 takes it to 750.
    for (const Case& c : {Case{-20, 1, 1, -20, 300}, Case{-20, 1, 2, -10, 150}, Case{1, 1, 2, 1, 150},
                          Case{-3, 5, 2, -7, 750}}) {
        SCOPED_TRACE(c.height);
        auto text = MakeText(CQVText::kFrame, "ab", 100, 50, 200, 100, c.height);
        text->DoShapeScale(c.numerator, c.denominator, 4.0); // the factor never applies to a text
        EXPECT_EQ(FontHeights(*text), (std::vector<LONG>{c.expected, c.expected, c.expected}));
        EXPECT_NEAR(FixedToDouble(text->framePoints[2].x), c.right, 0.01);
    }
}

TEST(QVTextTest, MirroringMovesTheTextWithoutMirroringIt)
{
    auto text = MakeText(CQVText::kFrame, "abc");
    text->rotation = DoubleToFixed(30);
    const LongPoint size = BoxSize(text->framePoints);
    // The vertical line x = 400: the box's centre (200, 100) goes to (600, 100).
    text->DoShapeMirror(P(400, 0), P(400, 10));
    EXPECT_EQ(text->rotation, DoubleToFixed(30));
    EXPECT_EQ(BoxSize(text->framePoints), size);
    EXPECT_EQ(text->framePoints[0], P(500, 50));
    EXPECT_EQ(text->framePoints[2], P(700, 150));
    EXPECT_EQ(text->styledText.GetBytes(), "abc");
}

TEST(QVTextTest, OnlyAColourPenRecoloursTheCharacters)
{
    PenModel colour;
    colour.kind = kAttrColor;
    colour.value = RGB(200, 0, 0);
    colour.widthCode = 9;
    PenModel pattern = colour;
    pattern.kind = kAttrFillIndex;
    pattern.value = 4;
    struct Case {
        const PenModel* pen;
        BYTE mask;
        COLORREF expected;
    };
    // Recolouring needs both a pen of the colour kind and a mask that includes the colour; the
    // pattern pen fails the first and the mask 0x80 the second.
    for (const Case& c : {Case{&colour, 0xFF, RGB(200, 0, 0)}, Case{&pattern, 0xFF, RGB(10, 20, 30)},
                          Case{&colour, 0x80, RGB(10, 20, 30)}}) {
        auto text = MakeText(CQVText::kAnchor, "ab");
        text->ApplyPenModel(*c.pen, c.mask);
        for (int i = 0; i < 2; ++i) {
            CStyledTextStyle style;
            text->styledText.GetStyleAt(i, style);
            EXPECT_EQ(style.color, c.expected);
        }
        EXPECT_EQ(text->pen.widthCode, 1); // a text has no line width
    }
}

TEST(QVTextTest, TextParametersReachTheCharactersAndRefitAnAnchorBox)
{
    auto text = MakeText(CQVText::kAnchor, "Mixed Case");
    TextParams params;
    params.font = Font(-40);
    params.textCase = -1;
    // The mask picks what is taken over: 0x10 the letter case and 0x01 the font. Case -1 leaves
    // the bytes as typed, while 0 turns them into capitals.
    text->ApplyTextParams(params, 0x10, true);
    EXPECT_EQ(text->styledText.GetBytes(), "Mixed Case"); // as typed
    params.textCase = 0;
    text->ApplyTextParams(params, 0x10, false);
    EXPECT_EQ(text->styledText.GetBytes(), "MIXED CASE");

    // The font in params was already -40 in the calls above, but it reaches the characters only
    // now that the mask has 0x01.
    text->ApplyTextParams(params, 0x01, true);
    EXPECT_EQ(FontHeights(*text), (std::vector<LONG>{-40, -40, -40}));
    // The box holds the lines measured in points, 3 points more on every side.
    const CTextLayout measured(text->styledText, text->textParams, true, 0);
    const LongPoint size = BoxSize(text->framePoints);
    EXPECT_NEAR(size.x / 65536.0, measured.Width() + 6, 1.0 / 65536);
    EXPECT_NEAR(size.y / 65536.0, measured.Height() + 6, 1.0 / 65536);
}

TEST(QVTextTest, FrameTextsPlacedAtTheCentreOrBottom)
{
    auto text = MakeText(CQVText::kFrame, "one line");
    LongPoint top[4], centre[4], bottom[4];
    text->GetPlacedBox(top);
    text->textParams.vAlign = 1;
    text->GetPlacedBox(centre);
    text->textParams.vAlign = 2;
    text->GetPlacedBox(bottom);

    // Placement at the top, the default, gives back the whole frame. The other two give a box only
    // as high as the lines.
    EXPECT_TRUE(std::equal(top, top + 4, text->framePoints));
    const Fixed h = centre[3].y - centre[0].y;
    EXPECT_LT(h, IntToFixed(100));
    EXPECT_EQ(bottom[3].y - bottom[0].y, h);
    EXPECT_EQ(bottom[3], text->framePoints[3]);
    // The gap above the centred box must equal the gap below it, give or take one raw unit lost in
    // halving.
    EXPECT_NEAR(FixedToDouble(centre[0].y - text->framePoints[0].y),
                FixedToDouble(text->framePoints[3].y - centre[3].y), 1.0 / 65536);
    EXPECT_EQ(centre[0].x, text->framePoints[0].x);
}

TEST(QVTextTest, DrawsItsCharactersInsideItsBoxWithAPen)
{
    for (const BYTE penKind : {kAttrColor, kAttrNone}) {
        SCOPED_TRACE(int(penKind));
        // A new image for each pen keeps the first pass's pixels out of the second count. The
        // count takes every pixel that isn't white, so it relies on the image starting out white.
        Surface s;
        auto text = MakeText(CQVText::kFrame, "MMMM MMMM MMMM MMMM", 50, 40, 120, 80);
        text->pen.kind = penKind;
        text->pen.value = 0;
        text->Draw(s.context);
        // One pixel is one point, so the box at (50, 40) sized 120 by 80 covers x from 50 to 169
        // and y from 40 to 119. Wrapping must keep the long line inside it.
        int inside = 0, outside = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                if (s.dc.GetPixel(x, y) != RGB(255, 255, 255))
                    ++((x >= 50 && x < 170 && y >= 40 && y < 120) ? inside : outside);
        EXPECT_EQ(outside, 0); // wrapped and clipped to the box
        EXPECT_EQ(inside > 0, penKind == kAttrColor);
    }
}

TEST(QVTextTest, FollowingARectangleTakesItsRotation)
{
    auto text = MakeText(CQVText::kAnchor, "a");
    CQVText otherText(CQVText::kAnchor);
    otherText.rotation = DoubleToFixed(20);
    // Being linked to another text leaves the rotation at 0; only the rectangle below passes its
    // own on.
    text->FollowLinkedVertex(nullptr, 0, &otherText, 0);
    EXPECT_EQ(text->rotation, 0);
    CQVRectangle rectangle;
    rectangle.rotation = DoubleToFixed(30);
    text->FollowLinkedVertex(nullptr, 0, &rectangle, 0);
    EXPECT_EQ(text->rotation, DoubleToFixed(30));
}

TEST(QVTextTest, ARectangleFollowingATextTakesItsRotation)
{
    auto text = MakeText(CQVText::kAnchor, "a");
    text->rotation = DoubleToFixed(40);
    CQVRectangle follower;
    CQVRectangle otherRectangle;
    otherRectangle.rotation = DoubleToFixed(20);
    // The rule mirrors the one for texts: a rectangle ignores another rectangle's rotation and
    // takes over a text's.
    follower.FollowLinkedVertex(nullptr, 0, &otherRectangle, 0);
    EXPECT_EQ(follower.rotation, 0);
    follower.FollowLinkedVertex(nullptr, 0, text.get(), 0);
    EXPECT_EQ(follower.rotation, DoubleToFixed(40));
}

TEST(QVTextTest, HitInsideTheTurnedBox)
{
    auto text = MakeText(CQVText::kAnchor, "a", 100, 50, 200, 100);
    const CMapper mapper;
    EXPECT_TRUE(text->PtOnShape({200, 100}, mapper));
    EXPECT_FALSE(text->PtOnShape({310, 100}, mapper));
    text->rotation = DoubleToFixed(90); // turned about corner 0: the box now runs up from it
    for (int i = 1; i < 4; ++i)
        text->framePoints[i] = RotatePoint(text->framePoints[i], text->rotation, text->framePoints[0]);
    // The box now spans x from 100 to 200 and y from -150 to 50, so (200, 100) lies below it and
    // (150, 0) inside.
    EXPECT_FALSE(text->PtOnShape({200, 100}, mapper));
    EXPECT_TRUE(text->PtOnShape({150, 0}, mapper));
}

TEST(QVTextTest, EmptyTextWritesNoQvdRecord)
{
    CMemFile file;
    CQvdContext context(&file);
    CQVText text(CQVText::kAnchor);
    // The return value counts the records written. An empty text must not leave even a length
    // field behind.
    EXPECT_EQ(text.WriteQvd(context), 0);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(QVTextTest, QvdRecordWithTextHeaderBytesAndRuns)
{
    for (const bool rotated : {false, true}) {
        SCOPED_TRACE(rotated);
        CMemFile file;
        CQvdContext context(&file);
        CPalette palette;
        palette.CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}});
        context.SetPalette(&palette);
        auto text = MakeText(CQVText::kFrame, "ab\ncd");
        text->textParams.vAlign = 1;
        text->textParams.spacing = 2;
        text->textParams.hAlign = 2;
        if (rotated)
            text->rotation = DoubleToFixed(45);
        ASSERT_EQ(text->WriteQvd(context), 1);
        const Bytes out(file.GetData(), file.GetData() + file.GetLength());
        // Stops here if the output is too short, so that the fixed offsets below stay inside the
        // buffer.
        ASSERT_GE(out.size(), 102u + 22);
        EXPECT_EQ((Bytes{out[0], out[1]}), (Bytes{0, 100}));
        // The leading length, 100, doesn't count its own two bytes. Offsets into r start after it,
        // which is why the record takes 102 bytes in all.
        const std::uint8_t* r = out.data() + 2;
        EXPECT_EQ((Bytes{r[4], r[5]}), (Bytes{0, 40}));
        EXPECT_EQ((Bytes{r[14], r[15], r[16], r[17]}), (Bytes{0, 0, 0, 1}));
        EXPECT_EQ(r[34] & 0x04, 0x04); // vertical centre
        EXPECT_EQ(r[44], 1);           // frame
        EXPECT_EQ(r[56], 255);         // double spacing
        EXPECT_EQ((Bytes{r[58], r[59]}), (Bytes{0xFF, 0xFF}));
        EXPECT_EQ((Bytes{r[60], r[61], r[62], r[63], r[64], r[65]}),
                  (Bytes{0, 0, 0, 50, 0, 0})); // point 0: y first

        // The record, the reference block with the runs' two character sets, then the text.
        ASSERT_EQ(out.size(), 102u + 38 + 22 + 5 + 2 + 2 * 20);
        EXPECT_EQ((Bytes{out[102], out[103]}), (Bytes{0, 36}));
        const std::uint8_t* h = out.data() + 102 + 38;
        // The frame is stored twice as top, left, bottom, right in big-endian shorts, with 300 as
        // 1, 44. A turned text has no upright frame to store, so all 16 bytes are zero.
        const Bytes rects(h, h + 16);
        if (rotated)
            EXPECT_EQ(rects, Bytes(16, 0));
        else
            EXPECT_EQ(rects, (Bytes{0, 50, 0, 100, 0, 150, 1, 44, 0, 50, 0, 100, 0, 150, 1, 44}));
        EXPECT_EQ((Bytes{h[16], h[17]}), (Bytes{0, 5}));
        // 42 is the size of what follows the text: the run count's 2 bytes and 2 x 20 for the
        // runs.
        EXPECT_EQ((Bytes{h[18], h[19], h[20], h[21]}), (Bytes{0, 0, 0, 42}));
        // The line break is stored as a carriage return, still one byte, so character positions
        // stay the same.
        EXPECT_EQ(std::string(h + 22, h + 27), "ab\rcd");
        EXPECT_EQ((Bytes{h[27], h[28]}), (Bytes{0, 2}));
        // Both lines share one style, yet a new run starts at character 3, right after the line
        // break.
        const std::uint8_t* run2 = h + 29 + 20;
        EXPECT_EQ((Bytes{run2[0], run2[1], run2[2], run2[3]}), (Bytes{0, 0, 0, 3}));
        // The height loses its sign, and 20 pixels at 96 dpi give 20 x 72 / 96 = 15 points.
        EXPECT_EQ((Bytes{run2[4], run2[5], run2[6], run2[7]}), (Bytes{0, 20, 0, 15})); // |height|, points
        EXPECT_EQ((Bytes{run2[14], run2[15], run2[16], run2[17]}), (Bytes{10, 0, 20, 0}));
    }
}

TEST(QVTextTest, QvdRefusesTextLongerThanItsLengthField)
{
    CMemFile file;
    CQvdContext context(&file);
    // 40000 is more than 32767, the most a signed 16-bit length can hold. The refusal must come
    // before the first byte is written, so the file stays empty.
    auto text = MakeText(CQVText::kAnchor, std::string(40000, 'x'));
    EXPECT_THROW(text->WriteQvd(context), CQvdLimitException);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(QVTextTest, Z55GoldenRecordExtraDataAndTextBody)
{
    testsupport::CZ55TestOutput out;
    auto text = std::make_unique<CQVText>(CQVText::kFrame);
    text->textParams.font = Font();
    LOGFONTA japanese = Font();
    // A second character set splits the text into two runs that differ in nothing else but their
    // start, so both sets must turn up in the references block.
    japanese.lfCharSet = 128;
    for (char c : std::string("ab\n"))
        text->styledText.AppendChar(BYTE(c), {RGB(10, 20, 30), Font()});
    for (char c : std::string("cd"))
        text->styledText.AppendChar(BYTE(c), {RGB(10, 20, 30), japanese});
    text->framePoints[0] = P(100, 50);
    text->framePoints[1] = P(300, 50);
    text->framePoints[2] = P(300, 150);
    text->framePoints[3] = P(100, 150);
    text->UpdateExtents();
    text->datumType = kDatumCentre;
    // The datum is deliberately not the box's centre: the record must hold the stored point (7,
    // 9), not one worked out from the corners.
    text->datum = P(7, 9);
    text->fill = FillModel(kAttrColor, kPaletteRef | 2);
    text->fill.opacity = 128;
    text->pen.style = 0x90;      // pen style bit 7: not stored on a text record
    text->textParams.vAlign = 1; // ... whose bit 10 says "centred" instead
    text->textParams.spacing = 2;
    text->textParams.hAlign = 2;
    // The expected bytes add up to 2 + 104 for the record, 2 + 36 for the references, 22 for the
    // header, 5 of text, 2 for the run count and 2 x 20 for the runs: 213.
    ASSERT_EQ(text->WriteZ55(out.context), 1);

    // clang-format off
    const Bytes expected = {
        0x00, 0x68,                                     // record length 104
        0x00, 0x00, 0x00, 0x02,                         // object id
        0x00, 0x28,                                     // type 40
        0x00, 0x00, 0x00, 0x00,                         // parent
        0x00, 0x00, 0x00, 0x00,                         // rotation
        0x00, 0x00, 0x00, 0x01,                         // always 1 on a text record
        0x00, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0xFF, // pen: black, centred
        0x00, 0x09, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, // datum, y first
        0x04, 0x20,                                     // centred text, datum at the centre
        0x00, 0x00, 0x00, 0x00,                         // no object information
        0x00, 0x01, 0x00, 0x03, 0x00, 0x80,             // fill: red, half opaque (kind and 0 as a short)
        0x01, 0x00,                                     // frame text
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0xFF, 0x00,                                     // double spacing
        0xFF, 0xFF,                                     // right
        0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, // corners
        0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x96, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x96, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00,
        // references block: one item with the runs' character sets 0 and 128
        0x00, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06,
        0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x02, 0x58, 0x00, 0x00, 0x80, 0x00,
        // text header: the frame in pixels twice, 5 bytes, 2 runs
        0x00, 0x32, 0x00, 0x64, 0x00, 0x96, 0x01, 0x2C, 0x00, 0x32, 0x00, 0x64, 0x00, 0x96, 0x01, 0x2C,
        0x00, 0x05, 0x00, 0x00, 0x00, 0x2A,
        'a', 'b', '\r', 'c', 'd',
        0x00, 0x02,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x0F, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0F,
        0x0A, 0x00, 0x14, 0x00, 0x1E, 0x00,
        0x00, 0x00, 0x00, 0x03, 0x00, 0x14, 0x00, 0x0F, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0F,
        0x0A, 0x00, 0x14, 0x00, 0x1E, 0x00,
    };
    // clang-format on
    EXPECT_EQ(out.Contents(), expected);
}

TEST(QVTextTest, Z55KeepsTheCharacterSetsOfTheFirst400Runs)
{
    testsupport::CZ55TestOutput out;
    auto text = MakeText(CQVText::kAnchor, "");
    for (int i = 0; i < 401; ++i) {
        LOGFONTA font = Font();
        // Neighbouring characters always differ in character set, so each of the 401 forms a run
        // of its own. The remainder keeps the number within a byte.
        font.lfCharSet = BYTE(i % 251);
        text->styledText.AppendChar('x', {RGB(0, 0, 0), font});
    }
    ASSERT_EQ(text->WriteZ55(out.context), 1);
    const Bytes bytes = out.Contents();
    // Skips the record's length field and its 104 bytes to reach the references block.
    const std::uint8_t* block = bytes.data() + 2 + 104;
    // 100 items of four sets: 30 + 6 x 100 bytes.
    ASSERT_EQ(ReadBig16(block), 630);
    EXPECT_EQ(ReadBig16(block + 8), 100);
    // Items are 6 bytes each, a 2-byte number and four packed sets, after the block's length field
    // and 30 fixed bytes; the hundredth therefore starts 6 x 99 bytes in.
    const std::uint8_t* last = block + 2 + 30 + 6 * 99;
    EXPECT_EQ(ReadBig16(last), 699);
    // Run 396 has set 396 - 251 = 145 and goes into the lowest byte, run 399 with 148 into the
    // highest. Run 400 finds no place in the block.
    EXPECT_EQ(ReadBig32(last + 2), 148u << 24 | 147u << 16 | 146u << 8 | 145u); // runs 396-399
    // Every run is still written after the text.
    const std::uint8_t* body = block + 2 + 630;
    // The header counts what follows the text: 401 runs of 20 bytes and the 2-byte run count, 8022
    // in all.
    EXPECT_EQ(ReadBig32(body + 18), 20u * 401 + 2);
    EXPECT_EQ(ReadBig16(body + 22 + 401), 401);
    EXPECT_EQ(bytes.size(), 2 + 104 + 632 + 22 + 401 + 2 + 20 * 401u);
}

TEST(QVTextTest, Z55WritesNothingForAnEmptyTextAndRefusesAnOverlongOne)
{
    testsupport::CZ55TestOutput out;
    CQVText empty(CQVText::kAnchor);
    EXPECT_EQ(empty.WriteZ55(out.context), 0);
    auto overlong = MakeText(CQVText::kAnchor, std::string(40000, 'x'));
    EXPECT_THROW(overlong->WriteZ55(out.context), CQvdLimitException);
    // Neither the empty text nor the refused one may leave bytes or a counted shape behind, since
    // the same output goes on to take other shapes.
    EXPECT_EQ(out.file.GetLength(), 0u);
    EXPECT_EQ(out.context.GetShapeCount(), 0);
}

TEST(QVTextTest, DxfTextPiecesWithRotationAndCleanValues)
{
    for (const bool rotated : {false, true}) {
        SCOPED_TRACE(rotated);
        CMemFile file;
        auto text = MakeText(CQVText::kAnchor, "ab\tc\ndef");
        if (rotated)
            text->rotation = DoubleToFixed(30);
        text->WriteDXF(&file, "Layer", {0, 0, IntToFixed(400), IntToFixed(400)}, 1.0, 0, 0, nullptr);
        const std::string dxf(file.GetData(), file.GetData() + file.GetLength());
        std::size_t entities = 0;
        // Searching on from one character past each hit counts every entity header, whatever lies
        // between them.
        for (std::size_t at = dxf.find("TEXT\r\n"); at != std::string::npos;
             at = dxf.find("TEXT\r\n", at + 1))
            ++entities;
        EXPECT_EQ(entities, 2u); // one piece per line
        // Group 1 holds the text value, one line of the text per entity. A tab would not be a
        // clean value there and becomes a blank.
        EXPECT_NE(dxf.find("  1\r\nab c\r\n"), std::string::npos);
        EXPECT_NE(dxf.find("  1\r\ndef\r\n"), std::string::npos);
        EXPECT_EQ(dxf.find('\t'), std::string::npos);
        // Group 50, the rotation, must appear exactly when the text is turned, so one comparison
        // covers both passes.
        EXPECT_EQ(dxf.find(" 50\r\n30.000000\r\n") != std::string::npos, rotated);
        // The capitals' height of a 15-point font (20 pixels at 96 dpi).
        EXPECT_NE(dxf.find(" 40\r\n10.800000\r\n"), std::string::npos);
    }
}

TEST(QVTextTest, ArchiveRecordRoundTrip)
{
    auto text = MakeText(CQVText::kFrame, "ab\ncd");
    text->textParams.hAlign = 1;
    const Bytes bytes = StoreArchive([&](CArchive& ar) { text->Serialize(ar); });
    ArchiveLoader in(bytes);
    // Starts from a default text, so the kind, corners, alignment and styles compared below have
    // to come from the archive.
    CQVText read;
    read.Serialize(in.ar);
    EXPECT_EQ(read.kind, CQVText::kFrame);
    EXPECT_TRUE(std::equal(std::begin(read.framePoints), std::end(read.framePoints), text->framePoints));
    EXPECT_EQ(read.textParams.hAlign, 1);
    EXPECT_EQ(read.styledText.GetBytes(), "ab\ncd");
    EXPECT_EQ(read.styledText.GetStyles(), text->styledText.GetStyles());
}

// A repaint draws the lines kept from the last one; what decides the lines makes them again.
TEST(QVTextTest, RepaintsReuseTheLinesUntilTheirInputsChange)
{
    Surface s;
    auto text = MakeText(CQVText::kFrame, "oak floor laid in herringbone pattern", 10, 10, 120, 100);
    text->pen.kind = kAttrColor;
    text->pen.value = 0;
    // Returns how many lines were laid out during one draw, as the difference of a running
    // counter; 0 means the kept lines were used.
    const auto draw = [&] {
        const std::uint64_t before = TextLinesStepped();
        text->Draw(s.context);
        return TextLinesStepped() - before;
    };
    // Asking for the layout already makes the lines, which is why even the first draw below has
    // none to lay out.
    const std::size_t lines = text->GetLayout().Lines().size();
    ASSERT_GE(lines, 2u);
    EXPECT_EQ(draw(), 0u);
    EXPECT_EQ(draw(), 0u);
    // Frame width, characters, spacing and character fonts each lay the text out again.
    const auto changes = std::vector<std::function<void()>>{
        [&] { text->framePoints[1].x = text->framePoints[2].x = text->framePoints[1].x + IntToFixed(40); },
        [&] { text->styledText.AppendChar('x', {0, Font()}); },
        [&] { text->textParams.spacing = 2; },
        [&] { text->ApplyTextParams(text->textParams, 0x01, false); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // The last change passes the text's own parameters back in, so the new font must be put
        // there first; applying it then carries it to the characters.
        if (i == 3)
            text->textParams.font = Font(-30);
        changes[i]();
        // The first draw after a change lays the lines out again and the second must find them
        // kept, which also shows that drawing itself doesn't discard them.
        EXPECT_GT(draw(), 0u);
        EXPECT_EQ(draw(), 0u);
    }
    // A new layout has to replace the old lines; if it added to them, the five layouts so far
    // would push the count up.
    EXPECT_LT(text->GetLayout().Lines().size(), 12u);
    // A copy lays itself out and shows the same lines.
    const auto copy = text->Clone();
    // The reference points into the copy's own layout, so the copy has to outlive the comparison.
    const auto& copied = static_cast<CQVText&>(*copy).GetLayout().Lines();
    ASSERT_EQ(copied.size(), text->GetLayout().Lines().size());
    for (std::size_t i = 0; i < copied.size(); ++i)
        EXPECT_EQ(copied[i].start, text->GetLayout().Lines()[i].start);
}

TEST(QVTextTest, CharactersRecolouredInPlaceShowTheirNewColourFromTheKeptLines)
{
    Surface s;
    auto text = MakeText(CQVText::kFrame, "MMMM MMMM MMMM", 20, 20, 120, 100, -30);
    text->pen.kind = kAttrColor;
    text->pen.value = 0;
    // Pixels far more red than green and blue, and dark ones.
    const auto inks = [&] {
        // All passes draw on one image, so it is wiped white first; otherwise ink from an earlier
        // pass would be counted again.
        s.dc.FillSolidRect(RECT{0, 0, 400, 300}, RGB(255, 255, 255));
        text->Draw(s.context);
        int red = 0, dark = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                const COLORREF c = s.dc.GetPixel(x, y);
                // Each comparison adds 1 or 0. The margin of 100 leaves out greys and pale edge
                // pixels.
                red += GetRValue(c) > GetGValue(c) + 100 && GetRValue(c) > GetBValue(c) + 100;
                dark += GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60;
            }
        return std::pair{red, dark};
    };
    const auto [redBefore, darkBefore] = inks();
    EXPECT_EQ(redBefore, 0);
    EXPECT_GT(darkBefore, 100);
    // A palette reference resolved to red changes the style's colour and nothing that decides
    // the lines: they are kept, and drawn in the new colour.
    for (int i = 0; i < text->styledText.GetLength(); ++i) {
        CStyledTextStyle style;
        text->styledText.GetStyleAt(i, style);
        // A high byte of 1 marks a palette index instead of a colour, here entry 2, the red one in
        // the palette below.
        style.color = 0x01000000 | 2;
        text->styledText.SetStyleAt(i, style);
    }
    inks(); // lays the text out with its new styles
    PALETTEENTRY palette[3] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {220, 0, 0, 0}};
    text->styledText.ResolvePaletteRefs(palette);
    // The counter is read after the references are resolved and before the next draw, so a layout
    // made by that draw would show up as a difference.
    const std::uint64_t before = TextLinesStepped();
    const auto [redAfter, darkAfter] = inks();
    EXPECT_EQ(TextLinesStepped() - before, 0u);
    EXPECT_GT(redAfter, 100);
    // No dark pixel may remain: a single character still drawn in its old colour would leave some.
    EXPECT_EQ(darkAfter, 0);
}

// A frame text whose lines overflow its frame, printed at 600 dpi: the page holds the lines the
// screen shows and no piece of the hidden one, whether the frame ends where the last shown line
// does (the hidden line's top then at its bottom margin, where the screen at 1x shows none of it)
// or cuts into that line's descent; turned, the same; placed at the bottom, the first line is the
// one hidden above the frame.
TEST(QVTextTest, PrintedOverflowingFramesShowNoPieceOfTheirHiddenLines)
{
    const auto roomy = MakeText(CQVText::kFrame, "Shown first\nShown second\nHidden third");
    const CTextLayout& lines = roomy->GetLayout();
    ASSERT_EQ(lines.Lines().size(), 3u);
    // The height that just holds two lines: down to the second line's descent, plus the margin at
    // top and bottom. One point less cuts into that descent.
    const double twoLines = lines.Lines()[1].baseline + lines.Lines()[1].descent + 2 * kTextMarginPoints;
    struct Case {
        const char* words;
        double height;
        double degrees;
        BYTE vAlign;
    };
    // No word of the hidden line occurs in a shown one, so finding a word tells which line was
    // printed. For bottom placement the hidden line comes first, as the overflow is then at the
    // top.
    const Case cases[] = {{"Shown first\nShown second\nHidden third", twoLines, 0, 0},
                          {"Shown first\nShown second\nHidden third", twoLines - 1, 0, 0},
                          {"Shown first\nShown second\nHidden third", twoLines, 30, 0},
                          {"Hidden third\nShown first\nShown second", twoLines, 0, 2}};
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " pt high, turned " << c.degrees << ", placed " << int(c.vAlign));
        auto text = MakeText(CQVText::kFrame, c.words, 100, 100, 200, c.height);
        text->textParams.vAlign = c.vAlign;
        text->pen.kind = kAttrColor;
        text->pen.value = 0;
        if (c.degrees != 0) {
            text->rotation = DoubleToFixed(c.degrees);
            // Turns the box about its top left corner, matching the rotation set on the text, so
            // the frame and its lines stay aligned.
            for (LongPoint& p : text->framePoints)
                p = RotatePoint(p, text->rotation, P(100, 100));
        }
        text->UpdateExtents();
        const std::filesystem::path pdf = dir / "overflow.pdf";
        {
            constexpr int kDpi = 600;
            // The inner block ends the printer's life before the file is read, so the PDF is
            // finished when the extraction starts.
            CDC printer;
            ASSERT_TRUE(printer.CreatePrinterDC(pdf.string(), CDC::PrintFormat::Pdf, 8 * kDpi, 11 * kDpi, kDpi));
            printer.StartDoc("overflow");
            printer.StartPage();
            // Maps points to printer pixels: 600 / 72 is about 8.33 pixels per point, so rounding
            // at the frame's edge differs from the screen's at 1x.
            CFactorMapper paper(kDpi / 72.0, {0, 0});
            CDrawContext context(&printer, &paper);
            text->Draw(context);
            printer.EndPage();
            printer.EndDoc();
        }
        // Reads back the words the PDF contains, which needs the pdftotext command on the machine
        // that runs the test.
        std::string printed = testsupport::RunCommand("pdftotext -raw " + pdf.string() + " -");
        for (const char* word : {"first", "second"})
            EXPECT_NE(printed.find(word), std::string::npos) << word << " in " << printed;
        // Either word alone is a failure, since a hidden line may not be printed even in part.
        for (const char* word : {"Hidden", "third"})
            EXPECT_EQ(printed.find(word), std::string::npos) << word << " in " << printed;
    }
}

} // namespace

} // namespace qvTextTest
