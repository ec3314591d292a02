#pragma once

// Shapes of a drawing given in whole document points: a plain rectangle, a filled rectangle
// without a pen and a frame text in DejaVu Sans, with fresh extents.
//
// Each comes as a CQVShape*, ready to hand to a layer or a document, so a test that only
// hands shapes on includes no shape class. A test that looks into one names its class
// (NewRect<CQVRectangle>, NewFrameText<CQVText>) and includes that class's header.

#include "geometry/LongPoint.h"
#include "geometry/LongRect.h"
#include "platform/WinTypes.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <optional>
#include <string>
#include <vector>

class CQVRectangle;
class CQVShape;
class CQVText;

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

// A free line from one point to the other, with fresh extents.
CQVShape* NewLine(const LongPoint& from, const LongPoint& to);
// The same line with its pen's value set to the colour (the pen kind left as it is).
CQVShape* NewLine(const LongPoint& from, const LongPoint& to, COLORREF penColor);
// A line whose native record fails as a full disk does (CFileException diskFull), to fail a save part way.
CQVShape* NewUnwritableLine(const LongPoint& from, const LongPoint& to);

// A text shape (not a frame) of the bytes in black DejaVu Sans of the given height, its handles
// the box's corners, its extents measured; the font's other fields are zero.
CQVShape* NewText(const std::string& bytes, const LongRect& box, LONG height);

// Plain facts read from any shape.

// The shape's class name as the archive records it ("CQVLineShape").
std::string ShapeClassName(const CQVShape& shape);
// Every handle of the shape, in handle order.
std::vector<LongPoint> ShapeHandles(const CQVShape& shape);
// The pen the shape reports (a group's common pen).
PenModel ShapePen(const CQVShape& shape);
// The extents the shape holds, as last updated.
LongRect ShapeExtents(const CQVShape& shape);
// A text shape's kind (CQVText::kFrame or not); -1 for other shapes.
int TextKind(const CQVShape& shape);
// A text shape's bytes; nothing for other shapes.
std::optional<std::string> TextBytes(const CQVShape& shape);
// A group's members, front to back; none for other shapes.
std::vector<CQVShape*> GroupMembers(const CQVShape& shape);

} // namespace testsupport
