#pragma once

#include <wx/string.h>

#include <initializer_list>
#include <utility>

class wxButton;
class wxRadioButton;
class wxSizer;
class wxWindow;

// The application's top window, or none before it has one: the parent of the program's dialogs
// and message boxes when no window of their own is at hand.
wxWindow* AppTopWindow();

// Lays the dialog out again after its labels changed: it grows when they no longer fit, so no
// label is cut, and keeps its size otherwise.
void GrowToFitLabels(wxWindow* dialog);

// The default button over Cancel in a column, as the program's dialogs place them. The default
// button is handed back through `ok` when asked for.
wxSizer* CreateOkCancelColumn(wxWindow* dialog, const wxString& okLabel, wxButton** ok = nullptr);

// OK and Cancel in a row along a dialog's bottom, in the toolkit's order, OK the default. An
// empty label keeps the toolkit's own; the default button is handed back through `ok` when
// asked for.
wxSizer* CreateOkCancelRow(wxWindow* dialog, const wxString& okLabel = wxString(), wxButton** ok = nullptr);

// A column of radio buttons with the given ids and labels, the first starting the group, in a
// box with the title when it is not empty (the buttons are then the box's children); the
// buttons are handed back through `out`, in order.
wxSizer* RadioColumn(wxWindow* parent, const wxString& title,
                     std::initializer_list<std::pair<int, wxString>> items, wxRadioButton** out);

// The same buttons in a row, 12 pixels apart.
wxSizer* RadioRow(wxWindow* parent, const wxString& title,
                  std::initializer_list<std::pair<int, wxString>> items, wxRadioButton** out);

// A dialog's fields with the default-over-Cancel column at their right, both with a 10-pixel
// margin.
wxSizer* WithOkCancelColumn(wxWindow* dialog, wxSizer* fields, const wxString& okLabel,
                            wxButton** ok = nullptr);
