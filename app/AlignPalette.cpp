/*
 * Builds a floating palette of ten buttons in two rows from a fixed table, making the dock frame,
 * the bar and the buttons in that order.
 */
#include "app/AlignPalette.h"

#include "app/PaletteToolBar.h"
#include "view/ControlBitmaps.h"
#include "view/CustomMiniDockFrameWnd.h"

namespace {

struct AlignButton {
    UINT command;
    UINT bitmap;
};

constexpr AlignButton kAlignButtons[] = {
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
    int index = 0;
    for (const AlignButton& row : kAlignButtons) {
        CBitmap picture;
        if (!LoadControlBitmap(row.bitmap, picture))
            return false;
        PaletteButton button;
        button.command = row.command;
        button.image = m_bar->AddImages(picture);
        // The flag goes on the button that ends a row: index 4 is the fifth entry, {41208, 5090},
        // so {41200, 314} starts the second row. A change to the table's length or order must keep
        // this 4 in step.
        button.wrap = index == 4; // two rows of five
        m_bar->AddButton(button);
        ++index;
    }
    m_bar->Relayout();
    AttachBar(m_bar);
    return true;
}
