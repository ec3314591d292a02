// The main window's layer windows: the Layers command shows and hides the floating Layers
// window, Layer Setup opens its modeless dialog; both follow the active drawing at idle time.

#include "app/MainFrame.h"

#include "app/ChildFrame.h"
#include "app/layers/LayerFrame.h"
#include "dialogs/LayerSetupDlg.h"
#include "platform/commands/CmdUI.h"
#include "view/AppServices.h"
#include "view/layers/LayerDoc.h"

#include <algorithm>

namespace {

constexpr UINT ID_LAYER_SETUP = 40800;
constexpr UINT ID_LAYERS_WINDOW = 65004;

// The application's services with the Layers window's refresh.
class CLayersAppServices : public CDefaultAppServices {
public:
    explicit CLayersAppServices(CMainFrame& frame) : m_frame(frame) {}
    ~CLayersAppServices() override
    {
        // The global registration is cleared only while it still names this object, so services
        // installed later by other code stay in place.
        if (&AppServices() == this)
            SetAppServices(nullptr);
    }
    void RefreshLayersWindow() override { m_frame.RefreshLayersWindow(); }

private:
    CMainFrame& m_frame;
};

} // namespace

// Picks the drawing a layer window should list, given the one it lists now. Here current is only
// compared with the documents of the open frames, not dereferenced, so it may point to a drawing
// that has since closed.
CZandrelDoc* CMainFrame::ChooseLayerWindowDrawing(CZandrelDoc* current) const
{
    CChildFrame* child = MDIGetActive();
    // A frame without an active view yields a null drawing but still counts as an active child in
    // the call below, which keeps that case apart from having no frame at all.
    CZandrelDoc* viewDrawing =
        child != nullptr && child->GetActiveView() != nullptr ? child->GetDocument() : nullptr;
    const bool stillOpen = std::any_of(m_zOrder.begin(), m_zOrder.end(),
                                       [&](CChildFrame* frame) { return frame->GetDocument() == current; });
    return ChooseLayerDrawing(child != nullptr, viewDrawing, current, current != nullptr && stillOpen);
}

void CMainFrame::InstallLayerCommands()
{
    if (m_appServices == nullptr) {
        m_appServices = std::make_unique<CLayersAppServices>(*this);
        SetAppServices(m_appServices.get());
    }
    OnCommand(ID_LAYERS_WINDOW, [this] {
        if (m_layerFrame == nullptr) {
            auto* frame = new CLayerFrame;
            if (!frame->Create(this,
                               [this](CZandrelDoc* current) { return ChooseLayerWindowDrawing(current); })) {
                // m_layerFrame is set only after Create succeeds, so a failure leaves it null and
                // the next command tries again.
                frame->Destroy();
                return;
            }
            m_layerFrame = frame;
        }
        if (m_layerFrame->IsShown()) {
            m_layerFrame->Hide();
            return;
        }
        m_layerFrame->Show();
        // RefreshLayersWindow and the idle pass skip a hidden window, so its list may be out of
        // date when it is shown again.
        m_layerFrame->RefreshLayers();
    });
    OnUpdate(ID_LAYERS_WINDOW, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_layerFrame != nullptr && m_layerFrame->IsShown() ? 1 : 0);
    });
    OnCommand(ID_LAYER_SETUP, [this] {
        // This is a reference into the slot, so assigning to setup changes what the destroy
        // handler and IdleLayerWindows see.
        CLayerSetupDlg*& setup = *m_layerSetup;
        if (setup == nullptr) {
            setup = new CLayerSetupDlg(this, [this](CZandrelDoc* current) { return ChooseLayerWindowDrawing(current); });
            CLayerSetupDlg* dialog = setup;
            dialog->Bind(wxEVT_DESTROY, [slot = m_layerSetup, dialog](wxWindowDestroyEvent& e) {
                e.Skip();
                // Destroy events of the dialog's child controls propagate up to it, hence the
                // first test. The second keeps a late event of an old dialog from clearing the
                // slot of a newer one.
                if (e.GetEventObject() == dialog && *slot == dialog)
                    *slot = nullptr;
            });
        }
        setup->Show();
        setup->Raise();
        setup->RefreshLayers();
    });
    OnUpdate(ID_LAYER_SETUP, [this](CCmdUI& ui) { ui.Enable(GetActiveDrawing() != nullptr); });
}

void CMainFrame::RefreshLayersWindow()
{
    if (m_layerFrame != nullptr && m_layerFrame->IsShown()) {
        m_layerFrame->RefreshLayers();
        m_layerFrame->RepaintList();
    }
}

void CMainFrame::IdleLayerWindows()
{
    if (m_layerFrame != nullptr && m_layerFrame->IsShown() && !m_layerFrame->IsBusy())
        m_layerFrame->RefreshIfInactive();
    CLayerSetupDlg*& setup = *m_layerSetup;
    if (setup == nullptr || setup->IsBeingDeleted() || setup->IsBusy())
        return;
    const bool drawingShown =
        std::any_of(m_zOrder.begin(), m_zOrder.end(), [](CChildFrame* frame) { return frame->GetActiveView(); });
    if (!drawingShown) {
        // No drawing window is left: the dialog goes.
        setup->Destroy();
        // wxWidgets deletes a destroyed dialog later, so the slot is emptied at once: a Layer
        // Setup command arriving in between makes a new dialog instead of using the dying one.
        setup = nullptr;
        return;
    }
    if (setup->IsShown())
        setup->RefreshIfInactive();
}
