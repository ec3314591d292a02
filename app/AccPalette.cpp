/*
 * Builds a floating palette with a single row of buttons from a fixed command-and-bitmap table:
 * the dock frame first, then the bar inside it, then the buttons in table order, then layout and
 * attachment.
 */
#include "app/AccPalette.h"

#include "app/PaletteToolBar.h"
#include "view/ControlBitmaps.h"
#include "view/CustomMiniDockFrameWnd.h"

namespace {

struct AccButton {
    UINT command;
    UINT bitmap;
};

constexpr AccButton kAccButtons[] = {
    {41112, 234}, {41150, 220}, {41151, 158}, {41152, 221},  {41153, 222},  {41154, 223},  {41155, 224},
    {41156, 159}, {41157, 160}, {41158, 225}, {41159, 5092}, {41160, 5093}, {41161, 5094},
};

} // namespace

CAccPalette::CAccPalette() : CFloatingPalette(kAccPaletteId) {}

bool CAccPalette::Create(wxWindow* frame)
{
    if (!CreateDockFrame(frame))
        return false;
    m_bar = new CPaletteToolBar(GetDockFrame()->GetClientWindow(), wxID_ANY, this);
    for (const AccButton& row : kAccButtons) {
        CBitmap picture;
        // One bitmap that cannot be loaded makes the whole of Create return false, before Relayout
        // and AttachBar are reached.
        if (!LoadControlBitmap(row.bitmap, picture))
            return false;
        PaletteButton button;
        button.command = row.command;
        button.image = m_bar->AddImages(picture);
        m_bar->AddButton(button); // one row: no breaks
    }
    m_bar->Relayout();
    AttachBar(m_bar);
    return true;
}
