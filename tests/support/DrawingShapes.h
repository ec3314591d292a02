#pragma once

// Shapes of a drawing given in whole document points: a plain rectangle, a filled rectangle
// without a pen and a frame text in DejaVu Sans, with fresh extents.
//
// Each comes as a CQVShape*, ready to hand to a layer or a document, so a test that only
// hands shapes on includes no shape class. A test that looks into one names its class
// (NewRect<CQVRectangle>, NewFrameText<CQVText>) and includes that class's header.

#include "geometry/LongRect.h"
#include "platform/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

class CQVRectangle;
class CQVShape;
class CQVText;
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

// Further shapes, then setters and readers of what every shape has, for tests that name no
// shape class.

// A line from start to end, unconstrained.
CQVShape* NewLine(const LongPoint& start, const LongPoint& end);

// A circle without fill from its centre and a point on its rim, its pen of the given width code.
CQVShape* NewCircle(const LongPoint& centre, const LongPoint& rimPoint, int penWidthCode);

// A group owning the shapes, in their order.
CQVShape* NewGroup(const std::vector<CQVShape*>& members);

// A shape of the named class as its default constructor makes it ("CQVRectangle").
CQVShape* NewShapeOfClass(const char* className);

// The shape, its value strings set to the values in order and the rest empty.
CQVShape* WithValueStrings(CQVShape* shape, const std::vector<std::string>& values);

// The shape, its fill set to fill.
CQVShape* WithFill(CQVShape* shape, const FillModel& fill);

// The shape, its pen set to pen.
CQVShape* WithPen(CQVShape* shape, const PenModel& pen);

// The shape's pen.
PenModel PenOf(const CQVShape& shape);

// The shape's fill; nothing for a shape without one.
std::optional<FillModel> FillOf(const CQVShape& shape);

} // namespace testsupport
