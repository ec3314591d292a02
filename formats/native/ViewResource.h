#pragma once

// The "VIEW" resource of the drawing files: the saved views of the drawing, 38 bytes each
// behind a list header: the name (a counted string of at most 29 characters), the shortcut
// (0 none, else shortcut + 52), a reserved byte, the scroll position (vertical first) and
// the zoom code.

#include "shapes/records/ListResourceHeader.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CFile;
class CSavedView;

constexpr std::uint32_t kViewResourceType = ResourceType("VIEW");
constexpr int kViewResourceId = 1;
constexpr std::size_t kViewEntrySize = 38;
constexpr std::size_t kViewNameField = 30;

// The resource's data; scroll positions beyond 16 bits are clamped.
std::vector<std::uint8_t> MakeViewResource(const std::vector<std::unique_ptr<CSavedView>>& views);
// Writes the resource (id 1) when there are views; nothing otherwise.
void WriteViewResource(CFile& file, std::uint32_t& total,
                       const std::vector<std::unique_ptr<CSavedView>>& views);
// The views of the resource's data. A count that runs past the data raises
// CArchiveException badFormat; a shortcut outside 1..5 reads as none.
std::vector<std::unique_ptr<CSavedView>> ReadViewResource(std::span<const std::uint8_t> data);
