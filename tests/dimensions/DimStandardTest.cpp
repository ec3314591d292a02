/*
 * Checks the defaults, comparison, unit conversion and archive layout of the dimension standard
 * and the dimension format. Store runs a write function into memory and returns the bytes, which
 * are compared with a hand-written record, or altered and then read back through Loader. The byte
 * layouts matter as much as the values: a field moved or resized breaks the reading of stored
 * records even if writing and reading still agree with each other. Damaged input either is brought
 * into range or raises an archive exception.
 */
#include "dimensions/units/DimStandard.h"
#include "dimensions/units/DimFormat.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace dimStandardTest {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns what the function writes as plain bytes. The archive is closed and destroyed in its own
// block before the file is detached, since it may still hold buffered bytes until Close.
Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// Keeps the bytes, the file over them and the loading archive together for as long as a test
// reads. Members are initialised in the order they are declared, and the file points into data
// while the archive points at the file, so data must stay first and ar last.
struct Loader {
    explicit Loader(Bytes bytes)
        : data(std::move(bytes)), file(data.data(), data.size()), ar(&file, CArchive::load)
    {
    }
    Bytes data;
    CMemFile file;
    CArchive ar;
};

// The eight lengths in field order.
std::vector<double> Lengths(const DimStandard& s)
{
    // The two tolerance scales are left out: they are percentages and do not change with the unit
    // system.
    return {s.witnessExtension,  s.witnessLineGap,     s.dimensionTextGap, s.leaderLength,
            s.outsideLineLength, s.circleCentreLength, s.circleCentreGap,  s.circleCentreExtension};
}

TEST(DimStandardTest, InitGivesTheDefaultsOfEachUnitSystem)
{
    DimStandard english;
    english.Init(DimStandard::kEnglish);
    EXPECT_EQ(english.units, 0);
    EXPECT_EQ(Lengths(english),
              (std::vector<double>{0.125, 0.0625, 0.0625, 0.125, 0.25, 0.25, 0.0625, 0.125}));
    EXPECT_EQ(english, DimStandard()); // the default record is the English standard

    DimStandard metric;
    metric.Init(DimStandard::kMetric);
    EXPECT_EQ(metric.units, 1);
    // The metric defaults are round millimetres, not converted inches: 0.125 inch would be 3.175,
    // but Init gives 3. Init and ConvertUnits therefore yield different metric records.
    EXPECT_EQ(Lengths(metric), (std::vector<double>{3, 2, 1, 3, 6, 6, 2, 3}));
    EXPECT_EQ(metric.toleranceTextScale, 100);
    EXPECT_EQ(metric.toleranceSpaceScale, 100);
}

TEST(DimStandardTest, ConvertUnitsScalesTheLengthsButNotThePercentages)
{
    DimStandard s;
    s.Init(DimStandard::kEnglish);
    // Values other than the default 100, so a scale that was converted or reset would show.
    s.toleranceTextScale = 80;
    s.toleranceSpaceScale = 120;

    DimStandard same = s;
    // Converting to the system already in use must leave the record exactly as it was, without
    // even a rounding difference.
    same.ConvertUnits(DimStandard::kEnglish);
    EXPECT_FALSE(same != s);

    DimStandard metric = s;
    metric.ConvertUnits(DimStandard::kMetric);
    EXPECT_EQ(metric.units, DimStandard::kMetric);
    // Each default times 25.4, for example 0.125 * 25.4 = 3.175 and 0.25 * 25.4 = 6.35.
    const std::vector<double> expected{3.175, 1.5875, 1.5875, 3.175, 6.35, 6.35, 1.5875, 3.175};
    const std::vector<double> converted = Lengths(metric);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(converted[i], expected[i]) << "length " << i;
    EXPECT_EQ(metric.toleranceTextScale, 80);
    EXPECT_EQ(metric.toleranceSpaceScale, 120);

    // The way back may leave a difference in the last bits, so the lengths are compared within a
    // few floating-point steps and not with the exact operator.
    DimStandard back = metric;
    back.ConvertUnits(DimStandard::kEnglish);
    EXPECT_EQ(back.units, DimStandard::kEnglish);
    const std::vector<double> original = Lengths(s);
    const std::vector<double> restored = Lengths(back);
    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_DOUBLE_EQ(restored[i], original[i]) << "length " << i;
}

TEST(DimStandardTest, ComparesEveryFieldExactly)
{
    DimStandard a;
    DimStandard b;
    EXPECT_FALSE(a != b);
    // The smallest possible step of a double already counts as a difference; the comparison allows
    // no tolerance.
    b.circleCentreExtension = std::nextafter(b.circleCentreExtension, 1.0);
    EXPECT_TRUE(a != b);
    // Makes the records equal again, so that the scale alone decides the next comparison.
    b = a;
    b.toleranceSpaceScale = 99;
    EXPECT_TRUE(a != b);
}

TEST(DimStandardTest, ArchivesSeventyFourBytesInFieldOrder)
{
    // The eight lengths all differ, so two fields written in the wrong order would show. They also
    // lie within the ranges that reading enforces, so the record comes back unchanged at the end.
    DimStandard s;
    s.units = 1;
    s.witnessExtension = 1.0;
    s.witnessLineGap = 2.0;
    s.dimensionTextGap = 3.0;
    s.leaderLength = 4.0;
    s.outsideLineLength = 0.5;
    s.toleranceTextScale = 100;
    s.toleranceSpaceScale = 0x96;
    s.circleCentreLength = 0.25;
    s.circleCentreGap = 0.125;
    s.circleCentreExtension = 0.0625;

    const Bytes bytes = Store([&](CArchive& ar) { WriteDimStandard(ar, s); });
    // Numbers are stored low byte first. The lengths are small binary fractions or integers, so
    // just the top two bytes of each double are set: 1.0 ends in F0 3F.
    const Bytes expected{
        0x01, 0x00,                               // units
        0,    0,    0,    0,    0, 0, 0xF0, 0x3F, // witness extension 1.0
        0,    0,    0,    0,    0, 0, 0x00, 0x40, // witness line gap 2.0
        0,    0,    0,    0,    0, 0, 0x08, 0x40, // dimension text gap 3.0
        0,    0,    0,    0,    0, 0, 0x10, 0x40, // leader length 4.0
        0,    0,    0,    0,    0, 0, 0xE0, 0x3F, // outside line length 0.5
        0x64, 0x00, 0x00, 0x00,                   // tolerance text scale 100
        0x96, 0x00, 0x00, 0x00,                   // tolerance space scale 150
        0,    0,    0,    0,    0, 0, 0xD0, 0x3F, // circle centre length 0.25
        0,    0,    0,    0,    0, 0, 0xC0, 0x3F, // circle centre gap 0.125
        0,    0,    0,    0,    0, 0, 0xB0, 0x3F, // circle centre extension 0.0625
    };
    // 2 bytes of units, 8 doubles of 8 bytes and 2 scales of 4 bytes: 2 + 64 + 8 = 74.
    ASSERT_EQ(bytes.size(), 74u);
    EXPECT_EQ(bytes, expected);

    Loader load(bytes);
    DimStandard read;
    ReadDimStandard(load.ar, read);
    EXPECT_FALSE(read != s);
}

// A standard read from a file comes within the dialog's ranges: a damaged file's outsized
// text gap would overflow the drawing's sums. Whatever the dialog gives reads as it is.
TEST(DimStandardTest, ReadStandardsComeWithinTheDialogsRanges)
{
    // A NaN compares false with both ends of a range, so a plain clamp can let it through; it has
    // to read as 0.
    const double nan = std::nan("");
    struct Case {
        std::int16_t units;
        double length;
        std::int32_t percent;
        std::int16_t unitsRead;
        double lengthRead;
        std::int32_t percentRead;
    };
    // Lengths are held to 0 to 4 inches, or 0 to 101.6 millimetres, which is 4 * 25.4, and
    // percentages to 25 to 200. Unknown units such as 7 read as English. So 16000 inches becomes 4
    // and 24 percent becomes 25, while the last two rows sit exactly on the limits and stay.
    const Case cases[] = {
        {DimStandard::kEnglish, 16000, 100, DimStandard::kEnglish, 4, 100},
        {DimStandard::kEnglish, -32767, 24, DimStandard::kEnglish, 0, 25},
        {DimStandard::kEnglish, nan, 201, DimStandard::kEnglish, 0, 200},
        {DimStandard::kMetric, 768, INT32_MIN, DimStandard::kMetric, 101.6, 25},
        {DimStandard::kMetric, 101.6, INT32_MAX, DimStandard::kMetric, 101.6, 200},
        {7, 0.0625, 70, DimStandard::kEnglish, 0.0625, 70},
        {DimStandard::kEnglish, 4, 25, DimStandard::kEnglish, 4, 25},
        {DimStandard::kMetric, 0, 200, DimStandard::kMetric, 0, 200},
    };
    for (const Case& c : cases) {
        DimStandard s;
        s.units = c.units;
        for (double* length :
             {&s.witnessExtension, &s.witnessLineGap, &s.dimensionTextGap, &s.leaderLength,
              &s.outsideLineLength, &s.circleCentreLength, &s.circleCentreGap, &s.circleCentreExtension})
            *length = c.length;
        // One bad value goes into all the lengths and both scales, so a field that was not brought
        // into range would show.
        s.toleranceTextScale = s.toleranceSpaceScale = c.percent;
        Loader load(Store([&](CArchive& ar) { WriteDimStandard(ar, s); }));
        DimStandard read;
        ReadDimStandard(load.ar, read);
        EXPECT_EQ(read.units, c.unitsRead) << c.length;
        EXPECT_EQ(Lengths(read), std::vector<double>(8, c.lengthRead)) << c.length;
        EXPECT_EQ(read.toleranceTextScale, c.percentRead) << c.percent;
        EXPECT_EQ(read.toleranceSpaceScale, c.percentRead) << c.percent;
    }
}

TEST(DimStandardTest, ShortOrWrongDirectionArchivesRaise)
{
    Bytes bytes = Store([](CArchive& ar) { WriteDimStandard(ar, DimStandard()); });
    // Without its last byte the record breaks off inside the final double, so the fields before it
    // read normally and the failure comes at the very end.
    bytes.pop_back();
    Loader load(bytes);
    DimStandard read;
    // EXPECT_THROW would not check the cause, hence the try block. FAIL leaves the function by
    // returning, so it does not land in the catch.
    try {
        ReadDimStandard(load.ar, read);
        FAIL() << "a short record was read";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }

    try {
        // The loading archive from above serves again: the direction alone makes the write fail,
        // with a cause of its own.
        WriteDimStandard(load.ar, DimStandard());
        FAIL() << "a loading archive was written";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
}

TEST(DimFormatTest, DefaultAndInitFollowTypeAndUnitSystem)
{
    const DimFormat d;
    EXPECT_FALSE(d.textCentred);
    EXPECT_FALSE(d.textFramed);
    EXPECT_TRUE(d.arrowsInside);
    EXPECT_FALSE(d.labelShown);
    EXPECT_TRUE(d.witnessLines);
    EXPECT_EQ(d.radiusDiameterSymbol, 1);
    EXPECT_EQ(d.tolerance1, 0.5);
    EXPECT_EQ(d.tolerance2, 0.5);
    EXPECT_TRUE(d.label.empty());
    EXPECT_EQ(d.roundOff, 0);

    struct Case {
        std::int16_t type;
        bool metric;
        std::int16_t textDisplay, leader, symbol;
    };
    // A metric drawing gets text display 2 for linear and radial dimensions but not for angular
    // ones. Leader 1 belongs to the radial English case alone, and the symbol is set for radial
    // dimensions in both systems.
    const Case cases[] = {
        {DimFormat::kLinear, false, 0, 0, 0},  {DimFormat::kRadial, false, 0, 1, 1},
        {DimFormat::kAngular, false, 0, 0, 0}, {DimFormat::kLinear, true, 2, 0, 0},
        {DimFormat::kRadial, true, 2, 0, 1},   {DimFormat::kAngular, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DimFormat f;
        // Leftovers from earlier use, which Init must clear along with setting the rest.
        f.label = "old";
        f.roundOff = 3;
        f.Init(c.type, c.metric);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " metric " << c.metric);
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.textDisplay, c.textDisplay);
        EXPECT_EQ(f.leader, c.leader);
        EXPECT_EQ(f.radiusDiameterSymbol, c.symbol);
        EXPECT_EQ(f.tolerance, 0);
        EXPECT_TRUE(f.label.empty());
        EXPECT_EQ(f.roundOff, 0);
        // Beyond the type, which the mask does not report, Init may differ from the default format
        // in text display, leader and symbol alone. Any other bit fails.
        EXPECT_EQ(f.ChangeMask(DimFormat()) & ~(0x0010 | 0x0020 | 0x0040), 0);
    }
}

TEST(DimFormatTest, ChangeMaskSetsTheBitsOfEachDifferingField)
{
    struct Case {
        const char* field;
        std::function<void(DimFormat&)> change;
        std::uint16_t mask;
    };
    // Some fields set more than their own bit. Framed text gives 0x000C, which includes the 0x0008
    // of centred text, and the first tolerance gives 0x0C80, which includes the bits of the
    // tolerance kind and the shown label. Differences add up: 0x0C80 with the leader's 0x0020 is
    // 0x0CA0. A changed type gives 0.
    const Case cases[] = {
        {"nothing", [](DimFormat&) {}, 0},
        {"type", [](DimFormat& f) { f.type = 2; }, 0},
        {"round-off", [](DimFormat& f) { f.roundOff = 4; }, 0x0001},
        {"witness lines", [](DimFormat& f) { f.witnessLines = false; }, 0x0002},
        {"arrows inside", [](DimFormat& f) { f.arrowsInside = false; }, 0x0004},
        {"text centred", [](DimFormat& f) { f.textCentred = true; }, 0x0008},
        {"text framed", [](DimFormat& f) { f.textFramed = true; }, 0x000C},
        {"text display", [](DimFormat& f) { f.textDisplay = 3; }, 0x0010},
        {"leader", [](DimFormat& f) { f.leader = 2; }, 0x0020},
        {"symbol", [](DimFormat& f) { f.radiusDiameterSymbol = 0; }, 0x0040},
        {"tolerance", [](DimFormat& f) { f.tolerance = 3; }, 0x0080},
        {"tolerance 2", [](DimFormat& f) { f.tolerance2 = 0.25; }, 0x0100},
        {"label", [](DimFormat& f) { f.label = "A"; }, 0x0200},
        {"label shown", [](DimFormat& f) { f.labelShown = true; }, 0x0400},
        {"tolerance 1", [](DimFormat& f) { f.tolerance1 = 0.5000000001; }, 0x0C80},
        {"tolerance 1 and leader",
         [](DimFormat& f) {
             f.tolerance1 = 1;
             f.leader = 2;
         },
         0x0CA0},
    };
    DimFormat base;
    // A radial English format starts with leader 1 and symbol 1, so the cases that set 2 and 0 are
    // real changes.
    base.Init(DimFormat::kRadial, false);
    for (const Case& c : cases) {
        DimFormat other = base;
        c.change(other);
        // The mask must be the same whichever of the two formats is asked.
        EXPECT_EQ(base.ChangeMask(other), c.mask) << c.field;
        EXPECT_EQ(other.ChangeMask(base), c.mask) << c.field;
    }
}

TEST(DimFormatTest, CopySettingsKeepsTheTypeAndDoesNothingWithFlagZero)
{
    DimFormat target;
    target.Init(DimFormat::kAngular, false);
    DimFormat source;
    source.Init(DimFormat::kRadial, true);
    source.label = "R10 typ.";
    source.tolerance = 2;
    source.tolerance1 = 0.1;
    source.roundOff = 2;
    source.textFramed = true;

    DimFormat unchanged = target;
    unchanged.CopySettings(source, 0);
    // The mask says nothing about the type, so the type needs its own check here and after the
    // real copy below.
    EXPECT_EQ(unchanged.ChangeMask(target), 0);
    EXPECT_EQ(unchanged.type, DimFormat::kAngular);

    target.CopySettings(source, 0x8000);
    EXPECT_EQ(target.ChangeMask(source), 0);
    EXPECT_EQ(target.label, "R10 typ.");
    EXPECT_EQ(target.type, DimFormat::kAngular);
}

TEST(DimFormatTest, ArchivesFieldsInOrderWithTheLabelAsAString)
{
    DimFormat f;
    f.type = 1;
    f.textCentred = true;
    f.textFramed = false;
    f.arrowsInside = true;
    f.labelShown = false;
    f.witnessLines = true;
    f.textDisplay = 2;
    f.leader = 1;
    f.radiusDiameterSymbol = 2;
    f.tolerance = 3;
    f.tolerance1 = 0.5;
    f.tolerance2 = 0.25;
    f.label = "AB";
    f.roundOff = 5;

    const Bytes bytes = Store([&](CArchive& ar) { WriteDimFormat(ar, f); });
    // The fields before the label take 2 + 5 + 8 + 16 = 31 bytes, so the label's length byte is at
    // offset 31. The round-off follows the label, so its offset depends on the text. The flags
    // alternate between 1 and 0 to show up neighbours that change places.
    const Bytes expected{
        0x01, 0x00,                // type
        1,    0,    1,    0,    1, // centred, framed, arrows inside, label shown, witness lines
        0x02, 0x00, 0x01, 0x00,    // text display, leader
        0x02, 0x00, 0x03, 0x00,    // symbol, tolerance
        0,    0,    0,    0,    0, 0, 0xE0, 0x3F, // tolerance 1
        0,    0,    0,    0,    0, 0, 0xD0, 0x3F, // tolerance 2
        0x02, 'A',  'B',                          // label
        0x05, 0x00,                               // round-off
    };
    EXPECT_EQ(bytes, expected);

    Loader load(bytes);
    DimFormat read;
    ReadDimFormat(load.ar, read);
    EXPECT_EQ(read.type, 1);
    EXPECT_EQ(read.ChangeMask(f), 0);

    f.label.clear();
    const Bytes empty = Store([&](CArchive& ar) { WriteDimFormat(ar, f); });
    // 31 fixed bytes, one length byte and 2 bytes of round-off.
    ASSERT_EQ(empty.size(), 34u);
    EXPECT_EQ(empty[31], 0x00); // an empty label is one length byte
    EXPECT_EQ(empty[32], 0x05);
}

TEST(DimFormatTest, OnlyAFlagByteOfOneReadsAsTrue)
{
    DimFormat f;
    f.label = "x";
    Bytes bytes = Store([&](CArchive& ar) { WriteDimFormat(ar, f); });
    // The five flags are at offsets 2 to 6, straight after the two bytes of the type.
    bytes[2] = 2;    // text centred
    bytes[4] = 0xFF; // arrows inside
    bytes[6] = 1;    // witness lines
    Loader load(bytes);
    DimFormat read;
    // The default is false, so this is set to true first; the false expected below must then come
    // from the read. Arrows inside are true by default and need no such step.
    read.textCentred = true;
    ReadDimFormat(load.ar, read);
    EXPECT_FALSE(read.textCentred);
    EXPECT_FALSE(read.arrowsInside);
    EXPECT_TRUE(read.witnessLines);
}

TEST(DimFormatTest, ATruncatedLabelRaisesEndOfFile)
{
    DimFormat f;
    f.label = "label";
    Bytes bytes = Store([&](CArchive& ar) { WriteDimFormat(ar, f); });
    // Keeps the 31 fixed bytes, the length byte and two letters. The length still promises 5
    // characters, so the read has to raise instead of returning a shorter label.
    bytes.resize(31 + 3);
    Loader load(bytes);
    DimFormat read;
    EXPECT_THROW(ReadDimFormat(load.ar, read), CArchiveException);
}

} // namespace

} // namespace dimStandardTest
