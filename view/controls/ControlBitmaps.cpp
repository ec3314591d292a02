/*
 * Draws the control bitmaps in code or from SVG pictures, looked up by bitmap number.
 * LoadControlBitmap searches the drawn strips, the single pictures and the picture strips in turn,
 * then a switch of special bitmaps, and the first match makes the result. Painting goes through
 * two makers that prepare a context with a black pen and no brush and run a callback: one yields a
 * 32-bit bitmap on the button face, the other a one-bit bitmap. The masks and the pictures they
 * belong to repeat the same coordinates and must be changed together.
 */
#include "view/controls/ControlBitmaps.h"

#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"
#include "platform/drawing/Graphics.h"
#include "platform/drawing/SvgPicture.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace {

// A strip is one row of such cells, so six variants make a bitmap 120 by 18.
constexpr int kCellWidth = 20;
constexpr int kCellHeight = 18;

using Painter = std::function<void(CDC& dc, int variant, int ox)>;

// The painter runs once for each variant, with the variant's number from 0 and the left edge of
// its cell; it must add that edge to its x coordinates, or the variants land on top of each other.
struct Strip {
    int variants;
    Painter paint;
};

// Leaves the current position at the second point, so callers can carry on with LineTo.
void DrawPixelLine(CDC& dc, int x0, int y0, int x1, int y1)
{
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// A line through the cell's centre at an angle (degrees), 16 pixels long.
void AngledLine(CDC& dc, int ox, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    // The line reaches 7 pixels either way from the centre, and y is turned round because it grows
    // downwards: 45 degrees gives 5 and 5, a line from (ox + 5, 14) up to (ox + 15, 4).
    const int dx = static_cast<int>(std::lround(7 * std::cos(a)));
    const int dy = static_cast<int>(std::lround(7 * std::sin(a)));
    DrawPixelLine(dc, ox + 10 - dx, 9 + dy, ox + 10 + dx, 9 - dy);
}

// The four sides are drawn as one path back to the start; as LineTo leaves out its end pixel, each
// side supplies the corner the one before it missed.
void Box(CDC& dc, int l, int t, int r, int b)
{
    DrawPixelLine(dc, l, t, r, t);
    dc.LineTo(r, b);
    dc.LineTo(l, b);
    dc.LineTo(l, t);
}

// The tool strips and the other palettes' buttons, by bitmap number.
const std::map<UINT, Strip>& Strips()
{
    // Built on the first call and kept. The variant count of an entry must match what its painter
    // can index, such as the six angles of 163.
    static const std::map<UINT, Strip> strips = {
        {155, {1, [](CDC& dc, int, int ox) { // arrow
                   POINT p[] = {{ox + 6, 2}, {ox + 6, 15}, {ox + 9, 12}, {ox + 12, 16}, {ox + 13, 15},
                                {ox + 11, 11}, {ox + 15, 11}};
                   // Polygon closes the outline itself, and with no brush selected the inside
                   // stays clear.
                   dc.Polygon(p, 7);
               }}},
        {5079, {1, [](CDC& dc, int, int ox) { // rotate
                    dc.Arc(ox + 3, 2, ox + 17, 16, ox + 17, 9, ox + 10, 2);
                    DrawPixelLine(dc, ox + 14, 1, ox + 10, 2);
                    dc.LineTo(ox + 13, 5);
                }}},
        {5080, {2, [](CDC& dc, int v, int ox) { // marquee
                    // Steps of two pixels make the frame dotted; the second variant adds a line
                    // inside it.
                    for (int x = 3; x < 17; x += 2) {
                        dc.SetPixel(ox + x, 3, 0);
                        dc.SetPixel(ox + x, 14, 0);
                    }
                    for (int y = 3; y < 15; y += 2) {
                        dc.SetPixel(ox + 3, y, 0);
                        dc.SetPixel(ox + 16, y, 0);
                    }
                    if (v == 1)
                        DrawPixelLine(dc, ox + 6, 6, ox + 13, 11);
                }}},
        {5078, {1, [](CDC& dc, int, int ox) { // hand
                    Box(dc, ox + 5, 7, ox + 14, 15);
                    for (int x = 5; x <= 14; x += 3)
                        DrawPixelLine(dc, ox + x, 7, ox + x, 2);
                }}},
        {163, {6, [](CDC& dc, int v, int ox) { // lines: free, 90, 45, 30, 15, 5 degrees
                   static const double angles[] = {20, 90, 45, 30, 15, 5};
                   AngledLine(dc, ox, angles[v]);
               }}},
        {167, {7, [](CDC& dc, int v, int ox) { // lines off other lines
                   DrawPixelLine(dc, ox + 2, 15, ox + 17, 15);
                   // The seven variants turn the upper line from 30 to 150 degrees in steps of 20
                   // over a fixed base line.
                   AngledLine(dc, ox, 30 + 20 * v);
               }}},
        {170, {2, [](CDC& dc, int v, int ox) { // rectangles
                   Box(dc, ox + 3, 4, ox + 16, 13);
                   if (v == 1)
                       dc.SetPixel(ox + 10, 9, 0);
               }}},
        {154, {1, [](CDC& dc, int, int ox) { // text
                   DrawPixelLine(dc, ox + 4, 3, ox + 15, 3);
                   DrawPixelLine(dc, ox + 10, 3, ox + 10, 15);
                   DrawPixelLine(dc, ox + 8, 15, ox + 13, 15);
               }}},
        {162, {4, [](CDC& dc, int v, int ox) { // regular polygons: 3 to 6 sides
                   const int sides = 3 + v;
                   POINT p[8];
                   for (int i = 0; i < sides; ++i) {
                       // Starting a quarter turn back puts the first corner at the top, (ox + 10,
                       // 2), whatever the number of sides.
                       const double a = 2 * std::numbers::pi * i / sides - std::numbers::pi / 2;
                       p[i] = {ox + 10 + int(std::lround(7 * std::cos(a))), 9 + int(std::lround(7 * std::sin(a)))};
                   }
                   dc.Polyline(p, sides);
                   dc.LineTo(p[0].x, p[0].y);
               }}},
        {169, {3, [](CDC& dc, int v, int ox) { // rounded rectangles
                   // The sides stop r pixels short of each corner and the corners stay open: the
                   // first variant has r = 2, so its top runs from ox + 5 to ox + 14.
                   const int r = 2 + 2 * v;
                   DrawPixelLine(dc, ox + 3 + r, 4, ox + 16 - r, 4);
                   DrawPixelLine(dc, ox + 3 + r, 14, ox + 16 - r, 14);
                   DrawPixelLine(dc, ox + 3, 4 + r, ox + 3, 14 - r);
                   DrawPixelLine(dc, ox + 16, 4 + r, ox + 16, 14 - r);
               }}},
        {171, {6, [](CDC& dc, int v, int ox) { // circles and ellipses
                   // An arc whose start and end points coincide is drawn as the whole ellipse.
                   // Variants 0 to 2 are circles and 3 to 5 ellipses, told apart by one to three
                   // dots, so variant 4 is an ellipse with two dots.
                   if (v < 3)
                       dc.Arc(ox + 3, 2, ox + 17, 16, ox + 17, 9, ox + 17, 9);
                   else
                       dc.Arc(ox + 1, 4, ox + 19, 14, ox + 19, 9, ox + 19, 9);
                   for (int i = 0; i <= v % 3; ++i)
                       dc.SetPixel(ox + 8 + 2 * i, 9, 0);
               }}},
        {161, {4, [](CDC& dc, int v, int ox) { // arcs
                   // The arc runs anticlockwise from the right-hand side, and its end moves from
                   // ox + 3 to ox + 15 along the top, so later variants are shorter.
                   dc.Arc(ox + 3, 3, ox + 17, 17, ox + 17, 10, ox + 3 + 4 * v, 3);
               }}},
        {168, {2, [](CDC& dc, int v, int ox) { // polygons closed and open
                   POINT p[] = {{ox + 3, 14}, {ox + 7, 3}, {ox + 16, 6}, {ox + 13, 15}};
                   dc.Polyline(p, 4);
                   if (v == 0)
                       dc.LineTo(ox + 3, 14);
               }}},
        {164, {4, [](CDC& dc, int v, int ox) { // freehand, splines, curves
                   // The inner control points move from heights 2 and 16 to 5 and 13 over the four
                   // variants, which flattens the curve.
                   POINT p[] = {{ox + 2, 14}, {ox + 7, 2 + v}, {ox + 12, 16 - v}, {ox + 17, 4}};
                   dc.PolyBezier(p, 4);
               }}},
        {5099, {2, [](CDC& dc, int v, int ox) { // stars
                    const int points = 5 + v;
                    POINT p[14];
                    for (int i = 0; i < 2 * points; ++i) {
                        const double a = std::numbers::pi * i / points - std::numbers::pi / 2;
                        // Corners alternate between radius 8 for the tips and 3 for the notches;
                        // the six-pointed variant uses 12 of the 14 places.
                        const double r = i % 2 ? 3 : 8;
                        p[i] = {ox + 10 + int(std::lround(r * std::cos(a))), 9 + int(std::lround(r * std::sin(a)))};
                    }
                    dc.Polyline(p, 2 * points);
                    dc.LineTo(p[0].x, p[0].y);
                }}},
        {215, {3, [](CDC& dc, int v, int ox) { // markers, repeated paste, datum points
                   DrawPixelLine(dc, ox + 4, 9, ox + 16, 9);
                   DrawPixelLine(dc, ox + 10, 3, ox + 10, 15);
                   // The box grows by a pixel on each side with the variant, from 4 across to 8.
                   Box(dc, ox + 8 - v, 7 - v, ox + 12 + v, 11 + v);
               }}},
        {214, {1, [](CDC& dc, int, int ox) { // eye dropper
                   DrawPixelLine(dc, ox + 4, 15, ox + 13, 6);
                   Box(dc, ox + 12, 2, ox + 16, 6);
               }}},
        {216, {1, [](CDC& dc, int, int ox) { // zoom
                   dc.Arc(ox + 3, 2, ox + 13, 12, ox + 13, 7, ox + 13, 7);
                   DrawPixelLine(dc, ox + 11, 10, ox + 17, 16);
               }}},
        {156, {1, [](CDC& dc, int, int ox) { // 1:1
                   DrawPixelLine(dc, ox + 4, 4, ox + 4, 14);
                   dc.SetPixel(ox + 10, 7, 0);
                   dc.SetPixel(ox + 10, 12, 0);
                   DrawPixelLine(dc, ox + 15, 4, ox + 15, 14);
               }}},
    };
    return strips;
}

// The dimension, accessory and alignment tools, each drawn as what it makes or does
// (resources/pictures).
struct PalettePicture {
    UINT id;
    const char* name;
};
constexpr PalettePicture kPalettePictures[] = {
    {226, "dimension-horizontal"}, {227, "dimension-vertical"}, {228, "dimension-slope"},
    {229, "dimension-perpendicular"}, {65008, "dimension-diameter"}, {231, "dimension-radius"},
    {232, "dimension-centre-mark"}, {233, "dimension-angular"},
    {234, "edit-handles"}, {220, "edit-attach"}, {158, "edit-separate"}, {221, "edit-add"},
    {222, "edit-subtract"}, {223, "edit-extend"}, {224, "edit-trim"}, {159, "edit-fillet"},
    {160, "edit-chamfer"}, {225, "edit-mirror"}, {5092, "vertex-link"}, {5093, "vertex-unlink"},
    {5094, "vertex-unlink-all"},
    {5085, "align-bottoms"}, {5084, "align-tops"}, {5086, "align-horizontal-centers"},
    {5088, "distribute-across"}, {5090, "distribute-datums-across"}, {314, "align-lefts"},
    {5083, "align-rights"}, {5087, "align-vertical-centers"}, {5089, "distribute-down"},
    {5091, "distribute-datums-down"},
};

// Tool strips drawn from pictures, one per variant in command order.
struct PictureStrip {
    UINT id;
    // Places not filled in the table are null and are skipped by PictureStripNames, so a strip may
    // have fewer than five pictures.
    std::array<const char*, 5> names;
};
constexpr PictureStrip kPictureStrips[] = {
    // Parallel line, open and closed parallel polygons, extrude one edge, extrude a path.
    {166, {"parallel-line", "parallel-polyline", "parallel-polygon", "extrude-edge", "extrude-path"}},
};

// An empty result means the number is not a picture strip.
std::vector<const char*> PictureStripNames(UINT id)
{
    for (const PictureStrip& strip : kPictureStrips)
        if (strip.id == id) {
            std::vector<const char*> names;
            for (const char* name : strip.names)
                if (name != nullptr)
                    names.push_back(name);
            return names;
        }
    return {};
}

// Null sends LoadControlBitmap on to its next table.
const char* PalettePictureName(UINT id)
{
    for (const PalettePicture& picture : kPalettePictures)
        if (picture.id == id)
            return picture.name;
    return nullptr;
}

// Draws the picture centred in the 20 by 18 cell at ox.
bool DrawPictureCell(CDC& dc, const char* name, int ox)
{
    // The picture is drawn as an 18-pixel square, which leaves (20 - 18) / 2 = 1 pixel free at
    // each side of the cell.
    const std::unique_ptr<CGpBitmap> picture = LoadSvgPicture(name, kCellHeight);
    // Nothing is drawn in this case, and the caller passes the failure on.
    if (picture == nullptr)
        return false;
    CGraphics graphics(dc);
    const float side = float(kCellHeight);
    graphics.DrawImage(*picture, GpRectF{float(ox) + float(kCellWidth - kCellHeight) / 2, 0, side, side}, 0, 0,
                       float(picture->Width()), float(picture->Height()));
    return true;
}

} // namespace

// Runs the callback once on a bitmap cleared to the button face. If the bitmap cannot be created
// the callback does not run, so nothing it sets may be relied on.
bool MakeColorBitmap(CBitmap& bitmap, int width, int height, const std::function<void(CDC&)>& paint)
{
    if (!bitmap.CreateBitmap(width, height, 1, 32, nullptr))
        return false;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(RECT{0, 0, width, height}, GetSysColor(COLOR_BTNFACE));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    paint(dc);
    // The pen is a local and the bitmap is the caller's, so both leave the context before it is
    // destroyed.
    dc.SelectObject(oldPen);
    dc.SelectObject(old);
    return true;
}

namespace {

// Monochrome strips are drawn black on white in a colour image, then reduced to one bit.
bool MakeMonoBitmap(CBitmap& bitmap, int width, int height, const std::function<void(CDC&)>& paint)
{
    CDC dc;
    if (!dc.CreateImage(width, height))
        return false;
    dc.FillSolidRect(RECT{0, 0, width, height}, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    paint(dc);
    dc.SelectObject(oldPen);
    // Rows of a one-bit bitmap are padded to whole 16-bit words: 70 pixels take 10 bytes, 54 take
    // 8 and 3 take 2.
    const int rowBytes = ((width + 15) / 16) * 2;
    std::vector<BYTE> bits(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height), 0);
    // A pixel that is not pure black becomes a 1 bit, with the leftmost pixel in the highest bit:
    // x = 10 sets 0x20 in the row's second byte.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((dc.GetPixel(x, y) & 0xFFFFFF) != 0)
                bits[static_cast<std::size_t>(y * rowBytes + x / 8)] |= BYTE(0x80 >> (x % 8));
    return bitmap.CreateBitmap(width, height, 1, 1, bits.data()) != FALSE;
}

// The line widths hairline, 0.5, 0.75, 1, 2, 3, 5, 7, 9, 11, 13 as bars across 70 by 16 cells.
void PaintLineWidths(CDC& dc)
{
    static const int thickness[] = {1, 1, 1, 1, 2, 3, 5, 7, 9, 11, 13};
    for (int i = 0; i < 11; ++i) {
        const int t = thickness[i];
        // Centres the bar in its 16-pixel cell: the last one, 13 thick, starts at 160 + 1 = 161.
        const int top = 16 * i + (16 - t) / 2;
        if (i < 3) { // the fractional widths dotted, sparser for thinner
            // The step is 3, 2 and then 1 pixel, so the third width comes out as an unbroken line.
            for (int x = 4; x < 66; x += 3 - i)
                dc.SetPixel(x, top, 0);
        } else {
            dc.FillSolidRect(RECT{4, top, 66, top + t}, RGB(0, 0, 0));
        }
    }
}

// Each row shows one end-mark type at both ends of a line: nothing, arrows of several shapes,
// dots, bars and slashes.
void PaintEndmarks(CDC& dc)
{
    for (int r = 0; r < 16; ++r) {
        const int y = 13 * r + 6;
        DrawPixelLine(dc, 2, y, 52, y);
        for (int side = 0; side < 2; ++side) {
            const int x = side == 0 ? 2 : 51;
            // The direction points inwards from either end, so one set of offsets draws both marks
            // as mirror images.
            const int dir = side == 0 ? 1 : -1;
            const int len = 4 + (r % 4);
            // Shape goes by r % 5 and length by r % 4, so rows sharing a shape still differ: the
            // open arrows of rows 1, 6 and 11 are 5, 6 and 7 long.
            switch (r % 5) {
            case 1: // open arrow
                DrawPixelLine(dc, x, y, x + dir * len, y - 3);
                DrawPixelLine(dc, x, y, x + dir * len, y + 3);
                break;
            case 2: { // filled arrow
                POINT p[] = {{x, y}, {x + dir * len, y - 3}, {x + dir * len, y + 3}};
                dc.SelectStockObject(BLACK_BRUSH);
                dc.Polygon(p, 3);
                // The empty brush goes back in at once, as the rest of the painting expects it.
                dc.SelectStockObject(NULL_BRUSH);
                break;
            }
            case 3: // dot
                dc.FillSolidRect(RECT{x + dir * 2 - 2, y - 2, x + dir * 2 + 2, y + 2}, RGB(0, 0, 0));
                break;
            case 4: // bar or slash
                // Row 4 gets the upright bar, rows 9 and 14 the slash.
                if (r < 8)
                    DrawPixelLine(dc, x + dir, y - 4, x + dir, y + 5);
                else
                    DrawPixelLine(dc, x + dir * 3 - 3, y + 4, x + dir * 3 + 3, y - 4);
                break;
            default:
                // Row 0 stays a plain line; rows 5, 10 and 15 get a tick reaching 1, 3 and 5
                // pixels above it.
                if (r != 0)
                    DrawPixelLine(dc, x + dir * 2, y - r / 3, x + dir * 2, y + r / 3 + 1);
                break;
            }
        }
    }
}

} // namespace

// Whatever the bitmap held is deleted first, even if the number turns out to be unknown; that case
// returns false and leaves it empty.
bool LoadControlBitmap(UINT id, CBitmap& bitmap)
{
    bitmap.DeleteObject();
    const auto& strips = Strips();
    if (auto found = strips.find(id); found != strips.end()) {
        const Strip& strip = found->second;
        return MakeColorBitmap(bitmap, kCellWidth * strip.variants, kCellHeight, [&](CDC& dc) {
            for (int v = 0; v < strip.variants; ++v)
                strip.paint(dc, v, kCellWidth * v);
        });
    }
    if (const char* name = PalettePictureName(id)) {
        // Set by the callback while MakeColorBitmap runs; the && reads it afterwards, so a picture
        // that fails to load makes the whole call fail.
        bool drawn = false;
        return MakeColorBitmap(bitmap, kCellWidth, kCellHeight,
                               [&](CDC& dc) { drawn = DrawPictureCell(dc, name, 0); }) &&
               drawn;
    }
    if (const std::vector<const char*> names = PictureStripNames(id); !names.empty()) {
        bool drawn = true;
        return MakeColorBitmap(bitmap, kCellWidth * int(names.size()), kCellHeight,
                               [&](CDC& dc) {
                                   // The drawing call stands before the && so that one failed
                                   // picture does not keep the later cells from being drawn.
                                   for (std::size_t v = 0; v < names.size(); ++v)
                                       drawn = DrawPictureCell(dc, names[v], kCellWidth * int(v)) && drawn;
                               }) &&
               drawn;
    }
    switch (id) {
    case 286: // the corner marker: a small black triangle
        return MakeColorBitmap(bitmap, 3, 3, [](CDC& dc) {
            dc.FillSolidRect(RECT{0, 0, 3, 3}, RGB(0, 0, 0));
        });
    case 287: // its mask: black where the marker is
        return MakeMonoBitmap(bitmap, 3, 3, [](CDC& dc) {
            // The rows hold one, two and three black pixels, all ending at the right edge, since a
            // RECT leaves out its right and bottom sides.
            dc.SetPixel(2, 0, 0);
            dc.FillSolidRect(RECT{1, 1, 3, 2}, RGB(0, 0, 0));
            dc.FillSolidRect(RECT{0, 2, 3, 3}, RGB(0, 0, 0));
        });
    // The attribute choosers: 24 by 22 pictures of a fill (248), a parallel-line fill (315) and
    // a pen (247) with their masks (5095-5098, black where the swatch shows); the 32 by 22
    // frame of a swatch row (5100, mask 5101) and of an opacity (5103, mask 5102). Where a
    // swatch goes the pictures are white: their button-face pixels take the page's paper.
    case 248:
        return MakeColorBitmap(bitmap, 24, 22, [](CDC& dc) {
            // The white area covers x 4 to 19 and y 4 to 17, and the frame runs one pixel outside
            // it. Mask 5095 blackens the same rectangle.
            dc.FillSolidRect(RECT{4, 4, 20, 18}, RGB(255, 255, 255));
            dc.Rectangle(3, 3, 21, 19);
        });
    case 5095:
        return MakeMonoBitmap(bitmap, 24, 22, [](CDC& dc) { dc.FillSolidRect(RECT{4, 4, 20, 18}, RGB(0, 0, 0)); });
    case 315:
        return MakeColorBitmap(bitmap, 24, 22, [](CDC& dc) {
            dc.FillSolidRect(RECT{2, 5, 22, 6}, RGB(0, 0, 0));
            dc.FillSolidRect(RECT{2, 6, 22, 16}, RGB(255, 255, 255));
            dc.FillSolidRect(RECT{2, 16, 22, 17}, RGB(0, 0, 0));
        });
    case 5096:
        return MakeMonoBitmap(bitmap, 24, 22, [](CDC& dc) { dc.FillSolidRect(RECT{2, 6, 22, 16}, RGB(0, 0, 0)); });
    case 247:
        return MakeColorBitmap(bitmap, 24, 22, [](CDC& dc) {
            dc.FillSolidRect(RECT{3, 8, 21, 14}, RGB(255, 255, 255));
            dc.Rectangle(2, 7, 22, 15);
        });
    case 5097:
    case 5098:
        return MakeMonoBitmap(bitmap, 24, 22, [](CDC& dc) { dc.FillSolidRect(RECT{3, 8, 21, 14}, RGB(0, 0, 0)); });
    case 5100:
        return MakeColorBitmap(bitmap, 32, 22, [](CDC& dc) {
            dc.FillSolidRect(RECT{5, 5, 27, 17}, RGB(255, 255, 255));
            dc.Rectangle(4, 4, 28, 18);
        });
    case 5101:
        return MakeMonoBitmap(bitmap, 32, 22, [](CDC& dc) { dc.FillSolidRect(RECT{5, 5, 27, 17}, RGB(0, 0, 0)); });
    case 5103:
        // Just a frame: the inside keeps the button face.
        return MakeColorBitmap(bitmap, 32, 22, [](CDC& dc) { dc.Rectangle(1, 3, 31, 19); });
    case 5102:
        // Nothing is painted, so all the bits are 1 and no part of the picture gives way to a
        // swatch.
        return MakeMonoBitmap(bitmap, 32, 22, [](CDC&) {});
    case 3046:
        // The 11 rows must agree with the thickness table and loop in PaintLineWidths.
        return MakeMonoBitmap(bitmap, 70, 16 * 11, PaintLineWidths);
    case 3048:
        // Likewise 16 rows of 13 pixels for the loop in PaintEndmarks.
        return MakeMonoBitmap(bitmap, 54, 13 * 16, PaintEndmarks);
    default:
        return false;
    }
}
