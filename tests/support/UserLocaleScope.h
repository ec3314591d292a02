#pragma once

// The user's locale as the program takes it at start-up (LANG, with LC_ALL, LC_MESSAGES,
// LC_CTYPE and LANGUAGE cleared so the machine's own cannot win), for as long as this lives; the
// process's locale, wx's catalogs and the environment are put back after it.

#include "platform/wx/UserLocale.h"

#include <wx/translation.h>

#include <clocale>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class CUserLocaleScope {
public:
    explicit CUserLocaleScope(const char* lang)
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_previous.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        setenv("LANG", lang, 1);
        m_ctype = std::setlocale(LC_CTYPE, nullptr);
        m_messages = std::setlocale(LC_MESSAGES, nullptr);
        UseUserLocaleForToolkitTexts();
    }
    ~CUserLocaleScope()
    {
        wxTranslations::Set(nullptr);
        std::setlocale(LC_CTYPE, m_ctype.c_str());
        std::setlocale(LC_MESSAGES, m_messages.c_str());
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (m_previous[i])
                setenv(kNames[i], m_previous[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    CUserLocaleScope(const CUserLocaleScope&) = delete;
    CUserLocaleScope& operator=(const CUserLocaleScope&) = delete;

private:
    // LANGUAGE too: a list of the machine's would come before LANG in GTK's catalogs.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE", "LANG"};
    std::vector<std::optional<std::string>> m_previous;
    std::string m_ctype;
    std::string m_messages;
};

} // namespace testsupport
