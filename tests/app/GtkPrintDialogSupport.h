#pragma once

// GTK's print dialog as the printing tests find and press it. Include GTK before the test
// support: the X11 headers it brings in define macros GTK's headers must not see.

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include "support/TestSupport.h"

#include <wx/gdicmn.h>

#include <cstring>
#include <filesystem>

namespace gtkprintdialog {

// The print dialog on the screen, or null.
inline GtkPrintUnixDialog* ShownPrintDialog()
{
    GtkPrintUnixDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next)
        if (GTK_IS_PRINT_UNIX_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            found = GTK_PRINT_UNIX_DIALOG(w->data);
    g_list_free(windows);
    return found;
}

inline GtkWidget* PrintButton(GtkPrintUnixDialog* dialog)
{
    return gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
}

// The dialog has found Print to File, the drawing's printer, and can print.
inline bool ReadyToPrintToFile()
{
    GtkPrintUnixDialog* dialog = ShownPrintDialog();
    if (dialog == nullptr)
        return false;
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
    GtkWidget* button = PrintButton(dialog);
    return printer != nullptr && std::strcmp(gtk_printer_get_name(printer), "Print to File") == 0 &&
           button != nullptr && gtk_widget_is_sensitive(button) && gtk_widget_get_mapped(button);
}

inline wxPoint ScreenCentre(GtkWidget* widget)
{
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    return {x + a.x + a.width / 2, y + a.y + a.height / 2};
}

// Print to File writes into the current folder when there is no documents folder: a folder of
// the test's own for as long as this lives.
class CPrintToFileFolder {
public:
    CPrintToFileFolder() : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(m_folder.Path()); }
    ~CPrintToFileFolder() { std::filesystem::current_path(m_previous); }
    CPrintToFileFolder(const CPrintToFileFolder&) = delete;
    CPrintToFileFolder& operator=(const CPrintToFileFolder&) = delete;
    // The file Print to File writes.
    std::filesystem::path Output() const { return m_folder / "output.pdf"; }

private:
    testsupport::TempDir m_folder;
    std::filesystem::path m_previous;
};

} // namespace gtkprintdialog
