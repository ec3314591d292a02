#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Every byte differs and the top bits are set, so a swapped pair, a lost shift or a sign
// carried into the wrong place all show.
const std::uint8_t kBytes[8] = {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8};

} // namespace

TEST(ByteOrder, ReadsEachWidthInEitherOrder)
{
    EXPECT_EQ(ReadLittle16(kBytes), 0x9281u);
    EXPECT_EQ(ReadLittle32(kBytes), 0xB4A39281u);
    EXPECT_EQ(ReadLittle64(kBytes), 0xF8E7D6C5B4A39281u);
    EXPECT_EQ(ReadBig16(kBytes), 0x8192u);
    EXPECT_EQ(ReadBig32(kBytes), 0x8192A3B4u);
    EXPECT_EQ(ReadBig64(kBytes), 0x8192A3B4C5D6E7F8u);

    EXPECT_EQ(ReadLittleSigned16(kBytes), std::int16_t(0x9281 - 0x10000));
    EXPECT_EQ(ReadLittleSigned32(kBytes), std::int32_t(0xB4A39281ll - 0x100000000ll));
    EXPECT_EQ(ReadBigSigned16(kBytes), std::int16_t(0x8192 - 0x10000));
    EXPECT_EQ(ReadBigSigned32(kBytes), std::int32_t(0x8192A3B4ll - 0x100000000ll));
    // The largest positive values stay positive.
    const std::uint8_t littleMax[4] = {0xFF, 0xFF, 0xFF, 0x7F};
    const std::uint8_t bigMax[4] = {0x7F, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ReadLittleSigned16(littleMax + 2), 0x7FFF);
    EXPECT_EQ(ReadLittleSigned32(littleMax), 0x7FFFFFFF);
    EXPECT_EQ(ReadBigSigned16(bigMax), 0x7FFF);
    EXPECT_EQ(ReadBigSigned32(bigMax), 0x7FFFFFFF);
}

TEST(ByteOrder, WritesAndAppendsWhatTheReadsTakeBack)
{
    std::uint8_t little[8] = {};
    WriteLittle16(little, 0x9281);
    WriteLittle32(little + 2, 0xF8E7D6C5);
    EXPECT_EQ(ReadLittle16(little), 0x9281u);
    EXPECT_EQ(ReadLittle32(little + 2), 0xF8E7D6C5u);
    WriteLittle64(little, 0xF8E7D6C5B4A39281u);
    EXPECT_EQ(std::vector<std::uint8_t>(little, little + 8), std::vector<std::uint8_t>(kBytes, kBytes + 8));

    std::uint8_t big[6] = {};
    WriteBig16(big, 0x8192);
    WriteBig32(big + 2, 0xA3B4C5D6);
    EXPECT_EQ(std::vector<std::uint8_t>(big, big + 6), std::vector<std::uint8_t>(kBytes, kBytes + 6));

    // The appends keep what is already there and take only the low bytes of a wider value.
    std::vector<std::uint8_t> out = {0x55};
    AppendLittle16(out, 0xFFFF9281);
    AppendLittle32(out, 0xB4A39281);
    AppendBig16(out, 0x12348192);
    AppendBig32(out, 0x8192A3B4);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0x55, 0x81, 0x92, 0x81, 0x92, 0xA3, 0xB4, 0x81, 0x92, 0x81,
                                              0x92, 0xA3, 0xB4}));
}
