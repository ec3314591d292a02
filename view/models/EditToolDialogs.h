#pragma once

// The option dialogs of the trim, extend, fillet and chamfer commands, installed by the dialog
// layer. With a dialog missing, Alt on its command does nothing and Extend of one line is
// refused.

#include <functional>
#include <optional>

class CChamferContext;
class CFilletContext;
class CShapeDocument;
class CTrimContext;

// Each edits the context's settings; true on OK (the settings then changed).
using TrimSetupDialogRunner = std::function<bool(CTrimContext&)>;
TrimSetupDialogRunner& TrimSetupDialog();
using FilletSetupDialogRunner = std::function<bool(const CShapeDocument&, CFilletContext&)>;
FilletSetupDialogRunner& FilletSetupDialog();
using ChamferSetupDialogRunner = std::function<bool(const CShapeDocument&, CChamferContext&)>;
ChamferSetupDialogRunner& ChamferSetupDialog();
// What the selected lines extend to: 0 an existing line, 1 a reference line drawn for it;
// nothing on Cancel. source: the choice shown first.
using ExtendLineDialogRunner = std::function<std::optional<int>(int source)>;
ExtendLineDialogRunner& ExtendLineDialog();
