/*
 * Checks how memory figures are read from text in the format of /proc/meminfo, how they decide
 * whether the program has enough resources, and how free bytes are worded. Status builds such a
 * text and parses it, so the threshold cases pass through the real parser.
 */
#include "platform/system/SystemResources.h"

#include <gtest/gtest.h>

namespace {

std::optional<MemoryStatus> Status(std::uint64_t totalKb, std::uint64_t availableKb)
{
    // MemFree is kept at 1 kB so that a parser taking it for MemAvailable would fail the cases
    // below.
    return ParseMemInfo("MemTotal:       " + std::to_string(totalKb) +
                        " kB\nMemFree:  1 kB\nMemAvailable:   " + std::to_string(availableKb) +
                        " kB\nSwapTotal:  0 kB\nSwapFree:   0 kB\n");
}

TEST(SystemResources, MemInfoAddsSwapToMemoryAndRefusesMissingFields)
{
    const auto status =
        ParseMemInfo("MemTotal: 1000 kB\nMemAvailable: 300 kB\nSwapTotal: 500 kB\nSwapFree: 200 kB\n");
    ASSERT_TRUE(status);
    // Memory and swap are added: 1000 + 500 kB in total, 300 + 200 kB available. The physical
    // figure leaves swap out.
    EXPECT_EQ(status->totalBytes, 1500u * 1024);
    EXPECT_EQ(status->availableBytes, 500u * 1024);
    EXPECT_EQ(status->physicalAvailableBytes, 300u * 1024);
    // SwapFree is missing here; in the next text a field is present but is no number.
    EXPECT_FALSE(ParseMemInfo("MemTotal: 1000 kB\nMemAvailable: 300 kB\nSwapTotal: 0 kB\n"));
    EXPECT_FALSE(ParseMemInfo("MemTotal: lots\nMemAvailable: 300 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n"));
    EXPECT_FALSE(ParseMemInfo(""));
    EXPECT_TRUE(ReadMemoryStatus()); // this system's own
}

TEST(SystemResources, CheckNeedsMoreThanNinePercentAndFourMegabytes)
{
    // The percentage is rounded before it is compared, so 9.5 % passes. The 4 MB floor applies on
    // top of it: 4095 kB fails at 50 %.
    const struct {
        int resources;
        std::optional<MemoryStatus> memory;
        ResourceCheck expected;
    } cases[] = {
        {99, Status(1000000, 100000), ResourceCheck::Enough},      // exactly 10 %
        {99, Status(1000000, 94000), ResourceCheck::MemoryLow},    // 9.4 % rounds to 9
        {99, Status(1000000, 95000), ResourceCheck::Enough},       // 9.5 % rounds to 10
        {99, Status(8192, 4095), ResourceCheck::MemoryLow},        // 50 % but under 4 MB
        {99, Status(8192, 4096), ResourceCheck::Enough},           // exactly 4 MB
        {99, std::nullopt, ResourceCheck::Enough},                 // unreadable passes
        {9, Status(1000000, 900000), ResourceCheck::ResourcesLow}, // resources are checked first
        {10, Status(1000000, 900000), ResourceCheck::Enough},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckResourceFigures(c.resources, c.memory), c.expected)
            << c.resources << " " << (c.memory ? c.memory->availableBytes : 0);
    EXPECT_EQ(GetFreeResourcesPercent(0), 99);
}

TEST(SystemResources, BytesFreeInKilobytesBelowTenMillionElseMegabytes)
{
    // Takes the number and then the unit letter, K or M.
    const char* format = "%d%c bytes free";
    EXPECT_EQ(FormatBytesFree(format, 8388608), "8192K bytes free");
    EXPECT_EQ(FormatBytesFree(format, 20971520), "20M bytes free");
    // The unit changes at 10,000 K: 10239999 / 1024 is cut to 9999, while one byte more reaches
    // 10000 and is shown in megabytes, 9.77 cut to 9.
    EXPECT_EQ(FormatBytesFree(format, 10239999), "9999K bytes free");
    EXPECT_EQ(FormatBytesFree(format, 10240000), "9M bytes free");
}

} // namespace
