/*
 * Turns the kernel's memory figures into byte counts, judges whether they suffice and words them
 * for display. ReadMemoryStatus feeds the text of /proc/meminfo to ParseMemInfo, which needs all
 * four fields; its optional result can go straight to CheckResourceFigures, where an absent one
 * passes. No state is kept between calls.
 */
#include "platform/system/SystemResources.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// The value in kB of a "Name:   1234 kB" line.
std::optional<std::uint64_t> Field(std::string_view text, std::string_view name)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The length test comes first so that the index of the colon is valid; the colon keeps a
        // name from matching a longer one that begins with it.
        if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':')
            continue;
        std::string_view rest = line.substr(name.size() + 1);
        const std::size_t digits = rest.find_first_not_of(' ');
        if (digits == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(digits);
        std::uint64_t value = 0;
        const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // The limit is 2^53 - 1, so the sum of two fields times 1024 is at most 2^64 - 2048 and
        // ParseMemInfo cannot overflow.
        if (ec != std::errc() || value > (UINT64_MAX >> 11))
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<MemoryStatus> ParseMemInfo(std::string_view text)
{
    const auto memTotal = Field(text, "MemTotal");
    const auto memAvailable = Field(text, "MemAvailable");
    const auto swapTotal = Field(text, "SwapTotal");
    const auto swapFree = Field(text, "SwapFree");
    if (!memTotal || !memAvailable || !swapTotal || !swapFree)
        return std::nullopt;
    MemoryStatus status;
    status.totalBytes = (*memTotal + *swapTotal) * 1024;
    status.availableBytes = (*memAvailable + *swapFree) * 1024;
    status.physicalAvailableBytes = *memAvailable * 1024;
    return status;
}

std::optional<MemoryStatus> ReadMemoryStatus()
{
    std::ifstream in("/proc/meminfo");
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return ParseMemInfo(text.str());
}

int GetFreeResourcesPercent(int)
{
    return 99;
}

ResourceCheck CheckResourceFigures(int resourcesPercent, const std::optional<MemoryStatus>& memory)
{
    if (resourcesPercent <= 9)
        return ResourceCheck::ResourcesLow;
    if (!memory || memory->totalBytes == 0)
        return ResourceCheck::Enough;
    // Percentages in wide integers: the byte counts times 100 stay far below 2^64.
    const std::uint64_t percent =
        (memory->availableBytes * 100 + memory->totalBytes / 2) / memory->totalBytes;
    // Half the total was added for rounding: of 1000 bytes, 95 free give 10000 / 1000 = 10 and
    // pass, 94 give 9900 / 1000 = 9 and do not. Exactly 4194304 bytes free passes the second test.
    if (percent > 9 && memory->availableBytes > 0x3FFFFF)
        return ResourceCheck::Enough;
    return ResourceCheck::MemoryLow;
}

std::string FormatBytesFree(const std::string& format, std::uint64_t bytes)
{
    // The switch keeps kilobytes to four digits: 10239999 bytes give 9999 and 'K', 10240000 give 9
    // and 'M', as the division drops the fraction.
    const bool kilo = bytes < 10240000;
    const std::uint64_t figure = kilo ? bytes / 1024 : bytes / (1024 * 1024);
    // The format's own "%d" and "%c", filled in place: the text comes from the string table.
    std::string text = format;
    if (const std::size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(figure));
    if (const std::size_t at = text.find("%c"); at != std::string::npos)
        text.replace(at, 2, 1, kilo ? 'K' : 'M');
    return text;
}
