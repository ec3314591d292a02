#pragma once

// The "qvds" resource id 128 of the drawing files: the drawing's settings that neither file
// header has a field for, so that a drawing opens with the settings it was saved with. It is
// the program's own: other readers pass a type they do not know by, and a file without it
// opens with the values these settings had before the resource was written.
//
// Layout, big-endian: u16 version (1), u16 flags (bit 0: metric lengths are shown without
// their unit, "Hide Metric Units"). A later version appends to this and keeps these fields.

#include "shapes/records/ListResourceHeader.h"

#include <cstdint>
#include <span>
#include <vector>

class CZandrelDoc;

constexpr std::uint32_t kDrawingSettingsType = ResourceType("qvds");
constexpr int kDrawingSettingsId = 128;

struct DrawingSettings {
    bool hideMetricUnits = false;
};

DrawingSettings DrawingSettingsOf(const CZandrelDoc& document);
std::vector<std::uint8_t> BuildDrawingSettingsResource(const DrawingSettings& settings);
// The settings of the resource's data; data too short for the first version's fields give
// the settings of a file without the resource.
DrawingSettings ReadDrawingSettingsResource(std::span<const std::uint8_t> data);
