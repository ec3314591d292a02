#include "document/SavedView.h"

#include "platform/files/Archive.h"

void CSavedView::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << name << x << y << zoomCode << shortcut;
        return;
    }
    ar >> name;
    // The position is one 8-byte block: a short one is the end of the file.
    ar.RequireBytes(8);
    ar >> x >> y >> zoomCode >> shortcut;
    if (shortcut < 0 || shortcut > kMaxShortcut)
        shortcut = 0;
}

std::string CSavedView::GetMenuText() const
{
    if (shortcut == 0)
        return name;
    return name + "\tCtrl+" + std::to_string(shortcut + 4);
}
