#pragma once

// The most recently used files, newest first, kept in the settings section "Recent File List"
// as "File1", "File2", ... Each change is written at once, so a crash loses none.

#include <string>
#include <vector>

class CSettingsStore;

class CRecentFileList {
public:
    CRecentFileList(CSettingsStore& store, std::size_t size);

    // Reads the entries from the store; empty names are skipped.
    void ReadList();
    // Puts the path first, dropping an older entry of the same path and the oldest entry
    // beyond the list's size.
    void Add(const std::string& path);
    // Drops an entry (a file that no longer opens).
    void Remove(std::size_t index);

    const std::vector<std::string>& Entries() const { return m_entries; }

    static constexpr const char* kSection = "Recent File List";

private:
    void WriteList();

    CSettingsStore& m_store;
    std::size_t m_size;
    std::vector<std::string> m_entries;
};
