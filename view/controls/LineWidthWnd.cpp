/*
 * Shows a line width as a horizontal bar with its number on a white patch. SetLineWidth stores the
 * values that Paint later turns into a label through WidthText and a bar height through
 * BarThickness. Both functions treat the codes 129, 161 and 193 specially, so another fractional
 * width has to be added to each.
 */
#include "view/controls/LineWidthWnd.h"

#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"

CLineWidthWnd::CLineWidthWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CLineWnd(parent, id, pos, size)
{
}

void CLineWidthWnd::SetLineWidth(int noPen, int widthCode)
{
    if (noPen == m_noPen && widthCode == m_widthCode)
        return;
    m_noPen = noPen;
    m_widthCode = widthCode;
    Repaint();
}

std::string CLineWidthWnd::WidthText(int noPen, int widthCode)
{
    std::string text;
    switch (widthCode) {
    case 129:
        text = "H";
        break;
    case 161:
        text = "0.5";
        break;
    case 193:
        text = "0.75";
        break;
    default:
        text = std::to_string(widthCode);
        break;
    }
    // The N goes before the width and does not replace it: no pen with code 161 reads "N0.5".
    return noPen != 0 ? "N" + text : text;
}

int CLineWidthWnd::BarThickness(int widthCode)
{
    // The fractional codes are not thicknesses, so they get the thinnest bar, one pixel; used
    // directly, 129 would be a bar of 129 pixels.
    return widthCode == 129 || widthCode == 161 || widthCode == 193 ? 1 : widthCode;
}

void CLineWidthWnd::Paint(CDC& dc, const RECT& client)
{
    const bool enabled = IsEnabled();
    const COLORREF frame = enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNSHADOW);
    const COLORREF text = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    const RECT content = DrawFrame(dc, client, frame);
    // A negative code gives a bar of height 0. With content from 2 to 12 and t = 4 the bar runs
    // from 5 to 9.
    const int t = std::max(0, BarThickness(m_widthCode));
    const int top = content.top + (content.bottom - content.top - t) / 2;
    dc.FillSolidRect(RECT{content.left, top, content.right, top + t}, frame);
    // The number on a white patch, centred over the bar.
    const std::string label = WidthText(m_noPen, m_widthCode);
    const int width = MeasureText(dc, label, "Arial", 8);
    const int cx = (content.left + content.right) / 2;
    const int cy = (content.top + content.bottom) / 2;
    dc.FillSolidRect(RECT{cx - width / 2 - 1, cy - 6, cx + width / 2 + 1, cy + 6}, RGB(255, 255, 255));
    DrawCenteredText(dc, label, content, text, "Arial", 8);
}
