/*
 * Builds a two-row floating tool bar from a table of command and picture pairs, laying it out
 * before the dock frame takes it.
 */
#include "app/palettes/AlignPalette.h"

#include "app/palettes/PaletteToolBar.h"
#include "view/controls/CustomMiniDockFrameWnd.h"

namespace {

// Order sets the layout: entries 0 to 4 form the first row and 5 to 9 the second.
constexpr CPaletteToolBar::CommandPicture kAlignButtons[] = {
    {41203, 5085}, {41202, 5084}, {41204, 5086}, {41206, 5088}, {41208, 5090},
    {41200, 314},  {41201, 5083}, {41205, 5087}, {41207, 5089}, {41209, 5091},
};

} // namespace

CAlignPalette::CAlignPalette() : CFloatingPalette(kAlignPaletteId) {}

bool CAlignPalette::Create(wxWindow* frame)
{
    if (!CreateDockFrame(frame))
        return false;
    m_bar = new CPaletteToolBar(GetDockFrame()->GetClientWindow(), wxID_ANY, this);
    // Two rows of five.
    if (!m_bar->AddPictureButtons(kAlignButtons, [](int index) { return index == 4; }))
        return false;
    m_bar->Relayout();
    AttachBar(m_bar);
    return true;
}
