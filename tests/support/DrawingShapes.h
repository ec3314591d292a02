#pragma once

// Shapes for the tests to put in a drawing, and the plain facts the tests read back from them.
//
// Each shape comes as a CQVShape*, ready to hand to a layer or a document, and each fact as a
// plain value (extents, handles, pen, fill, value strings), so a test that builds a drawing or
// checks what a command did to it includes no shape class, and a change to the shapes' headers
// does not recompile it. A test that looks into a shape's own members names its class
// (NewRect<CQVRectangle>, NewFrameText<CQVText>) and includes that class's header.

#include "geometry/LongRect.h"
#include "platform/WinTypes.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CEdge;
class CMapper;
class CQVRectangle;
class CQVShape;
class CQVText;
class CShapeView;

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

// Deletes a shape a test holds outside any layer, through the shape's own class.
struct ShapeDeleter {
    void operator()(CQVShape* shape) const;
};
using OwnedShape = std::unique_ptr<CQVShape, ShapeDeleter>;

// Further shapes.

// A rectangle of the default attributes over box, given in document units.
CQVShape* NewRect(const LongRect& box);

// A rectangle from (l, t) to (r, b) points with its datum, as a drawn one has, and the value
// strings given (the ones left out are empty).
CQVShape* NewDrawnRect(int l, int t, int r, int b, const std::vector<std::string>& values = {});

// A line from a to b with the default pen and no angle constraint; or from (x1, y1) to (x2, y2)
// points.
CQVShape* NewLine(const LongPoint& a, const LongPoint& b);
CQVShape* NewLine(int x1, int y1, int x2, int y2);
// The line from a to b with its pen's value set to the colour (the pen kind left as it is).
CQVShape* NewLine(const LongPoint& a, const LongPoint& b, COLORREF penColor);

// A line whose native record fails as a full disk does (CFileException diskFull), to fail a save
// part way.
CQVShape* NewUnwritableLine(const LongPoint& a, const LongPoint& b);

// A text shape (not a frame) of the bytes in black DejaVu Sans of the given height, its handles
// the box's corners, its extents measured; the font's set is the edition's, its other fields zero.
CQVShape* NewText(const std::string& bytes, const LongRect& box, LONG height);

// A circle without fill from its centre and a point on its rim, its pen of the given width code.
CQVShape* NewCircle(const LongPoint& centre, const LongPoint& rimPoint, int penWidthCode);

// A closed polygon of straight edges through the corners, in document units; given a pen, drawn
// with it and its datum set as a drawn polygon's is.
CQVShape* NewPolygon(const std::vector<LongPoint>& corners);
CQVShape* NewPolygon(const std::vector<LongPoint>& corners, const PenModel& pen);

// A parallel line from a to b with the band's attributes.
CQVShape* NewParallelLine(const LongPoint& a, const LongPoint& b, const ParallelAttr& band);

// A Bezier curve of the control points in order.
CQVShape* NewBezier(std::initializer_list<LongPoint> points);

// A bitmap of width x height black 24-bit pixels placed over box.
CQVShape* NewBitmap(const LongRect& box, int width, int height);

// A group owning the members in order (none for an empty group).
CQVShape* NewGroup(const std::vector<CQVShape*>& members);

// Appends member to a group made by NewGroup, which takes it.
void AddToGroup(CQVShape& group, CQVShape* member);

// What a shape is and holds, as plain values, and the few edits tests make through them.

// Gives the shape a pen of the colour value (an RGB or kPaletteRef | index), extents refreshed.
void SetPenColor(CQVShape& shape, std::int32_t value);

// Gives the shape a fill of the colour.
void SetFillColor(CQVShape& shape, COLORREF color);

// Locks or unlocks the shape against editing.
void SetLocked(CQVShape& shape, bool locked);

// The shape's class name as the archive records it ("CQVLineShape").
std::string ShapeClassName(const CQVShape& shape);

// Whether the shape is of the named class or of a class derived from it ("CQVLineShape").
bool ShapeIsOfClass(const CQVShape& shape, std::string_view className);

// The shape's extents as they stand (not recomputed).
LongRect ShapeExtents(const CQVShape& shape);

// The shape's handles in order: a rectangle's four corners, a line's two ends.
std::vector<LongPoint> ShapeHandles(const CQVShape& shape);

// The shape's datum.
LongPoint ShapeDatum(const CQVShape& shape);

// Whether the shape's outline closes on itself.
bool ShapeIsClosed(const CQVShape& shape);

// The shape's area in square document units, signed as the shape gives it.
double ShapeArea(const CQVShape& shape);

// The number of vertices of a polygon, nothing for a shape of another kind.
std::optional<std::size_t> PolygonVertices(const CQVShape& shape);

// Whether the shape is a polygon of smooth (curved) edges.
bool IsSmoothPolygon(const CQVShape& shape);

// The shape's own pen, to read or change; of a shape held const, a copy (a group's is the pen
// its members share).
PenModel& ShapePen(CQVShape& shape);
PenModel ShapePen(const CQVShape& shape);

// The shape's fill, or nothing for a shape without one.
std::optional<FillModel> ShapeFill(CQVShape& shape);
void SetShapeFill(CQVShape& shape, const FillModel& fill);

// The shape's five object-information strings; setting fills those not given with empty strings.
std::vector<std::string> ValueStrings(const CQVShape& shape);
void SetValueStrings(CQVShape& shape, const std::vector<std::string>& strings);

// A text shape's kind (CQVText::kFrame or not); -1 for other shapes.
int TextKind(const CQVShape& shape);

// The bytes of a text shape's styled text; nothing for a shape that is no text.
std::optional<std::string> TextBytes(const CQVShape& shape);

// Where a bitmap shape sits, in document units, and the rectangle of its image's pixels it shows.
struct BitmapPlacement {
    LongRect placement;
    RECT source;
};

// The placement of a bitmap shape, nothing for a shape of another kind.
std::optional<BitmapPlacement> PlacementOfBitmap(const CQVShape& shape);

// A group's members, front to back; none for other shapes.
std::vector<CQVShape*> GroupMembers(const CQVShape& shape);

// The edge of the shape under the view pixel pt, or null.
std::unique_ptr<CEdge> EdgeAtPoint(const CQVShape& shape, POINT pt, const CMapper& mapper);

// Turns the shape by angle about pivot.
void RotateShapeAbout(CQVShape& shape, Fixed angle, const LongPoint& pivot);

// Shows or hides the shape's area label in the view, and whether it has one.
void ShowAreaLabel(CQVShape& shape, bool show, CShapeView* view);
bool HasAreaLabel(const CQVShape& shape);

// Drags the shape's handle from a press in the view's client coordinates until the button is
// released (true) or Esc cancels the drag (false).
bool TrackShapeHandle(CQVShape& shape, int handle, POINT down, CShapeView* view);

} // namespace testsupport
