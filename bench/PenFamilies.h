#pragma once

// What the stroking benchmarks share: 100,000 short segments scattered over a full-HD image,
// the four pen families, and raw cairo stroking the same segments as the baseline.

#include "geometry/LongPoint.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace penfamilies {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kSegments = 100000;

struct Segment {
    LongPoint a;
    LongPoint b;
};

inline std::vector<Segment> MakeSegments()
{
    std::vector<Segment> out(kSegments);
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(range));
    };
    for (Segment& s : out) {
        const int x = next(kWidth), y = next(kHeight);
        s.a = {IntToFixed(x), IntToFixed(y)};
        s.b = {IntToFixed(x + next(121) - 60), IntToFixed(y + next(121) - 60)};
    }
    return out;
}

inline const std::vector<Segment>& Segments()
{
    static const std::vector<Segment> segments = MakeSegments();
    return segments;
}

enum Family { kSolid1, kBlade4, kDashed, kTranslucent };

inline PenModel PenOf(Family family)
{
    PenModel pen;
    pen.kind = kAttrColor;
    pen.value = 0x00203040;
    switch (family) {
    case kSolid1:
        break;
    case kBlade4:
        pen.widthCode = 4;
        pen.SetBladePen();
        break;
    case kDashed:
        pen.style = BYTE(pen.style | 5);
        break;
    case kTranslucent:
        pen.opacity = 128;
        break;
    }
    return pen;
}

// The same segments stroked one by one with cairo, as a baseline.
inline double RawCairoSeconds(Family family)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0x40 / 255.0, 0x30 / 255.0, 0x20 / 255.0, family == kTranslucent ? 0.5 : 1.0);
    cairo_set_line_width(cr, family == kBlade4 ? 4.0 : 1.0);
    if (family == kDashed) {
        const double dashes[] = {6, 2, 1, 2};
        cairo_set_dash(cr, dashes, 4, 0);
    }
    const auto start = std::chrono::steady_clock::now();
    for (const Segment& s : Segments()) {
        cairo_move_to(cr, FixedToDouble(s.a.x) + 0.5, FixedToDouble(s.a.y) + 0.5);
        cairo_line_to(cr, FixedToDouble(s.b.x) + 0.5, FixedToDouble(s.b.y) + 0.5);
        cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return seconds;
}

} // namespace penfamilies
