/*
 * Ties a drag to a token within one process. The reader splits the text at its first colon, parses
 * both halves with the same number reader and returns the token only when the first half equals
 * getpid().
 */
#include "library/LibraryDragPayload.h"

#include <unistd.h>

#include <charconv>
#include <string_view>

namespace {

std::optional<std::uint64_t> ReadDragNumber(std::string_view text)
{
    std::uint64_t value = 0;
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    // from_chars accepts no sign or leading space and stops at the first non-digit, so "12x" fails
    // the end test. Twenty digits can still exceed 64 bits; that sets the error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::string MakeLibraryDragPayload(std::uint64_t token)
{
    return std::to_string(std::uint64_t(getpid())) + ":" + std::to_string(token);
}

std::optional<std::uint64_t> ReadLibraryDragPayload(const std::string& text)
{
    // The data may end with the terminating zero some senders add.
    std::string_view view(text.data(), text.size());
    while (!view.empty() && view.back() == '\0')
        view.remove_suffix(1);
    const std::size_t colon = view.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::uint64_t> pid = ReadDragNumber(view.substr(0, colon));
    const std::optional<std::uint64_t> token = ReadDragNumber(view.substr(colon + 1));
    if (!pid || !token || *pid != std::uint64_t(getpid()))
        return std::nullopt;
    return token;
}
