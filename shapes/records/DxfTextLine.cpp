/*
 * Writes one line of text as a chain of DXF groups: the entity word, layer and colour, then start
 * point, height, text, optional rotation and the end point. The end point is derived from the
 * start, the width and the rotation.
 */
#include "shapes/records/DxfTextLine.h"

#include "geometry/Angle.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/text/CharSet.h"
#include "shapes/QVShape.h"
#include "shapes/records/DxfKeyword.h"
#include "shapes/records/DxfText.h"

#include <cmath>

void AppendDxfTextLine(CDxfText& dxf, const DxfShapeArgs& args, const DxfTextLine& line)
{
    // Raw 16.16 units become drawing units measured from the left and bottom edges, with y turned
    // upwards: bottom 10, y 4 and 2 points per unit give 3.
    const auto dxfX = [&](Fixed x) { return (double(x) - double(args.extents.left)) / 65536.0 / args.units; };
    const auto dxfY = [&](Fixed y) { return (double(args.extents.bottom) - double(y)) / 65536.0 / args.units; };
    const double capitals =
        std::abs(double(line.font->lfHeight)) * line.heightScale * kPointsPerFontUnit / kDxfTextHeightToEm;
    const LongPoint end = line.start + RotateVector({DoubleToFixed(line.width), 0}, line.rotation);
    dxf.Keyword(0, kDxfText, kDxfEntityWords).Group(8, args.layerName).Group(62, line.colour);
    dxf.Coordinate(10, dxfX(line.start.x)).Coordinate(20, dxfY(line.start.y)).Group(30, 0.0);
    // Both code pages are resolved before comparing, so CP_ACP and the number it stands for count
    // as equal and the bytes go out unconverted.
    const UINT fileCodePage = ResolveCodePage(CP_ACP);
    if (ResolveCodePage(line.codePage) == fileCodePage)
        dxf.Group(40, capitals / args.units).Group(1, line.text);
    else
        dxf.Group(40, capitals / args.units)
            .Group(1, EscapedForCodePage(ToUtf8(line.text, line.codePage), fileCodePage));
    if (line.rotation != 0)
        dxf.Group(50, FixedToDouble(line.rotation));
    dxf.Group(72, 5);
    dxf.Coordinate(11, dxfX(end.x)).Coordinate(21, dxfY(end.y)).Group(31, 0.0);
}
