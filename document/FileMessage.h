#pragma once

// The text of a message about one file: the message itself, the file's path and, when known,
// what went wrong, each on a line of its own.

#include "platform/WinTypes.h"

#include <string>

std::string FileMessageText(UINT messageId, const std::string& path, const std::string& reason);
