#pragma once

// Where the rulers' ticks and labels and the grid's lines fall, as coordinate lists, so the
// view's painting only copies and strokes what these compute. Positions are view coordinates
// (drawing pixels plus the ruler width) along one axis.

#include "platform/WinTypes.h"

#include <array>
#include <string>
#include <vector>

// The ruler's major spacing (pixels), label step (in the drawing's unit; scale rulers turn it
// into a document length), divisions per major tick and the tick lengths of one interval.
struct RulerTickParams {
    int spacing = 0;
    int labelStep = 0;
    int divisions = 0;
    std::array<int, 10> lengths{};
};

// resolution: 72 English, 86 decimal feet, 28 metric; zoom: the document's zoom factor, or
// 2^shift when that is 0.
RulerTickParams GetRulerTickParams(bool english, int resolution, double zoom);

struct RulerTick {
    int pos; // view coordinate of the tick line
    int length;
};

struct RulerLabel {
    int index; // k: the major tick's index counted from the origin
    int pos;   // view coordinate of the major tick the label belongs to
};

struct RulerLayout {
    std::vector<RulerTick> ticks;
    std::vector<RulerLabel> labels;
};

// The ticks and labels of one ruler: origin in pixels (ox or oy), scroll origin start (X0 or
// Y0) and the drawing area's extent along the ruler (w or h).
RulerLayout LayoutRuler(const RulerTickParams& params, int origin, int start, int extent);

// Labels are drawn on every stride-th major tick (1, 2, 5, 10, 20, 50, ...), the smallest stride
// that keeps labels of the widest width (pixels along the ruler) a gap apart at this spacing.
int RulerLabelStride(int spacing, int widestLabel);

// A label starts this many pixels past its major tick: right of it on the horizontal ruler,
// above it on the vertical one (text running upwards).
constexpr int kRulerLabelGap = 2;

// The grid's spacings in pixels: major lines c, dots along them d, minor points m (9 is
// drawn as 6), for the major spacing c = ScaleByZoom(resolution), doubled for metric.
struct GridSpacing {
    int major = 0;
    int dot = 0;
    int minor = 0;
};
GridSpacing ComputeGridSpacing(int resolution, int major);

// Major grid lines (view coordinates less the ruler width, i.e. drawing pixels) between the
// scroll origin and the drawing's size, for an origin in pixels.
std::vector<int> GridMajorLines(int major, int origin, int start, int size);
// Minor rows (drawing pixels) of the horizontal minor pattern: none when showMinor is false.
std::vector<int> GridMinorRows(int resolution, int major, int origin, int start, int size);
// Whether minor grid points show at this zoom and resolution.
bool GridShowsMinorPoints(int resolution, double factor, int shift);
