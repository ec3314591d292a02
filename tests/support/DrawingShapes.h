#pragma once

// Shapes of a drawing given in whole document points: a plain rectangle, a filled rectangle
// without a pen and a frame text in DejaVu Sans, with fresh extents.
//
// Each comes as a CQVShape*, ready to hand to a layer or a document, so a test that only
// hands shapes on includes no shape class. A test that looks into one names its class
// (NewRect<CQVRectangle>, NewFrameText<CQVText>) and includes that class's header.

#include "geometry/LongRect.h"
#include "platform/WinTypes.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CQVRectangle;
class CQVShape;
class CQVText;
class CShapeView;
struct FillModel;
struct PenModel;

namespace testsupport {

inline LongRect DocRect(int l, int t, int r, int b)
{
    return {IntToFixed(l), IntToFixed(t), IntToFixed(r), IntToFixed(b)};
}

// A rectangle of the default attributes from (l, t) to (r, b) points.
template <class Shape = CQVShape> Shape* NewRect(int l, int t, int r, int b);

// A filled rectangle in document points.
template <class Shape = CQVShape> Shape* NewFilledRect(const LongRect& box, COLORREF color);
template <class Shape = CQVShape> Shape* NewFilledRect(int l, int t, int r, int b, COLORREF color);

// A filled rectangle with a one-point pen of the same colour round it.
template <class Shape = CQVShape> Shape* NewOutlinedRect(const LongRect& box, COLORREF color);

// A frame text of the bytes in DejaVu Sans of the given height, its box in document points.
template <class Shape = CQVShape>
Shape* NewFrameText(const char* bytes, const LongRect& box, LONG height = -24);

// A line from a to b with fresh extents.
CQVShape* NewLine(const LongPoint& a, const LongPoint& b);

// A closed polygon through the vertices in order, drawn with the pen.
CQVShape* NewClosedPolygon(std::initializer_list<LongPoint> vertices, const PenModel& pen);

// A group owning the shapes.
CQVShape* NewGroup(const std::vector<CQVShape*>& shapes);

// Deletes a shape no layer owns, so a test keeps loose shapes without their class.
struct ShapeDeleter {
    void operator()(CQVShape* shape) const;
};
using OwnedShape = std::unique_ptr<CQVShape, ShapeDeleter>;

// What a shape is and holds, as plain values.

// The shape's cached extents.
LongRect ShapeExtents(const CQVShape& shape);

// The shape's handles in order.
std::vector<LongPoint> ShapeHandles(const CQVShape& shape);

// Whether the shape's outline closes on itself.
bool ShapeIsClosed(const CQVShape& shape);

// Whether the shape is of the named class or of a class derived from it ("CQVLineShape").
bool ShapeIsOfClass(const CQVShape& shape, std::string_view className);

// The shape's fill, or nothing for a shape without one.
std::optional<FillModel> ShapeFill(CQVShape& shape);
void SetShapeFill(CQVShape& shape, const FillModel& fill);

// The shape's five object-information strings.
std::vector<std::string> ValueStrings(const CQVShape& shape);
void SetValueStrings(CQVShape& shape, const std::vector<std::string>& strings);

// Where a bitmap is placed, or nothing when the shape is no bitmap.
std::optional<LongRect> BitmapPlacement(const CQVShape& shape);

// Drags the shape's handle from a press in the view's client coordinates until the button is
// released (true) or Esc cancels the drag (false).
bool TrackShapeHandle(CQVShape& shape, int handle, POINT down, CShapeView* view, const RECT* clip);

} // namespace testsupport
