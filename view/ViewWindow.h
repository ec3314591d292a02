#pragma once

// The drawing view's window: a backing-image window that hosts the headless CZandrelView,
// with the view's own scroll bars, its status and zoom texts and the two swatch buttons as
// child windows. Input reaches the view from here; painting, scrolling of pixels, timers, the
// caret and the saved-view dialogs are done here for it.

#include "platform/wx/SurfaceWindow.h"
#include "platform/wx/WxTrackEventSource.h"
#include "view/ViewHost.h"

#include <map>
#include <memory>

class CClipboard;
class CZandrelView;
class CFillWnd;
class CLineStyleWnd;
class CPickerMenu;
class CTransparencyBar;
class wxScrollBar;
class wxScrollEvent;
class wxStaticText;
class wxTimer;

class CViewWindow : public CSurfaceWindow, public CViewHost {
public:
    CViewWindow(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CViewWindow() override;

    CZandrelView& GetView() { return *m_view; }

    // --- CViewHost -----------------------------------------------------------------------
    SIZE GetClientSize() const override;
    void InvalidateRect(const RECT* client, bool erase) override;
    void UpdateWindow() override;
    void ScrollWindow(int dx, int dy, const RECT* scrollRect, const RECT* clipRect) override;
    void LockWindowUpdate(bool lock) override;
    std::unique_ptr<CDC> CreateClientDC() override;
    std::unique_ptr<CDC> CreateFeedbackDC() override;
    CTrackEventSource& GetTrackEvents() override { return m_events; }
    CClipboard& GetClipboard() override;
    void SetScrollBar(int barId, const ViewScrollBarState& state) override;
    void SetChildText(int childId, const std::string& text) override;
    void SetTimer(UINT id, UINT elapse) override;
    void KillTimer(UINT id) override;
    void CreateCaret(int width, int height) override;
    void SetCaretPos(POINT client) override;
    void ShowCaret() override;
    void HideCaret() override;
    void DestroyCaret() override;
    // A caret exists and is shown (blinking).
    bool IsCaretShown() const { return m_caretExists && m_caretShowCount > 0; }
    std::optional<SaveViewChoice> AskSaveView(const CZandrelDoc& document) override;
    std::optional<int> AskSelectView(const CZandrelDoc& document) override;
    bool CanAskSelectMatching() const override;
    std::optional<SelectMatchingCriteria>
    AskSelectMatching(CDrawDocument& document, const std::array<std::string, 5>& fieldNames) override;
    int PopupLayerMenu(const std::vector<ViewMenuItem>& items, POINT at) override;
    int PopupChoiceMenu(const std::vector<ViewMenuItem>& items, POINT at) override;
    bool IsPointerOver(POINT client) const override;
    CZandrelView* FindViewAt(POINT client, POINT* targetClient) const override;
    void PopupCommandMenu(const std::vector<ViewMenuItem>& items, POINT at) override;
    int PopupAttributePicker(const AttributePicker& request) override;
    bool AskAttributeOptions(PickedAttributes& picked, int mode) override;
    bool CanAskAttributeOptions() const override;
    void ShowTransparencyBar(int kind, UINT controlId) override;
    bool AskFont(LOGFONTA& font) override;
    bool AskDimFormats(int type) override;
    bool AskEditDimFormat(DimFormat& format, DimStandard& standard, std::uint16_t& mask) override;
    // The opacity bar, once shown (null before).
    CTransparencyBar* GetTransparencyBar() const { return m_transparencyBar; }

    // The child windows, for the frame and tests.
    wxScrollBar* GetScrollBarWindow(int barId) const;
    wxStaticText* GetTextWindow(int childId) const;

protected:
    void OnDraw(CDC* dc) override;

private:
    class CViewTimer;

    void OnSizeEvent(wxSizeEvent& event);
    void OnScrollEvent(wxScrollEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnKeyEvent(wxKeyEvent& event);
    void OnCaretBlink();
    void InvertCaret(CDC& dc);
    void ToggleCaretOnScreen();
    void LayoutChildren();
    // Ticks the cells whose update handlers of the view check them.
    void TickPickerCells(CPickerMenu& menu);

    std::unique_ptr<CZandrelView> m_view;
    CTransparencyBar* m_transparencyBar = nullptr;
    CWxTrackEventSource m_events;
    std::unique_ptr<CClipboard> m_clipboard;
    wxScrollBar* m_vBar = nullptr;
    wxScrollBar* m_hBar = nullptr;
    wxStaticText* m_statusText = nullptr;
    wxStaticText* m_zoomText = nullptr;
    wxWindow* m_cornerBox = nullptr;
    CFillWnd* m_fillSwatch = nullptr;
    CLineStyleWnd* m_lineStyleSwatch = nullptr;
    ViewScrollBarState m_vState;
    ViewScrollBarState m_hState;
    std::map<UINT, std::unique_ptr<wxTimer>> m_timers;
    int m_lockCount = 0;
    bool m_lastKeyRepeated = false; // the character that follows comes from an auto-repeat

    // The caret: a solid block inverted into the backing image while it blinks on.
    RECT m_caret{};
    bool m_caretExists = false;
    int m_caretShowCount = 0; // shown while above 0
    bool m_caretOn = false;   // inverted in the image now
    std::unique_ptr<wxTimer> m_caretTimer;
};
