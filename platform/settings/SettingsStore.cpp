/*
 * Keeps settings in three maps, one per value type, keyed by the pair of section and key, and
 * holds the pointer to the store the program uses. Because the maps are separate, a name written
 * only as an integer is not found when read as a string. AppSettings looks at the pointer on each
 * call, so a reference taken earlier does not follow a later SetAppSettings.
 */
#include "platform/settings/SettingsStore.h"

namespace {

CSettingsStore* g_settingsStore = nullptr;

template <typename Map>
void EraseSection(Map& map, const std::string& section)
{
    // erase returns the iterator after the removed element; the erased one can no longer be
    // advanced.
    for (auto it = map.begin(); it != map.end();)
        it = (it->first.first == section) ? map.erase(it) : std::next(it);
}

} // namespace

int CMemorySettingsStore::GetProfileInt(const std::string& section, const std::string& key, int defaultValue) const
{
    // find leaves the map unchanged on a miss, where operator[] would insert a zero.
    auto it = m_ints.find({section, key});
    return it == m_ints.end() ? defaultValue : it->second;
}

void CMemorySettingsStore::WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    m_ints[{section, key}] = value;
}

std::string CMemorySettingsStore::GetProfileString(const std::string& section, const std::string& key,
                                                   const std::string& defaultValue) const
{
    auto it = m_strings.find({section, key});
    return it == m_strings.end() ? defaultValue : it->second;
}

void CMemorySettingsStore::WriteProfileString(const std::string& section, const std::string& key,
                                              const std::string& value)
{
    m_strings[{section, key}] = value;
}

std::optional<std::vector<unsigned char>> CMemorySettingsStore::GetProfileBinary(const std::string& section,
                                                                                 const std::string& key) const
{
    auto it = m_binaries.find({section, key});
    if (it == m_binaries.end())
        return std::nullopt;
    return it->second;
}

void CMemorySettingsStore::WriteProfileBinary(const std::string& section, const std::string& key,
                                              const std::vector<unsigned char>& value)
{
    m_binaries[{section, key}] = value;
}

void CMemorySettingsStore::DeleteProfileEntry(const std::string& section, const std::string& key)
{
    if (key.empty()) {
        EraseSection(m_ints, section);
        EraseSection(m_strings, section);
        EraseSection(m_binaries, section);
        return;
    }
    // One name may hold a value in each map, so a deletion goes through the three of them.
    m_ints.erase({section, key});
    m_strings.erase({section, key});
    m_binaries.erase({section, key});
}

CSettingsStore& AppSettings()
{
    // Static, so values written before a store is installed are there again after
    // SetAppSettings(nullptr).
    static CMemorySettingsStore fallback;
    return g_settingsStore ? *g_settingsStore : fallback;
}

void SetAppSettings(CSettingsStore* store)
{
    g_settingsStore = store;
}
