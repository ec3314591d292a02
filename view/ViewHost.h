#pragma once

// What the drawing view needs of the window it lives in. The view's logic is headless: it
// paints into device contexts the window hands it, keeps its scroll bars' state itself and
// asks the window, through this interface, to repaint, scroll its pixels, show the bars and the
// small texts at the bottom edge, run timers, show a caret and run the saved-view dialogs.
// The wx window implements it; tests use a fake.

#include "platform/WinTypes.h"
#include "view/models/SelectMatchingCriteria.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDC;
class CClipboard;
class CDrawDocument;
class CTrackEventSource;
class CZandrelDoc;
class CZandrelView;
struct PickedAttributes;
struct DimFormat;
struct DimStandard;

// Ids of the view's child windows.
constexpr int kViewVScrollBarId = 8000;
constexpr int kViewHScrollBarId = 8001;
constexpr int kViewStatusTextId = 8004;
constexpr int kViewZoomTextId = 8005;
constexpr int kViewCornerBoxId = 8007;
constexpr int kViewFillSwatchId = 32998;
constexpr int kViewLineStyleSwatchId = 32999;

// Width of a vertical and height of a horizontal scroll bar, in pixels: the view lays its
// children out with it, whatever the toolkit's own metric (overlay bars have none).
constexpr int kScrollBarSize = 17;

// Scroll-bar requests, as the view's bars and keys send them.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_ENDSCROLL = 8;

// A scroll bar as the view wants it shown. Positions run from minPos to maxPos - page + 1.
struct ViewScrollBarState {
    bool enabled = false;
    int minPos = 0;
    int maxPos = 0;
    int page = 0;
    int pos = 0;
};

// An entry of one of the view's menus: its command (0: a separator line), its text (UTF-8,
// "&" before the mnemonic, "\t" before a key's name), whether a new column starts with it,
// whether it is checked, and whether its update handler may check it.
struct ViewMenuItem {
    int command = 0;
    std::string text;
    bool newColumn = false;
    bool checked = false;
    bool checkable = false;
};

// An attribute picker the view pops up beside the cursor: the kind, and the title string and
// first command id of its part (the colour-pattern-gradient picker has a second, pattern part).
struct AttributePicker {
    enum Kind { Color, Pattern, ColorPatternGradient, Dash, LineWidth, Endmarks };
    Kind kind = Color;
    UINT titleId = 0;
    UINT firstId = 0;
    UINT patternTitleId = 0;
    UINT patternFirstId = 0;
};

// What the Save View dialog gives back on OK.
struct SaveViewChoice {
    std::string name; // in the edition's code page
    int shortcut = 0; // 1 to 5 for Ctrl+5 to Ctrl+9, 0 for none
};

class CViewHost {
public:
    virtual ~CViewHost() = default;

    // The client area, scroll bars and bottom texts included.
    virtual SIZE GetClientSize() const = 0;

    // Marks a client rectangle (null: the whole client area) for repainting; the view's OnPaint
    // redraws it at the next paint.
    virtual void InvalidateRect(const RECT* client, bool erase) = 0;
    // Paints now what is marked.
    virtual void UpdateWindow() = 0;
    // Moves the pixels of scrollRect by (dx, dy), keeping to clipRect (each null: the client
    // area), and marks what the move uncovers.
    virtual void ScrollWindow(int dx, int dy, const RECT* scrollRect, const RECT* clipRect) = 0;
    // Holds the window's repainting while a document changes many things (hints 52 and 53).
    virtual void LockWindowUpdate(bool lock) = 0;
    // A device context on the window's client area; drawing reaches the screen when it is
    // dropped.
    virtual std::unique_ptr<CDC> CreateClientDC() = 0;
    // A device context for a gesture's exclusive-or feedback, held from its start to its end: on
    // the screen after every event, left standing by paints (see CShapeView::CreateFeedbackDC).
    virtual std::unique_ptr<CDC> CreateFeedbackDC() { return CreateClientDC(); }

    // Input of modal loops: events, idle processing, key state, capture and cursor.
    virtual CTrackEventSource& GetTrackEvents() = 0;
    virtual CClipboard& GetClipboard() = 0;

    // Shows one of the view's scroll bars (kViewVScrollBarId, kViewHScrollBarId) as given.
    virtual void SetScrollBar(int barId, const ViewScrollBarState& state) = 0;
    // The text of a child text window (kViewStatusTextId, kViewZoomTextId), UTF-8.
    virtual void SetChildText(int childId, const std::string& text) = 0;

    // A timer that calls CZandrelView::OnTimer(id) every elapse milliseconds until killed.
    virtual void SetTimer(UINT id, UINT elapse) = 0;
    virtual void KillTimer(UINT id) = 0;

    // A solid caret, one at a time, in client pixels.
    virtual void CreateCaret(int width, int height) = 0;
    virtual void SetCaretPos(POINT client) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    virtual void DestroyCaret() = 0;

    // The saved-view dialogs: a name and a shortcut for a new saved view, or which saved view
    // to go to (an index into the document's list). Nothing when the user cancelled.
    virtual std::optional<SaveViewChoice> AskSaveView(const CZandrelDoc& document) = 0;
    virtual std::optional<int> AskSelectView(const CZandrelDoc& document) = 0;
    // The Select Special dialog: the criteria chosen with "Select", nothing when cancelled.
    // Select Special stays disabled while the window cannot ask.
    virtual bool CanAskSelectMatching() const { return false; }
    virtual std::optional<SelectMatchingCriteria>
    AskSelectMatching(CDrawDocument& document, const std::array<std::string, 5>& fieldNames)
    {
        return std::nullopt;
    }
    // The layer button's menu at a client point (its top-right corner): the chosen entry's
    // command, 0 when none was chosen.
    virtual int PopupLayerMenu(const std::vector<ViewMenuItem>& items, POINT at) { return 0; }
    // A menu at a client point whose choice comes back: the chosen entry's command, 0 when
    // none was chosen.
    virtual int PopupChoiceMenu(const std::vector<ViewMenuItem>&, POINT) { return 0; }
    // A menu of the program's commands at a client point: the chosen entry goes to the main
    // window as a command, as from its own menus.
    virtual void PopupCommandMenu(const std::vector<ViewMenuItem>&, POINT) {}
    // Whether the pointer at the client point is over this window (not another in front).
    virtual bool IsPointerOver(POINT client) const { return true; }
    // The drawing view whose window lies under a client point of this window (the point may lie
    // beyond it, over another window; this window's own view counts), with the point in that
    // window's client coordinates; none over any other window.
    virtual CZandrelView* FindViewAt(POINT, POINT*) const { return nullptr; }
    // The attribute options dialog on picked attributes: mode 0 the application's own record
    // (Attributes Options), 1 a copy about to be applied; false when the user cancelled or there
    // is no dialog.
    virtual bool AskAttributeOptions(PickedAttributes&, int) { return false; }
    virtual bool CanAskAttributeOptions() const { return false; }
    // Pops the picker up beside the cursor, its cells enabled and ticked by the view's update
    // handlers; a chosen cell's command goes to the main window's command route. The end-mark
    // picker sends nothing and answers the chosen cell instead; -1 when nothing was chosen or
    // there is no picker.
    virtual int PopupAttributePicker(const AttributePicker&) { return -1; }
    // Shows the opacity bar under the palette control (controlId) that shows the opacity of
    // kind 1 fill, 2 parallel fill or 3 pen; nothing when there is no bar.
    virtual void ShowTransparencyBar(int, UINT) {}
    // The font dialog on a font; false when the user cancelled or there is no dialog.
    virtual bool AskFont(LOGFONTA&) { return false; }
    // The dimension format dialogs: the drawing's tool-default formats on the page of a type;
    // or one dimension's format and standard, setting the mask of what changed (0x8000: the
    // standard). False when the user cancelled or there is no dialog.
    virtual bool AskDimFormats(int) { return false; }
    virtual bool AskEditDimFormat(DimFormat&, DimStandard&, std::uint16_t&) { return false; }
};
