// Start-up services of the application: the single running program, the resource check, the
// main window's placement and what runs when no file was named.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/WxUserInteraction.h"
#include "app/ZandrelApp.h"
#include "document/ZandrelDoc.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/WindowPlacement.h"
#include "platform/system/SingleInstance.h"
#include "platform/wx/WxGtkServices.h"
#include "view/CommandIds.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// One running program per user and display: a program on another display is another one.
std::string InstanceName()
{
    std::string name = "zandrel";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        display = std::getenv("WAYLAND_DISPLAY");
    if (display && *display) {
        name += '-';
        for (const char* c = display; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' ? *c : '_';
    }
    return name;
}

} // namespace

std::string CZandrelApp::LaunchStartupToken()
{
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return {};
}

bool CZandrelApp::CheckSystemResources()
{
    return m_interaction && m_interaction->CheckResources();
}

bool CZandrelApp::HasOpenDocuments() const
{
    return m_mainFrame != nullptr && !m_mainFrame->GetChildFrames().empty();
}

bool CZandrelApp::NewDrawing()
{
    if (m_mainFrame == nullptr)
        return false;
    auto document = std::make_unique<CZandrelDoc>();
    if (!document->OnNewDocument())
        return false;
    m_mainFrame->CreateChildFrame()->CreateView(std::move(document));
    return true;
}

bool CZandrelApp::StartSingleInstance(const std::vector<std::string>& files)
{
    std::string reason;
    const std::optional<std::filesystem::path> folder = SingleInstanceFolder(reason);
    if (!folder) {
        // Without a private folder there is no safe socket: this start runs on its own.
        std::fprintf(stderr, "zandrel: no single-instance socket: %s\n", reason.c_str());
        return true;
    }
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    // The files as this start's own command line names them: the arguments of its options
    // (a printer's name, say) are none of them.
    HandOver message{m_startupToken, error ? files : AbsoluteFileArguments(files, here)};

    m_singleInstance = std::make_unique<CSingleInstance>(*folder, InstanceName());
    switch (m_singleInstance->Start(message)) {
    case CSingleInstance::Role::HandedOver:
        m_singleInstance.reset();
        m_handedOver = true;
        return false;
    case CSingleInstance::Role::Refused:
        std::fprintf(stderr, "zandrel: %s\n", m_singleInstance->Error().c_str());
        m_singleInstance.reset();
        return false;
    case CSingleInstance::Role::Failed:
        std::fprintf(stderr, "zandrel: no single-instance socket: %s\n", m_singleInstance->Error().c_str());
        m_singleInstance.reset();
        return true;
    case CSingleInstance::Role::First:
        break;
    }
    // Arrivals are answered on the socket's thread and opened on this one, in order.
    m_singleInstance->SetNotify([this] { CallAfter([this] { OpenHandedOverFiles(); }); });
    return true;
}

void CZandrelApp::OpenHandedOverFiles()
{
    if (!m_running || !m_singleInstance || m_mainFrame == nullptr)
        return; // start-up opens what has queued when it is done
    for (const HandOver& message : m_singleInstance->TakeQueued()) {
        for (const std::string& argument : message.arguments)
            if (!argument.empty() && argument[0] != '-')
                OpenAnyFile(argument);
        if (m_mainFrame == nullptr)
            return;
        // The later start asked for the program: it comes forward, not minimised, with the
        // focus the desktop gave that start.
        if (m_mainFrame->IsIconized())
            m_mainFrame->Iconize(false);
        m_mainFrame->Show();
        SetWindowStartupToken(*m_mainFrame, message.startupToken);
        m_mainFrame->Raise();
    }
}

void CZandrelApp::RestoreMainWindow()
{
    // A program started from a desktop here is always started show-normal.
    const StartPlacement start =
        ChooseStartPlacement(AppSettings().GetProfileBinary("MainWindow", "Placement"), SW_SHOWNORMAL);
    if (start.placement) {
        const RECT& r = start.placement->rcNormalPosition;
        if (r.right > r.left && r.bottom > r.top)
            m_mainFrame->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    if (start.showCmd == SW_SHOWMAXIMIZED)
        m_mainFrame->Maximize();
    else if (start.showCmd == SW_SHOWMINIMIZED)
        m_mainFrame->Iconize();
    m_mainFrame->Show();
    m_mainFrame->Update();
}

void CZandrelApp::RunWindowAtStartUp()
{
    switch (AppRecord().app.windowAtStartUp) {
    case 0:
        m_mainFrame->PostCommand(ID_FILE_NEW_DRAWING);
        break;
    case 1:
        m_mainFrame->PostCommand(ID_FILE_OPEN);
        break;
    default:
        break;
    }
}
