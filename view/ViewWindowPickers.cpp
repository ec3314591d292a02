// The attribute pickers the view pops up beside the cursor, ticked by the view's own update
// handlers and owned by the main window, so that a chosen cell takes the command route; and the
// attribute, font and dimension format dialogs.

#include "view/ViewWindow.h"

#include "document/ZandrelDoc.h"
#include "platform/commands/CmdUI.h"
#include "view/models/AttributeDialogModels.h"
#include "view/controls/BitmapMenu.h"
#include "view/controls/ColorMenu.h"
#include "view/controls/ColorPatternGradientMenu.h"
#include "view/models/DimFormatDialogModels.h"
#include "view/controls/EndmarksMenu.h"
#include "view/controls/LineStyleMenu.h"
#include "view/controls/PatternMenu.h"
#include "view/controls/AttribSettingsWnd.h"
#include "view/controls/TransparencyBar.h"
#include "platform/wx/WxCmdUI.h"
#include "view/ZandrelView.h"

#include <wx/toplevel.h>

namespace {

// The line-width picker's strip: eleven widths.
constexpr UINT kLineWidthBitmap = 3046;
constexpr int kLineWidthCells = 11;

} // namespace

// The view's own update handlers decide the ticks: each cell that is not greyed is offered to
// RunUpdateHandler under its command id. The ids are gathered first and ticked afterwards, so
// CheckItem cannot disturb the item list while it is being walked.
void CViewWindow::TickPickerCells(CPickerMenu& menu)
{
    std::vector<UINT> checked;
    for (const PickerItem& item : menu.GetItems()) {
        if (item.grayed)
            continue;
        CCmdUI ui(item.id);
        // A handler that ran without setting a check leaves the optional empty, which counts as 0,
        // so the cell stays unticked; a check of 2 does not tick it either.
        if (m_view->RunUpdateHandler(ui) && ui.GetCheck().value_or(0) == 1)
            checked.push_back(item.id);
    }
    for (UINT id : checked)
        menu.CheckItem(id);
}

// Builds the picker for the requested kind from the document's palette, fills or dash table and
// ticks it before it is shown. These pickers end in -1 because their choice travels to the owner
// as a command; the endmarks picker alone hands its selection back as the result.
int CViewWindow::PopupAttributePicker(const AttributePicker& request)
{
    CZandrelDoc* document = m_view->GetDocument();
    if (document == nullptr)
        return -1;
    wxWindow* owner = wxGetTopLevelParent(this);
    const CPackedItemArray& fills = document->GetFillList();
    switch (request.kind) {
    case AttributePicker::Color: {
        CColorMenu menu;
        menu.Create(document->GetColorPalette(), request.titleId, request.firstId);
        TickPickerCells(menu);
        menu.TrackPopup(owner);
        break;
    }
    case AttributePicker::Pattern: {
        CPatternMenu menu;
        menu.Create(fills.data(), int(fills.size()), request.titleId, request.firstId);
        TickPickerCells(menu);
        menu.TrackPopup(owner);
        break;
    }
    case AttributePicker::ColorPatternGradient: {
        CColorPatternGradientMenu menu;
        menu.Create(document->GetColorPalette(), request.titleId, request.firstId, fills.data(), int(fills.size()),
                    request.patternTitleId, request.patternFirstId);
        TickPickerCells(menu);
        menu.TrackPopup(owner);
        break;
    }
    case AttributePicker::Dash: {
        CLineStyleMenu menu;
        menu.Create(document->GetDashTable(), request.firstId, true);
        TickPickerCells(menu);
        menu.TrackPopup(owner);
        break;
    }
    case AttributePicker::LineWidth: {
        CBitmapMenu menu(kLineWidthBitmap, kLineWidthCells, request.firstId);
        TickPickerCells(menu);
        menu.TrackPopup(owner);
        break;
    }
    case AttributePicker::Endmarks: {
        CEndmarksMenu menu;
        return menu.SelectItem(owner);
    }
    }
    return -1;
}

bool CViewWindow::CanAskAttributeOptions() const
{
    return static_cast<bool>(AttributeOptionsDialog());
}

bool CViewWindow::AskAttributeOptions(PickedAttributes& picked, int mode)
{
    CZandrelDoc* document = m_view->GetDocument();
    if (document == nullptr || !AttributeOptionsDialog())
        return false;
    return AttributeOptionsDialog()(this, *document, picked, mode);
}

// Does nothing unless controlId names an attribute swatch under the top-level window that is on
// screen, since the bar takes both its starting value and its place from that control.
void CViewWindow::ShowTransparencyBar(int kind, UINT controlId)
{
    wxWindow* top = wxGetTopLevelParent(this);
    auto* chooser = dynamic_cast<CAttribSettingsWnd*>(wxWindow::FindWindowById(WxIdFromCommand(controlId), top));
    if (chooser == nullptr || !chooser->IsShownOnScreen())
        return;
    // One bar is made on first use and kept for later calls, which is why the callback receives
    // the kind from the bar instead of capturing the kind of the first call.
    if (m_transparencyBar == nullptr) {
        // Owned by the top-level window; the view's window may go first, so the bar asks for
        // the view through this window only while it lives.
        const std::weak_ptr<int> alive = GetLifeToken();
        m_transparencyBar = new CTransparencyBar(top, [this, alive](int barKind, int opacity, bool first) {
            if (!alive.expired())
                m_view->ApplyOpacityFromBar(barKind, opacity, first);
        });
    }
    const wxPoint at = chooser->GetScreenPosition();
    // atoi reads the leading digits of the swatch's text, so "40%" starts the bar at 40 and a text
    // without a leading number starts it at 0. The bar opens 18 pixels right of and below the
    // swatch's corner.
    m_transparencyBar->ShowFor(kind, std::atoi(chooser->GetText().c_str()), wxPoint(at.x + 18, at.y + 18));
}

bool CViewWindow::AskFont(LOGFONTA& font)
{
    return FontDialog() && FontDialog()(this, font);
}

bool CViewWindow::AskDimFormats(int type)
{
    CZandrelDoc* document = m_view->GetDocument();
    return document != nullptr && DimFormatsDialog() &&
           DimFormatsDialog()(this, document->GetDimUnitSystem(), document->m_dimFormats, type);
}

// The format, standard and mask go to the dialog by reference, so it can write its result into the
// caller's objects; without a document or an installed dialog they stay as they were and the
// result is false.
bool CViewWindow::AskEditDimFormat(DimFormat& format, DimStandard& standard, std::uint16_t& mask)
{
    CZandrelDoc* document = m_view->GetDocument();
    if (document == nullptr || !EditDimFormatDialog())
        return false;
    std::vector<std::string> snapGridNames;
    document->GetSnapGridNames(snapGridNames);
    return EditDimFormatDialog()(this, snapGridNames, format, standard, mask);
}
