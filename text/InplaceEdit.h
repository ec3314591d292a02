#pragma once

// The editor with which the user types into a text shape where it stands in the drawing, at
// the view's zoom: a caret, selection by keys and mouse (by character and by word), character
// and paragraph formatting, the clipboard and a one-level undo.
//
// It works in editor coordinates: the view's device pixels of the drawing, before scrolling.
// Client pixels of the window are editor coordinates minus the scroll offset. Nothing of the
// layout is kept between calls: every hit test, caret placement and update lays the text out
// again from its first byte, so an edit never has a stale layout to invalidate.

#include "geometry/drawing/TextLayout.h"
#include "platform/WinTypes.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "shapes/attributes/StyledText.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CDrawContext;
class CInplaceEditHost;
class CMapper;
class CMemFile;
struct LongRect;

// The editor's private clipboard format: a styled text as its archive writes it.
inline constexpr const char* kInplaceEditClipboardFormat = "Zandrel_InplaceEdit_StyledText";

// Names of the Undo menu item (string table ids).
constexpr int kUndoStringUndo = 501;
constexpr int kUndoStringRedo = 502;

class CInplaceEdit {
public:
    CInplaceEdit();
    ~CInplaceEdit();
    CInplaceEdit(const CInplaceEdit&) = delete;
    CInplaceEdit& operator=(const CInplaceEdit&) = delete;

    // --- Setup, in the order the view calls it when an edit begins -------------------------
    // Frame mode: the text wraps inside the rectangle (editor coordinates).
    void SetFrame(const RECT& frame);
    // Anchor mode: the box grows with the text from the point (left edge, centre or right edge
    // by alignment; top); lines break only at line feeds.
    void SetAnchor(int x, int y);
    void SetTextParams(const TextParams& params);
    void SetText(const CStyledText& text);
    void SetTypingColor(COLORREF color);
    void SetBackgroundColor(COLORREF color) { m_backColor = color; }
    void SetView(CInplaceEditHost* view) { m_view = view; }
    void SetMapper(CMapper* mapper) { m_mapper = mapper; }
    void SetScrollOffset(int x, int y) { m_scrollOffset = {x, y}; }

    // --- Queries ---------------------------------------------------------------------------
    void GetText(CStyledText& text) const { text.Copy(m_text); }
    const CStyledText& Text() const { return m_text; }
    void GetSelection(int& start, int& end) const;
    int GetCaret() const { return m_caret; }
    bool HasSelection() const { return m_selStart != m_selEnd; }
    // The text rectangle in anchor mode, the frame in frame mode.
    void GetEditRect(RECT& rect) const;
    void GetTypingParams(TextParams& params) const;
    // As GetTypingParams, with the font of the first selected character, or of the character
    // after the caret.
    void GetSelectionParams(TextParams& params) const;
    // The text's box in document coordinates at its present top-left corner, sized as the
    // text lays out at one pixel per document unit (whatever the view's zoom).
    void GetTextBounds(LongRect& bounds);
    const CStyledTextStyle& GetTypingStyle() const { return m_typingStyle; }
    COLORREF GetBackgroundColor() const { return m_backColor; }
    const RECT& GetTextRect() const { return m_textRect; }
    bool IsAutoSize() const { return m_autoSize; }

    // --- Selection, layout and display -----------------------------------------------------
    // Ends kept in order; an empty selection puts the caret there; the typing font then
    // follows the text at the selection. Does not redraw.
    void SetSelection(int start, int end, int caret);
    void SelectAll();
    // Repaints the text (unless only the caret moved) and shows the caret again.
    void UpdateDisplay(bool caretOnly);
    // The byte index nearest to a point (editor coordinates).
    int HitTest(CDrawContext& dc, int x, int y);
    // The caret's top-left corner (editor coordinates) and size.
    void GetCaretRect(CDrawContext& dc, POINT& topLeft, SIZE& size);
    void CalcTextRect(CDrawContext& dc);
    void ShowCaret();
    void HideCaret();
    // Paints the background, the text and the selection; the context's text parameters
    // must be the typing parameters.
    void Draw(CDrawContext& dc);

    // --- Editing ---------------------------------------------------------------------------
    // Replaces the selection by the bytes, in the typing style.
    void ReplaceSelection(std::string_view bytes);
    // Replaces the selection by a styled text, each byte in its own style.
    void InsertStyledText(const CStyledText& text);
    void InsertChar(BYTE ch);
    // A double-byte character from the input method: lead byte, trail byte.
    void InsertImeString(std::string_view bytes);
    // A typed character: its bytes in the edition's code page go in as InsertChar or
    // InsertImeString; a character the code page cannot hold is refused with a beep.
    bool InsertTypedChar(char32_t ch);
    void InsertNewline();
    void Backspace();
    void DeleteForward();

    // --- Caret keys (Shift and Ctrl as held at the call) -----------------------------------
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void MoveToStart();
    void MoveToEnd();
    // Word boundaries: the start of the word before index, and the start of the next word.
    int FindWordStart(int index) const;
    int FindWordEnd(int index) const;

    // --- Mouse (editor coordinates) --------------------------------------------------------
    void PlaceCaret(int x, int y);
    void TrackSelection(int x, int y);
    void TrackWordSelection(int x, int y);

    // --- Formatting ------------------------------------------------------------------------
    void SetTypingParams(const TextParams& params);
    void SetSelectionParams(const TextParams& params);
    void SetSelectionColor(COLORREF color);
    void SetJustification(int alignment);
    void SetSpacing(int spacing);
    void ChangeCase(int kind);

    // --- Clipboard -------------------------------------------------------------------------
    bool CopyToClipboard();
    void Cut();
    void Paste();
    bool CanPaste() const;

    // --- Undo ------------------------------------------------------------------------------
    void BeginUndo();
    void DiscardUndo();
    void Undo();
    // 0 without anything to undo, kUndoStringUndo or kUndoStringRedo.
    int GetUndoStringId() const;

private:
    // The text laid out as it is drawn: its lines in points, and where the corner of the box
    // it is drawn in stands in editor coordinates.
    struct Placement {
        CTextLayout layout;
        double left = 0;
        double top = 0;
        double scale = 1;    // pixels per point
        double maxWidth = 0; // the width the lines wrap and align in, in points
    };

    // An edit is active from the first SetSelection of a setup on.
    bool IsActive() const { return m_selStart != -1 || m_selEnd != -1; }
    // The box the text is drawn in (document coordinates): the text rectangle and its margin.
    LongRect TextBox(const CMapper& mapper) const;
    Placement LayOut(CDrawContext& dc) const;
    // The character boundaries of a line in editor coordinates, the line's end last.
    std::vector<std::pair<int, double>> LineBoundaries(const Placement& placed, const CTextLayout::Line& line) const;
    bool IsSeparator(int index) const;
    int WordStartAt(int index) const;
    // Up or Down: the boundary on the neighbouring line nearest the caret's column.
    int LineStepTarget(bool down);
    void MoveLeftTo(int target);
    void MoveRightTo(int target);
    void FinishMove(bool wasEmpty);
    // Frame mode: the text rectangle placed in the frame by the vertical alignment.
    void PlaceInFrame(CDrawContext& dc);
    void InvalidateClient(const RECT& editorRect);
    void SaveSnapshot(CMemFile& file);
    void RestoreSnapshot(CMemFile& file);
    template <class Step> void RunTrackLoop(Step&& step);

    bool m_autoSize = false;
    POINT m_scrollOffset{};
    POINT m_anchor{};
    CInplaceEditHost* m_view = nullptr; // not owned
    CMapper* m_mapper = nullptr;        // not owned
    RECT m_textRect{};
    RECT m_frameRect{};
    CStyledTextStyle m_typingStyle{};
    int m_spacing = 0;
    int m_hAlign = 0;
    BYTE m_vAlign = 0;
    std::int16_t m_case = -1;
    CStyledText m_text;
    int m_selStart = -1;
    int m_selEnd = -1;
    int m_caret = -1;
    COLORREF m_backColor = 0xFFFFFF;
    std::unique_ptr<CMemFile> m_undo;
    std::unique_ptr<CMemFile> m_redo;
    bool m_redoState = false;
    bool m_typingRun = false;
    bool m_caretCreated = false; // a caret of ours stands in the window
};
