#pragma once

// The Layers window: a floating, resizable frame over the main window holding the header (New,
// Delete and Merge picture buttons and the menu button), the layer list and a strip with a size
// grip. It follows the active drawing; its document (CLayerDoc) does the work. Closing it only
// hides it. The one-pixel footer pane of the original layout is left out: it shows nothing.

#include "dialogs/WxLayerPrompts.h"
#include "view/controls/CustomMiniFrameWnd.h"
#include "view/layers/LayerDoc.h"
#include "view/controls/MenuReopenGate.h"

#include "platform/drawing/GdiObject.h"
#include "platform/wx/SurfaceWindow.h"

#include <functional>
#include <memory>

class CLayerListView;
class CLayerHeader;
class CLayerMainView;
class CZandrelDoc;
class wxMenu;

// Command ids of the Layers window (its menu and buttons).
constexpr UINT ID_LAYER_NEW = 64100;
constexpr UINT ID_LAYER_MERGE = 64101;
constexpr UINT ID_LAYER_DELETE = 64102;
constexpr UINT ID_LAYER_RENAME = 64103;
constexpr UINT ID_LAYER_SHOW = 64104;
constexpr UINT ID_LAYER_HIDE = 64105;
constexpr UINT ID_LAYER_GRAY = 64106;
constexpr UINT ID_LAYER_MENU_BUTTON = 64107;

// A picture button: its normal, pressed and disabled bitmaps; it fires (a menu command event to
// its parent with its id) only when the button is released over it.
class CBtnStatic : public CSurfaceWindow {
public:
    CBtnStatic(wxWindow* parent, UINT id, UINT normal, UINT pressed, UINT disabled);
    bool Enable(bool enable = true) override;
    bool IsPressed() const { return m_pressed; }
    UINT GetCommand() const { return m_command; }
    // The bitmap shown now (normal, pressed or disabled), for tests.
    UINT GetShownBitmap() const { return m_shown; }
    // The menu button shows its pressed look while its menu is up.
    void ShowPressedLook(bool pressed);

protected:
    void OnDraw(CDC* dc) override;

private:
    void UpdateImage();

    UINT m_command;
    UINT m_ids[3];
    CBitmap m_bitmaps[3];
    UINT m_shown = 0;
    bool m_pressed = false;
    bool m_menuButton = false;
};

class CLayerHeader : public CSurfaceWindow {
public:
    CLayerHeader(wxWindow* parent, wxWindowID id, CLayerDoc& doc);
    // New always (with a drawing), Delete and Merge as the document allows them.
    void UpdateButtons();
    CBtnStatic* GetButton(UINT id) const;
    // The menu button's click: opens the window's menu below it, unless it just closed.
    void OnMenuButton();

protected:
    void OnDraw(CDC* dc) override;

private:
    CLayerDoc& m_doc;
    CBtnStatic* m_new;
    CBtnStatic* m_delete;
    CBtnStatic* m_merge;
    CBtnStatic* m_menuButton;
    CMenuReopenGate m_menuGate;
};

class CLayerFrame : public CCustomMiniFrameWnd, public CWxLayerPrompts {
public:
    // The drawing to show, given the one shown now (see ChooseLayerDrawing).
    using DrawingChooser = std::function<CZandrelDoc*(CZandrelDoc* current)>;

    CLayerFrame();
    ~CLayerFrame() override;
    // The window over owner, hidden; false when it cannot be created.
    bool Create(wxWindow* owner, DrawingChooser chooser);

    CLayerDoc& GetDoc() { return m_doc; }
    CLayerHeader* GetHeader() const { return m_header; }
    CLayerListView* GetList() const { return m_list; }
    CLayerMainView* GetMainView() const { return m_mainView; }
    bool IsBusy() const { return m_busy; }

    // Rebinds to the active drawing and refreshes header and list.
    void RefreshLayers();
    // The same, unless the window itself is active (the main frame's idle time).
    void RefreshIfInactive();
    // Runs a Layers command (64100-64106).
    void RunCommand(UINT id);
    bool IsCommandEnabled(UINT id) const;
    // The window's menu: New, Delete, Rename, Show, Hide, Gray, Merge.
    std::unique_ptr<wxMenu> CreateLayerMenu() const;

    // CLayerWindowHost
    void SetBusy(bool busy) override { m_busy = busy; }
    void RepaintList() override;
    void UpdateButtons() override;
    void ShowRenameEditor(int row, const std::string& name) override;
    std::optional<std::string> TakeRenameText() override;
    void ShowScaleChoice(int row, const std::vector<std::string>& entries, int selected) override;
    std::optional<int> TakeScaleChoice() override;

    static constexpr int kMinWidth = 160;
    static constexpr int kMinHeight = 300;

protected:
    wxWindow* PromptParent() override { return this; }
    void RecalcLayout() override;
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    CLayerDoc m_doc;
    DrawingChooser m_chooser;
    CLayerMainView* m_mainView = nullptr;
    CLayerHeader* m_header = nullptr;
    CLayerListView* m_list = nullptr;
    bool m_busy = false;
};

// The container of header and list: lays them out and draws the grip strip, whose grip sizes
// the frame (at most one resize every 50 ms while the pointer moves).
class CLayerMainView : public CSurfaceWindow {
public:
    CLayerMainView(wxWindow* parent, CLayerFrame* frame);
    void LayoutChildren();
    // The header's height at the screen's resolution.
    static int HeaderHeight();
    static constexpr int kGripStrip = 16;

protected:
    void OnDraw(CDC* dc) override;

private:
    bool HitSizeGrip(const wxPoint& point) const;
    void TrackSizeGrip(const wxPoint& point, bool forced);

    CLayerFrame* m_frame;
    wxPoint m_pressPoint;
    wxSize m_pressSize;
    bool m_resizing = false;
    long long m_lastPost = 0;
};
