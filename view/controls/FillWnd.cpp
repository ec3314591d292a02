/*
 * Paints the swatch of the current fill. SetDocument and SetFill each ask for a redraw, and OnDraw
 * works from the stored copy of the fill, so a fill changed later in the document shows only after
 * another of these calls.
 */
#include "view/controls/FillWnd.h"

#include "view/controls/AttributeSwatch.h"
#include "view/controls/ControlPaint.h"

#include "document/ToolDocument.h"
#include "platform/drawing/DC.h"

CFillWnd::CFillWnd(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : CSwatchWnd(parent, kCommand, pos, size)
{
}

void CFillWnd::SetDocument(CToolDocument* document)
{
    m_document = document;
    // Unbinding keeps the last fill; OnDraw does not look at it while there is no document.
    if (document != nullptr)
        m_fill = document->GetCurrentFill();
    InvalidateRect(nullptr);
    Refresh(false);
}

void CFillWnd::SetFill(const FillModel& fill)
{
    m_fill = fill;
    InvalidateRect(nullptr);
    Refresh(false);
}

void CFillWnd::OnDraw(CDC* dc)
{
    const wxSize size = GetClientSize();
    const RECT client{0, 0, size.x, size.y};
    if (m_document == nullptr || !IsEnabled()) {
        dc->FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
        return;
    }
    if (m_fill.kind != kAttrNone) {
        PaintFillSwatch(*dc, client, *m_document, m_fill);
        return;
    }
    dc->FillSolidRect(client, RGB(255, 255, 255));
    // The box is 26 pixels high around the window's middle: a height of 20 gives -3 to 23, centred
    // on 10.
    DrawCenteredText(*dc, "N", RECT{0, (client.bottom - 14) / 2 - 6, size.x, (client.bottom - 14) / 2 + 20},
                     RGB(0, 0, 0), "Segoe UI", 8);
}
