#pragma once

// The settings store of the running program: one text file per application under
// $XDG_CONFIG_HOME/Orlenvik/ (~/.config/Orlenvik/ when that is unset), sections as groups.
// Integers and strings are stored as text, binary values as hex digits. Every write is
// flushed to disk at once, so a crash loses nothing already written. Needs wx initialised
// (the application, or a wxInitializer).

#include "platform/settings/SettingsStore.h"

#include <filesystem>
#include <memory>

class wxFileConfig;

class CWxConfigSettingsStore : public CSettingsStore {
public:
    // appName names the file, e.g. "Zandrel" gives .../Orlenvik/Zandrel.conf.
    explicit CWxConfigSettingsStore(const std::string& appName);
    ~CWxConfigSettingsStore() override;
    CWxConfigSettingsStore(const CWxConfigSettingsStore&) = delete;
    CWxConfigSettingsStore& operator=(const CWxConfigSettingsStore&) = delete;

    // Where the settings of appName live.
    static std::filesystem::path FilePath(const std::string& appName);

    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) const override;
    void WriteProfileInt(const std::string& section, const std::string& key, int value) override;
    // Strings are UTF-8; a byte sequence that is not UTF-8 is stored with U+FFFD in its place.
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue = {}) const override;
    void WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value) override;
    // A value that is not an even run of hex digits reads as missing.
    std::optional<std::vector<unsigned char>> GetProfileBinary(const std::string& section,
                                                               const std::string& key) const override;
    void WriteProfileBinary(const std::string& section, const std::string& key,
                            const std::vector<unsigned char>& value) override;
    void DeleteProfileEntry(const std::string& section, const std::string& key) override;

private:
    void Flush();

    std::unique_ptr<wxFileConfig> m_config;
};
