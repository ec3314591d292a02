/*
 * Checks the text boxes of dimensions and the area labels derived from them by comparing exact
 * fixed-point coordinates. Small helpers build points, push objects through an in-memory archive
 * in both directions, and supply a measuring context or a DXF string. Layout runs in two steps the
 * tests often take apart: SetStrings measures the strings into a size, and SetShapeHandle(0, ...)
 * places the anchor and derives the four corners from size, placement and rotation. Tests that
 * need round numbers therefore assign the size by hand and skip the measuring.
 */
#include "dimensions/DimensionClasses.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/Exception.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Rgn.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/QVRectangle.h"
#include "support/FakeShapeDocument.h"
#include "support/FakeShapeView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qvDimStrTest {

namespace {

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

// Writes the object with its class information, so Loaded can recreate it without knowing its
// exact class.
std::vector<std::uint8_t> Stored(const CObject* object)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << object;
    // Closing flushes the archive's buffer into the file. Detaching before that could return a
    // truncated object.
    ar.Close();
    return file.Detach();
}

// Takes the bytes by value, so they stay alive for the whole read. The caller owns the result, and
// a bad archive surfaces as an exception from ReadObject.
template <class T> std::unique_ptr<T> Loaded(std::vector<std::uint8_t> bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    // ReadObject checks the stored class against T, which is what makes the static_cast valid. A
    // class derived from T is accepted too.
    return std::unique_ptr<T>(static_cast<T*>(ar.ReadObject(RUNTIME_CLASS(T))));
}

// A memory context at one pixel per point, as the readers measure.
struct Measure {
    // The context starts without a device, because the memory DC only exists once the constructor
    // body has created it.
    Measure() : context(nullptr, &mapper)
    {
        dc.CreateCompatibleDC(nullptr);
        context.dc = &dc;
    }
    // The context points at the mapper and the DC, so it is declared last and destroyed first.
    CMapper mapper;
    CDC dc;
    CDrawContext context;
};

TEST(DimText, BoxIsTheTextsWithGapsAndMargin)
{
    Measure m;
    CQVDimStr text(true, nullptr);
    const LongPoint value = m.context.GetTextSize("12.5", &text.font);
    text.SetStrings(&m.context, "12.5", "", "");
    // A gap of 2 on either side; 4 units above the text's height.
    EXPECT_EQ(text.size.x, value.x + IntToFixed(4));
    EXPECT_EQ(text.size.y, value.y + IntToFixed(4));

    // With a standard spacing the tolerance lines at 50 %, each counts three quarters.
    DimStandard standard;
    standard.toleranceSpaceScale = 50;
    standard.dimensionTextGap = 1.0;
    m.context.dimStandard = &standard;
    const LongPoint tolerance = m.context.GetTextSize("+0.1", &text.font, true);
    text.SetStrings(&m.context, "", "+0.1", "+0.1");
    // Works out the three quarters. For a text height of 16, MulDiv gives 8, the difference is -8
    // and half of it -4, so each line counts 12 and the two lines with the margin make 28.
    const Fixed h = tolerance.y + (MulDiv(tolerance.y, 50, 100) - tolerance.y) / 2;
    EXPECT_EQ(text.size.y, 2 * h + IntToFixed(4));
    EXPECT_EQ(text.size.x, tolerance.x + IntToFixed(2));
}

TEST(DimText, PlacementsLayTheBoxOutAroundTheAnchor)
{
    CQVDimStr text(true, nullptr);
    text.size = P(40, 20);
    // With a box of 40 by 20 anchored at (100, 100), placement 0 centres it, 1 and 2 put its left
    // or right edge on the anchor, and 3 and 4 its top or bottom edge. Corners run from the top
    // left through the top right and bottom right to the bottom left.
    const struct {
        std::int32_t placement;
        LongPoint topLeft;
    } cases[] = {{0, P(80, 90)}, {1, P(100, 90)}, {2, P(60, 90)}, {3, P(80, 100)}, {4, P(80, 80)}};
    for (const auto& c : cases) {
        text.placement = c.placement;
        text.SetShapeHandle(0, P(100, 100));
        EXPECT_EQ(text.corners[0], c.topLeft) << c.placement;
        EXPECT_EQ(text.corners[2], c.topLeft + P(40, 20)) << c.placement;
        EXPECT_EQ(text.corners[1], c.topLeft + P(40, 0)) << c.placement;
        EXPECT_EQ(text.corners[3], c.topLeft + P(0, 20)) << c.placement;
    }
    // An unknown placement leaves the corners alone.
    text.placement = 9;
    // The expected corner is the one left by the loop's last case, placement 4, so this check
    // depends on the order of the table.
    text.SetShapeHandle(0, P(0, 0));
    EXPECT_EQ(text.corners[0], P(80, 80));
    // Turned about the anchor.
    text.placement = 1;
    text.rotation = IntToFixed(90);
    text.SetShapeHandle(0, P(100, 100));
    // Unturned, this corner is (140, 90), which is (40, -10) from the anchor. A quarter turn
    // counterclockwise, with y growing downwards, makes that (-10, -40).
    EXPECT_EQ(text.corners[1], P(90, 60));
}

TEST(DimText, MirrorNeverLeavesTheTextUpsideDown)
{
    const struct {
        int before, after;
    } cases[] = {{340, 20}, {90, 90}};
    for (const auto& c : cases) {
        CQVDimStr text(true, nullptr);
        text.size = P(40, 20);
        text.rotation = IntToFixed(c.before);
        // Mirrored across a vertical line the rotation becomes 180 - before.
        text.DoShapeMirror(P(0, 0), P(0, 10));
        // 180 - 340 is -160, which would read upside down, so a half turn is added and 20 remains.
        // 180 - 90 is 90 again and needs no correction.
        EXPECT_EQ(text.rotation, IntToFixed(c.after)) << c.before;
    }
}

TEST(DimText, OnlyAnUnfilledBoxClipsTheLines)
{
    CDC dc;
    dc.CreateImage(200, 200);
    CMapper mapper;
    CDrawContext context(&dc, &mapper);
    CQVDimStr text(true, nullptr);
    text.size = P(40, 20);
    text.SetShapeHandle(0, P(100, 100));
    // The region covers the text box itself: the anchor lies in it, and a point 30 units to the
    // right is already beyond the box.
    std::unique_ptr<CRgn> clip = text.GetClipRegion(context);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->PtInRegion(100, 100));
    EXPECT_FALSE(clip->PtInRegion(130, 100));
    text.fill = FillModel(kAttrColor, 0xFF);
    EXPECT_EQ(text.GetClipRegion(context), nullptr);
}

std::string DxfOf(CQVDimStr& text)
{
    CMemFile file;
    text.WriteDXF(&file, "0", LongRect{0, 0, IntToFixed(200), IntToFixed(200)}, 1.0, 0, 0, nullptr);
    const auto bytes = file.Detach();
    return std::string(bytes.begin(), bytes.end());
}

// The search resumes one character after each hit, so overlapping occurrences are counted
// separately.
int Count(const std::string& text, const std::string& word)
{
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

TEST(DimText, DxfWritesOneTextPerStringAndBlanksControlCharacters)
{
    Measure m;
    CQVDimStr text(true, nullptr);
    text.SetShapeHandle(0, P(100, 100));
    text.SetStrings(&m.context, "12\r\n5", "", "");
    std::string dxf = DxfOf(text);
    EXPECT_EQ(Count(dxf, "TEXT\r\n"), 1);
    // The carriage return and the line feed each become one blank, hence two blanks. DXF is read
    // line by line, so a break inside the value would shift the lines that follow.
    EXPECT_NE(dxf.find("\r\n12  5\r\n"), std::string::npos);
    EXPECT_EQ(dxf.find(" 50\r\n"), std::string::npos); // not turned
    // 16 pixels are 12 points, written as the height of their capitals, as a text shape writes it.
    EXPECT_NE(dxf.find(" 40\r\n8.640000\r\n"), std::string::npos);

    text.SetStrings(&m.context, "", "+1", "-1");
    // The empty value produces no entity of its own; only the two tolerance strings do.
    EXPECT_EQ(Count(DxfOf(text), "TEXT\r\n"), 2);
}

TEST(DimText, ArchiveKeepsCornersFontAndOwner)
{
    CQVDimStr text(true, nullptr);
    text.value = "7";
    text.tolerance2 = "-1";
    text.anchor = P(1, 2);
    text.size = P(3, 4);
    text.placement = 3;
    text.rotation = IntToFixed(30);
    for (int i = 0; i < 4; ++i)
        text.corners[i] = P(10 * i, 5 - i); // no layout gives these
    text.font.lfWeight = 700;
    std::memset(text.font.lfFaceName, 'x', LF_FACESIZE); // no terminator
    auto read = Loaded<CQVDimStr>(Stored(&text));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->value, "7");
    EXPECT_EQ(read->tolerance2, "-1");
    EXPECT_EQ(read->anchor, P(1, 2));
    EXPECT_EQ(read->size, P(3, 4));
    EXPECT_EQ(read->placement, 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read->corners[i], text.corners[i]) << i;
    EXPECT_EQ(read->font.lfWeight, 700);
    // The stored name fills the whole array, so the reader has to force the last element to zero
    // and gives up one character for it.
    EXPECT_EQ(read->font.lfFaceName[LF_FACESIZE - 1], 0);
    EXPECT_TRUE(read->shown);
    EXPECT_EQ(read->owner, nullptr);
}

TEST(DimText, AnOwnerThatIsNoShapeIsRefused)
{
    // The owner must be a shape: another class is refused before anything is built.
    CQVDimStr text(true, nullptr);
    std::vector<std::uint8_t> bytes = Stored(&text);
    // Replace the null owner reference at the end by a new object of a non-shape class.
    bytes.resize(bytes.size() - 2);
    const std::string name = "CMapper";
    // The archive's form for an object of a class not met before: the tag FF FF, a two-byte schema
    // number, a two-byte name length with the low byte first, then the name without a terminator.
    for (std::uint8_t b : std::vector<std::uint8_t>{0xFF, 0xFF, 0x01, 0x00, std::uint8_t(name.size()), 0x00})
        bytes.push_back(b);
    bytes.insert(bytes.end(), name.begin(), name.end());
    EXPECT_THROW(Loaded<CQVDimStr>(bytes), CArchiveException);
}

// --- Area label ------------------------------------------------------------------------------

TEST(AreaLabel, NeitherMovesNorTurnsWithARotationButMirrorsAndFlips)
{
    CQVArea label(true, nullptr);
    EXPECT_EQ(label.font.lfCharSet, 0);
    EXPECT_EQ(label.font.lfFaceName[0], 0);
    label.size = P(10, 6);
    label.rotation = IntToFixed(15);
    label.SetShapeHandle(0, P(4, 7));
    label.UpdateExtents();
    label.DoShapeRotate(IntToFixed(90), kPivotPoint, &kZeroPoint);
    EXPECT_EQ(label.anchor, P(4, 7));
    EXPECT_EQ(label.rotation, IntToFixed(15));

    // Mirroring at x = 10 takes the anchor from 4 to 16. The rotation stays at 15, whereas the
    // rule for plain dimension texts starts from 180 - 15.
    label.DoShapeMirror(P(10, 0), P(10, 20));
    EXPECT_EQ(label.anchor, P(16, 7));
    EXPECT_EQ(label.rotation, IntToFixed(15));

    // Flipped about its own extents, a label centred on its anchor stays where it is.
    label.rotation = 0;
    label.SetShapeHandle(0, P(16, 7));
    // A flip without an axis uses the shape's extents, so they must be brought up to date after
    // the rotation and anchor have changed.
    label.UpdateExtents();
    label.DoShapeFlip(false, nullptr);
    EXPECT_EQ(label.anchor, P(16, 7));
    label.DoShapeFlip(true, nullptr);
    EXPECT_EQ(label.anchor, P(16, 7));
    const LongPoint axis = P(0, 0);
    label.DoShapeFlip(false, &axis);
    // With an axis given, the flip goes through that point: x changes from 16 to -16 and y is
    // untouched.
    EXPECT_EQ(label.anchor, P(-16, 7));
}

TEST(AreaLabel, ReadsBackAsAnAreaLabelWithItsFont)
{
    CQVArea label(false, nullptr);
    label.font.lfHeight = -24;
    std::strcpy(label.font.lfFaceName, "DejaVu Sans");
    // Loading through the base class shows that the archive, not the requested type, decides which
    // class is created.
    auto read = Loaded<CQVDimStr>(Stored(&label));
    auto* area = dynamic_cast<CQVArea*>(read.get());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->font, label.font);
    EXPECT_FALSE(area->shown);
}

TEST(AreaLabel, ShowingMakesALabelThatMovesWithItsShape)
{
    testsupport::CFakeShapeDocument document;
    testsupport::CFakeShapeView view(&document);
    auto rectangle = std::make_unique<CQVRectangle>();
    rectangle->SetShapeHandle(0, P(0, 0));
    rectangle->SetShapeHandle(1, P(40, 0));
    rectangle->SetShapeHandle(2, P(40, 20));
    rectangle->SetShapeHandle(3, P(0, 20));
    rectangle->UpdateExtents();
    rectangle->ShowAreaLabel(true, &view);
    ASSERT_EQ(document.added.size(), 1u);
    auto* label = dynamic_cast<CQVArea*>(document.added[0].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(rectangle->GetAreaLabel(), label);
    // The sides of 40 and 20 give the 800 square units that the document formats.
    EXPECT_EQ(label->value, document.FormatArea(800.0));
    EXPECT_EQ(label->anchor, P(20, 10));
    // The gaps alone take 4 units, so a greater width proves that the text was really measured.
    EXPECT_GT(label->size.x, IntToFixed(4));
    // DoShapeMove takes the new position of the datum, not an offset, so the shift is added to the
    // current datum.
    rectangle->DoShapeMove(rectangle->datum + P(5, 5));
    EXPECT_EQ(label->anchor, P(25, 15));
    // The document owns the label and the rectangle only refers to it. The tie is cut before the
    // locals are destroyed, the rectangle first among them.
    rectangle->DetachAreaLabel();
}

} // namespace

} // namespace qvDimStrTest
