#pragma once

// Shapes of a drawing given in whole document points: a plain rectangle, a filled rectangle
// without a pen and a frame text in DejaVu Sans, with fresh extents.

#include "geometry/LongRect.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"

#include <cstring>

namespace testsupport {

inline LongRect DocRect(int l, int t, int r, int b)
{
    return {IntToFixed(l), IntToFixed(t), IntToFixed(r), IntToFixed(b)};
}

// A rectangle of the default attributes from (l, t) to (r, b) points.
inline CQVRectangle* NewRect(int l, int t, int r, int b)
{
    auto* rect = new CQVRectangle(CQVRectangle::kCornered);
    const LongRect box = DocRect(l, t, r, b);
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = box.GetCorner(i);
    rect->UpdateExtents();
    return rect;
}

// A filled rectangle in document points.
inline CQVRectangle* NewFilledRect(const LongRect& box, COLORREF color)
{
    auto* rect = new CQVRectangle(CQVRectangle::kCornered);
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = box.GetCorner(i);
    rect->fill = FillModel(kAttrColor, std::int32_t(color));
    rect->pen.kind = kAttrNone;
    rect->UpdateExtents();
    rect->SetDatumType(kDatumDefault);
    return rect;
}

inline CQVRectangle* NewFilledRect(int l, int t, int r, int b, COLORREF color)
{
    return NewFilledRect(DocRect(l, t, r, b), color);
}

// A filled rectangle with a one-point pen of the same colour round it.
inline CQVRectangle* NewOutlinedRect(const LongRect& box, COLORREF color)
{
    CQVRectangle* rect = NewFilledRect(box, color);
    rect->pen.kind = kAttrColor;
    rect->pen.value = std::int32_t(color);
    rect->UpdateExtents();
    return rect;
}

// A frame text of the bytes in DejaVu Sans of the given height, its box in document points.
inline CQVText* NewFrameText(const char* bytes, const LongRect& box, LONG height = -24)
{
    auto* text = new CQVText(CQVText::kFrame);
    for (int i = 0; i < 4; ++i)
        text->SetShapeHandle(i, box.GetCorner(i));
    CStyledTextStyle style{};
    style.font.lfHeight = height;
    style.font.lfWeight = 400;
    std::strcpy(style.font.lfFaceName, "DejaVu Sans");
    for (const char* c = bytes; *c != 0; ++c)
        text->styledText.AppendChar(BYTE(*c), style);
    text->textParams.font = style.font;
    text->SetExtents(box);
    return text;
}

} // namespace testsupport
