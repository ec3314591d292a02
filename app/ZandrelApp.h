#pragma once

// The application object: brings the program up (command line, settings, main frame) and
// down again.

#include "app/CommandLineInfoEx.h"
#include "platform/commands/CmdTarget.h"
#include "platform/text/Edition.h"

#include <wx/app.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The edition for a locale name such as "ja_JP.UTF-8": Japanese for the Japanese language,
// English for every other.
Edition EditionForLocale(std::string_view localeName);

class CMainFrame;
class CRecentFileList;
class CSingleInstance;
class CSettingsStore;
class CWxUserInteraction;
class CZandrelDoc;

// Last on every command's route.
class CZandrelApp : public wxApp, public CCmdTarget {
public:
    CZandrelApp();
    ~CZandrelApp() override;

    bool OnInit() override;
    // A start that handed its files to the running program ends here with success.
    int OnRun() override;
    int OnExit() override;

    // Start-up; false ends the program before the event loop.
    bool InitInstance();
    // Shut-down; runs whether or not start-up succeeded.
    int ExitInstance();

    const std::string& ProductName() const { return m_productName; }
    const CCommandLineInfoEx& CommandLine() const { return m_commandLine; }
    CMainFrame* MainFrame() const { return m_mainFrame; }

    // The one entry for opening a file (command line, second start, Open dialog, recent
    // files): activates the drawing when the file is already open, else reads it by its type
    // into a fresh drawing that gets a window only when the read succeeded. Null when nothing
    // opened (the failure has been reported). Defined in app/OpenDispatch.cpp.
    // Opens a drawing or a symbol library; false when nothing opened (the reason was shown).
    bool OpenAnyFile(const std::string& path);
    CZandrelDoc* OpenDocumentFile(const std::string& path);

    // The application and document defaults (platform/settings/ApplicationRecord.h), read at start
    // into the running record; writing stores the ten application values. Defined in
    // app/AppDefaults.cpp, as are the two defaults dialogs.
    void ReadApplicationDefaults();
    void WriteApplicationDefaults();
    void ReadDocumentDefaultFlags();
    // Application Defaults; true when confirmed (the values are then stored).
    bool DoApplicationDefaults();
    // New Document Defaults for the drawing.
    void DoDocumentDefaults(CZandrelDoc& document);
    // The recent-file list of four entries, loaded from the settings; documents add to it when
    // they take a path.
    void LoadRecentFileList();
    const CRecentFileList* RecentFiles() const { return m_recentFiles.get(); }
    // Every open drawing repaints its views and refreshes the attribute bars.
    void RepaintAllDrawings();
    // The drawing of the active drawing window or report window, or null.
    CZandrelDoc* GetActiveDocument() const;

    // --- Start-up services (app/ZandrelAppStart.cpp) ----------------------------------------
    // Enough memory is left for another drawing; otherwise the user has been told (1031, 1032).
    bool CheckSystemResources();
    // Some document (drawing) is open.
    bool HasOpenDocuments() const;
    // A new, untitled drawing in a window of its own (New Drawing); false when refused.
    bool NewDrawing();

    // --- Application commands (app/ZandrelAppCommands.cpp) ----------------------------------
    // Close All: closes every drawing once each changed one was saved or its changes declined;
    // false when one was kept.
    bool CloseAllDocuments();
    void ShowAbout();

private:
    // Open, Save, Save As, the recent files, Set Defaults and the line-display toggles.
    // Defined in app/AppFileCommands.cpp.
    void AddFileCommands();
    void InstallAppCommands();
    // Hands the command line to a running program of this user, or becomes the one others
    // hand theirs to; false when this start must end.
    // Hands the files this start names to a running program, which opens them; false when one
    // took them (or refused), and this start ends.
    bool StartSingleInstance(const std::vector<std::string>& files);
    // Opens the files handed over by later starts, once start-up is done.
    void OpenHandedOverFiles();
    void RestoreMainWindow();
    void RunWindowAtStartUp();
    // The desktop's start-up token of this launch, read before the toolkit takes it from the
    // environment (empty when none).
    static std::string LaunchStartupToken();

    std::unique_ptr<CSingleInstance> m_singleInstance;
    // The desktop's start-up token of this launch, handed over with the files.
    std::string m_startupToken = LaunchStartupToken();
    bool m_running = false;    // start-up done: handed-over files open at once
    bool m_handedOver = false; // a running program took this start's command line
    // -p and -pt: the file was printed (or not) and the program ends with this code.
    std::optional<int> m_printedExitCode;
    std::string m_productName;
    CCommandLineInfoEx m_commandLine;
    std::unique_ptr<CSettingsStore> m_settings;
    std::unique_ptr<CWxUserInteraction> m_interaction;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    CMainFrame* m_mainFrame = nullptr; // owned by wx as a top-level window
};
