/*
 * Finds resource bytes by name and type, first among those added at run time, then in the
 * compiled-in table. The lock guards only the added list. Spans outlive it because entries are
 * never removed or changed.
 */
#include "platform/Resource.h"

#include <deque>
#include <mutex>

namespace {

bool SameText(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != 0; ++i) {
        auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return i == a.size() && b[i] == 0;
}

bool Matches(const ResourceName& key, const char* text, UINT number)
{
    // A number matches only an entry without text, so an entry's id is ignored when it has a name.
    return key.IsNumber() ? text == nullptr && number == key.id : text != nullptr && SameText(key.name, text);
}

struct Added {
    ResourceName name;
    ResourceName type;
    std::vector<BYTE> bytes;
};

// A deque keeps the byte spans handed out valid while more resources are added.
std::mutex g_addedLock;
std::deque<Added> g_added;

} // namespace

bool operator==(const ResourceName& a, const ResourceName& b)
{
    return a.IsNumber() ? b.IsNumber() && a.id == b.id : !b.IsNumber() && SameText(a.name, b.name.c_str());
}

std::span<const BYTE> FindResourceBytes(const ResourceName& name, const ResourceName& type)
{
    {
        std::lock_guard lock(g_addedLock);
        // Searched newest first, so of two resources with the same name and type the later one
        // wins. One added with no bytes still hides a compiled-in one.
        for (auto it = g_added.rbegin(); it != g_added.rend(); ++it)
            if (it->name == name && it->type == type)
                return it->bytes;
    }
    for (const ResourceEntry& entry : CompiledResources())
        if (Matches(name, entry.name, entry.id) && Matches(type, entry.type, entry.typeId))
            return entry.bytes;
    return {};
}

void AddResource(const ResourceName& name, const ResourceName& type, std::vector<BYTE> bytes)
{
    std::lock_guard lock(g_addedLock);
    g_added.push_back(Added{name, type, std::move(bytes)});
}
