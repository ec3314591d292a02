#pragma once

// Shapes of a drawing given in whole document points: a plain rectangle, a filled rectangle
// without a pen and a frame text in DejaVu Sans, with fresh extents.
//
// Each comes as a CQVShape*, ready to hand to a layer or a document, so a test that only
// hands shapes on includes no shape class. A test that looks into one names its class
// (NewRect<CQVRectangle>, NewFrameText<CQVText>) and includes that class's header.

#include "geometry/LongRect.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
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

// Shapes as a drawing window holds them, and the plain facts a window test reads back.

// A rectangle of the default attributes over box, given in document units.
CQVShape* NewRect(const LongRect& box);

// A rectangle from (l, t) to (r, b) points with its datum, as a drawn one has, and the value
// strings given (the ones left out are empty).
CQVShape* NewDrawnRect(int l, int t, int r, int b, const std::vector<std::string>& values = {});

// A line of the default attributes from (x1, y1) to (x2, y2) points.
CQVShape* NewLine(int x1, int y1, int x2, int y2);

// A closed polygon of straight edges through the corners, in document units.
CQVShape* NewPolygon(const std::vector<LongPoint>& corners);

// Gives the shape a pen of the colour value (an RGB or kPaletteRef | index), extents refreshed.
void SetPenColor(CQVShape& shape, std::int32_t value);

// Gives the shape a fill of the colour.
void SetFillColor(CQVShape& shape, COLORREF color);

// Locks or unlocks the shape against editing.
void SetLocked(CQVShape& shape, bool locked);

// The shape's extents.
LongRect ShapeExtents(const CQVShape& shape);

// The shape's datum.
LongPoint ShapeDatum(const CQVShape& shape);

// The shape's handles in order.
std::vector<LongPoint> ShapeHandles(const CQVShape& shape);

// The number of vertices of a polygon, nothing for a shape of another kind.
std::optional<std::size_t> PolygonVertices(const CQVShape& shape);

// The shape's area in square document units, signed as the shape gives it.
double ShapeArea(const CQVShape& shape);

// Whether the shape is a polygon of smooth (curved) edges.
bool IsSmoothPolygon(const CQVShape& shape);

// Where a bitmap shape sits, in document units, and the rectangle of its image's pixels it shows.
struct BitmapPlacement {
    LongRect placement;
    RECT source;
};

// The placement of a bitmap shape, nothing for a shape of another kind.
std::optional<BitmapPlacement> PlacementOfBitmap(const CQVShape& shape);

// The shape's value string of the field (0 is its name).
std::string ShapeValue(const CQVShape& shape, int field);

} // namespace testsupport
