/*
 * Builds shapes for tests and reads plain facts back from them, so that callers handle CQVShape
 * pointers and values while the shape classes stay behind this one translation unit. The builders
 * allocate with new, set geometry and attributes, mostly refresh the extents after that, and
 * return a raw pointer the caller must give to an owner such as a layer, a group or OwnedShape.
 * The readers and editors forward to the shape's own calls, or use dynamic_cast to reach one class
 * and give an empty result, false or -1 when the shape is of another. No state is kept here
 * between calls.
 */
#include "support/DrawingShapes.h"

#include "geometry/Edge.h"
#include "platform/Exception.h"
#include "platform/images/Dib.h"
#include "platform/text/Edition.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVCircle.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace testsupport {

namespace {

// Shared by both NewRect forms. The extents are refreshed only once all four corners stand, since
// they would otherwise be taken from a half-built outline.
CQVRectangle* CorneredRect(const LongRect& box)
{
    auto* rect = new CQVRectangle(CQVRectangle::kCornered);
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = box.GetCorner(i);
    rect->UpdateExtents();
    return rect;
}

} // namespace

// Shape sets only the pointer type returned: the object is a CQVRectangle either way, so Shape
// must be that class or a base of it.
template <class Shape> Shape* NewRect(int l, int t, int r, int b)
{
    return CorneredRect(DocRect(l, t, r, b));
}

template <class Shape> Shape* NewFilledRect(const LongRect& box, COLORREF color)
{
    auto* rect = new CQVRectangle(CQVRectangle::kCornered);
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = box.GetCorner(i);
    rect->fill = FillModel(kAttrColor, std::int32_t(color));
    // The fill and pen are settled before the extents and the datum, so both are taken from the
    // finished rectangle.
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
    // NewFilledRect took the extents while the pen kind was kAttrNone, so they are taken again now
    // that there is a pen. The datum stays as it was set there.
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
    // Stops at the first zero byte. The cast keeps bytes above 127 positive: where char is signed,
    // 0xE9 is -23 and becomes 233 again.
    for (const char* c = bytes; *c != 0; ++c)
        text->styledText.AppendChar(BYTE(*c), style);
    text->textParams.font = style.font;
    // The extents are given as the box itself, whereas NewText has them worked out by
    // UpdateExtents.
    text->SetExtents(box);
    return text;
}

// The template bodies are in this source file and the header only declares them, so a test can
// link only against the instantiations listed here. Using a builder with a further shape type
// needs another line, placed after the definitions.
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

// Defined here because the header only forward-declares CQVShape, and a delete needs the complete
// class to run its destructor.
void ShapeDeleter::operator()(CQVShape* shape) const
{
    delete shape;
}

CQVShape* NewRect(const LongRect& box)
{
    return CorneredRect(box);
}

CQVShape* NewDrawnRect(int l, int t, int r, int b, const std::vector<std::string>& values)
{
    // Four ints select the template with its default Shape, CQVShape; the plain overload takes a
    // LongRect. Neither sets a datum, hence the RefreshDatum below.
    CQVShape* rect = NewRect(l, t, r, b);
    SetValueStrings(*rect, values);
    rect->RefreshDatum();
    return rect;
}

CQVShape* NewLine(const LongPoint& a, const LongPoint& b)
{
    auto* line = new CQVLineShape(a, b, 0);
    line->UpdateExtents();
    return line;
}

CQVShape* NewLine(int x1, int y1, int x2, int y2)
{
    // Whole points become fixed-point document units here; the LongPoint overloads take their
    // coordinates already converted.
    return NewLine(LongPoint(IntToFixed(x1), IntToFixed(y1)), LongPoint(IntToFixed(x2), IntToFixed(y2)));
}

CQVShape* NewLine(const LongPoint& a, const LongPoint& b, COLORREF penColor)
{
    CQVShape* line = NewLine(a, b);
    line->pen.value = std::int32_t(penColor);
    return line;
}

namespace {

// Differs from a plain line only in WriteZ55. It declares no runtime class of its own, so
// ShapeClassName reports the inherited one.
class CUnwritableLine : public CQVLineShape {
public:
    using CQVLineShape::CQVLineShape;
    int WriteZ55(CZ55Context&) override { throw CFileException(CFileException::diskFull, 28, "test"); }
};

} // namespace

CQVShape* NewUnwritableLine(const LongPoint& a, const LongPoint& b)
{
    auto* line = new CUnwritableLine(a, b, 0);
    line->UpdateExtents();
    return line;
}

CQVShape* NewText(const std::string& bytes, const LongRect& box, LONG height)
{
    auto* text = new CQVText(0);
    LOGFONTA font{};
    font.lfHeight = height;
    // The bytes are the edition's, as a typed text's are: the font takes the edition's set.
    font.lfCharSet = EditionCharSet();
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Sans");
    text->textParams.font = font;
    // Walks the string by its length, so a zero byte inside it is appended too, unlike in
    // NewFrameText.
    for (char c : bytes)
        text->styledText.AppendChar(BYTE(c), {RGB(0, 0, 0), font});
    for (int i = 0; i < 4; ++i)
        text->SetShapeHandle(i, box.GetCorner(i));
    // Comes last because the measuring needs both the text and the handles in place.
    text->UpdateExtents();
    return text;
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

CQVShape* NewPolygon(const std::vector<LongPoint>& corners)
{
    // The vertex count is fixed at construction and the loop then fills the vertices by index. The
    // outline is closed by itself, so the first corner need not be repeated at the end.
    auto* polygon = new CQVPolygonShape(kPolyPolygon, int(corners.size()), true);
    for (std::size_t i = 0; i < corners.size(); ++i)
        polygon->SetShapeHandle(int(i), corners[i]);
    polygon->UpdateExtents();
    return polygon;
}

CQVShape* NewPolygon(const std::vector<LongPoint>& corners, const PenModel& pen)
{
    CQVShape* polygon = NewPolygon(corners);
    polygon->SetPenModel(pen);
    // The first NewPolygon took the extents with the default pen, so they are refreshed for the
    // new one before the datum is set.
    polygon->UpdateExtents();
    polygon->SetDatumType(kDatumDefault);
    return polygon;
}

CQVShape* NewParallelLine(const LongPoint& a, const LongPoint& b, const ParallelAttr& band)
{
    return new CQVParallelLine(a, b, band);
}

CQVShape* NewBezier(std::initializer_list<LongPoint> points)
{
    auto* curve = new CQVBezierShape(int(points.size()));
    curve->m_Points.assign(points.begin(), points.end());
    curve->UpdateExtents();
    return curve;
}

CQVShape* NewBitmap(const LongRect& box, int width, int height)
{
    // The source rectangle spans the whole image, so a 40 x 30 bitmap shows pixels (0, 0) to (40,
    // 30) whatever the size of box. The shape takes over the CDib through the unique_ptr.
    auto* bitmap = new CQVBitmap(RECT{0, 0, width, height}, box, std::make_unique<CDib>(width, height, 24));
    bitmap->UpdateExtents();
    return bitmap;
}

CQVShape* NewGroup(const std::vector<CQVShape*>& members)
{
    return new CQVGroupShape(members);
}

void AddToGroup(CQVShape& group, CQVShape* member)
{
    // The cast is to a reference, so a shape that is no group throws std::bad_cast before member
    // is handed over, and member is still the caller's.
    dynamic_cast<CQVGroupShape&>(group).AddTail(member);
}

void SetPenColor(CQVShape& shape, std::int32_t value)
{
    // Only the value changes: a shape from NewFilledRect keeps its pen kind kAttrNone.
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

std::string ShapeClassName(const CQVShape& shape)
{
    return shape.GetRuntimeClass()->m_lpszClassName;
}

bool ShapeIsOfClass(const CQVShape& shape, std::string_view className)
{
    // Climbs from the shape's own class through its bases until the null above the root. Names are
    // compared by their characters, not by pointer.
    for (const CRuntimeClass* c = shape.GetRuntimeClass(); c != nullptr; c = c->m_pBaseClass)
        if (className == c->m_lpszClassName)
            return true;
    return false;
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

LongPoint ShapeDatum(const CQVShape& shape)
{
    LongPoint datum;
    shape.GetDatum(&datum);
    return datum;
}

bool ShapeIsClosed(const CQVShape& shape)
{
    return shape.IsClosed();
}

double ShapeArea(const CQVShape& shape)
{
    return shape.GetArea(ScaleRatio{});
}

std::optional<std::size_t> PolygonVertices(const CQVShape& shape)
{
    const auto* polygon = dynamic_cast<const CQVPolygonShape*>(&shape);
    if (polygon == nullptr)
        return std::nullopt;
    return polygon->m_Points.size();
}

bool IsSmoothPolygon(const CQVShape& shape)
{
    const auto* polygon = dynamic_cast<const CQVPolygonShape*>(&shape);
    return polygon != nullptr && polygon->GetKind() == kPolySmoothPolygon;
}

PenModel& ShapePen(CQVShape& shape)
{
    // Writing through this reference does not refresh the extents, as SetPenColor does.
    return *shape.GetPenModel();
}

PenModel ShapePen(const CQVShape& shape)
{
    // The pen is handed out only through a non-const call (a group works its common pen out on
    // the way); reading it changes nothing a test compares.
    return *const_cast<CQVShape&>(shape).GetPenModel();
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
    // Copies no more than there are slots. Of five slots, two given strings fill the first two and
    // leave three empty; of seven given, the last two are dropped.
    std::copy_n(strings.begin(), std::min(strings.size(), info.size()), info.begin());
    shape.SetValueStrings(info);
}

int TextKind(const CQVShape& shape)
{
    const auto* text = dynamic_cast<const CQVText*>(&shape);
    return text != nullptr ? int(text->kind) : -1;
}

std::optional<std::string> TextBytes(const CQVShape& shape)
{
    const auto* text = dynamic_cast<const CQVText*>(&shape);
    if (text == nullptr)
        return std::nullopt;
    return text->styledText.GetBytes();
}

std::optional<BitmapPlacement> PlacementOfBitmap(const CQVShape& shape)
{
    const auto* bitmap = dynamic_cast<const CQVBitmap*>(&shape);
    if (bitmap == nullptr)
        return std::nullopt;
    return BitmapPlacement{bitmap->placement, bitmap->source};
}

std::vector<CQVShape*> GroupMembers(const CQVShape& shape)
{
    // The vector is a copy of the list, but the pointers are still the group's members and must
    // not be deleted by the caller.
    std::vector<CQVShape*> members;
    if (const auto* group = dynamic_cast<const CQVGroupShape*>(&shape))
        for (CQVShape* member : group->GetMembers())
            members.push_back(member);
    return members;
}

std::unique_ptr<CEdge> EdgeAtPoint(const CQVShape& shape, POINT pt, const CMapper& mapper)
{
    return shape.GetEdgeAtPoint(pt, mapper);
}

void RotateShapeAbout(CQVShape& shape, Fixed angle, const LongPoint& pivot)
{
    shape.DoShapeRotate(angle, kPivotPoint, &pivot);
}

void ShowAreaLabel(CQVShape& shape, bool show, CShapeView* view)
{
    shape.ShowAreaLabel(show, view);
}

bool HasAreaLabel(const CQVShape& shape)
{
    return shape.HasAreaLabel();
}

bool TrackShapeHandle(CQVShape& shape, int handle, POINT down, CShapeView* view)
{
    return shape.TrackHandle(handle, down, view);
}

} // namespace testsupport
