/*
 * Draws the parts of a dimension preview and turns the finished preview into a shape of the
 * drawing. The drawing functions convert document points to view pixels and use the device context
 * as the caller set it up, except that the anchor marker selects its own pen and brush.
 * AddToolDimension takes ownership of the dimension and its text, lays them out and checks the
 * size before it saves the undo step, so a refusal leaves the drawing as it was.
 */
#include "tools/DimSketchSteps.h"

#include "dimensions/QVAssocDim.h"
#include "dimensions/QVDimStr.h"
#include "document/DocUserInteraction.h"
#include "document/ToolDocument.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/text/StringTable.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "view/StringIds.h"
#include "view/ZandrelView.h"

namespace {

POINT ToView(const CZandrelView& view, const LongPoint& p)
{
    // The cast lets callers with a const view reach the mapper.
    return const_cast<CZandrelView&>(view).GetMapper().PointToView(p);
}

} // namespace

void DrawAnchorMarker(CDC& dc, const CZandrelView& view, const LongPoint& at)
{
    const POINT c = ToView(view, at);
    dc.SelectStockObject(WHITE_PEN);
    dc.MoveTo(POINT{c.x - 5, c.y - 5});
    // LineTo leaves out its end pixel, so ending at 6 makes the stroke cover -5 to 5. The
    // ellipse's right and bottom bounds are left out in the same way. The offsets are pixels, so
    // the marker has one size at any scale.
    dc.LineTo(POINT{c.x + 6, c.y + 6});
    dc.MoveTo(POINT{c.x + 5, c.y - 5});
    dc.LineTo(POINT{c.x - 6, c.y + 6});
    dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(c.x - 4, c.y - 4, c.x + 5, c.y + 5);
}

void DrawSegment(CDC& dc, const CZandrelView& view, const LongPoint& a, const LongPoint& b)
{
    if (a == b)
        return;
    dc.MoveTo(ToView(view, a));
    dc.LineTo(ToView(view, b));
}

void DrawDimLinePath(CDC& dc, const CZandrelView& view, const DimData& data)
{
    POINT path[4];
    int count = 0;
    path[count++] = ToView(view, data.lineStart);
    path[count++] = ToView(view, data.lineEnd);
    // A point equal to the one before it is skipped, so the path has two to four points.
    if (data.leaderPoint != data.lineEnd)
        path[count++] = ToView(view, data.leaderPoint);
    if (data.shoulderPoint != data.leaderPoint)
        path[count++] = ToView(view, data.shoulderPoint);
    dc.Polyline(path, count);
}

void DrawDimTextOutline(CDC& dc, CZandrelView& view, CQVDimStr& text)
{
    CDrawContext context(&dc, &view.GetMapper(), view.GetToolDocument());
    text.DrawShapeOutline(context);
}

std::unique_ptr<CQVDimStr> NewDimText(CZandrelView& view)
{
    auto text = std::make_unique<CQVDimStr>(true, nullptr);
    // Without a drawing the text keeps the attributes it was constructed with.
    if (CToolDocument* document = view.GetToolDocument())
        text->ApplyTextParams(document->GetCurrentTextParams(), 1, nullptr);
    return text;
}

bool AddToolDimension(CZandrelView& view, std::unique_ptr<CQVAssocDim> dimension,
                      std::unique_ptr<CQVDimStr> text, bool thin, bool arrowsOutside, bool addToSelection)
{
    CToolDocument* document = view.GetToolDocument();
    // Both objects came by value, so they are destroyed on this return.
    if (document == nullptr || document->GetActiveLayer() == nullptr || dimension == nullptr)
        return false;
    if (arrowsOutside)
        dimension->format.arrowsInside = false;
    PenModel pen = document->GetCurrentPen();
    if (thin)
        pen.widthCode = kWidthHairline;
    if (text != nullptr) {
        text->SetFillModel(document->GetCurrentFill());
        dimension->SetDimStr(text.release());
    }
    dimension->SetPenModel(pen);
    // The layout must come before the extents, and both before the size check, which reads the
    // extents.
    dimension->RecalcDim(view.GetMapper());
    dimension->UpdateExtents();
    dimension->SetDatumType(kDatumDefault);
    // Past the right or bottom edge of a drawing at its largest size it would stand where the
    // view never shows it: refused with the message of an operation that would take the drawing
    // past its largest size (1035), as a change of scale or units is.
    if (!view.DrawingCanGrowToHold(*dimension->GetExtents())) {
        document->UserInteraction().ShowMessage(kStrDrawingTooBig, LoadString(kStrDrawingTooBig));
        return false;
    }
    // Saved only after the last refusal, so a failed attempt leaves no empty undo step.
    view.SaveUndo(kUndoCreation);
    // From here on the document has the shape, and the raw pointer is used only to grow the view
    // and select it.
    CQVAssocDim* added = dimension.release();
    document->AddShape(added, nullptr);
    // The drawing grows to hold the dimension, its value beyond the right or bottom edge too.
    view.GrowDrawingToRect(*added->GetExtents());
    if (!addToSelection)
        view.DeselectAll();
    view.SelectShape(added, addToSelection);
    document->SetModifiedFlag(true);
    return true;
}

bool LinkingDimensions()
{
    return AppRecord().app.linkedDimensions != 0;
}
