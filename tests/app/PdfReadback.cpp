/*
 * Fills the active layer of a given drawing with the shapes whose printed regions the header
 * lists. Coordinates are points of the sheet turned into fixed-point units, and they must agree
 * with those regions: the circle, centred at 360 with radius 40, spans 320 to 400 across, inside
 * the region from 316 to 404.
 */
#include "PdfReadback.h"

#include "dimensions/QVLineDim.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVCircle.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/ShapeView.h"

namespace pdfreadback {

void AddDraftingShapes(CZandrelDoc& doc, CShapeView& view)
{
    const auto p = [](int x, int y) { return LongPoint{IntToFixed(x), IntToFixed(y)}; };
    CLayer& layer = *doc.GetActiveLayer();
    // Called once a shape's handles are set, because the extents are computed here, before the
    // shape enters the layer.
    const auto add = [&](CQVShape* shape) {
        shape->UpdateExtents();
        shape->SetDatumType(kDatumDefault);
        layer.InsertShape(0, shape);
    };
    add(new CQVLineShape(p(60, 60), p(260, 60), 0));
    auto* rect = new CQVRectangle(CQVRectangle::kCornered);
    const LongPoint corners[4] = {p(60, 100), p(260, 100), p(260, 180), p(60, 180)};
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = corners[i];
    rect->fill.kind = kAttrNone;
    add(rect);
    auto* circle = new CQVCircle(CQVCircle::kCentreRadius);
    circle->SetShapeHandle(0, p(360, 140));
    circle->SetShapeHandle(1, p(400, 140));
    add(circle);
    auto* arc = new CQVArcShape(CQVArcShape::kRadial);
    arc->SetShapeHandle(0, p(480, 140));
    arc->SetShapeHandle(1, p(530, 140));
    arc->SetShapeHandle(2, p(480, 100));
    add(arc);
    // Filled arrowheads at both ends.
    auto* dim = new CQVLineDim(doc.m_dimStandard, doc.m_dimFormats[0], 6, 6, CQVLineDim::kHorizontal, 0);
    dim->SetShapeHandle(CQVLineDim::kAnchor1, p(60, 60));
    dim->SetShapeHandle(CQVLineDim::kAnchor2, p(260, 60));
    dim->SetShapeHandle(CQVLineDim::kPosition, p(160, 30));
    // The handles come first, then the dimension is recalculated, and its measure is updated for
    // the view last.
    dim->RecalcDim(view.GetMapper());
    dim->UpdateMeasure(&view);
    add(dim);
}

} // namespace pdfreadback
