/*
 * Paints a swatch from the window's own copy of a fill, taken from the document or set directly;
 * drawing still needs the document for its palette and patterns.
 */
#include "view/FillWnd.h"

#include "view/ControlPaint.h"

#include "document/ZandrelDoc.h"
#include "platform/DC.h"

CFillWnd::CFillWnd(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : CSwatchWnd(parent, kCommand, pos, size)
{
}

void CFillWnd::SetDocument(CZandrelDoc* document)
{
    m_document = document;
    // Null keeps the last fill, though OnDraw then paints plain button face.
    if (document != nullptr)
        m_fill = document->m_fill;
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
    dc->FillSolidRect(client, RGB(255, 255, 255));
    const CPalette* palette = m_document->GetColorPalette();
    // PALETTEINDEX colours refer to the DC's selected palette, so this precedes the switch.
    CPalette* oldPalette = palette != nullptr ? dc->SelectPalette(const_cast<CPalette*>(palette), FALSE) : nullptr;
    switch (m_fill.kind) {
    case kAttrNone:
        // The box is 26 high about the middle: a client 20 high gives -3 to 23.
        DrawCenteredText(*dc, "N", RECT{0, (client.bottom - 14) / 2 - 6, size.x, (client.bottom - 14) / 2 + 20},
                         RGB(0, 0, 0), "Segoe UI", 8);
        break;
    case kAttrColor: {
        // With kPaletteRef set, the low 16 bits are the palette entry; otherwise the value is the
        // COLORREF.
        const COLORREF color = (m_fill.value & kPaletteRef) != 0 ? PALETTEINDEX(WORD(m_fill.value & 0xFFFF))
                                                                  : static_cast<COLORREF>(m_fill.value);
        dc->FillSolidRect(client, dc->ResolveColor(color));
        break;
    }
    case kAttrFillIndex:
        m_document->FillRectWithFill(*dc, client, m_fill.value, m_fill.opacity);
        break;
    default: // an owned bitmap: left white
        break;
    }
    if (oldPalette != nullptr)
        dc->SelectPalette(oldPalette, FALSE);
}
