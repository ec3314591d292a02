#include "support/DrawingShapes.h"

#include "platform/Exception.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"

#include <cstdio>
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

CQVShape* NewLine(const LongPoint& from, const LongPoint& to)
{
    auto* line = new CQVLineShape(from, to, 0);
    line->UpdateExtents();
    return line;
}

CQVShape* NewLine(const LongPoint& from, const LongPoint& to, COLORREF penColor)
{
    CQVShape* line = NewLine(from, to);
    line->pen.value = std::int32_t(penColor);
    return line;
}

namespace {

class CUnwritableLine : public CQVLineShape {
public:
    using CQVLineShape::CQVLineShape;
    int WriteZ55(CZ55Context&) override { throw CFileException(CFileException::diskFull, 28, "test"); }
};

} // namespace

CQVShape* NewUnwritableLine(const LongPoint& from, const LongPoint& to)
{
    auto* line = new CUnwritableLine(from, to, 0);
    line->UpdateExtents();
    return line;
}

CQVShape* NewText(const std::string& bytes, const LongRect& box, LONG height)
{
    auto* text = new CQVText(0);
    LOGFONTA font{};
    font.lfHeight = height;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Sans");
    text->textParams.font = font;
    for (char c : bytes)
        text->styledText.AppendChar(BYTE(c), {RGB(0, 0, 0), font});
    for (int i = 0; i < 4; ++i)
        text->SetShapeHandle(i, box.GetCorner(i));
    text->UpdateExtents();
    return text;
}

std::string ShapeClassName(const CQVShape& shape)
{
    return shape.GetRuntimeClass()->m_lpszClassName;
}

std::vector<LongPoint> ShapeHandles(const CQVShape& shape)
{
    std::vector<LongPoint> handles(std::size_t(shape.GetNumShapeHandles()));
    for (std::size_t i = 0; i < handles.size(); ++i)
        shape.GetShapeHandle(&handles[i], int(i));
    return handles;
}

// The shapes hand out their pen and extents only through non-const calls (a group works its
// common pen out on the way); reading them changes nothing the tests compare.
PenModel ShapePen(const CQVShape& shape)
{
    return *const_cast<CQVShape&>(shape).GetPenModel();
}

LongRect ShapeExtents(const CQVShape& shape)
{
    return *const_cast<CQVShape&>(shape).GetExtents();
}

int TextKind(const CQVShape& shape)
{
    const auto* text = dynamic_cast<const CQVText*>(&shape);
    return text != nullptr ? int(text->kind) : -1;
}

std::optional<std::string> TextBytes(const CQVShape& shape)
{
    if (const auto* text = dynamic_cast<const CQVText*>(&shape))
        return text->styledText.GetBytes();
    return std::nullopt;
}

std::vector<CQVShape*> GroupMembers(const CQVShape& shape)
{
    std::vector<CQVShape*> members;
    if (const auto* group = dynamic_cast<const CQVGroupShape*>(&shape))
        for (CQVShape* member : group->GetMembers())
            members.push_back(member);
    return members;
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
