// The small exclusive-or marks: selection handles and vertex marks.

#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/DrawDocument.h"
#include "geometry/GDI.h"
#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"
#include "platform/images/Dib.h"
#include "platform/Resource.h"

// Painted by exclusive-or, so drawing the same handle twice at the same point restores the
// picture. The square covers 5 x 5 pixels centred on the point: a handle at pixel (10, 10) spans 8
// to 12 both ways.
void CDrawContext::DrawHandle(const LongPoint& p, bool black)
{
    const POINT c = mapper->PointToView(p);
    CGDIBackColor back(dc, RGB(255, 255, 255));
    CGDITextColor text(dc, black ? RGB(0, 0, 0) : RGB(255, 255, 255));
    CGDIObject<CBrush> brush(dc, GetHalftoneBrush());
    dc->PatBlt(c.x - 2, c.y - 2, 5, 5, PATINVERT);
}

void CDrawContext::InvertBitmapMark(const LongPoint& p, int resourceId)
{
    const std::span<const BYTE> bytes =
        FindResourceBytes(ResourceName(UINT(resourceId)), ResourceName(RT_BITMAP));
    if (bytes.empty())
        return;
    std::unique_ptr<CDib> dib = CDib::FromPacked(bytes);
    CBitmap bitmap;
    if (!dib || !CreateScreenTile(*dib, bitmap))
        return;
    CGDIBitmapDC memory(dc, &bitmap);
    const POINT c = mapper->PointToView(p);
    // SRCINVERT combines the tile with the target by exclusive-or, so a second call at the same
    // point erases the mark.
    dc->BitBlt(c.x, c.y - 4, int(dib->Width()), int(dib->Height()), &memory, 0, 0, SRCINVERT);
}
