/*
 * Checks the conversion between document coordinates, in 16.16 fixed-point points, and view
 * pixels. The base mapper uses one pixel per point, the document mapper asks its document for the
 * zoom at each call, and the factor mapper keeps a scale and an origin of its own. The fixture
 * installs a settings store and an application record, since a running option decides how the
 * document mapper treats pen widths. The expected numbers fix the rounding of each conversion as
 * well as its scale.
 */
#include "geometry/Mapper.h"

#include "platform/settings/SettingsStore.h"
#include "support/ScopedAppRecord.h"

#include <gtest/gtest.h>

namespace mapperTest {

namespace {

// Shifts whole points into 16.16 form, so Pt(3) is 0x30000. Values above 32767 do not fit the
// 32-bit result.
constexpr Fixed Pt(int n)
{
    return n * 0x10000;
}

// The zoom and units state a drawing holds; the conversions are the real ones.
class TestDocument : public CDocZoomSource {
public:
    DocZoom GetDocZoom() const override { return zoom; }
    bool IsEnglishUnits() const override { return english; }
    std::int32_t GetResolutionCode() const override { return resolution; }

    // Tests set this as three values. In their numbers the first is a power of two, so 2 means a
    // factor of 4; a non-zero second value is the factor itself and overrides the first; the flag
    // shifts positions by 18 pixels.
    DocZoom zoom;
    bool english = true;
    std::int32_t resolution = 72;
};

class MapperTest : public ::testing::Test {
protected:
    void SetUp() override { SetAppSettings(&m_settings); }
    // The global pointer is cleared while m_settings still exists, so it never points at a
    // destroyed store.
    void TearDown() override { SetAppSettings(nullptr); }
    void SetZoomLineWeights(bool on) { m_record.App().zoomLineWeights = on; }

    CMemorySettingsStore m_settings;
    ScopedAppRecord m_record;
};

TEST_F(MapperTest, BaseMapperIsOnePixelPerPoint)
{
    const CMapper m;
    // Exact halves round toward zero here: 2.5 gives 2 and -2.5 gives -2. One unit more, as in
    // 0x18001 below, tips the result to the next pixel.
    EXPECT_EQ(m.PointToView({0x28000, -0x28000}), (POINT{2, -2}));
    EXPECT_EQ(m.LengthToView(0x18000), 1);
    EXPECT_EQ(m.LengthToView(0x18001), 2);
    EXPECT_EQ(m.RectToView({0x8000, 0x8001, -0x8001, Pt(7)}), (RECT{0, 1, -1, 7}));
    EXPECT_EQ(m.PointToDoc({3, -4}), (LongPoint{Pt(3), -Pt(4)}));
    EXPECT_EQ(m.RectToDoc({1, 2, 3, 4}), (LongRect{Pt(1), Pt(2), Pt(3), Pt(4)}));
    EXPECT_EQ(m.LengthToDoc(-2), -Pt(2));
    EXPECT_EQ(m.FixedToView(12345), 12345);
    EXPECT_EQ(m.IntToView(-7), -7);
    EXPECT_EQ(m.ZoomLineValue(2.5f), 2.5f);
    EXPECT_EQ(m.ValueToFixed(1.5), 0x18000);
    EXPECT_EQ(m.ValueToFixed(-1.5), -0x18000 + 1); // 0.5 added before truncating, whatever the sign
}

TEST_F(MapperTest, PenWidthCodes)
{
    const CMapper m;
    // Codes with the high bit set stand for fractions of a point: 0.24 * 65536 rounds to 15729,
    // and the other two are a half and three quarters. Other codes are masked to five bits, so -1
    // reads as 31. The pixel width is never below 1, even for code 0.
    const struct {
        std::int16_t code;
        Fixed width;
        int pixels;
    } cases[] = {
        {0x81, 15729, 1}, // 0.24 point truncates to 0 pixels, raised to 1
        {0xA1, 0x8000, 1}, {0xC1, 0xC000, 1},  {3, Pt(3), 3},
        {0x23, Pt(3), 3}, // only the low five bits count
        {0, 0, 1},         {0x1F, Pt(31), 31}, {-1, Pt(31), 31},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m.PenWidthToFixed(c.code), c.width) << std::hex << c.code;
        EXPECT_EQ(m.PenWidthToView(c.code), c.pixels) << std::hex << c.code;
    }
}

TEST_F(MapperTest, DocMapperPenWidthsFollowZoomLineWeights)
{
    TestDocument doc;
    doc.zoom = {2, 0.0, false};
    const CDocMapper m(&doc);

    SetZoomLineWeights(false); // widths stay constant on the screen
    // At a factor of 4 the width is divided by the zoom first, 4 / 4 = 1 point, so that scaling it
    // to the view gives 4 pixels again.
    EXPECT_EQ(m.PenWidthToFixed(4), Pt(1));
    EXPECT_EQ(m.FixedToView(m.PenWidthToFixed(4)), Pt(4));
    EXPECT_EQ(m.PenWidthToView(4), 4);
    EXPECT_EQ(m.PenWidthToView(0x81), 1);
    EXPECT_EQ(m.ZoomLineValue(1.5f), 1.5f);

    SetZoomLineWeights(true); // lines thicken with the zoom
    EXPECT_EQ(m.PenWidthToFixed(4), Pt(4));
    EXPECT_EQ(m.PenWidthToView(4), 16);
    EXPECT_EQ(m.PenWidthToView(0x81), 1); // 0.24 point times 4 is 0.96 pixel, raised to 1
    // Three quarters of a point times 4 is exactly 3 pixels.
    EXPECT_EQ(m.PenWidthToView(0xC1), 3);
    EXPECT_EQ(m.ZoomLineValue(1.5f), 6.0f);

    doc.zoom = {0, 1.5, false};
    SetZoomLineWeights(false);
    // The explicit factor 1.5 applies: 3 / 1.5 = 2 points.
    EXPECT_EQ(m.PenWidthToFixed(3), Pt(2));
}

TEST_F(MapperTest, DocMapperReadsTheDocumentAtEachCall)
{
    TestDocument doc;
    const CDocMapper m(&doc);
    doc.zoom = {0, 0.0, false};
    EXPECT_EQ(m.PointToView({0x18000, Pt(2)}), (POINT{1, 2}));
    doc.zoom = {2, 0.0, true};
    // 1.5 * 4 + 18 = 24 and 2 * 4 + 18 = 26. The mapper was built before the zoom changed, so it
    // cannot have kept an earlier factor.
    EXPECT_EQ(m.PointToView({0x18000, Pt(2)}), (POINT{24, 26}));
    EXPECT_EQ(m.RectToView({0, 0, Pt(1), Pt(2)}), (RECT{18, 18, 22, 26}));
    // Lengths are only scaled; the 18-pixel shift belongs to positions.
    EXPECT_EQ(m.LengthToView(Pt(3)), 12);
    EXPECT_EQ(m.IntToView(3), 12);
    EXPECT_EQ(m.FixedToView(Pt(3)), Pt(12));
    EXPECT_EQ(m.PointToDoc({22, 26}), (LongPoint{Pt(1), Pt(2)}));
    EXPECT_EQ(m.RectToDoc({18, 18, 22, 26}), (LongRect{0, 0, Pt(1), Pt(2)}));
    EXPECT_EQ(m.LengthToDoc(12), Pt(3));
    // With 0.5 given the exponent -3 plays no part: 4 * 0.5 + 18 = 20 and -4 * 0.5 + 18 = 16.
    doc.zoom = {-3, 0.5, true};
    EXPECT_EQ(m.PointToView({Pt(4), -Pt(4)}), (POINT{20, 16}));
}

TEST_F(MapperTest, DocMapperValuesInUserUnits)
{
    TestDocument doc;
    const CDocMapper m(&doc);
    // In English units a value of 1 is an inch of 72 points.
    EXPECT_EQ(m.ValueToFixed(1.0), Pt(72));
    EXPECT_EQ(m.ValueToFixed(0.5), Pt(36));
    doc.english = false;
    doc.resolution = 28;
    // Metric values are scaled by the Fixed 0x199A, slightly more than 0.1.
    EXPECT_EQ(m.ValueToFixed(1.0), 183512);
    // 0x199A is 6554, so 10 * 6554 * 28 = 1835120; a true tenth would give 1835008.
    EXPECT_EQ(m.ValueToFixed(10.0), 1835120);
    EXPECT_EQ(m.ValueToFixed(2.5), 458780);
}

TEST_F(MapperTest, FactorMapper)
{
    const CFactorMapper m(2.0, {Pt(10), Pt(10)});
    EXPECT_EQ(m.PointToView({Pt(10), Pt(10)}), (POINT{0, 0}));
    // The origin is taken off before scaling: (12.75 - 10) * 2 = 5.5 and (9 - 10) * 2 = -2. The
    // way back divides first and then adds the origin.
    EXPECT_EQ(m.PointToView({Pt(12) + 0xC000, Pt(9)}), (POINT{5, -2})); // 5.5 truncates
    EXPECT_EQ(m.PointToDoc({4, 6}), (LongPoint{Pt(12), Pt(13)}));
    EXPECT_EQ(m.RectToView({Pt(10), Pt(11), Pt(20), Pt(30)}), (RECT{0, 2, 20, 40}));
    EXPECT_EQ(m.RectToDoc({0, 2, 20, 40}), (LongRect{Pt(10), Pt(11), Pt(20), Pt(30)}));
    EXPECT_EQ(m.FixedToView(0x18000), 0x30000);
    EXPECT_EQ(m.IntToView(3), 6);
    EXPECT_EQ(m.LengthToView(-0x18000), -3);
    EXPECT_EQ(m.LengthToDoc(3), 0x18000);
    EXPECT_EQ(m.PenWidthToView(3), 6); // the base rule through the factor
    EXPECT_EQ(m.PenWidthToFixed(3), Pt(3));
    EXPECT_EQ(m.ValueToFixed(1.0), Pt(1));

    // 300 dots per inch over 72 points per inch, so 72 points span 300 device pixels.
    const CFactorMapper printer(300.0 / 72, {0, 0});
    EXPECT_EQ(printer.PointToView({Pt(72), Pt(36)}), (POINT{300, 150}));
}

TEST_F(MapperTest, RunTimeClasses)
{
    TestDocument doc;
    const CDocMapper docMapper(&doc);
    const CFactorMapper factorMapper(1.0, {});
    const CMapper base;
    EXPECT_STREQ(base.GetRuntimeClass()->m_lpszClassName, "CMapper");
    EXPECT_STREQ(docMapper.GetRuntimeClass()->m_lpszClassName, "CDocMapper");
    EXPECT_TRUE(docMapper.IsKindOf(RUNTIME_CLASS(CMapper)));
    // The factor mapper reports the class of its base, so run-time class checks cannot tell it
    // from a plain CMapper.
    EXPECT_EQ(factorMapper.GetRuntimeClass(), RUNTIME_CLASS(CMapper));
    EXPECT_FALSE(base.IsSerializable());
    EXPECT_EQ(GetScreenDpi(), 96);
}

TEST_F(MapperTest, ApplicationDefaultsAreTheRunningValuesNotTheStore)
{
    EXPECT_FALSE(IsZoomLineWeightsOn());
    EXPECT_FALSE(IsHideLineStylesOn());
    // Writing to the store alone must not change the answers; they follow the application record,
    // which is altered only further down.
    m_settings.WriteProfileInt("ApplicationDefaults", "HideLineStyles", 1);
    m_settings.WriteProfileInt("ApplicationDefaults", "ZoomLineWeights", 1);
    EXPECT_FALSE(IsHideLineStylesOn());
    m_record.App().hideLineStyles = 1;
    SetZoomLineWeights(true);
    EXPECT_TRUE(IsHideLineStylesOn());
    EXPECT_TRUE(IsZoomLineWeightsOn());
}

} // namespace

} // namespace mapperTest
