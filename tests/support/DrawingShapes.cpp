#include "support/DrawingShapes.h"

#include "shapes/QVBitmap.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"

#include <algorithm>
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

CQVShape* NewLine(const LongPoint& a, const LongPoint& b)
{
    auto* line = new CQVLineShape(a, b, 0);
    line->UpdateExtents();
    return line;
}

CQVShape* NewClosedPolygon(std::initializer_list<LongPoint> vertices, const PenModel& pen)
{
    auto* polygon = new CQVPolygonShape(1, int(vertices.size()), true);
    int i = 0;
    for (const LongPoint& p : vertices)
        polygon->SetShapeHandle(i++, p);
    polygon->SetPenModel(pen);
    polygon->UpdateExtents();
    polygon->SetDatumType(kDatumDefault);
    return polygon;
}

CQVShape* NewGroup(const std::vector<CQVShape*>& shapes)
{
    return new CQVGroupShape(shapes);
}

void ShapeDeleter::operator()(CQVShape* shape) const
{
    delete shape;
}

LongRect ShapeExtents(const CQVShape& shape)
{
    return shape.extents;
}

std::vector<LongPoint> ShapeHandles(const CQVShape& shape)
{
    std::vector<LongPoint> handles(std::size_t(shape.GetNumShapeHandles()));
    for (std::size_t i = 0; i < handles.size(); ++i)
        shape.GetShapeHandle(&handles[i], int(i));
    return handles;
}

bool ShapeIsClosed(const CQVShape& shape)
{
    return shape.IsClosed();
}

bool ShapeIsOfClass(const CQVShape& shape, std::string_view className)
{
    for (const CRuntimeClass* c = shape.GetRuntimeClass(); c != nullptr; c = c->m_pBaseClass)
        if (className == c->m_lpszClassName)
            return true;
    return false;
}

std::optional<FillModel> ShapeFill(CQVShape& shape)
{
    const FillModel* fill = shape.GetFillModel();
    return fill != nullptr ? std::optional<FillModel>(*fill) : std::nullopt;
}

void SetShapeFill(CQVShape& shape, const FillModel& fill)
{
    shape.SetFillModel(fill);
}

std::vector<std::string> ValueStrings(const CQVShape& shape)
{
    const CQVShape::InfoStrings& info = shape.GetInfo();
    return {info.begin(), info.end()};
}

void SetValueStrings(CQVShape& shape, const std::vector<std::string>& strings)
{
    CQVShape::InfoStrings info;
    std::copy_n(strings.begin(), std::min(strings.size(), info.size()), info.begin());
    shape.SetValueStrings(info);
}

std::optional<LongRect> BitmapPlacement(const CQVShape& shape)
{
    const auto* bitmap = dynamic_cast<const CQVBitmap*>(&shape);
    return bitmap != nullptr ? std::optional<LongRect>(bitmap->placement) : std::nullopt;
}

bool TrackShapeHandle(CQVShape& shape, int handle, POINT down, CShapeView* view, const RECT* clip)
{
    return shape.TrackHandle(handle, down, view, clip);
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
