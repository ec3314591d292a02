#pragma once

// A drawing context on a memory context of the screen at one pixel per point (96 dpi fonts),
// for measuring text as the screen lays it out.

#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"

struct ScreenMeasure {
    ScreenMeasure() : context(nullptr, &mapper)
    {
        dc.CreateCompatibleDC(nullptr);
        context.dc = &dc;
    }
    ScreenMeasure(const ScreenMeasure&) = delete;
    ScreenMeasure& operator=(const ScreenMeasure&) = delete;

    CMapper mapper;
    CDC dc;
    CDrawContext context;
};
