#pragma once

// A save dialog whose program may write the chosen file under a name of its own making (the
// name with the chosen type's extension added). The chooser's own question would cover only the
// name as chosen, and come first: this one asks once, about the file that will be written.

#include "platform/WinTypes.h"

#include <functional>
#include <string>

class wxFileDialog;

// What is said before a save dialog closes on the file it would write (UTF-8 path): a folder of
// that name is no file to replace (1066, the dialog stays); an existing file is asked about
// (1063, No the default); a new name gets nothing (id 0).
struct WrittenFileQuestion {
    UINT id = 0;
    std::string text;
};
WrittenFileQuestion QuestionAboutWrittenFile(const std::string& path);

// Turns the chooser's own question off; before the dialog closes on OK, says or asks about the
// file that `written` makes of the chosen path (UTF-8) as QuestionAboutWrittenFile has it. A
// folder, or No, keeps the dialog open with its name, so that another can be chosen.
void AskBeforeReplacingWrittenFile(wxFileDialog& dialog,
                                   std::function<std::string(const std::string&)> written);
