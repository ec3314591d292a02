#pragma once

// What the stroking benchmarks share: 100,000 short segments scattered over a full-HD image,
// the four pen families, and aliased cairo stroking the same segments as the baseline.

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

enum Family { kSolid1, kBlade4, kDashed, kTranslucent, kRound4 };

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
    case kRound4:
        pen.widthCode = 4;
        pen.SetRoundPen();
        break;
    }
    return pen;
}

// The baseline: the same segments stroked one by one with cairo, aliased as the drawing context
// draws, into an image of its own that is created (and so touched) once, outside the timing.
// The benchmarks time it in the same loop as their own work, turn about, so that both sides see
// the same machine and warm memory.
class CairoBaseline {
public:
    explicit CairoBaseline(Family family)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)),
          m_cr(cairo_create(m_surface))
    {
        cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgba(m_cr, 0x40 / 255.0, 0x30 / 255.0, 0x20 / 255.0, family == kTranslucent ? 0.5 : 1.0);
        cairo_set_line_width(m_cr, family == kBlade4 || family == kRound4 ? 4.0 : 1.0);
        if (family == kBlade4)
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE);
        if (family == kRound4)
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
        if (family == kDashed) {
            const double dashes[] = {6, 2, 1, 2};
            cairo_set_dash(m_cr, dashes, 4, 0);
        }
        Stroke(); // touches the image's memory before anything is timed
    }
    ~CairoBaseline()
    {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    CairoBaseline(const CairoBaseline&) = delete;
    CairoBaseline& operator=(const CairoBaseline&) = delete;

    double Seconds()
    {
        const auto start = std::chrono::steady_clock::now();
        Stroke();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Some pixel was inked: a stroke that drew nothing is not a baseline.
    bool Inked() const
    {
        const unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF) != 0)
                    return true;
        return false;
    }

private:
    void Stroke()
    {
        for (const Segment& s : Segments()) {
            cairo_move_to(m_cr, FixedToDouble(s.a.x) + 0.5, FixedToDouble(s.a.y) + 0.5);
            cairo_line_to(m_cr, FixedToDouble(s.b.x) + 0.5, FixedToDouble(s.b.y) + 0.5);
            cairo_stroke(m_cr);
        }
        cairo_surface_flush(m_surface);
    }

    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

} // namespace penfamilies
