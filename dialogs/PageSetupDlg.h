#pragma once

// Page Setup through the desktop's own page-setup dialog (GTK's, without margins): the
// drawing's printer, paper and orientation go in and come back. wx numbers its papers in an
// order of its own; the drawing keeps the printer's paper codes.

#include "document/PageSetup.h"

#include <wx/cmndata.h>

class wxWindow;

// The paper code of a wx paper, 0 for papers without one (custom sizes, A0, A1).
short PaperCodeFromWx(wxPaperSize paper);
// The wx paper of a paper code, wxPAPER_NONE for codes wx does not know.
wxPaperSize WxPaperFromCode(short code);

// The choice as the dialog's data, and read back from it (a printer name left empty by the
// dialog keeps the choice's).
void PageSetupChoiceToData(const PageSetupChoice& choice, wxPageSetupDialogData& data);
void PageSetupChoiceFromData(const wxPageSetupDialogData& data, PageSetupChoice& choice);

// Shows the dialog; false when it was cancelled.
bool RunPageSetupDialog(wxWindow* parent, PageSetupChoice& choice);
