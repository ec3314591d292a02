// The data of a library item's drag as any program may offer it to the Library window or a
// drawing: only this process's own "<pid>:<token>" may name an item, and what names one must be
// the exact text the drag writes for that token.

#include "library/LibraryDragPayload.h"

#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::uint64_t> token = ReadLibraryDragPayload(text);
    if (token) {
        // The text less the zeros a sender may add, with no other spelling of the numbers
        // (leading zeros aside, which read the same).
        const std::string trimmed = text.substr(0, text.find_last_not_of('\0') + 1);
        const std::string ours = MakeLibraryDragPayload(*token);
        const std::size_t colon = trimmed.find(':');
        if (colon == std::string::npos || std::stoull(trimmed.substr(0, colon)) != std::stoull(ours) ||
            std::stoull(trimmed.substr(colon + 1)) != *token)
            std::abort();
    }
    // Our own payload of any token reads back as that token.
    std::uint64_t made = 0;
    for (std::size_t i = 0; i < size && i < 8; ++i)
        made = made << 8 | data[i];
    if (ReadLibraryDragPayload(MakeLibraryDragPayload(made)) != made)
        std::abort();
    return 0;
}
