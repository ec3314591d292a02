#include "support/DrawingShapes.h"

#include "shapes/QVBitmap.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"

#include <cstring>

namespace testsupport {

template <class Shape> Shape* NewRect(int l, int t, int r, int b)
{
    auto* rect = new CQVRectangle(CQVRectangle::kCornered);
    const LongRect box = DocRect(l, t, r, b);
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = box.GetCorner(i);
    rect->UpdateExtents();
    return rect;
}

template <class Shape> Shape* NewFilledRect(const LongRect& box, COLORREF color)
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

template <class Shape> Shape* NewFilledRect(int l, int t, int r, int b, COLORREF color)
{
    return NewFilledRect<CQVRectangle>(DocRect(l, t, r, b), color);
}

template <class Shape> Shape* NewOutlinedRect(const LongRect& box, COLORREF color)
{
    auto* rect = NewFilledRect<CQVRectangle>(box, color);
    rect->pen.kind = kAttrColor;
    rect->pen.value = std::int32_t(color);
    rect->UpdateExtents();
    return rect;
}

template <class Shape> Shape* NewFrameText(const char* bytes, const LongRect& box, LONG height)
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

// The two forms each helper comes in: the shape to hand on, and the shape's own class.
CQVShape* NewRect(const LongRect& box)
{
    auto* rect = new CQVRectangle(CQVRectangle::kCornered);
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = box.GetCorner(i);
    rect->UpdateExtents();
    return rect;
}

CQVShape* NewDrawnRect(int l, int t, int r, int b, const std::vector<std::string>& values)
{
    CQVShape* rect = NewRect(l, t, r, b);
    CQVShape::InfoStrings strings;
    for (std::size_t i = 0; i < values.size() && i < strings.size(); ++i)
        strings[i] = values[i];
    rect->SetValueStrings(strings);
    rect->RefreshDatum();
    return rect;
}

CQVShape* NewLine(int x1, int y1, int x2, int y2)
{
    auto* line =
        new CQVLineShape(LongPoint(IntToFixed(x1), IntToFixed(y1)), LongPoint(IntToFixed(x2), IntToFixed(y2)), 0);
    line->UpdateExtents();
    return line;
}

CQVShape* NewPolygon(const std::vector<LongPoint>& corners)
{
    auto* polygon = new CQVPolygonShape(kPolyPolygon, int(corners.size()), true);
    for (std::size_t i = 0; i < corners.size(); ++i)
        polygon->SetShapeHandle(int(i), corners[i]);
    polygon->UpdateExtents();
    return polygon;
}

void SetPenColor(CQVShape& shape, std::int32_t value)
{
    shape.pen.value = value;
    shape.UpdateExtents();
}

void SetFillColor(CQVShape& shape, COLORREF color)
{
    shape.SetFillModel(FillModel(kAttrColor, std::int32_t(color)));
}

void SetLocked(CQVShape& shape, bool locked)
{
    shape.locked = locked;
}

LongRect ShapeExtents(const CQVShape& shape)
{
    return *const_cast<CQVShape&>(shape).GetExtents();
}

LongPoint ShapeDatum(const CQVShape& shape)
{
    LongPoint datum;
    shape.GetDatum(&datum);
    return datum;
}

std::vector<LongPoint> ShapeHandles(const CQVShape& shape)
{
    std::vector<LongPoint> handles(std::size_t(shape.GetNumShapeHandles()));
    for (std::size_t i = 0; i < handles.size(); ++i)
        shape.GetShapeHandle(&handles[i], int(i));
    return handles;
}

std::optional<std::size_t> PolygonVertices(const CQVShape& shape)
{
    const auto* polygon = dynamic_cast<const CQVPolygonShape*>(&shape);
    if (polygon == nullptr)
        return std::nullopt;
    return polygon->m_Points.size();
}

double ShapeArea(const CQVShape& shape)
{
    return shape.GetArea(ScaleRatio{});
}

bool IsSmoothPolygon(const CQVShape& shape)
{
    const auto* polygon = dynamic_cast<const CQVPolygonShape*>(&shape);
    return polygon != nullptr && polygon->GetKind() == kPolySmoothPolygon;
}

std::optional<BitmapPlacement> PlacementOfBitmap(const CQVShape& shape)
{
    const auto* bitmap = dynamic_cast<const CQVBitmap*>(&shape);
    if (bitmap == nullptr)
        return std::nullopt;
    return BitmapPlacement{bitmap->placement, bitmap->source};
}

std::string ShapeValue(const CQVShape& shape, int field)
{
    return shape.GetInfo(field);
}

template CQVShape* NewRect<CQVShape>(int, int, int, int);
template CQVRectangle* NewRect<CQVRectangle>(int, int, int, int);
template CQVShape* NewFilledRect<CQVShape>(const LongRect&, COLORREF);
template CQVRectangle* NewFilledRect<CQVRectangle>(const LongRect&, COLORREF);
template CQVShape* NewFilledRect<CQVShape>(int, int, int, int, COLORREF);
template CQVRectangle* NewFilledRect<CQVRectangle>(int, int, int, int, COLORREF);
template CQVShape* NewOutlinedRect<CQVShape>(const LongRect&, COLORREF);
template CQVRectangle* NewOutlinedRect<CQVRectangle>(const LongRect&, COLORREF);
template CQVShape* NewFrameText<CQVShape>(const char*, const LongRect&, LONG);
template CQVText* NewFrameText<CQVText>(const char*, const LongRect&, LONG);

} // namespace testsupport
