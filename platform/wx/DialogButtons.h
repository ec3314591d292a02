#pragma once

#include <wx/string.h>

class wxButton;
class wxSizer;
class wxWindow;

// The default button over Cancel in a column, as the program's dialogs place them. The default
// button is handed back through `ok` when asked for.
wxSizer* CreateOkCancelColumn(wxWindow* dialog, const wxString& okLabel, wxButton** ok = nullptr);

// A dialog's fields with that column at their right, both with a 10-pixel margin.
wxSizer* WithOkCancelColumn(wxWindow* dialog, wxSizer* fields, const wxString& okLabel,
                            wxButton** ok = nullptr);
