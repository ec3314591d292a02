#include "app/ZandrelApp.h"

#include "app/ChildFrame.h"
#include "app/CloseDrawings.h"
#include "app/CommandLinePrint.h"
#include "app/FileTypeRegistration.h"
#include "app/MainFrame.h"
#include "app/StartupInstallers.h"
#include "app/WxUserInteraction.h"
#include "document/ZandrelDoc.h"
#include "platform/settings/RecentFileList.h"
#include "platform/system/ProgramFile.h"
#include "platform/system/SingleInstance.h"
#include "platform/text/Edition.h"
#include "platform/text/StringTable.h"
#include "platform/wx/UserLocale.h"
#include "platform/wx/WxClipboard.h"
#include "platform/wx/WxConfigSettingsStore.h"
#include "platform/wx/WxKeyState.h"
#include "view/StringIds.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr UINT IDS_APP_TITLE = 57344;

// The user's message language: the first set of LC_ALL, LC_MESSAGES, LANG.
std::string MessagesLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

} // namespace

Edition EditionForLocale(std::string_view localeName)
{
    // "ja", "ja_JP.UTF-8", "ja@...": the language part is exactly "ja".
    if (localeName.substr(0, 2) == "ja" &&
        (localeName.size() == 2 || localeName[2] == '_' || localeName[2] == '.' || localeName[2] == '@'))
        return Edition::Japanese;
    return Edition::English;
}

CZandrelApp::CZandrelApp()
{
    InstallAppCommands();
    AddFileCommands();
}

CZandrelApp::~CZandrelApp()
{
    SetAppSettings(nullptr);
    SetAppUserInteraction(nullptr);
    SetUserInteraction(nullptr);
}

bool CZandrelApp::OnInit()
{
    // The base class's own command-line parser is skipped on purpose: it would refuse the
    // program's switches and file names.
    if (InitInstance() || m_handedOver || m_printedExitCode)
        return true;
    // wx skips OnExit when OnInit fails; shut-down must run all the same.
    ExitInstance();
    return false;
}

int CZandrelApp::OnRun()
{
    if (m_printedExitCode)
        return *m_printedExitCode;
    return m_handedOver ? 0 : wxApp::OnRun();
}

int CZandrelApp::OnExit()
{
    FlushClipboardForExit();
    ExitInstance();
    return wxApp::OnExit();
}

bool CZandrelApp::InitInstance()
{
    // The command line: every plain argument is a file to open. GTK has already taken its
    // own options out of argv. wx decoded the arguments with the locale's converter; the
    // same converter gives back the bytes of the path as the system knows it.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i].mb_str(wxConvLocal));
    ParseCommandLine(m_commandLine, args);

    // The edition fixes the language of every text and the code page of drawing text, so it
    // is chosen before anything is read.
    SetEdition(EditionForLocale(MessagesLocale()));
    UseUserLocaleForToolkitTexts();

    // Questions and messages of the document and the platform are asked with message boxes;
    // the resource check below already needs them.
    m_interaction = std::make_unique<CWxUserInteraction>();
    SetAppUserInteraction(m_interaction.get());
    SetUserInteraction(m_interaction.get());
    if (!CheckSystemResources())
        return false;

    m_productName = LoadString(IDS_PRODUCT_NAME);
    // A later start hands its files to the running program and ends here; a start that only
    // prints a file does so on its own.
    const bool printOnly = m_commandLine.m_shellCommand == CCommandLineInfo::FilePrint ||
                           m_commandLine.m_shellCommand == CCommandLineInfo::FilePrintTo;
    if (!printOnly && !StartSingleInstance(m_commandLine.m_fileNames))
        return false;

    // Settings live under the "Orlenvik" key, in a file named by the application title.
    m_settings = std::make_unique<CWxConfigSettingsStore>(LoadString(IDS_APP_TITLE));
    SetAppSettings(m_settings.get());
    // Shapes read modifier keys outside input events (Shift while inserting a vertex).
    InstallWxKeyState();
    InstallSubsystemImplementations();

    LoadRecentFileList();
    ReadApplicationDefaults();
    ReadDocumentDefaultFlags();

    // -p and -pt print the file without the print dialog, to the drawing's printer or the
    // named one, and end the program without showing a window.
    if (printOnly) {
        m_printedExitCode = PrintFileWithoutDialog(m_commandLine.m_fileName, m_commandLine.m_printerName) ? 0 : 1;
        return false;
    }

    // Image lists, document templates and the report view template go here (the shapes'
    // clipboard format is kShapeClipboardFormat: formats are named here, nothing to register).

    auto frame = new CMainFrame;
    if (!frame->LoadFrame()) {
        delete frame;
        return false;
    }
    m_mainFrame = frame;
    SetTopWindow(frame);
    // Ending the program asks about every changed drawing first.
    AskBeforeMainWindowCloses(*frame);

    // The desktop opens the program's files with this program file.
    if (const std::filesystem::path program = ProgramFile(); !program.empty())
        RegisterFileTypes(DesktopFoldersFromEnvironment(), program.string());

    switch (m_commandLine.m_shellCommand) {
    case CCommandLineInfo::FileNew:
        m_commandLine.m_shellCommand = CCommandLineInfo::FileNothing;
        break;
    case CCommandLineInfo::FileOpen: {
        // Start-up fails when none of the files opens.
        bool opened = false;
        for (const std::string& name : m_commandLine.m_fileNames)
            opened = OpenAnyFile(name) || opened;
        if (!opened) {
            frame->Destroy();
            m_mainFrame = nullptr;
            return false;
        }
        break;
    }
    default:
        // -dde, -register and -unregister have no counterpart here (no DDE, no registry): the
        // program starts as usual.
        break;
    }

    RestoreMainWindow();
    if (m_commandLine.m_shellCommand == CCommandLineInfo::FileNothing)
        RunWindowAtStartUp();
    // The hidden Library and Layers windows go here.

    // Files handed over while this start was under way open now.
    m_running = true;
    CallAfter([this] { OpenHandedOverFiles(); });
    return true;
}

int CZandrelApp::ExitInstance()
{
    m_running = false;
    // Later starts are no longer answered: they become the running program.
    m_singleInstance.reset();
    m_mainFrame = nullptr; // wx has destroyed the top-level windows by now
    CZandrelDoc::SetRecentFileHook({});
    m_recentFiles.reset();
    SetAppSettings(nullptr);
    m_settings.reset();
    SetAppUserInteraction(nullptr);
    SetUserInteraction(nullptr);
    m_interaction.reset();
    return 0;
}
