#pragma once

// The drawing's zoom conversions between document values and view pixels, as pure
// functions of the document's zoom and ruler state. The document holds the state and
// answers its own conversions through these.

#include "geometry/LongRect.h"
#include "platform/WinTypes.h"

constexpr std::int32_t kMinZoomShift = -3;
constexpr std::int32_t kMaxZoomShift = 5;
// Pixels the drawing area starts right of and below the window's origin with rulers shown.
constexpr int kRulerOffset = 18;

struct DocZoom {
    // View pixels = points * 2^shift, from kMinZoomShift to kMaxZoomShift. Readers refuse
    // others; the conversions take a shift outside as the nearest limit.
    std::int32_t shift = 0;
    // Pixels per point when not 0; then the shift is not used for lengths.
    double factor = 0.0;
    bool rulers = false;
};

bool IsValidZoomShift(std::int32_t shift);

// A document length in zoomed pixels: shift >= 0 rounds to the nearest pixel with halves
// going down, a negative shift truncates downwards, a factor truncates toward zero.
std::int32_t FixedToZoomedPixels(const DocZoom& zoom, Fixed v);
POINT DocPointToPixels(const DocZoom& zoom, const LongPoint& p);
RECT DocRectToPixels(const DocZoom& zoom, const LongRect& r);
LongPoint PixelPointToDoc(const DocZoom& zoom, POINT p);
LongRect PixelRectToDoc(const DocZoom& zoom, const RECT& r);
Fixed PixelsToFixed(const DocZoom& zoom, std::int32_t n);
// A whole number scaled by the zoom (a grid spacing in pixels, for example).
std::int32_t ScaleByZoom(const DocZoom& zoom, std::int32_t n);
// A document length scaled by the zoom, and back, still in 16.16.
Fixed ZoomFixed(const DocZoom& zoom, Fixed v);
Fixed UnzoomFixed(const DocZoom& zoom, Fixed v);
// x * 2^shift; the factor is not consulted.
double ZoomValue(const DocZoom& zoom, float x);
