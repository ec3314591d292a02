#include "app/palettes/FloatingPalette.h"

#include "view/controls/CustomMiniDockFrameWnd.h"

#include "platform/wx/WxCmdUI.h"

#include <wx/window.h>

CFloatingPalette::~CFloatingPalette()
{
    // The bar points back at the palette: it goes now, not at the next idle time.
    if (CCustomMiniDockFrameWnd* dock = m_dockFrame.get()) {
        dock->SetBar(nullptr);
        dock->DestroyChildren();
        dock->Destroy();
    }
}

bool CFloatingPalette::CreateDockFrame(wxWindow* frame)
{
    m_owner = frame;
    auto* dock = new CCustomMiniDockFrameWnd;
    if (!dock->Create(frame)) {
        delete dock;
        return false;
    }
    m_dockFrame = dock;
    // The frame keeps its children's events from its parent; their commands and update
    // requests go to the owner.
    auto forward = [this](auto& event) {
        if (m_owner != nullptr && CommandFromWxId(event.GetId()))
            m_owner->GetEventHandler()->ProcessEvent(event);
        else
            event.Skip();
    };
    dock->Bind(wxEVT_MENU, [forward](wxCommandEvent& event) { forward(event); });
    dock->Bind(wxEVT_UPDATE_UI, [forward](wxUpdateUIEvent& event) { forward(event); });
    return true;
}

void CFloatingPalette::AttachBar(wxWindow* bar)
{
    if (m_dockFrame != nullptr)
        m_dockFrame->SetBar(bar);
}

void CFloatingPalette::FloatAt(const wxPoint& screen)
{
    if (m_dockFrame != nullptr)
        m_dockFrame->Move(screen);
}

wxPoint CFloatingPalette::GetFloatPosition() const
{
    return m_dockFrame != nullptr ? m_dockFrame->GetPosition() : wxPoint();
}

void CFloatingPalette::ShowPalette(bool show)
{
    if (m_dockFrame == nullptr)
        return;
    if (show) {
        // Shown without taking the focus from the main window.
        m_dockFrame->ShowWithoutActivating();
        m_dockFrame->RecalcLayout();
    } else {
        m_dockFrame->Hide();
    }
}

bool CFloatingPalette::IsPaletteVisible() const
{
    return m_dockFrame != nullptr && m_dockFrame->IsShown();
}

void CFloatingPalette::RedrawFrame()
{
    if (m_dockFrame != nullptr)
        m_dockFrame->RedrawFrame();
}

void CFloatingPalette::SendCommand(UINT command) const
{
    if (m_owner == nullptr || command == 0)
        return;
    wxCommandEvent event(wxEVT_MENU, WxIdFromCommand(command));
    event.SetEventObject(m_owner);
    m_owner->GetEventHandler()->ProcessEvent(event);
}
