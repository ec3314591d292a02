/*
 * Draws a sample of the stored pen across the window, with its width as a label over the middle.
 * SetDocument and SetPenModel store a copy of the pen, count a repaint and ask for a redraw;
 * OnDraw takes the pen from that copy and uses the document for the mapper and the draw context.
 * The sample depends on a zoom setting in the shared application record, which OnDraw changes and
 * restores.
 */
#include "view/controls/LineStyleWnd.h"

#include "view/controls/ControlPaint.h"

#include "document/ToolDocument.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "platform/settings/ApplicationRecord.h"

CLineStyleWnd::CLineStyleWnd(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : CSwatchWnd(parent, kCommand, pos, size)
{
}

void CLineStyleWnd::SetDocument(CToolDocument* document)
{
    m_document = document;
    if (document != nullptr)
        m_pen = document->GetCurrentPen();
    ++m_repaints;
    InvalidateRect(nullptr);
    Refresh(false);
}

void CLineStyleWnd::SetPenModel(const PenModel& pen)
{
    // A pen that differs only in other members, such as its value, is not stored either, so
    // GetPenModel goes on returning the old one.
    if (pen.kind == m_pen.kind && pen.widthCode == m_pen.widthCode)
        return;
    m_pen = pen;
    ++m_repaints;
    InvalidateRect(nullptr);
    Refresh(false);
}

std::string CLineStyleWnd::PenLabel(const PenModel& pen)
{
    // A colour or fill-index pen with a negative value counts as no pen. OnDraw repeats this test,
    // so the two must change together or the label and the sample will disagree.
    const bool none = pen.kind == kAttrNone || ((pen.kind == kAttrColor || pen.kind == kAttrFillIndex) && pen.value < 0);
    std::string width;
    if ((pen.widthCode & 0x80) != 0) {
        // With bit 7 set, bits 5 and 6 pick the text: 129 (0x81) gives 0, 161 (0xA1) gives 1 and
        // 193 (0xC1) gives 2. Index 3, as in 225, shows the plain number.
        switch ((pen.widthCode >> 5) & 3) {
        case 0:
            width = "H";
            break;
        case 1:
            width = ".5";
            break;
        case 2:
            width = ".75";
            break;
        default:
            width = std::to_string(pen.widthCode);
            break;
        }
    } else {
        width = std::to_string(pen.widthCode);
    }
    return (none ? " N" : " ") + width + " ";
}

void CLineStyleWnd::OnDraw(CDC* dc)
{
    const wxSize size = GetClientSize();
    const RECT client{0, 0, size.x, size.y};
    if (m_document == nullptr || !IsEnabled()) {
        dc->FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
        return;
    }
    dc->FillSolidRect(client, RGB(255, 255, 255));
    const bool none =
        m_pen.kind == kAttrNone || ((m_pen.kind == kAttrColor || m_pen.kind == kAttrFillIndex) && m_pen.value < 0);
    {
        // The sample is not scaled by the zoom: the setting is off while it is drawn.
        int& zoomLineWeights = AppRecord().app.zoomLineWeights;
        // zoomLineWeights is a reference into the shared record, so a return added before the
        // restore below would leave the setting off for the whole program.
        const int saved = zoomLineWeights;
        zoomLineWeights = 0;
        CDocMapper mapper(m_document);
        CDrawContext context(dc, &mapper, m_document);
        PenModel pen = m_pen;
        if (none) { // a thin black line stands for no pen
            pen = PenModel();
            pen.kind = kAttrColor;
            pen.value = static_cast<std::int32_t>(RGB(0, 0, 0));
        } else if (pen.kind == kAttrColor) {
            pen.value = static_cast<std::int32_t>(RGB(0, 0, 0)); // the sample shows the style, in black
        }
        context.SetPen(pen);
        const int y = size.y / 2;
        // The end points are window pixels, converted because the context draws in document
        // coordinates.
        context.MoveTo(mapper.PointToDoc(POINT{0, y}));
        context.LineTo(mapper.PointToDoc(POINT{size.x, y}));
        zoomLineWeights = saved;
    }
    const std::string label = PenLabel(m_pen);
    const int width = MeasureText(*dc, label, "Segoe UI", 8);
    // The patch blanks the line behind the label, 14 pixels high and as wide as the text: a window
    // 60 wide and a label of 20 give 20 to 40.
    const RECT patch{(size.x - width) / 2, size.y / 2 - 7, (size.x + width) / 2, size.y / 2 + 7};
    dc->FillSolidRect(patch, RGB(255, 255, 255));
    DrawCenteredText(*dc, label, client, RGB(0, 0, 0), "Segoe UI", 8);
}
