/*
 * Carries a drawing's settings between the document and the four bytes of their resource, with
 * DrawingSettings as the step between, so the builder and the reader never touch the document.
 */
#include "formats/native/DrawingSettingsResource.h"

#include "document/ZandrelDoc.h"
#include "platform/ByteOrder.h"

namespace {

constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kFirstVersionLength = 4;
constexpr std::uint16_t kHideMetricUnits = 0x0001;

} // namespace

DrawingSettings DrawingSettingsOf(const CZandrelDoc& document)
{
    DrawingSettings settings;
    settings.hideMetricUnits = document.m_hideMetricUnits;
    return settings;
}

std::vector<std::uint8_t> BuildDrawingSettingsResource(const DrawingSettings& settings)
{
    std::vector<std::uint8_t> out;
    AppendBig16(out, kVersion);
    AppendBig16(out, settings.hideMetricUnits ? kHideMetricUnits : 0);
    return out;
}

DrawingSettings ReadDrawingSettingsResource(std::span<const std::uint8_t> data)
{
    DrawingSettings settings;
    // Higher versions pass too, since their first four bytes keep this layout; version 0 gives the
    // defaults.
    if (data.size() < kFirstVersionLength || ReadBig16(data.data()) < 1)
        return settings;
    const std::uint16_t flags = ReadBig16(data.data() + 2);
    settings.hideMetricUnits = (flags & kHideMetricUnits) != 0;
    return settings;
}
