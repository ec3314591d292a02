/*
 * Finds the documents folder and opens files through the desktop's tools. A file is launched only
 * after a synchronous query has named an application for its type.
 */
#include "platform/wx/WxDesktopServices.h"

#include "platform/system/DesktopServices.h"

#include <wx/arrstr.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace {

class CWxDesktopServices : public CDesktopServices {
public:
    std::string DocumentsFolder() override
    {
        return std::string(wxStandardPaths::Get().GetDocumentsDir().utf8_str());
    }

    bool OpenWithDefaultApplication(const std::string& path, const std::string& mimeType) override
    {
        if (!HasDefaultApplication(mimeType))
            return false;
        const char* const argv[] = {"xdg-open", path.c_str(), nullptr};
        // An asynchronous wxExecute returns the process id, or 0 on failure, so true means
        // xdg-open started, not that the file opened.
        return wxExecute(argv, wxEXEC_ASYNC) > 0;
    }

private:
    // xdg-open reports a missing application only when it is finished, long after the
    // launch; xdg-mime answers at once.
    static bool HasDefaultApplication(const std::string& mimeType)
    {
        // The type is joined into a command line that wx splits at blanks and quotes, so a type
        // holding such characters is refused.
        const wxString type = wxString::FromUTF8(mimeType);
        if (type.empty() || type.find_first_of(wxT(" \t\"'\\")) != wxString::npos)
            return false;
        wxArrayString output;
        wxArrayString errors;
        const long status =
            wxExecute(wxT("xdg-mime query default ") + type, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
        if (status != 0)
            return false;
        // Exit status 0 is not enough: output with nothing but blanks counts as no application.
        for (wxString line : output)
            if (!line.Trim().Trim(false).empty())
                return true;
        return false;
    }
};

} // namespace

void InstallDesktopServices()
{
    // Static, so the registered pointer stays valid after this function returns.
    static CWxDesktopServices services;
    SetDesktopServices(&services);
}
