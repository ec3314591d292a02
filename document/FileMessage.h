#pragma once

// The text of a message about one file: the message itself, the file's path and, when known,
// what went wrong, each on a line of its own.

#include "platform/WinTypes.h"

#include <string>

// "Failed to open document.", the message for any file that could not be read.
constexpr UINT kStrFailedToOpen = 61697;

std::string FileMessageText(UINT messageId, const std::string& path, const std::string& reason);
