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

// The 16-bit zoom code of files and saved views. With d = round(log2(factor) x 1024) as a
// 16-bit two's-complement number: bits 0-4 hold d's bits 10-14, bits 5-14 its bits 0-9
// (inverted when d is negative), bit 15 its sign. A pure power of two 2^s is coded as s.
std::int16_t EncodeZoom(std::int32_t shift, double factor);
// The pair a code stands for: factor 0 when it is a pure power of two. Codes from files may
// name shifts outside the valid range; readers clamp the result (ClampZoom).
void DecodeZoom(std::int32_t code, std::int32_t& shift, double& factor);
double ZoomCodeToFactor(std::int32_t code);
// The bit length of round(factor x 1024) as an unsigned 16-bit number, minus 11: floor(log2)
// for factors from 1/2048 to below 64.
std::int32_t ZoomFactorToShift(double factor);
// shift = ZoomFactorToShift(factor), and factor 0 when it is exactly 2^shift.
void SplitZoomFactor(double factor, std::int32_t& shift, double& outFactor);
// The factor of a pair: the factor itself, or 2^shift for factor 0.
double GetZoomFactor(std::int32_t shift, double factor);
// Brings a pair into kMinZoomShift..maxShift (a factor outside 2^-3..2^maxShift becomes the
// nearest pure power of two); true when it had to change.
bool ClampZoom(std::int32_t& shift, double& factor, std::int32_t maxShift);
