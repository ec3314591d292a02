/*
 * Keeps settings in one wxFileConfig text file. Every access turns section and key into an escaped
 * absolute path and then reads or writes a single text entry there; integers and binary values are
 * converted to and from text on the way. A read that finds no entry, or text that does not convert
 * in full, gives the caller's default or nothing. The constructor sets up the folder, the file and
 * the expansion setting before any access, and each change ends in Flush.
 */
#include "platform/wx/WxConfigSettingsStore.h"

#include "platform/text/CodePage.h"

#include <wx/fileconf.h>
#include <wx/utils.h>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace {

// Upper-case digits, used both for escapes in names and for binary values; HexDigit reads them
// back.
const char kHexDigits[] = "0123456789ABCDEF";

// wxConfig reads '/' as a path separator and a leading '.' as a relative path; escape both
// (and the escape character itself) so that any section or key name stays one name.
wxString EscapeName(const std::string& name)
{
    // Works on bytes, so the parts of a multi-byte UTF-8 character pass through unchanged. ".a/b"
    // becomes "%2Ea%2Fb", while the dot in "a.b" stays because only a leading one is special.
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '%' || (c == '.' && i == 0)) {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    // FromUTF8 turns invalid UTF-8 into an empty string, so the name goes through ToUtf8 first.
    return wxString::FromUTF8(ToUtf8(out, CP_UTF8));
}

wxString GroupPath(const std::string& section)
{
    // The leading slash makes the path absolute, so the config object's current group never
    // matters.
    return "/" + EscapeName(section);
}

wxString EntryPath(const std::string& section, const std::string& key)
{
    // The slashes added here are the only ones wx sees: section "a/b" with key "c" gives
    // "/a%2Fb/c".
    return GroupPath(section) + "/" + EscapeName(key);
}

std::string ToStd(const wxString& s)
{
    const wxScopedCharBuffer utf8 = s.utf8_str();
    // The length is passed along so that text holding a zero byte is not cut short there.
    return std::string(utf8.data(), utf8.length());
}

// Gives 0 to 15, or -1 for any other character. Lower case is accepted too, although the store
// writes upper case.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::filesystem::path CWxConfigSettingsStore::FilePath(const std::string& appName)
{
    // An empty HOME counts as unset; wx is asked for the home folder only when neither variable
    // serves.
    std::filesystem::path base;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = std::filesystem::path(ToStd(wxGetHomeDir())) / ".config";
    return base / "Orlenvik" / (appName + ".conf");
}

CWxConfigSettingsStore::CWxConfigSettingsStore(const std::string& appName)
{
    const std::filesystem::path path = FilePath(appName);
    // With the error code passed in, a folder that cannot be made does not throw out of the
    // constructor.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // The empty fourth argument and the local-file flag leave system-wide settings out of it, and
    // wxConvUTF8 fixes the file's encoding whatever the locale.
    m_config = std::make_unique<wxFileConfig>(wxString::FromUTF8(appName), "Orlenvik",
                                              wxString::FromUTF8(path.string()), wxString(),
                                              wxCONFIG_USE_LOCAL_FILE, wxConvUTF8);
    // Stored text comes back exactly as written: no $VARIABLE expansion.
    m_config->SetExpandEnvVars(false);
}

CWxConfigSettingsStore::~CWxConfigSettingsStore()
{
    // The destructor is defined here because the unique_ptr can delete wxFileConfig only where
    // that type is complete.
    Flush();
}

void CWxConfigSettingsStore::Flush()
{
    m_config->Flush();
}

int CWxConfigSettingsStore::GetProfileInt(const std::string& section, const std::string& key,
                                          int defaultValue) const
{
    wxString text;
    if (!m_config->Read(EntryPath(section, key), &text))
        return defaultValue;
    const std::string digits = ToStd(text);
    // Parsed wider than int so the range test can work: 2147483648 fits here, exceeds INT_MAX and
    // gives the default. The end test rejects leftovers such as "12x", and empty text fails in
    // from_chars itself.
    long long value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || value < INT_MIN || value > INT_MAX)
        return defaultValue;
    return static_cast<int>(value);
}

void CWxConfigSettingsStore::WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    m_config->Write(EntryPath(section, key), wxString::FromUTF8(std::to_string(value)));
    Flush();
}

std::string CWxConfigSettingsStore::GetProfileString(const std::string& section, const std::string& key,
                                                     const std::string& defaultValue) const
{
    wxString text;
    if (!m_config->Read(EntryPath(section, key), &text))
        return defaultValue;
    return ToStd(text);
}

void CWxConfigSettingsStore::WriteProfileString(const std::string& section, const std::string& key,
                                                const std::string& value)
{
    m_config->Write(EntryPath(section, key), wxString::FromUTF8(ToUtf8(value, CP_UTF8)));
    Flush();
}

std::optional<std::vector<unsigned char>>
CWxConfigSettingsStore::GetProfileBinary(const std::string& section, const std::string& key) const
{
    wxString text;
    if (!m_config->Read(EntryPath(section, key), &text))
        return std::nullopt;
    // An entry with empty text passes the even-length test and gives an empty vector, which
    // callers can tell from the nullopt of a missing entry.
    const std::string hex = ToStd(text);
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<unsigned char> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "4F" gives 4 * 16 + 15 = 79.
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return bytes;
}

void CWxConfigSettingsStore::WriteProfileBinary(const std::string& section, const std::string& key,
                                                const std::vector<unsigned char>& value)
{
    std::string hex;
    hex.reserve(value.size() * 2);
    for (unsigned char b : value) {
        // High digit first, as GetProfileBinary expects: 79 is written as "4F".
        hex += kHexDigits[b >> 4];
        hex += kHexDigits[b & 0xF];
    }
    m_config->Write(EntryPath(section, key), wxString::FromUTF8(hex));
    Flush();
}

void CWxConfigSettingsStore::DeleteProfileEntry(const std::string& section, const std::string& key)
{
    // An empty key stands for the whole section. Otherwise only the entry goes; the false argument
    // keeps the group even when that was its last entry.
    if (key.empty())
        m_config->DeleteGroup(GroupPath(section));
    else
        m_config->DeleteEntry(EntryPath(section, key), false);
    Flush();
}
