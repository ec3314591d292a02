#pragma once

// The text of a failure for a caller that asked for it with an error string; a caller that
// passed none does not want it.

#include <string>
#include <string_view>

inline void SetError(std::string* error, std::string_view text)
{
    if (error != nullptr)
        *error = text;
}
