#pragma once

// The Mirror Setup dialog as the view runs it, installed by the dialog layer: given the mirror
// mode (0 the shapes, 1 copies), the mode chosen on OK, nothing on Cancel. Without it Alt on
// the mirror tool does nothing.

#include <functional>
#include <optional>

using MirrorSetupDialogRunner = std::function<std::optional<int>(int mode)>;
MirrorSetupDialogRunner& MirrorSetupDialog();
