#pragma once

// The zoom of a drawing, shared by all its views: a shift (view pixels = points x 2^shift)
// and a factor that replaces it when not 0, the zoom before the last change with the scroll
// position of that moment, and the largest shift the drawing width allows.

#include "geometry/DocZoom.h"

#include <cstdint>

class CZoomState {
public:
    // Multiplies the factor (2^shift when it is 0) by multiplier and adds steps to the shift,
    // within -3 and the maximum shift. True when the zoom changed: the old zoom and the
    // given scroll position are then the previous ones (the document sends hint 2 and is
    // modified). Nothing changes otherwise.
    bool ZoomBy(double multiplier, std::int32_t steps, std::int32_t scrollX, std::int32_t scrollY);

    // The largest shift for a drawing w points wide: 5 below 1024, 4 below 2048, 3 up to 4095,
    // 2 up to 8191, 1 up to 16383, else 0.
    static std::int32_t MaxZoomForWidth(std::int64_t width);
    // Recomputes the maximum shift; true when the shift had to come down to it (it and the
    // previous shift then take the maximum; the document sends hint 2).
    bool UpdateMaxZoom(std::int64_t drawingWidth);

    // The pairs as files store them, and back. Reading clamps what a file gives into the
    // range the conversions handle.
    std::int16_t GetZoomCode() const { return EncodeZoom(shift, factor); }
    std::int16_t GetPrevZoomCode() const { return EncodeZoom(prevShift, prevFactor); }
    void SetZoomCodes(std::int32_t zoomCode, std::int32_t prevZoomCode);

    // The state the conversions of DocZoom.h take.
    DocZoom GetDocZoom(bool rulers) const { return DocZoom{shift, factor, rulers}; }

    std::int32_t shift = 0;
    double factor = 0; // 0: exactly 2^shift
    std::int32_t prevShift = 0;
    double prevFactor = 0;
    std::int32_t prevScrollX = 0;
    std::int32_t prevScrollY = 0;
    std::int32_t maxShift = kMaxZoomShift;
};
