/*
 * Lays out the Properties page at fixed pixel positions: three rows of attribute choosers on the
 * left, and line width, line style and end marks on the right. ControlRect is the single source of
 * positions, keyed by command id, and the constructor places each control by it. The same command
 * ids, passed through WxIdFromCommand, serve to find a control again and to send its clicks on as
 * menu commands.
 */
#include "app/RibbonProperties.h"

#include "platform/wx/WxCmdUI.h"
#include "view/AttribSettingsWnd.h"
#include "view/EndmarksWnd.h"
#include "view/LineWidthWnd.h"
#include "view/ShowBmpWnd.h"

namespace {

// The page's paper: the ribbon's group area.
constexpr COLORREF kPaper = RGB(250, 250, 250);

struct ChooserRow {
    UINT picture;      // the swatch through the picture's masks
    UINT swatch;       // the swatch in a frame; a click pops the picker up
    UINT opacity;      // the opacity; a click shows the opacity bar
    UINT plain, mask1, mask2;
};
constexpr ChooserRow kRows[] = {
    {41120, 1217, 41123, 248, 5095, 5095},
    {41124, 1218, 41127, 315, 5096, 5096},
    {41128, 1219, 41131, 247, 5097, 5098},
};
constexpr int kRowHeight = 24;

} // namespace

// The rows start at y = 2, 26 and 50, so the second row's picture takes 4, 26 to 28, 48. An
// unknown command gives an empty rectangle.
RECT CRibbonProperties::ControlRect(UINT command)
{
    for (int r = 0; r < 3; ++r) {
        const int y = 2 + kRowHeight * r;
        if (command == kRows[r].picture)
            return {4, y, 28, y + 22};
        if (command == kRows[r].swatch)
            return {30, y, 62, y + 22};
        if (command == kRows[r].opacity)
            return {64, y, 96, y + 22};
    }
    switch (command) {
    case 41132:
        return {102, 4, 198, 22};
    case 41133:
        return {102, 28, 198, 46};
    case 41134:
        return {102, 52, 155, 66};
    default:
        return {0, 0, 0, 0};
    }
}

CRibbonProperties::CRibbonProperties(wxWindow* ribbon) : wxPanel(ribbon, wxID_ANY)
{
    SetBackgroundColour(wxColour(GetRValue(kPaper), GetGValue(kPaper), GetBValue(kPaper)));
    const auto place = [](wxWindow* control, UINT command) {
        const RECT r = ControlRect(command);
        control->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    for (const ChooserRow& row : kRows) {
        // The controls are made with plain new because their wxWidgets parent, this page, deletes
        // them.
        auto* picture = new CAttribSettingsWnd(this, row.picture, row.plain, row.plain, row.mask1, row.mask2, kPaper, 0);
        place(picture, row.picture);
        // Comes after placing, once the control has its size.
        picture->FixSwatchRect();
        auto* swatch = new CAttribSettingsWnd(this, row.swatch, 5100, 5100, 5101, 5101, kPaper, 0);
        place(swatch, row.swatch);
        swatch->SetRectangleDisplay(RECT{5, 5, 27, 17});
        auto* opacity = new CAttribSettingsWnd(this, row.opacity, 5103, 5103, 5102, 5102, kPaper, 1);
        place(opacity, row.opacity);
    }
    // A click on the line width or line style asks for its picker, as the page's clicks do.
    const auto clickable = [](wxWindow* control) {
        control->Bind(wxEVT_LEFT_DOWN, [control](wxMouseEvent&) {
            if (!control->IsEnabled())
                return;
            // A command event travels up through the parent windows until one handles it, so the
            // handler need not be on this page. It is processed at once, within the click.
            wxCommandEvent event(wxEVT_MENU, control->GetId());
            event.SetEventObject(control);
            control->GetEventHandler()->ProcessEvent(event);
        });
    };
    auto* width = new CLineWidthWnd(this, WxIdFromCommand(41132));
    place(width, 41132);
    clickable(width);
    auto* style = new CShowBmpWnd(this, WxIdFromCommand(41133));
    place(style, 41133);
    clickable(style);
    // This control takes its rectangle in the constructor, so it is not placed afterwards.
    const RECT marks = ControlRect(41134);
    new CEndmarksWnd(this, marks, 41134);
    // Three rows of 24 and a margin of 4 make 76 high; the rightmost control ends at 198 of the
    // 204 width. A new control beyond that needs a larger page.
    SetSize(wxSize(204, 3 * kRowHeight + 4));
    SetMinSize(wxSize(204, 3 * kRowHeight + 4));
    Hide();
}

wxWindow* CRibbonProperties::GetControl(UINT command) const
{
    // Searches just this page's children, and gives null when none has the id.
    return FindWindowById(WxIdFromCommand(command), this);
}
