#include "support/DrawingShapes.h"

#include "shapes/QVCircle.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"

#include <cstring>
#include <stdexcept>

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

CQVShape* NewLine(const LongPoint& start, const LongPoint& end)
{
    return new CQVLineShape(start, end, 0);
}

CQVShape* NewCircle(const LongPoint& centre, const LongPoint& rimPoint, int penWidthCode)
{
    auto* circle = new CQVCircle(CQVCircle::kCentreRadius);
    circle->SetShapeHandle(0, centre);
    circle->SetShapeHandle(1, rimPoint);
    circle->pen.widthCode = penWidthCode;
    circle->fill.kind = kAttrNone;
    circle->UpdateExtents();
    return circle;
}

CQVShape* NewGroup(const std::vector<CQVShape*>& members)
{
    return new CQVGroupShape(members);
}

CQVShape* NewShapeOfClass(const char* className)
{
    const CRuntimeClass* shapeClass = CRuntimeClass::FromName(className);
    CObject* object = shapeClass != nullptr ? shapeClass->CreateObject() : nullptr;
    if (object == nullptr)
        throw std::invalid_argument(std::string("no shape class ") + className);
    return static_cast<CQVShape*>(object);
}

CQVShape* WithValueStrings(CQVShape* shape, const std::vector<std::string>& values)
{
    CQVShape::InfoStrings strings{};
    for (std::size_t i = 0; i < values.size() && i < strings.size(); ++i)
        strings[i] = values[i];
    shape->SetValueStrings(strings);
    return shape;
}

CQVShape* WithFill(CQVShape* shape, const FillModel& fill)
{
    shape->SetFillModel(fill);
    return shape;
}

CQVShape* WithPen(CQVShape* shape, const PenModel& pen)
{
    shape->pen = pen;
    return shape;
}

PenModel PenOf(const CQVShape& shape)
{
    return shape.pen;
}

std::optional<FillModel> FillOf(const CQVShape& shape)
{
    // The accessor is not const: it hands out the shape's own record for editing.
    if (const FillModel* fill = const_cast<CQVShape&>(shape).GetFillModel())
        return *fill;
    return std::nullopt;
}

// The two forms each helper comes in: the shape to hand on, and the shape's own class.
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
