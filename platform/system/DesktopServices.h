#pragma once

// What the program asks of the desktop: the user's documents folder, and opening a file with
// the application the desktop chose for its type. The application installs the desktop's
// own; without one nothing is written there or opened.

#include <string>

class CDesktopServices {
public:
    virtual ~CDesktopServices() = default;
    // The user's documents folder (UTF-8), empty when none is known.
    virtual std::string DocumentsFolder() = 0;
    // Opens the file (UTF-8 path) with the default application for the MIME type; false when
    // the desktop has no application for it or none could be started.
    virtual bool OpenWithDefaultApplication(const std::string& path, const std::string& mimeType) = 0;
};

// The installed services (not owned), or null.
CDesktopServices* GetDesktopServices();
void SetDesktopServices(CDesktopServices* services);
