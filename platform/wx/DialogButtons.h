#pragma once

#include <wx/string.h>

class wxButton;
class wxSizer;
class wxWindow;

// The application's top window, or none before it has one: the parent of the program's dialogs
// and message boxes when no window of their own is at hand.
wxWindow* AppTopWindow();

// The default button over Cancel in a column, as the program's dialogs place them. The default
// button is handed back through `ok` when asked for.
wxSizer* CreateOkCancelColumn(wxWindow* dialog, const wxString& okLabel, wxButton** ok = nullptr);

// A dialog's fields with that column at their right, both with a 10-pixel margin.
wxSizer* WithOkCancelColumn(wxWindow* dialog, wxSizer* fields, const wxString& okLabel,
                            wxButton** ok = nullptr);
