#include "view/ViewFileDropTarget.h"

#include "view/ImportCommands.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include <wx/toplevel.h>

bool CViewFileDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names)
{
    // The drawing's window comes forward before anything lands in it.
    if (wxWindow* top = wxGetTopLevelParent(&m_window))
        top->Raise();
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const wxString& name : names)
        paths.emplace_back(name.utf8_string());
    return DropFilesOnView(m_window.GetView(), POINT{x, y}, paths) > 0;
}
