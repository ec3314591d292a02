/*
 * Checks how a filled shape is stored, hit-tested and relabelled, and how a shape carries an area
 * label through storing, loading and cloning. The record tests write through an archive into
 * memory, compare the raw bytes and then load them again, so a change of the byte layout shows up
 * even when the round trip still works. Labels made on the stack are detached from their shape
 * before the test ends, while labels made by a load or a clone are deleted through the shape that
 * holds them.
 */
#include "shapes/QVFillShape.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "support/ScopedDimensionServices.h"
#include "support/TestShape.h"

#include <gtest/gtest.h>

#include <functional>

namespace qvFillShapeTest {

using testsupport::CTestFillShape;
using testsupport::CTestShape;

namespace {

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

// Runs the writer on a storing archive and hands back the bytes. The archive is closed before
// Detach because it may hold buffered output until then.
std::vector<std::uint8_t> Stored(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.Detach();
}

TEST(FillShape, RecordIsTheShapeRecordFollowedByTheFill)
{
    CQVFillShape shape;
    shape.rotation = IntToFixed(12);
    shape.SetInfo(1, "f2");
    shape.fill = FillModel(kAttrFillIndex, 7);
    shape.fill.opacity = 128;

    // A plain shape with the same rotation and strings gives the expected first part, and the fill
    // written on its own gives the rest. Anything stored between or after the two parts makes the
    // comparison fail.
    CQVShape plain;
    plain.rotation = shape.rotation;
    plain.SetValueStrings(shape.GetInfo());
    std::vector<std::uint8_t> expected = Stored([&](CArchive& ar) { plain.Serialize(ar); });
    const std::vector<std::uint8_t> fill = Stored([&](CArchive& ar) { WriteFillModel(ar, shape.fill); });
    expected.insert(expected.end(), fill.begin(), fill.end());
    const std::vector<std::uint8_t> bytes = Stored([&](CArchive& ar) { shape.Serialize(ar); });
    EXPECT_EQ(bytes, expected);

    CMemFile file(const_cast<std::uint8_t*>(bytes.data()), bytes.size());
    CArchive in(&file, CArchive::load);
    CQVFillShape read;
    read.Serialize(in);
    EXPECT_EQ(read.fill.kind, kAttrFillIndex);
    EXPECT_EQ(read.fill.value, 7);
    EXPECT_EQ(read.fill.opacity, 128);
    // Nothing left over means the load consumed exactly what the store wrote; a leftover would
    // shift whatever follows the shape in a larger archive.
    EXPECT_EQ(in.GetBytesLeft(), 0u);
}

TEST(FillShape, FillOperationsAndTheBaseDefaults)
{
    CTestShape open;
    int opacity = -1;
    EXPECT_FALSE(open.IsFilled());
    EXPECT_FALSE(open.GetFillOpacity(&opacity));
    EXPECT_EQ(open.GetFillModel()->kind, kAttrNone);
    open.ApplyFillModel(FillModel(kAttrColor, 5), 0x01); // ignored: the base keeps no fill
    EXPECT_EQ(open.GetFillModel()->kind, kAttrNone);

    CTestFillShape shape;
    EXPECT_FALSE(shape.IsFilled());
    shape.ApplyFillModel(FillModel(kAttrColor, 0x123456), 0x01);
    EXPECT_TRUE(shape.IsFilled());
    EXPECT_EQ(shape.fill.value, 0x123456);
    // Only the opacity may change here. The checks of kind and value catch a setter that replaces
    // the whole fill model.
    shape.SetFillOpacity(40);
    EXPECT_TRUE(shape.GetFillOpacity(&opacity));
    EXPECT_EQ(opacity, 40);
    EXPECT_EQ(shape.fill.kind, kAttrColor);
    EXPECT_EQ(shape.fill.value, 0x123456);
}

TEST(FillShape, PointsInsideTheOutlineAreInTheFillOnlyWhenFilled)
{
    CTestFillShape square;
    square.closed = true;
    square.Build({P(10, 10), P(30, 10), P(30, 30), P(10, 30)});
    const CMapper mapper;
    EXPECT_FALSE(square.PtInFill({20, 20}, mapper));
    // The point is 10 units from every side, so the outline itself cannot account for a hit.
    EXPECT_FALSE(square.PtInShape({20, 20}, mapper));

    // The colour value 0 still counts as a fill: it is the kind that tells filled from unfilled,
    // not a non-zero value.
    square.fill = FillModel(kAttrColor, 0);
    EXPECT_TRUE(square.PtInFill({20, 20}, mapper));
    EXPECT_TRUE(square.PtInShape({20, 20}, mapper));
    EXPECT_FALSE(square.PtInFill({35, 20}, mapper));
}

TEST(FillShape, NormalizeCornersRelabelsFromTheTopLeftInTheShapesFrame)
{
    CTestFillShape shape;
    // An upright rectangle labelled clockwise from its top-right corner.
    LongPoint corners[4] = {P(10, 0), P(10, 5), P(0, 5), P(0, 0)};
    // The labels move round by one place: the top-left point goes from index 3 to index 0 and the
    // others follow in the same cyclic order.
    shape.NormalizeCorners(corners);
    EXPECT_EQ(corners[0], P(0, 0));
    EXPECT_EQ(corners[1], P(10, 0));
    EXPECT_EQ(corners[2], P(10, 5));
    EXPECT_EQ(corners[3], P(0, 5));

    // Turned by 90 degrees, the same labelling is restored in the turned frame (up to the
    // rounding of the turns).
    shape.rotation = IntToFixed(90);
    // These are the normalized corners above under (x, y) -> (y, -x), so (10, 0) becomes (0, -10).
    // On the page (0, -10) is now the top-left point, but in the shape's own frame it is still (0,
    // 0), which must come first.
    LongPoint turned[4] = {P(0, 0), P(0, -10), P(5, -10), P(5, 0)};
    LongPoint expected[4];
    std::copy(std::begin(turned), std::end(turned), std::begin(expected));
    std::rotate(std::begin(turned), std::begin(turned) + 1, std::end(turned)); // start elsewhere
    shape.NormalizeCorners(turned);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(PointsNearlyEqual(turned[i], expected[i])) << i;
}

TEST(ShapeLabelRecord, ALabelIsWrittenAsAnObjectAfterTheStrings)
{
    CQVShape shape;
    CQVArea label(true, nullptr);
    label.SetShapeHandle(0, P(3, 4));
    shape.SetAreaLabel(&label);
    EXPECT_EQ(label.owner, &shape);

    const std::vector<std::uint8_t> withLabel = Stored([&](CArchive& ar) { ar << static_cast<CObject*>(&shape); });
    // The label lives on the stack, so it is detached rather than deleted. The second store then
    // writes a null reference in its place.
    shape.DetachAreaLabel();
    const std::vector<std::uint8_t> without = Stored([&](CArchive& ar) { ar << static_cast<CObject*>(&shape); });

    // Up to the reference both records agree; then a new-class tag with the label's class.
    ASSERT_GT(withLabel.size(), without.size());
    // The null reference is the last two bytes of the record without a label, so the common part
    // ends two bytes before its end.
    const std::size_t at = without.size() - 2;
    EXPECT_TRUE(std::equal(without.begin(), without.begin() + std::ptrdiff_t(at), withLabel.begin()));
    const std::string name = "CQVArea";
    // The new-class tag 0xFFFF is followed by the schema number 1 and the length of the class
    // name, each a little-endian word. The name itself therefore starts 6 bytes after the
    // reference position.
    const std::vector<std::uint8_t> tag{0xFF, 0xFF, 0x01, 0x00, std::uint8_t(name.size()), 0x00};
    EXPECT_TRUE(std::equal(tag.begin(), tag.end(), withLabel.begin() + std::ptrdiff_t(at)));
    EXPECT_TRUE(std::equal(name.begin(), name.end(), withLabel.begin() + std::ptrdiff_t(at + tag.size())));

    CMemFile file(const_cast<std::uint8_t*>(withLabel.data()), withLabel.size());
    CArchive in(&file, CArchive::load);
    std::unique_ptr<CQVShape> read(static_cast<CQVShape*>(in.ReadObject(RUNTIME_CLASS(CQVShape))));
    auto* readLabel = dynamic_cast<CQVArea*>(read->GetAttachedLabel());
    ASSERT_NE(readLabel, nullptr);
    EXPECT_EQ(readLabel->owner, read.get());
    EXPECT_EQ(readLabel->anchor, P(3, 4));
    read->DeleteAreaLabel();
}

TEST(ShapeLabelRecord, AnotherObjectWhereTheLabelBelongsIsABadClass)
{
    CQVShape shape;
    std::vector<std::uint8_t> bytes = Stored([&](CArchive& ar) { shape.Serialize(ar); });
    // Replace the null reference by a shape of another class.
    bytes.resize(bytes.size() - 2);
    // This is a shape and loads as one, but it is not a label class, so the failure comes from the
    // type check on the reference.
    CTestShape stranger;
    const std::vector<std::uint8_t> object =
        Stored([&](CArchive& ar) { ar << static_cast<CObject*>(&stranger); });
    bytes.insert(bytes.end(), object.begin(), object.end());

    CMemFile file(bytes.data(), bytes.size());
    CArchive in(&file, CArchive::load);
    CQVShape read;
    EXPECT_THROW(read.Serialize(in), CArchiveException);
    // The failed load must not leave the wrong object attached as a label.
    EXPECT_EQ(read.GetAttachedLabel(), nullptr);
}

TEST(ShapeLabelRecord, WithoutTheLabelClassesALabelIsABadClassAndNothingLeaks)
{
    std::vector<std::uint8_t> bytes;
    {
        CTestShape shape;
        CQVArea label(true, nullptr);
        shape.SetAreaLabel(&label);
        bytes = Stored([&](CArchive& ar) { ar << static_cast<CObject*>(&shape); });
        shape.DetachAreaLabel();
    }
    // The services are taken away only after the bytes are written, so a record that was stored
    // normally is what the load refuses.
    testsupport::CScopedDimensionServices none(nullptr);
    CMemFile file(bytes.data(), bytes.size());
    CArchive in(&file, CArchive::load);
    EXPECT_THROW(in.ReadObject(RUNTIME_CLASS(CQVShape)), CArchiveException);
}

TEST(ShapeLabelRecord, CloneCarriesItsOwnCopyOfTheLabel)
{
    CTestShape shape;
    shape.Build({P(0, 0), P(8, 8)});
    CQVArea label(true, nullptr);
    label.SetShapeHandle(0, P(4, 4));
    shape.SetAreaLabel(&label);

    std::unique_ptr<CQVShape> copy = shape.Clone();
    auto* copied = dynamic_cast<CQVArea*>(copy->GetAttachedLabel());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, shape.GetAttachedLabel());
    EXPECT_EQ(copied->owner, copy.get());
    EXPECT_EQ(copied->anchor, P(4, 4));

    // Measuring a rotated shape clones it; the clone's label must not outlive it.
    shape.rotation = IntToFixed(90);
    // The two points span 8 by 8, so the width is 8 whichever way the shape is turned.
    EXPECT_DOUBLE_EQ(shape.GetWidth(ScaleRatio{}), 8.0);

    // A copy of the label alone labels nothing: the copy of its shape that came along is gone.
    std::unique_ptr<CQVShape> labelCopy = label.Clone();
    auto* copiedAlone = dynamic_cast<CQVArea*>(labelCopy.get());
    ASSERT_NE(copiedAlone, nullptr);
    EXPECT_EQ(copiedAlone->owner, nullptr);
    EXPECT_EQ(copiedAlone->anchor, P(4, 4));

    // The clone's label is a heap object of its own and is deleted; the original's is on the stack
    // and is only detached.
    copy->DeleteAreaLabel();
    shape.DetachAreaLabel();
}

} // namespace

} // namespace qvFillShapeTest
