/*
 * Brings the drawing's top-level window forward, then passes a dropped library item or file list
 * to the window's view. The base class receives both handlers at construction; they refer to the
 * window, so it must outlive them.
 */
#include "view/ViewFileDropTarget.h"

#include "library/LibraryItem.h"
#include "view/ImportCommands.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include <wx/toplevel.h>

CViewFileDropTarget::CViewFileDropTarget(CViewWindow& window)
    : CLibraryDropTarget(
          &window,
          [&window](wxPoint at, std::unique_ptr<CLibraryItem> item) {
              if (wxWindow* top = wxGetTopLevelParent(&window))
                  top->Raise();
              // Each coordinate is cut to 16 bits first, so a negative x cannot spill into y: (-1,
              // 2) packs to 0x0002FFFF.
              const std::uint32_t packed = std::uint32_t(std::uint16_t(at.x)) | (std::uint32_t(std::uint16_t(at.y)) << 16);
              window.GetView().OnLibraryItemDropped(packed, std::move(item));
          },
          [this](wxPoint at, const std::vector<std::string>& paths) { return OnDropFiles(at.x, at.y, paths); }),
      m_window(window)
{
}

bool CViewFileDropTarget::OnDropFiles(wxCoord x, wxCoord y, const std::vector<std::string>& paths)
{
    // The drawing's window comes forward before anything lands in it.
    if (wxWindow* top = wxGetTopLevelParent(&m_window))
        top->Raise();
    return DropFilesOnView(m_window.GetView(), POINT{x, y}, paths) > 0;
}
