#pragma once

// Draws every shape of a drawing into a small image as the view draws it (fill and pen, then
// the outline) three times: with the document's mapper, at one pixel a point from the top-left
// corner of the shape's extents, and with its whole extents fitted into the image. So a shape
// far from the origin is drawn too, not clipped away before the drawing code sees it. Header
// only: the fuzz targets use it as well.

#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "shapes/QVShape.h"

#include <algorithm>

namespace testsupport {

inline void DrawEveryShapeWhereItIs(CZandrelDoc& doc, int size = 96)
{
    CDC dc;
    if (!dc.CreateImage(size, size))
        return;
    const auto draw = [&](CQVShape& shape, CMapper&& mapper) {
        CDrawContext context(&dc, &mapper);
        shape.Draw(context);
        shape.DrawShapeOutline(context);
    };
    for (int i = 0; i < doc.GetLayerCount(); ++i)
        for (CQVShape* shape : doc.GetLayer(i).m_shapes) {
            draw(*shape, CDocMapper(&doc));
            const LongRect e = *shape->GetExtents();
            const Fixed margin = IntToFixed(8);
            draw(*shape, CFactorMapper(1.0, {WrapSub(e.left, margin), WrapSub(e.top, margin)}, &doc));
            // The longer side across the image less its margins, in points.
            const double span =
                std::max({(double(e.right) - e.left) / 65536, (double(e.bottom) - e.top) / 65536, 1.0});
            const double factor = (size - 16) / span;
            const Fixed fittedMargin = DoubleToFixed(8 / factor);
            draw(*shape,
                 CFactorMapper(factor, {WrapSub(e.left, fittedMargin), WrapSub(e.top, fittedMargin)}, &doc));
        }
}

} // namespace testsupport
