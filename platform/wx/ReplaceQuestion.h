#pragma once

// A save dialog whose program writes the chosen file under a name of its own making (the name
// with the chosen type's extension added): the dialog's own question about replacing a file
// covers only the name as chosen. This one asks about the file that will be written.

#include <functional>
#include <string>

class wxFileDialog;

// Before the dialog closes on OK: when the file that `written` makes of the chosen path (UTF-8)
// is another than the chosen one and exists, asks whether to replace it (string 1063, No the
// default); No keeps the dialog open with its name, so that another can be chosen, as after the
// dialog's own question.
void AskBeforeReplacingWrittenFile(wxFileDialog& dialog,
                                   std::function<std::string(const std::string&)> written);
