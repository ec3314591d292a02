// The .qvd and .z55 records of the linear, radial and angular dimensions, byte by byte.

#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "platform/ByteOrder.h"
#include "support/DimTestSupport.h"
#include "support/QvdTestOutput.h"
#include "support/Z55TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace measureDimRecordsTest {

namespace {

using dimtest::P;
using Bytes = std::vector<std::uint8_t>;

// The record's bytes (after its length word) and whatever follows them.
struct Written {
    // Offsets in the tests count from here, the first byte after the length word.
    Bytes record;
    Bytes after;
};

// The record starts with a big-endian word that gives its length without the word itself. A length
// of 374 is 0x0176, so bytes 2 to 375 are the record and whatever starts at 376 goes into after.
Written Qvd(CQVShape& shape)
{
    testsupport::CQvdTestOutput out;
    EXPECT_EQ(shape.WriteQvd(out.context), 1);
    const Bytes b = out.Contents();
    const std::size_t n = ReadBig16(b.data());
    return {Bytes(b.begin() + 2, b.begin() + 2 + std::ptrdiff_t(n)), Bytes(b.begin() + 2 + std::ptrdiff_t(n), b.end())};
}

Written Z55(CQVShape& shape)
{
    testsupport::CZ55TestOutput out;
    EXPECT_EQ(shape.WriteZ55(out.context), 1);
    const Bytes b = out.Contents();
    const std::size_t n = ReadBig16(b.data());
    return {Bytes(b.begin() + 2, b.begin() + 2 + std::ptrdiff_t(n)), Bytes(b.begin() + 2 + std::ptrdiff_t(n), b.end())};
}

// A point item's point (y first in the file).
LongPoint Item(const Bytes& r, std::size_t at)
{
    // An item takes ten bytes: a type word, then y at 2 and x at 6. LongPoint is built x first,
    // hence the crossed order.
    return {Fixed(ReadBig32(&r[at + 6])), Fixed(ReadBig32(&r[at + 2]))};
}

// The first anchor is fixed at (10, 10). RecalcDim must follow the handles, since the records also
// hold the line and witness points derived from them.
std::unique_ptr<CQVLineDim> Linear(std::int32_t kind, Fixed refAngle, LongPoint a2, LongPoint position)
{
    auto dim = std::make_unique<CQVLineDim>(dimtest::RoundStandard(), DimFormat{}, 2, 2, kind, refAngle);
    dim->SetShapeHandle(CQVLineDim::kAnchor1, P(10, 10));
    dim->SetShapeHandle(CQVLineDim::kAnchor2, a2);
    dim->SetShapeHandle(CQVLineDim::kPosition, position);
    dim->RecalcDim(CMapper());
    return dim;
}

TEST(MeasureDimQvd, LinearRecordsTypeRotationAndItems)
{
    auto horizontal = Linear(CQVLineDim::kHorizontal, 0, P(110, 10), P(60, -20));
    const Written h = Qvd(*horizontal);
    // 244 bytes of common data come first, then 13 items of ten bytes: 244 + 130 = 374.
    ASSERT_EQ(h.record.size(), 374u); // length word 0x0176
    EXPECT_EQ(ReadBig16(&h.record[4]), 0x8051);
    EXPECT_EQ(ReadBig32(&h.record[10]), 0u);
    EXPECT_EQ(ReadBig16(&h.record[244]), 0x0081);
    EXPECT_EQ(Item(h.record, 244), P(10, 10));
    EXPECT_EQ(Item(h.record, 254), P(110, 10));
    EXPECT_EQ(Item(h.record, 264), P(60, -20));
    EXPECT_EQ(Item(h.record, 314), horizontal->data.lineStart);
    // Between the anchors the leader and shoulder have no length: items 10/11, 12/13 repeat.
    EXPECT_EQ(Item(h.record, 334), Item(h.record, 344));
    EXPECT_EQ(Item(h.record, 354), Item(h.record, 364));
    EXPECT_EQ(Item(h.record, 364), horizontal->data.lineEnd);
    EXPECT_TRUE(h.after.empty());

    auto slope = Linear(CQVLineDim::kSlope, 30 * kFixedOne, P(10, 10) + RotateVector(P(100, 0), 30 * kFixedOne),
                        P(60, -40));
    // With the shape's own rotation cleared, the 30 degrees in the record cannot come from that
    // field. As fixed point they are 30 * 65536 = 0x001E0000.
    slope->rotation = 0;
    const Written s = Qvd(*slope);
    EXPECT_EQ(ReadBig16(&s.record[4]), 0x8053);
    EXPECT_EQ(Bytes(s.record.begin() + 10, s.record.begin() + 14), (Bytes{0x00, 0x1E, 0x00, 0x00}));
    EXPECT_EQ(slope->rotation, 0); // writing leaves the shape's own rotation alone
}

TEST(MeasureDimQvd, RadialRecordsCentreTwiceAndFourEmptyItems)
{
    for (const bool diameter : {false, true}) {
        CQVRadialDim dim(dimtest::RoundStandard(), DimFormat{}, 2, 2, diameter, P(40, 50), IntToFixed(20), P(90, 50));
        dim.RecalcDim(CMapper());
        const Written w = Qvd(dim);
        ASSERT_EQ(w.record.size(), 374u);
        EXPECT_EQ(ReadBig16(&w.record[4]), diameter ? 0x8056 : 0x8055);
        // A radial dimension has no anchors, so the centre fills both of their slots.
        EXPECT_EQ(Item(w.record, 244), P(40, 50));
        EXPECT_EQ(Item(w.record, 254), P(40, 50));
        EXPECT_EQ(Item(w.record, 264), P(90, 50));
        // The four witness line slots keep their type word with a zero point, so the items behind
        // them stay at the linear record's offsets.
        for (const std::size_t at : {274u, 284u, 294u, 304u}) {
            EXPECT_EQ(ReadBig16(&w.record[at]), 0x0081) << at;
            EXPECT_EQ(Item(w.record, at), P(0, 0)) << at;
        }
        // The line runs from the centre (40, 50) towards the position at (90, 50) and ends on the
        // circle at 40 + 20 = 60; a diameter starts on the far side at 40 - 20 = 20.
        EXPECT_EQ(Item(w.record, 314), diameter ? P(20, 50) : P(40, 50));
        EXPECT_EQ(Item(w.record, 324), P(60, 50));
    }
}

TEST(MeasureDimQvd, ValueTextIsCutAndTheDiameterSignMapped)
{
    CQVRadialDim dim(dimtest::RoundStandard(), DimFormat{}, 2, 2, true, P(40, 50), IntToFixed(20), P(90, 50));
    // 30 characters go in, 0xD8 and 29 sevens. The record keeps 23 of them after the length byte,
    // at 197 to 219, and stores 0xD8 as 0xAF.
    dim.GetDimStr()->value = "\xD8" + std::string(29, '7');
    const Written w = Qvd(dim);
    EXPECT_EQ(w.record[196], 23);
    EXPECT_EQ(w.record[197], 0xAF);
    EXPECT_EQ(w.record[219], '7');
}

TEST(MeasureDimQvd, AngularRecordsKeepThePlainAngleDifferences)
{
    // The stored sweep is the second angle less the first, not reduced to the smaller angle: 300 -
    // 30 = 270 and 30 - 300 = -270. The smaller flag, true in both cases, does not change it.
    const struct {
        int first, second;
        Fixed start, sweep;
    } cases[] = {{30, 300, 30 * kFixedOne, 270 * kFixedOne}, {300, 30, 300 * kFixedOne, -270 * kFixedOne}};
    for (const auto& c : cases) {
        CQVAngularDim dim(dimtest::RoundStandard(), DimFormat{}, 2, 2, true);
        dim.SetShapeHandle(CQVAngularDim::kVertex, P(100, 100));
        dim.SetShapeHandle(CQVAngularDim::kAnchor1, P(100, 100) + RotateVector(P(50, 0), c.first * kFixedOne));
        dim.SetShapeHandle(CQVAngularDim::kAnchor2, P(100, 100) + RotateVector(P(50, 0), c.second * kFixedOne));
        dim.SetShapeHandle(CQVAngularDim::kPosition, P(180, 100));
        dim.RecalcDim(CMapper());
        const Written q = Qvd(dim);
        ASSERT_EQ(q.record.size(), 378u);
        EXPECT_EQ(ReadBig16(&q.record[4]), 0x8058);
        EXPECT_EQ(ReadBig16(&q.record[264]), 0x0000);
        EXPECT_EQ(ReadBig16(&q.record[284]), 0x0081);
        EXPECT_EQ(ReadBig16(&q.record[304]), 0x0091);
        EXPECT_EQ(Item(q.record, 304), P(100, 100));
        // The position at (180, 100) is 80 units from the vertex, and that distance is the arc's
        // radius.
        EXPECT_EQ(ReadBig32(&q.record[354]), std::uint32_t(IntToFixed(80)));
        EXPECT_EQ(Fixed(ReadBig32(&q.record[358])), c.start) << c.first;
        EXPECT_EQ(Fixed(ReadBig32(&q.record[362])), c.sweep) << c.first;
        // The .z55 record: the same numbers four bytes on, angles as they are.
        const Written z = Z55(dim);
        ASSERT_EQ(z.record.size(), 382u);
        EXPECT_EQ(Fixed(ReadBig32(&z.record[362])), c.start);
        EXPECT_EQ(Fixed(ReadBig32(&z.record[366])), c.sweep);
        EXPECT_EQ(Item(z.record, 308), P(100, 100));
    }
}

TEST(MeasureDimQvd, AShownLabelFollowsTheRecord)
{
    // A label takes a length word of 2, a count byte of 1 and the 'A'. An empty label is treated
    // like a hidden one: nothing follows, and the long at 86 stays 0.
    for (const auto& [label, shown, after] :
         {std::tuple{std::string("A"), true, Bytes{0x00, 0x02, 0x01, 0x41}}, {std::string(), true, Bytes{}},
          {std::string("A"), false, Bytes{}}}) {
        DimFormat format;
        format.label = label;
        format.labelShown = shown;
        CQVLineDim dim(dimtest::RoundStandard(), format, 2, 2, CQVLineDim::kHorizontal, 0);
        const Written w = Qvd(dim);
        EXPECT_EQ(w.after, after) << label << shown;
        EXPECT_EQ(ReadBig32(&w.record[86]), after.empty() ? 0u : 1u);
        EXPECT_EQ(Z55(dim).after.size(), after.size());
    }
}

TEST(MeasureDimZ55, ItemsInTheRecordOrderAfterTheDimensionPart)
{
    auto linear = Linear(CQVLineDim::kVertical, 0, P(10, 110), P(40, 130));
    const Written l = Z55(*linear);
    ASSERT_EQ(l.record.size(), 378u);
    EXPECT_EQ(ReadBig16(&l.record[4]), 0x8052);
    // Items 8 to 13 are three segments in pairs, the line, the leader and the shoulder, so lineEnd
    // and leaderPoint each occur twice, as the end of one and the start of the next.
    const LongPoint expected[13] = {linear->data.anchor1,       linear->data.anchor2,     linear->data.position,
                                    linear->data.witness1Start, linear->data.witness1End, linear->data.witness2Start,
                                    linear->data.witness2End,   linear->data.lineStart,   linear->data.lineEnd,
                                    linear->data.lineEnd,       linear->data.leaderPoint, linear->data.leaderPoint,
                                    linear->data.shoulderPoint};
    // The items start at 248, four bytes later than in the .qvd record.
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(ReadBig16(&l.record[248 + 10 * i]), 0x0081) << i;
        EXPECT_EQ(Item(l.record, 248 + 10 * i), expected[i]) << i;
    }
    CQVRadialDim radial(dimtest::RoundStandard(), DimFormat{}, 2, 2, false, P(40, 50), IntToFixed(20), P(90, 50));
    radial.RecalcDim(CMapper());
    const Written r = Z55(radial);
    ASSERT_EQ(r.record.size(), 378u);
    EXPECT_EQ(ReadBig16(&r.record[4]), 0x8055);
    // The radial slots match the .qvd ones shifted by four: the centre in the second anchor slot,
    // the position at 268, an empty witness slot at 278 and the line's end on the circle at 328.
    EXPECT_EQ(Item(r.record, 258), P(40, 50));
    EXPECT_EQ(Item(r.record, 268), P(90, 50));
    EXPECT_EQ(Item(r.record, 278), P(0, 0));
    EXPECT_EQ(Item(r.record, 328), P(60, 50));
}

} // namespace

} // namespace measureDimRecordsTest
