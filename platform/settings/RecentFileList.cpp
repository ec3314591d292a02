/*
 * Keeps a recent-file list in memory and copies it to numbered store entries after each change.
 * Add and Remove edit m_entries and end in WriteList, while ReadList only reads, so the gaps and
 * duplicates it drops stay in the store until the next change.
 */
#include "platform/settings/RecentFileList.h"

#include "platform/settings/SettingsStore.h"

#include <algorithm>

namespace {

std::string EntryName(std::size_t index)
{
    return "File" + std::to_string(index + 1);
}

} // namespace

CRecentFileList::CRecentFileList(CSettingsStore& store, std::size_t size) : m_store(store), m_size(size) {}

void CRecentFileList::ReadList()
{
    m_entries.clear();
    for (std::size_t i = 0; i < m_size; ++i) {
        std::string path = m_store.GetProfileString(kSection, EntryName(i));
        // Of two equal paths the lower-numbered, more recent one stays.
        if (!path.empty() && std::find(m_entries.begin(), m_entries.end(), path) == m_entries.end())
            m_entries.push_back(std::move(path));
    }
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty() || m_size == 0)
        return;
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > m_size)
        m_entries.resize(m_size);
    WriteList();
}

void CRecentFileList::Remove(std::size_t index)
{
    if (index >= m_entries.size())
        return;
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(index));
    WriteList();
}

void CRecentFileList::WriteList()
{
    // Slots past the last entry are deleted, or a shortened list would bring old names back on the
    // next read.
    for (std::size_t i = 0; i < m_size; ++i) {
        if (i < m_entries.size())
            m_store.WriteProfileString(kSection, EntryName(i), m_entries[i]);
        else
            m_store.DeleteProfileEntry(kSection, EntryName(i));
    }
}
