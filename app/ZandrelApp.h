#pragma once

// The application object: brings the program up (command line, settings, main frame) and
// down again.

#include "app/CommandLineInfoEx.h"
#include "platform/CmdTarget.h"
#include "platform/Edition.h"

#include <wx/app.h>

#include <memory>
#include <string>
#include <string_view>

// The edition for a locale name such as "ja_JP.UTF-8": Japanese for the Japanese language,
// English for every other.
Edition EditionForLocale(std::string_view localeName);

class CMainFrame;
class CSettingsStore;
class CWxUserInteraction;

// Last on every command's route.
class CZandrelApp : public wxApp, public CCmdTarget {
public:
    CZandrelApp();
    ~CZandrelApp() override;

    bool OnInit() override;
    int OnExit() override;

    // Start-up; false ends the program before the event loop.
    bool InitInstance();
    // Shut-down; runs whether or not start-up succeeded.
    int ExitInstance();

    const std::string& ProductName() const { return m_productName; }
    const CCommandLineInfoEx& CommandLine() const { return m_commandLine; }
    CMainFrame* MainFrame() const { return m_mainFrame; }

    // Opens a drawing file in a window of its own; false when it could not be read (the
    // failure has been reported).
    bool OpenDocumentFile(const std::string& path);

private:
    std::string m_productName;
    CCommandLineInfoEx m_commandLine;
    std::unique_ptr<CSettingsStore> m_settings;
    std::unique_ptr<CWxUserInteraction> m_interaction;
    CMainFrame* m_mainFrame = nullptr; // owned by wx as a top-level window
};
