/*
 * Builds a one-row floating tool bar from a table of command and picture pairs. Create makes the
 * dock frame first, because the bar is a child of its client window, and returns false if the
 * frame or the buttons fail.
 */
#include "app/palettes/AccPalette.h"

#include "app/palettes/PaletteToolBar.h"
#include "view/controls/CustomMiniDockFrameWnd.h"

namespace {

constexpr CPaletteToolBar::CommandPicture kAccButtons[] = {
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
    // One row: no breaks.
    if (!m_bar->AddPictureButtons(kAccButtons, [](int) { return false; }))
        return false;
    m_bar->Relayout();
    AttachBar(m_bar);
    return true;
}
