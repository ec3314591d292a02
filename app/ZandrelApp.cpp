#include "app/ZandrelApp.h"

#include "app/MainFrame.h"
#include "platform/SettingsStore.h"

#include <string>
#include <vector>

CZandrelApp::CZandrelApp() = default;

CZandrelApp::~CZandrelApp()
{
    SetAppSettings(nullptr);
}

bool CZandrelApp::OnInit()
{
    // The base class's own command-line parser is skipped on purpose: it would refuse the
    // program's switches and file names.
    if (InitInstance())
        return true;
    // wx skips OnExit when OnInit fails; shut-down must run all the same.
    ExitInstance();
    return false;
}

int CZandrelApp::OnExit()
{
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

    // System-resource check, single instance and hand-over to a running instance go here.

    m_productName = "Zandrel";

    // Settings live under the "Orlenvik" key, in a section named by the application title.

    // Clipboard format, recent-file list, application and document defaults, image lists,
    // document templates and the report view template go here.

    auto frame = new CMainFrame;
    if (!frame->LoadFrame()) {
        delete frame;
        return false;
    }
    m_mainFrame = frame;
    SetTopWindow(frame);

    // File-type registration goes here.

    switch (m_commandLine.m_shellCommand) {
    case CCommandLineInfo::FileNew:
        m_commandLine.m_shellCommand = CCommandLineInfo::FileNothing;
        break;
    case CCommandLineInfo::FileOpen:
        // Opening m_commandLine.m_fileNames in order through OpenDocumentFile plugs in here;
        // start-up fails when none of them opens.
        break;
    default:
        // Print, print-to and the other shell commands are handled with printing.
        break;
    }

    // Placement restore comes with the main window's settings; without one the window
    // starts maximised.
    frame->Maximize();
    frame->Show();

    // WindowAtStartUp (new drawing or Open when nothing was named) and the hidden Library and
    // Layers windows go here.
    return true;
}

int CZandrelApp::ExitInstance()
{
    // Releasing the single-instance lock goes here.
    SetAppSettings(nullptr);
    m_settings.reset();
    return 0;
}
