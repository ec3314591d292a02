#pragma once

// Pictures kept as SVG documents (the ribbon's and the palettes' own, and SVG pasted from other
// programs), rendered with librsvg into bitmaps for the graphics object.

#include "platform/Resource.h"
#include "platform/drawing/Graphics.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

// The largest side, in pixels, an SVG is ever rendered at: a bigger request is refused rather
// than allocated.
constexpr int kMaxSvgPictureSide = 8192;

// The document's own size in pixels at 96 dpi; nothing when it cannot be parsed or states no
// usable size (none, zero, negative, or beyond kMaxSvgPictureSide).
struct SvgSize {
    double width = 0;
    double height = 0;
};
std::optional<SvgSize> GetSvgSize(std::span<const BYTE> svg);

// The document scaled to fit width by height pixels (kept in proportion and centred), on a
// transparent bitmap of exactly that size. Null when the document cannot be parsed or drawn, or
// when a side is below 1 or beyond kMaxSvgPictureSide.
std::unique_ptr<CGpBitmap> RenderSvg(std::span<const BYTE> svg, int width, int height);

// The "SVG" resource of that name rendered at size by size logical pixels times scale. Null,
// without any message, when the resource is missing or unreadable.
std::unique_ptr<CGpBitmap> LoadSvgPicture(const ResourceName& name, int size, int scale = 1);
