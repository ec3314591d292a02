/*
 * Keeps one replaceable query function behind the key test; while the pointer is null, every key
 * counts as up.
 */
#include "platform/commands/KeyState.h"

namespace {

KeyDownQuery g_keyDownQuery = nullptr;

} // namespace

KeyDownQuery SetKeyDownQuery(KeyDownQuery query)
{
    const KeyDownQuery previous = g_keyDownQuery;
    g_keyDownQuery = query;
    return previous;
}

bool IsKeyDownNow(int virtualKey)
{
    return g_keyDownQuery != nullptr && g_keyDownQuery(virtualKey);
}
