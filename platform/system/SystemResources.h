#pragma once

// How much memory the system has left, for the start-up check and the about box. A 64-bit
// process never runs short of address space, so "memory" here is what the whole system can
// still give: available memory plus free swap, against installed memory plus swap.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct MemoryStatus {
    std::uint64_t totalBytes = 0;             // MemTotal + SwapTotal
    std::uint64_t availableBytes = 0;         // MemAvailable + SwapFree
    std::uint64_t physicalAvailableBytes = 0; // MemAvailable
};

// The figures of a /proc/meminfo text; nothing when a field is missing or unreadable.
std::optional<MemoryStatus> ParseMemInfo(std::string_view text);
// This system's figures; nothing when /proc/meminfo cannot be read.
std::optional<MemoryStatus> ReadMemoryStatus();

// The free share of the 16-bit system resources of old systems: there are none here, so 99.
int GetFreeResourcesPercent(int kind);

enum class ResourceCheck { Enough, ResourcesLow, MemoryLow };
// Resources above 9 %; memory above 9 % of the total (rounded percentage) and above 4 MB.
// Unknown memory passes.
ResourceCheck CheckResourceFigures(int resourcesPercent, const std::optional<MemoryStatus>& memory);

// The about box's figure from "%d%c bytes free": kilobytes with 'K' below 10,240,000 bytes,
// else megabytes with 'M'.
std::string FormatBytesFree(const std::string& format, std::uint64_t bytes);
