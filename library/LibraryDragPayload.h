#pragma once

// The data a library item's drag carries: no pointer, only the text "<process id>:<token>" under
// our own format, the token naming the item that the dragging window keeps meanwhile. Drag data
// comes from any program, so it is read strictly.

#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char* kLibraryItemFormat = "application/x-zandrel-library-item";

// The drag data's text for a token of this process.
std::string MakeLibraryDragPayload(std::uint64_t token);
// The token read back from drag data: nothing unless the text (less any zeros at its end) is
// exactly "<pid>:<token>" in decimal digits, at most 20 each, and the pid is ours.
std::optional<std::uint64_t> ReadLibraryDragPayload(const std::string& text);
