#pragma once

// The program's persistent settings (sections of named integers, strings and binary
// values). The application installs the wxConfig-backed store; tests install a
// CMemorySettingsStore. Headless code reaches the current store through AppSettings().

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CSettingsStore {
public:
    virtual ~CSettingsStore() = default;

    virtual int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) const = 0;
    virtual void WriteProfileInt(const std::string& section, const std::string& key, int value) = 0;

    virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue = {}) const = 0;
    virtual void WriteProfileString(const std::string& section, const std::string& key,
                                    const std::string& value) = 0;

    // Empty optional when the value is missing.
    virtual std::optional<std::vector<unsigned char>> GetProfileBinary(const std::string& section,
                                                                       const std::string& key) const = 0;
    virtual void WriteProfileBinary(const std::string& section, const std::string& key,
                                    const std::vector<unsigned char>& value) = 0;

    // Removes one value, or a whole section when key is empty.
    virtual void DeleteProfileEntry(const std::string& section, const std::string& key) = 0;
};

// Settings held in memory only: tests and tools that must not touch the user's files.
class CMemorySettingsStore : public CSettingsStore {
public:
    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) const override;
    void WriteProfileInt(const std::string& section, const std::string& key, int value) override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue = {}) const override;
    void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override;
    std::optional<std::vector<unsigned char>> GetProfileBinary(const std::string& section,
                                                               const std::string& key) const override;
    void WriteProfileBinary(const std::string& section, const std::string& key,
                            const std::vector<unsigned char>& value) override;
    void DeleteProfileEntry(const std::string& section, const std::string& key) override;

private:
    using Key = std::pair<std::string, std::string>;
    std::map<Key, int> m_ints;
    std::map<Key, std::string> m_strings;
    std::map<Key, std::vector<unsigned char>> m_binaries;
};

// The store in use. Until one is installed, a process-wide memory store answers.
CSettingsStore& AppSettings();
// Installs a store (not owned); nullptr returns to the built-in memory store.
void SetAppSettings(CSettingsStore* store);
