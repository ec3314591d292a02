/*
 * Checks an address by its text alone, then passes it to xdg-open through the launcher the caller
 * supplies; LaunchProgram is one that fits.
 */
#include "app/WebPage.h"

#include <wx/utils.h>

#include <algorithm>
#include <cctype>

bool IsWebAddress(const std::string& address)
{
    // Without a colon the whole text becomes the scheme, and the "://" comparison fails.
    std::string scheme = address.substr(0, address.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if ((scheme != "http" && scheme != "https") || address.compare(scheme.size(), 3, "://") != 0)
        return false;
    const std::size_t host = scheme.size() + 3;
    if (host >= address.size() || address[host] == '/')
        return false;
    return std::none_of(address.begin(), address.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

bool OpenWebPage(const std::string& address, const ProgramLauncher& launch)
{
    if (!IsWebAddress(address))
        return false;
    return launch({"xdg-open", address});
}

bool LaunchProgram(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return false;
    // Sized once and not grown later, so the pointers taken below stay valid.
    std::vector<wxString> args(argv.size());
    std::vector<const wxChar*> pointers;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        args[i] = wxString::FromUTF8(argv[i]);
        pointers.push_back(args[i].wc_str());
    }
    // wxExecute finds the end of the arguments by this null.
    pointers.push_back(nullptr);
    // An argument vector: no shell sees the arguments.
    return wxExecute(pointers.data(), wxEXEC_ASYNC) > 0;
}
