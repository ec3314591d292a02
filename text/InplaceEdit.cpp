/*
 * Edits a styled text in place on a drawing and shows its caret in the host view. Inserted and
 * deleted text goes through ReplaceSelection or InsertStyledText, after which UpdateDisplay lays
 * the text out again, repaints it and puts the caret back. Measuring, hit testing and drawing
 * start from the same box, so that the caret stands on the glyphs. Positions are byte indexes into
 * m_text, with -1 for none. The text either grows from an anchor or sits in a fixed frame. Undo
 * works on snapshots of the whole editing state, taken before a change.
 */
#include "text/InplaceEdit.h"

#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/Exception.h"
#include "platform/commands/KeyState.h"
#include "platform/commands/TrackEventSource.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/system/Clipboard.h"
#include "platform/system/UserInteraction.h"
#include "platform/text/CodePage.h"
#include "platform/text/Edition.h"
#include "text/InplaceEditHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Font sizes a pasted style may ask for, in either sign; another program's block could ask for
// sizes whose layout does not fit in int coordinates.
constexpr LONG kMaxFontSize = 16384;

// Layout coordinates stop growing here (pixels), far beyond any drawing.
constexpr std::int64_t kLayoutLimit = std::int64_t(1) << 28;

// One pixel per document unit, whatever the view's zoom.
CMapper& UnitMapper()
{
    // One mapper serves all callers and is made on first use. It has to keep its default scale: a
    // change made through the returned reference would alter each later measurement.
    static CMapper mapper;
    return mapper;
}

// A drawing context on a client device context of the view, for measuring. Without a view
// (or a view that cannot give one) a small image stands in, which measures the same.
class CClientContext {
public:
    CClientContext(CInplaceEditHost* view, CMapper* mapper)
    {
        if (view != nullptr)
            m_dc = view->CreateClientDC();
        if (!m_dc) {
            m_dc = std::make_unique<CDC>();
            m_dc->CreateImage(1, 1);
        }
        m_context = std::make_unique<CDrawContext>(m_dc.get(), mapper);
    }
    CDrawContext& operator*() { return *m_context; }

private:
    std::unique_ptr<CDC> m_dc;
    std::unique_ptr<CDrawContext> m_context; // destroyed before the device context
};

// Holds the clipboard open for one scope. It closes the clipboard only if its own Open succeeded,
// and callers must ask IsOpen before they use it.
class CClipboardSession {
public:
    explicit CClipboardSession(CClipboard& clipboard) : m_clipboard(clipboard), m_open(clipboard.Open()) {}
    ~CClipboardSession()
    {
        if (m_open)
            m_clipboard.Close();
    }
    CClipboardSession(const CClipboardSession&) = delete;
    CClipboardSession& operator=(const CClipboardSession&) = delete;
    bool IsOpen() const { return m_open; }

private:
    CClipboard& m_clipboard;
    bool m_open;
};

LOGFONTA DefaultGuiFont()
{
    // Zeroed first, so the result is well defined even without a stock font.
    LOGFONTA lf{};
    if (auto* font = static_cast<CFont*>(GetStockGdiObject(DEFAULT_GUI_FONT)))
        font->GetLogFont(&lf);
    return lf;
}

bool ShiftHeld()
{
    return IsKeyDownNow(VK_SHIFT);
}

bool ControlHeld()
{
    return IsKeyDownNow(VK_CONTROL);
}

} // namespace

CInplaceEdit::CInplaceEdit()
{
    m_typingStyle.color = 0;
    m_typingStyle.font = DefaultGuiFont();
}

CInplaceEdit::~CInplaceEdit() = default;

// --- Setup and queries --------------------------------------------------------------------

void CInplaceEdit::SetFrame(const RECT& frame)
{
    // In a frame the width is given. The text rectangle starts as the whole frame until a layout
    // finds the real height.
    m_autoSize = false;
    m_frameRect = frame;
    m_textRect = frame;
}

void CInplaceEdit::SetAnchor(int x, int y)
{
    // Without a frame the box grows from this point, to the right, to both sides or to the left,
    // depending on m_hAlign.
    m_autoSize = true;
    m_anchor = {x, y};
}

void CInplaceEdit::SetTextParams(const TextParams& params)
{
    // Only stores the values. Unlike SetSpacing and SetJustification it neither lays out nor
    // repaints, so the change shows at the next UpdateDisplay.
    m_typingStyle.font = params.font;
    m_hAlign = params.hAlign;
    m_vAlign = params.vAlign;
    m_spacing = params.spacing;
    m_case = params.textCase;
}

void CInplaceEdit::SetText(const CStyledText& text)
{
    m_text.Copy(text);
}

void CInplaceEdit::SetTypingColor(COLORREF color)
{
    m_typingStyle.color = color;
}

void CInplaceEdit::GetSelection(int& start, int& end) const
{
    start = m_selStart;
    end = m_selEnd;
}

void CInplaceEdit::GetEditRect(RECT& rect) const
{
    rect = m_autoSize ? m_textRect : m_frameRect;
}

void CInplaceEdit::GetTypingParams(TextParams& params) const
{
    params.font = m_typingStyle.font;
    params.hAlign = BYTE(m_hAlign);
    params.vAlign = m_vAlign;
    params.spacing = std::int16_t(m_spacing);
    params.textCase = m_case;
}

void CInplaceEdit::GetSelectionParams(TextParams& params) const
{
    GetTypingParams(params);
    // The text's font counts when something is selected or the caret stands before the end;
    // otherwise the typing font stays. In "abc" a caret at 1 gives the font of "b", a caret at 3
    // the typing font. Alignment, spacing and case belong to the whole text and are never read
    // from a character.
    const bool useText = m_selStart != m_selEnd || (m_selEnd != -1 && m_selEnd != m_text.GetLength());
    if (useText && m_selStart >= 0 && m_selStart < m_text.GetLength()) {
        CStyledTextStyle style{};
        m_text.GetStyleAt(m_selStart, style);
        params.font = style.font;
    }
}

void CInplaceEdit::GetTextBounds(LongRect& bounds)
{
    CMapper* mapper = m_mapper != nullptr ? m_mapper : &UnitMapper();
    const LongRect before = mapper->RectToDoc(m_textRect);

    // Laid out at one pixel per document unit through a mapper of our own, so the size is
    // the same at every zoom and the document's zoom is never touched mid-edit.
    const RECT savedText = m_textRect;
    const RECT savedFrame = m_frameRect;
    const POINT savedAnchor = m_anchor;
    CMapper& unit = UnitMapper();
    m_textRect = unit.RectToView(before);
    m_frameRect = unit.RectToView(mapper->RectToDoc(m_frameRect));
    // CalcTextRect grows an unframed text from the anchor, so the anchor has to be in the same
    // unit pixels. Only the size of the result is used, so it does not matter that centred or
    // right-aligned text then lies to the left of this point.
    m_anchor = {m_textRect.left, m_textRect.top};
    {
        CClientContext context(m_view, &unit);
        CalcTextRect(*context);
    }
    const LongRect after = unit.RectToDoc(m_textRect);
    // These members are in the pixels of the view, which the caret and the painting go on using,
    // so they are put back before anything else reads them.
    m_textRect = savedText;
    m_frameRect = savedFrame;
    m_anchor = savedAnchor;

    // The corner stays where the text stands now and only the size is taken from the new layout.
    bounds.left = before.left;
    bounds.top = before.top;
    bounds.right = before.left + (after.right - after.left);
    bounds.bottom = before.top + (after.bottom - after.top);
}

// --- Layout -------------------------------------------------------------------------------

namespace {

// Editor pixels from a position or length laid out in points, clamped to the layout's range.
int ToEditorPixels(double pixels)
{
    // Clamped before rounding, because lround and the cast to int give no usable number for values
    // out of range. The limit of 2^28 also leaves room to add a position and a size in an int.
    return int(std::lround(std::clamp(pixels, -double(kLayoutLimit), double(kLayoutLimit))));
}

} // namespace

LongRect CInplaceEdit::TextBox(const CMapper& mapper) const
{
    // The margin is added in document units, after the conversion from pixels. Draw and LayOut
    // both take their corners from here; a different margin in one of them would part the caret
    // from the glyphs.
    LongRect box = mapper.RectToDoc(m_textRect);
    box.left -= kTextMarginFixed;
    box.top -= kTextMarginFixed;
    box.right += kTextMarginFixed;
    box.bottom += kTextMarginFixed;
    return box;
}

CInplaceEdit::Placement CInplaceEdit::LayOut(CDrawContext& dc) const
{
    // The box, its wrap width and its corner come about as they do when the text is drawn, so
    // the caret stands where the glyphs are.
    const CMapper& mapper = *dc.GetMapper();
    // The box comes from m_textRect, so that rectangle has to be up to date before a hit test or a
    // caret query.
    const LongRect box = TextBox(mapper);
    const LongPoint corners[4] = {box.GetCorner(0), box.GetCorner(1), box.GetCorner(2), box.GetCorner(3)};
    TextParams params;
    GetTypingParams(params);
    Placement placed;
    // The layout is in points and the corner in view pixels, so a layout position p shows at left
    // + scale * p. With a scale of 1.5 and a left of 100, p = 20 lands on 130.
    placed.scale = mapper.PixelsPerPoint();
    placed.maxWidth = CDrawContext::TextBoxWrapWidth(corners);
    placed.layout = CTextLayout(m_text, params, m_autoSize, placed.maxWidth);
    const POINT origin = mapper.PointToView(corners[0]);
    placed.left = origin.x;
    placed.top = origin.y;
    return placed;
}

std::vector<std::pair<int, double>> CInplaceEdit::LineBoundaries(const Placement& placed,
                                                                 const CTextLayout::Line& line) const
{
    // The positions stay unrounded here; only GetCaretRect rounds them, once, so no error builds
    // up along the line. HitTest relies on them rising from left to right.
    const double left = placed.left + placed.scale * LineOriginInBox(m_hAlign, placed.maxWidth, line).x;
    std::vector<std::pair<int, double>> boundaries;
    for (const LineEdge& edge : LineEdges(m_text, line))
        boundaries.emplace_back(edge.index, left + placed.scale * edge.x);
    return boundaries;
}

void CInplaceEdit::CalcTextRect(CDrawContext& dc)
{
    const Placement placed = LayOut(dc);
    const int height = ToEditorPixels(placed.layout.Height() * placed.scale);
    if (!m_autoSize) {
        // In a frame only the height is found here. The top of 0 is a placeholder that
        // PlaceInFrame replaces.
        m_textRect = {m_frameRect.left, 0, m_frameRect.right, height};
        return;
    }
    // The small amount taken off keeps a rounding error from costing a pixel: a width of
    // 120.0000001 gives 120, not 121. A text without lines still gets a width of 1.
    const int width = placed.layout.Lines().empty()
                          ? 1
                          : ToEditorPixels(std::ceil(placed.layout.Width() * placed.scale - 1e-6));
    // The anchor is the left edge, the middle or the right edge of the text. With the anchor at
    // 300 and a width of 80, left becomes 300, 260 or 220.
    int left = m_anchor.x;
    if (m_hAlign == 1)
        left -= width / 2;
    else if (m_hAlign == 2)
        left -= width;
    m_textRect = {left, m_anchor.y, left + width, m_anchor.y + height};
}

int CInplaceEdit::HitTest(CDrawContext& dc, int x, int y)
{
    const Placement placed = LayOut(dc);
    const CTextLayout::Line* hit = nullptr;
    // Takes the first line whose lower edge, baseline plus descent, lies below y. A point above
    // the text therefore counts as on the first line, and one below the last line gives the end of
    // the text.
    for (const CTextLayout::Line& line : placed.layout.Lines()) {
        if (y < placed.top + placed.scale * (LineOriginInBox(m_hAlign, placed.maxWidth, line).y + line.descent)) {
            hit = &line;
            break;
        }
    }
    if (hit == nullptr)
        return m_text.GetLength();

    // The nearer of the two boundaries around the point; a tie goes to the right-hand one.
    const std::vector<std::pair<int, double>> boundaries = LineBoundaries(placed, *hit);
    // With boundaries at 100 and 110, x = 104 gives the left index and x = 105 the right one, as
    // both distances are 5. A point left of the first boundary gives the first index.
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        const auto [index, left] = boundaries[i];
        if (x < left) {
            if (i == 0)
                return index;
            const double previousLeft = boundaries[i - 1].second;
            return left - x <= x - previousLeft ? index : boundaries[i - 1].first;
        }
    }
    // Right of the last boundary the line's own end is taken, not the end of the text. This counts
    // on a line having at least one boundary.
    return boundaries.back().first;
}

void CInplaceEdit::GetCaretRect(CDrawContext& dc, POINT& topLeft, SIZE& size)
{
    const Placement placed = LayOut(dc);
    if (m_caret == -1 || m_text.IsEmpty()) {
        // Where an empty line would start, its top on the margin.
        const LineOrigin start = LineOriginInBox(m_hAlign, placed.maxWidth, CTextLayout::Line{});
        topLeft = {ToEditorPixels(placed.left + placed.scale * start.x), ToEditorPixels(placed.top + placed.scale * start.y)};
        size = {1, ToEditorPixels(placed.layout.Height() * placed.scale)};
        return;
    }
    for (const CTextLayout::Line& line : placed.layout.Lines()) {
        // The first match wins: a caret at a wrap point stands at the end of the upper line.
        // Not on a character boundary: the end of the last line.
        for (const auto& [index, left] : LineBoundaries(placed, line)) {
            const double baseline = LineOriginInBox(m_hAlign, placed.maxWidth, line).y;
            // The result is written before the comparison, so that a search without a match leaves
            // the last boundary seen, which is the fallback named above.
            topLeft = {ToEditorPixels(left), ToEditorPixels(placed.top + placed.scale * (baseline - line.ascent))};
            size = {1, ToEditorPixels(placed.scale * (line.ascent + line.descent))};
            if (index == m_caret)
                return;
        }
    }
}

void CInplaceEdit::ShowCaret()
{
    if (m_view == nullptr || m_caret == -1)
        return;
    POINT topLeft{};
    SIZE size{};
    {
        // The block ends the context's life, so the device context is given back before the view
        // makes the caret.
        CClientContext context(m_view, m_mapper != nullptr ? m_mapper : &UnitMapper());
        GetCaretRect(*context, topLeft, size);
    }
    // A caret from before is destroyed first, as its height may no longer fit the font.
    HideCaret();
    m_view->CreateCaret(size.cx, size.cy);
    m_caretCreated = true;
    // Editor coordinates do not include scrolling. The offset is subtracted on the way to the view
    // and added again in RunTrackLoop for mouse points.
    m_view->SetCaretPos({topLeft.x - m_scrollOffset.x, topLeft.y - m_scrollOffset.y});
    m_view->ShowCaret();
}

void CInplaceEdit::HideCaret()
{
    // Only a caret we made: the view calls this on focus loss whatever the state.
    if (m_view == nullptr || !m_caretCreated)
        return;
    m_view->HideCaret();
    m_view->DestroyCaret();
    m_caretCreated = false;
}

// Shifts the rectangle into client coordinates and widens it by 3 pixels on each side: with an
// offset of 10, the span 100 to 200 becomes 87 to 193. Callers must have checked m_view.
void CInplaceEdit::InvalidateClient(const RECT& editorRect)
{
    RECT r = editorRect;
    r.left -= m_scrollOffset.x + 3;
    r.right -= m_scrollOffset.x - 3;
    r.top -= m_scrollOffset.y + 3;
    r.bottom -= m_scrollOffset.y - 3;
    m_view->InvalidateRect(r, true);
}

// Any alignment other than 1 is placed at the bottom, so callers test for 0, the top, beforehand.
// In a frame from 100 to 200, a text 40 high starts at 130 in the middle and at 160 at the bottom.
// A text higher than the frame starts above it.
void CInplaceEdit::PlaceInFrame(CDrawContext& dc)
{
    CalcTextRect(dc);
    const int height = m_textRect.bottom - m_textRect.top;
    const int frameHeight = m_frameRect.bottom - m_frameRect.top;
    const int top =
        m_vAlign == 1 ? m_frameRect.top + (frameHeight - height) / 2 : m_frameRect.bottom - height;
    m_textRect = {m_frameRect.left, top, m_frameRect.right, top + height};
}

// Brings the screen in line with the state. caretOnly skips layout and painting, so it is right
// only when neither the text nor a visible selection has changed.
void CInplaceEdit::UpdateDisplay(bool caretOnly)
{
    if (m_view == nullptr)
        return;
    HideCaret();
    if (!caretOnly) {
        CMapper* mapper = m_mapper != nullptr ? m_mapper : &UnitMapper();
        if (m_autoSize) {
            // Invalidated once before and once after the layout: the old box, so that a text that
            // got smaller leaves nothing behind, and then the new one.
            InvalidateClient(m_textRect);
            {
                CClientContext context(m_view, mapper);
                CalcTextRect(*context);
            }
            m_view->GrowDrawingToRect(mapper->RectToDoc(m_textRect));
            InvalidateClient(m_textRect);
        } else {
            // The caret follows a middle or bottom text as soon as it moves, not only once
            // the text is painted.
            if (m_vAlign != 0) {
                CClientContext context(m_view, mapper);
                PlaceInFrame(*context);
            }
            InvalidateClient(m_frameRect);
        }
        // Paints at once, so that the caret is made only after the text under it is up to date.
        m_view->UpdateWindow();
    }
    ShowCaret();
}

void CInplaceEdit::Draw(CDrawContext& dc)
{
    CDC* device = dc.dc;
    const RECT background = m_autoSize ? m_textRect : m_frameRect;
    const COLORREF oldBack = device->SetBkColor(m_backColor);
    device->FillSolidRect(background, m_backColor);
    device->SetBkColor(oldBack);

    if (!m_autoSize && m_vAlign != 0)
        PlaceInFrame(dc);

    // Taken only now, because PlaceInFrame may just have moved m_textRect.
    const LongRect box = TextBox(*dc.GetMapper());
    const LongPoint corners[4] = {box.GetCorner(0), box.GetCorner(1), box.GetCorner(2), box.GetCorner(3)};
    CRgn frame;
    if (!m_autoSize)
        frame.CreateRectRgn(m_frameRect.left, m_frameRect.top, m_frameRect.right, m_frameRect.bottom);
    dc.DrawTextShape(255, m_text, corners, m_autoSize, m_autoSize ? nullptr : &frame, m_selStart, m_selEnd);
}

// --- Selection ----------------------------------------------------------------------------

void CInplaceEdit::SetSelection(int start, int end, int caret)
{
    const int length = m_text.GetLength();
    if (start != end) {
        // With a different start, an end of -1 means the end of the text. If both are -1, the
        // other branch is taken and the selection is cleared.
        if (end == -1 || end > length)
            end = length;
        start = std::clamp(start, 0, length);
        // The ends are kept in order, so that a selection made backwards still shows, copies
        // and formats what it covers.
        if (start > end)
            std::swap(start, end);
        // Clamping can make the ends meet: 8 to 12 in a text of 5 bytes becomes 5 to 5, and the
        // caret has to go there too.
        if (start == end)
            caret = start;
        m_selStart = start;
        m_selEnd = end;
        m_caret = caret < 0 ? caret : std::min(caret, length);
    } else {
        // For an empty selection the caret argument is not used, which is why callers may pass -1
        // for it.
        const int at = start == -1 ? -1 : std::clamp(start, 0, length);
        m_selStart = m_selEnd = m_caret = at;
    }
    if (m_selStart == -1 && m_selEnd == -1)
        return;
    // The typing font follows the text at the new place, so what is typed next looks like its
    // surroundings. The typing colour is not changed.
    TextParams params;
    GetSelectionParams(params);
    m_typingStyle.font = params.font;
}

void CInplaceEdit::SelectAll()
{
    if (!IsActive())
        return;
    m_selStart = 0;
    // Set directly and not through SetSelection, so the typing font stays as it was.
    m_selEnd = m_caret = m_text.GetLength();
    UpdateDisplay(false);
}

bool CInplaceEdit::IsSeparator(int index) const
{
    // The code page is asked for at each position, since one text can mix character sets and the
    // same bytes may be a space in one and not in another.
    const UINT codePage = m_text.CodePageAt(index);
    return IsMbcsSpace(MbcsCharAt(m_text.GetBytes(), std::size_t(index), codePage), codePage);
}

// Goes back over separators and then over the word, and returns the position after the separator
// before it. In "ab cd", 5 gives 3, but 3 gives 0: from the first character of a word it leads to
// the word before.
int CInplaceEdit::FindWordStart(int index) const
{
    int a = m_text.GetPrevPos(index);
    while (a > 0 && IsSeparator(a))
        a = m_text.GetPrevPos(a);
    while (a > 0) {
        if (IsSeparator(a))
            return m_text.GetNextPos(a);
        a = m_text.GetPrevPos(a);
    }
    return std::max(a, 0);
}

// Returns where the next word starts, not where this one ends, so the separators after a word
// belong to it. In "ab cd", 0 gives 3.
int CInplaceEdit::FindWordEnd(int index) const
{
    const int length = m_text.GetLength();
    int p = std::max(index, 0);
    while (p < length && !IsSeparator(p))
        p = m_text.GetNextPos(p);
    while (p < length && IsSeparator(p))
        p = m_text.GetNextPos(p);
    return std::min(p, length);
}

int CInplaceEdit::WordStartAt(int index) const
{
    // The start of the word the character at index belongs to: FindWordStart from a word's
    // first character would give the word before it.
    if (index >= 0 && index < m_text.GetLength())
        return FindWordStart(m_text.GetNextPos(index));
    return FindWordStart(index);
}

// --- Caret keys ---------------------------------------------------------------------------

void CInplaceEdit::FinishMove(bool wasEmpty)
{
    // If the selection was empty before and is empty now, only the caret has moved. Otherwise
    // highlighted text has to be repainted.
    UpdateDisplay(wasEmpty && m_selStart == m_selEnd);
}

// Without Shift the selection collapses onto the target. With Shift the end at the caret moves and
// the other stays: 2 to 6 with the caret at 6 and a target of 5 becomes 2 to 5. A target beyond
// the fixed end is no special case, as SetSelection puts the ends in order.
void CInplaceEdit::MoveLeftTo(int target)
{
    target = std::max(target, 0);
    const bool wasEmpty = m_selStart == m_selEnd;
    if (!ShiftHeld())
        SetSelection(target, target, target);
    else if (m_caret == m_selStart)
        SetSelection(target, m_selEnd, target);
    else
        SetSelection(m_selStart, target, target);
    FinishMove(wasEmpty);
}

// The mirror of MoveLeftTo. It asks for m_selEnd first, so that Shift on an empty selection
// extends the right end.
void CInplaceEdit::MoveRightTo(int target)
{
    target = std::min(target, m_text.GetLength());
    const bool wasEmpty = m_selStart == m_selEnd;
    if (!ShiftHeld())
        SetSelection(target, target, target);
    else if (m_caret == m_selEnd)
        SetSelection(m_selStart, target, target);
    else
        SetSelection(target, m_selEnd, target);
    FinishMove(wasEmpty);
}

void CInplaceEdit::MoveLeft()
{
    if (m_caret <= 0)
        return;
    MoveLeftTo(ControlHeld() ? FindWordStart(m_caret) : m_text.GetPrevPos(m_caret));
}

void CInplaceEdit::MoveRight()
{
    if (m_caret < 0 || m_caret >= m_text.GetLength())
        return;
    MoveRightTo(ControlHeld() ? FindWordEnd(m_caret) : m_text.GetNextPos(m_caret));
}

int CInplaceEdit::LineStepTarget(bool down)
{
    CClientContext context(m_view, m_mapper != nullptr ? m_mapper : &UnitMapper());
    POINT origin{};
    POINT point{};
    SIZE size{};
    GetCaretRect(*context, origin, size);
    // Step one character at a time until the caret shows on another line.
    const int saved = m_caret;
    const int limit = down ? m_text.GetLength() : 0;
    bool found = false;
    while (m_caret != limit && !found) {
        // GetCaretRect reads m_caret, so the member itself is stepped and put back after the
        // search. Nothing is painted in between.
        m_caret = down ? m_text.GetNextPos(m_caret) : m_text.GetPrevPos(m_caret);
        GetCaretRect(*context, point, size);
        found = point.y != origin.y;
    }
    m_caret = saved;
    // The old x with the y of the line just found keeps the caret in its column as far as that
    // line allows.
    if (found)
        return HitTest(*context, origin.x, point.y);
    // On the last (first) line: one character on.
    return down ? m_text.GetNextPos(m_caret) : m_text.GetPrevPos(m_caret);
}

void CInplaceEdit::MoveDown()
{
    if (m_caret < 0 || m_caret >= m_text.GetLength())
        return;
    MoveRightTo(LineStepTarget(true));
}

void CInplaceEdit::MoveUp()
{
    if (m_caret <= 0)
        return;
    MoveLeftTo(LineStepTarget(false));
}

void CInplaceEdit::MoveToStart()
{
    if (!IsActive())
        return;
    const bool wasEmpty = m_selStart == m_selEnd;
    if (ShiftHeld())
        SetSelection(0, m_selEnd, 0);
    else
        SetSelection(0, 0, 0);
    FinishMove(wasEmpty);
}

void CInplaceEdit::MoveToEnd()
{
    if (!IsActive())
        return;
    const int length = m_text.GetLength();
    const bool wasEmpty = m_selStart == m_selEnd;
    if (ShiftHeld())
        SetSelection(m_selStart, length, length);
    else
        SetSelection(length, length, length);
    FinishMove(wasEmpty);
}

// --- Editing ------------------------------------------------------------------------------

void CInplaceEdit::ReplaceSelection(std::string_view bytes)
{
    if (m_selStart == -1 && m_selEnd == -1)
        return;
    // A byte means a character only together with its character set, so the set is fixed before
    // the first byte is stored.
    SetCharsetFromKeyboard(m_typingStyle.font);
    int start = m_selStart;
    const int end = m_selEnd;
    // New bytes overwrite the selected ones, further ones are inserted, and what is left of the
    // selection is deleted. Putting "xy" over 2 to 6 overwrites 2 and 3 and deletes two bytes from
    // 4. Empty input just deletes the selection, which Backspace, DeleteForward and Cut rely on.
    for (char ch : bytes) {
        if (start < end)
            m_text.SetCharAt(start, BYTE(ch), m_typingStyle);
        else
            m_text.InsertChar(start, BYTE(ch), m_typingStyle);
        ++start;
    }
    if (start < end)
        m_text.Delete(start, end - start);
    // SetSelection would replace the typing font with that of the character after the caret, so
    // the three are set directly.
    m_selStart = m_selEnd = m_caret = start;
    UpdateDisplay(false);
}

void CInplaceEdit::InsertStyledText(const CStyledText& text)
{
    if (m_selStart == -1 && m_selEnd == -1)
        return;
    int start = m_selStart;
    const int end = m_selEnd;
    for (int i = 0; i < text.GetLength(); ++i) {
        BYTE ch = 0;
        CStyledTextStyle style{};
        text.GetCharAt(i, ch, style);
        // Styles may come from another program's clipboard data: a face name always ends, and
        // sizes stay within what a layout can hold.
        style.font.lfFaceName[LF_FACESIZE - 1] = '\0';
        style.font.lfHeight = std::clamp(style.font.lfHeight, -kMaxFontSize, kMaxFontSize);
        style.font.lfWidth = std::clamp(style.font.lfWidth, -kMaxFontSize, kMaxFontSize);
        // The same overwriting, inserting and deleting as in ReplaceSelection, but each byte
        // brings its own style and m_typingStyle is left alone.
        if (start < end)
            m_text.SetCharAt(start, ch, style);
        else
            m_text.InsertChar(start, ch, style);
        ++start;
    }
    if (start < end)
        m_text.Delete(start, end - start);
    m_selStart = m_selEnd = m_caret = start;
    UpdateDisplay(false);
}

void CInplaceEdit::InsertChar(BYTE ch)
{
    // Takes the path of longer input, so the bytes of one character sent one by one stay in a
    // single undo step.
    InsertImeString(std::string_view(reinterpret_cast<const char*>(&ch), 1));
}

void CInplaceEdit::InsertImeString(std::string_view bytes)
{
    if (!IsActive())
        return;
    // Consecutive typed characters make one undo step.
    if (!m_typingRun) {
        BeginUndo();
        // Set after BeginUndo, which clears it. The next change that calls BeginUndo itself
        // thereby ends the run.
        m_typingRun = true;
    }
    ReplaceSelection(bytes);
}

bool CInplaceEdit::InsertTypedChar(char32_t ch)
{
    // A character that cannot be written in code page bytes comes back empty. The text and the
    // undo state then stay as they are.
    const std::string bytes = CodePageCharFromUnicode(ch);
    if (bytes.empty()) {
        MessageBeep(MB_OK);
        return false;
    }
    InsertImeString(bytes);
    return true;
}

void CInplaceEdit::InsertNewline()
{
    if (!IsActive())
        return;
    BeginUndo();
    ReplaceSelection("\n");
}

void CInplaceEdit::Backspace()
{
    if (!IsActive())
        return;
    BeginUndo();
    if (m_selStart == m_selEnd) {
        if (m_selStart <= 0)
            return;
        // Widens the empty selection over the whole character before it, which may be more than
        // one byte, so that no half of a character is left behind.
        m_selStart = m_text.GetPrevPos(m_selStart);
    }
    ReplaceSelection({});
}

void CInplaceEdit::DeleteForward()
{
    if (!IsActive())
        return;
    BeginUndo();
    if (m_selStart == m_selEnd) {
        if (m_selStart < 0 || m_selStart >= m_text.GetLength())
            return;
        m_selEnd = m_text.GetNextPos(m_selStart);
    }
    ReplaceSelection({});
}

// --- Mouse --------------------------------------------------------------------------------

void CInplaceEdit::PlaceCaret(int x, int y)
{
    if (!IsActive())
        return;
    int c = 0;
    {
        CClientContext context(m_view, m_mapper != nullptr ? m_mapper : &UnitMapper());
        c = HitTest(*context, x, y);
    }
    const bool wasEmpty = m_selStart == m_selEnd;
    SetSelection(c, c, -1);
    UpdateDisplay(wasEmpty);
}

// Handles events itself until the button is released or the mouse is lost, so the caller returns
// only when the drag is over. step gets points in editor coordinates. Both callers check m_view
// first.
template <class Step> void CInplaceEdit::RunTrackLoop(Step&& step)
{
    CTrackEventSource& events = m_view->GetTrackEvents();
    events.SetCapture();
    // Gives the mouse back on each way out of the loop, also when step or a dispatched event
    // throws.
    struct Release {
        CTrackEventSource& events;
        ~Release() { events.ReleaseCapture(); }
    } release{events};
    for (;;) {
        TrackEvent event;
        if (!events.PeekEvent(event)) {
            // Idle work goes on until OnIdle reports that none is left; then the loop looks for
            // events again.
            for (long count = 0; events.OnIdle(count); ++count) {
            }
            continue;
        }
        switch (event.kind) {
        case TrackEvent::MouseMove:
            step(event.client.x + m_scrollOffset.x, event.client.y + m_scrollOffset.y);
            break;
        case TrackEvent::LButtonUp:
        case TrackEvent::CancelMode:
        case TrackEvent::CaptureChanged:
            // A drag that loses the mouse keeps what it selected so far.
            return;
        // Keys and the other buttons are swallowed, so they cannot change the text or the
        // selection in the middle of a drag.
        case TrackEvent::KeyDown:
        case TrackEvent::KeyUp:
        case TrackEvent::RButtonDown:
        case TrackEvent::LButtonDown:
        case TrackEvent::LButtonDblClk:
        case TrackEvent::RButtonUp:
        case TrackEvent::OtherButton:
            break;
        // The rest goes to its usual handlers, so the window keeps working during the drag.
        case TrackEvent::Other:
        case TrackEvent::Timer:
        case TrackEvent::SysKeyDown:
        case TrackEvent::SysKeyUp:
            events.DispatchEvent(event);
            break;
        }
    }
}

void CInplaceEdit::TrackSelection(int x, int y)
{
    if (!IsActive())
        return;
    CClientContext context(m_view, m_mapper != nullptr ? m_mapper : &UnitMapper());
    const int c = HitTest(*context, x, y);
    const bool wasEmpty = m_selStart == m_selEnd;
    SetSelection(c, c, -1);
    UpdateDisplay(wasEmpty);
    if (m_view == nullptr)
        return;
    RunTrackLoop([&](int px, int py) {
        // c stays fixed while d follows the mouse and carries the caret. With c = 5, a drag to 2
        // selects 2 to 5 with the caret at 2.
        const int d = HitTest(*context, px, py);
        const int start = std::min(c, d);
        const int end = std::max(c, d);
        // Moves within the same character cause no repaint. The caret is compared as well, unless
        // the selection is empty and has no two ends to choose from.
        if (start == m_selStart && end == m_selEnd && (start == end || d == m_caret))
            return;
        SetSelection(start, end, d);
        UpdateDisplay(false);
    });
}

void CInplaceEdit::TrackWordSelection(int x, int y)
{
    if (!IsActive())
        return;
    CClientContext context(m_view, m_mapper != nullptr ? m_mapper : &UnitMapper());
    const int c = HitTest(*context, x, y);
    const int ws = WordStartAt(c);
    const int we = FindWordEnd(c);
    SetSelection(ws, we, we);
    UpdateDisplay(false);
    if (m_view == nullptr)
        return;
    // The first word stays selected while the selection grows or shrinks by whole words.
    RunTrackLoop([&](int px, int py) {
        const int f = HitTest(*context, px, py);
        const int start = m_selStart;
        const int end = m_selEnd;
        int low = ws;
        int high = we;
        // In "ab cd ef " with the click on "cd", the first word is 3 to 6. A drag to 7 selects 3
        // to 9, and from there to 1 selects 0 to 6. The last two cases shrink: the point is inside
        // the selection but outside the first word, so only the end on that side moves.
        if (f < start) {
            low = WordStartAt(f);
            high = we;
        } else if (f > end) {
            low = ws;
            high = FindWordEnd(f);
        } else if (f < ws) {
            low = WordStartAt(f);
            high = end;
        } else if (f > we) {
            low = start;
            high = FindWordEnd(f);
        }
        if (low == start && high == end)
            return;
        SetSelection(low, high, high);
        UpdateDisplay(false);
    });
}

// --- Formatting ---------------------------------------------------------------------------

void CInplaceEdit::SetTypingParams(const TextParams& params)
{
    // Only the font for coming input changes; text already there keeps its own.
    m_typingStyle.font = params.font;
    // A caret of the new font's height.
    HideCaret();
    ShowCaret();
}

void CInplaceEdit::SetSelectionParams(const TextParams& params)
{
    if (!IsActive())
        return;
    for (int i = std::max(m_selStart, 0); i < m_selEnd; ++i) {
        CStyledTextStyle style{};
        m_text.GetStyleAt(i, style);
        // The character set of each byte stays, because the same byte under another set would be
        // another character.
        SetFontKeepingCharSet(style, params.font);
        m_text.SetStyleAt(i, style);
    }
    UpdateDisplay(false);
}

void CInplaceEdit::SetSelectionColor(COLORREF color)
{
    if (!IsActive())
        return;
    for (int i = std::max(m_selStart, 0); i < m_selEnd; ++i) {
        CStyledTextStyle style{};
        m_text.GetStyleAt(i, style);
        style.color = color;
        m_text.SetStyleAt(i, style);
    }
    UpdateDisplay(false);
}

void CInplaceEdit::SetJustification(int alignment)
{
    // With a box from 100 to 180, centring moves the anchor to 140, and CalcTextRect then gives
    // 140 - 40 = 100 for the left edge again.
    m_hAlign = alignment;
    // The text stays where it is and grows from the new edge.
    if (alignment == 1)
        m_anchor.x = (m_textRect.left + m_textRect.right) / 2;
    else if (alignment == 2)
        m_anchor.x = m_textRect.right;
    else
        m_anchor.x = m_textRect.left;
    UpdateDisplay(false);
}

void CInplaceEdit::SetSpacing(int spacing)
{
    m_spacing = spacing;
    UpdateDisplay(false);
}

void CInplaceEdit::ChangeCase(int kind)
{
    if (!IsActive())
        return;
    // Without a selection the whole text is changed. m_selEnd is exclusive while the call takes
    // the last index itself, so a selection of 2 to 5 passes 2 and 4.
    if (m_selStart == m_selEnd)
        m_text.ChangeCase(kind, 0, -1);
    else
        m_text.ChangeCase(kind, m_selStart, m_selEnd - 1);
    UpdateDisplay(false);
}

// --- Clipboard ----------------------------------------------------------------------------

bool CInplaceEdit::CopyToClipboard()
{
    if (m_view == nullptr || !IsActive())
        return false;
    CClipboard& clipboard = m_view->GetClipboard();
    CClipboardSession session(clipboard);
    if (!session.IsOpen() || !clipboard.Empty())
        return false;

    CStyledText selected;
    for (int i = std::max(m_selStart, 0); i < m_selEnd; ++i) {
        BYTE ch = 0;
        CStyledTextStyle style{};
        m_text.GetCharAt(i, ch, style);
        selected.AppendChar(ch, style);
    }
    std::string plain;
    for (const char c : selected.ToUtf8Text()) {
        // Plain text on the Windows clipboard ends its lines with "\r\n". Paste takes the "\r" out
        // again.
        if (c == '\n')
            plain += '\r';
        plain += c;
    }
    CMemFile file(1024);
    {
        CArchive archive(&file, CArchive::store, 4096);
        selected.Serialize(archive);
        // Closing writes out what the archive still buffers, so it must come before the file's
        // bytes are copied.
        archive.Close();
    }
    const std::vector<std::uint8_t> bytes(file.GetData(), file.GetData() + file.GetLength());
    // The private format keeps the styles and the plain text serves other programs. Success means
    // that both were stored, because Cut deletes the selection on that answer.
    const bool privateSet = clipboard.SetData(kInplaceEditClipboardFormat, bytes);
    const bool textSet = clipboard.SetText(plain);
    return privateSet && textSet;
}

void CInplaceEdit::Cut()
{
    if (!IsActive())
        return;
    BeginUndo();
    // If the copy fails, the selected text stays.
    if (CopyToClipboard())
        ReplaceSelection({});
}

void CInplaceEdit::Paste()
{
    if (m_view == nullptr || !IsActive())
        return;
    BeginUndo();
    CClipboard& clipboard = m_view->GetClipboard();
    CClipboardSession session(clipboard);
    if (!session.IsOpen())
        return;
    // The private format is asked for first, because the plain text beside it has lost the styles.
    if (clipboard.IsFormatAvailable(kInplaceEditClipboardFormat)) {
        std::vector<std::uint8_t> bytes;
        if (!clipboard.GetData(kInplaceEditClipboardFormat, bytes))
            return;
        // Read into a text of its own, so that a block that breaks off half-way leaves m_text
        // unchanged.
        CStyledText pasted;
        try {
            CMemFile file(bytes.data(), bytes.size());
            CArchive archive(&file, CArchive::load, 4096);
            pasted.Serialize(archive);
        } catch (const CException&) {
            // Another program's block that does not read as a styled text pastes nothing.
            return;
        }
        InsertStyledText(pasted);
    } else if (clipboard.IsTextAvailable()) {
        std::string text;
        if (!clipboard.GetText(text))
            return;
        // Ends the text at its first zero byte. Without one, find returns npos, the largest value,
        // and the minimum keeps the full length.
        text.resize(std::min(text.size(), text.find('\0')));
        std::erase(text, '\r');
        // Each character in the typing style, or in a set that holds it.
        SetCharsetFromKeyboard(m_typingStyle.font);
        CStyledText pasted;
        pasted.AppendUtf8(text, m_typingStyle);
        InsertStyledText(pasted);
    }
}

bool CInplaceEdit::CanPaste() const
{
    if (m_view == nullptr)
        return false;
    const CClipboard& clipboard = m_view->GetClipboard();
    return clipboard.IsFormatAvailable(kInplaceEditClipboardFormat) || clipboard.IsTextAvailable();
}

// --- Undo ---------------------------------------------------------------------------------

void CInplaceEdit::BeginUndo()
{
    // There is one level of undo: the new snapshot replaces the last one and drops the redo.
    // Callers must come here before they change anything.
    m_redo.reset();
    m_redoState = false;
    m_typingRun = false;
    m_undo = std::make_unique<CMemFile>(1024);
    SaveSnapshot(*m_undo);
}

void CInplaceEdit::DiscardUndo()
{
    m_undo.reset();
    m_redo.reset();
    m_redoState = false;
    m_typingRun = false;
}

void CInplaceEdit::Undo()
{
    if (!m_undo)
        return;
    // Undo and redo take turns through m_redoState. The first call saves the present state in
    // m_redo and goes back to m_undo, the second returns to m_redo, and so on, until BeginUndo
    // drops both.
    if (m_redoState && m_redo) {
        RestoreSnapshot(*m_redo);
    } else {
        // The redo snapshot always holds the state before the first Undo after a change.
        if (!m_redo) {
            m_redo = std::make_unique<CMemFile>(1024);
            SaveSnapshot(*m_redo);
        }
        RestoreSnapshot(*m_undo);
        // Ends the run of typing, so that the next character typed takes a new snapshot from the
        // restored state.
        m_typingRun = false;
    }
    m_redoState = !m_redoState;
}

int CInplaceEdit::GetUndoStringId() const
{
    if (!m_undo)
        return 0;
    // Names what the next call of Undo will do.
    return m_redoState ? kUndoStringRedo : kUndoStringUndo;
}

void CInplaceEdit::SaveSnapshot(CMemFile& file)
{
    file.SetLength(0);
    file.SeekToBegin();
    CArchive archive(&file, CArchive::store, 4096);
    // RestoreSnapshot reads the fields in this order and with these widths, so the two have to
    // change together.
    archive << std::int32_t(m_textRect.left) << std::int32_t(m_textRect.top) << std::int32_t(m_textRect.right)
            << std::int32_t(m_textRect.bottom);
    archive << std::int32_t(m_hAlign) << m_case << std::uint8_t(m_vAlign) << std::int32_t(m_spacing);
    archive << std::int32_t(m_selStart) << std::int32_t(m_selEnd) << std::int32_t(m_caret);
    BYTE style[kStyleBytes];
    StyleToBytes(m_typingStyle, style);
    archive.Write(style, sizeof(style));
    m_text.Serialize(archive);
    archive.Close();
}

void CInplaceEdit::RestoreSnapshot(CMemFile& file)
{
    // The area of the present text is invalidated before m_textRect is overwritten, since
    // UpdateDisplay then knows only the restored rectangle.
    if (m_view != nullptr)
        InvalidateClient(m_textRect);
    file.SeekToBegin();
    CArchive archive(&file, CArchive::load, 4096);
    std::int32_t rect[4];
    for (std::int32_t& v : rect)
        archive >> v;
    std::int32_t hAlign = 0, spacing = 0, start = 0, end = 0, caret = 0;
    std::int16_t textCase = 0;
    std::uint8_t vAlign = 0;
    archive >> hAlign >> textCase >> vAlign >> spacing >> start >> end >> caret;
    BYTE style[kStyleBytes];
    archive.RequireBytes(sizeof(style));
    archive.Read(style, sizeof(style));
    CStyledText text;
    text.Serialize(archive);

    // Taken only once the whole snapshot has read.
    m_textRect = {rect[0], rect[1], rect[2], rect[3]};
    m_hAlign = hAlign;
    m_case = textCase;
    m_vAlign = vAlign;
    m_spacing = spacing;
    m_text.Copy(text);
    m_selStart = start;
    m_selEnd = end;
    m_caret = caret;
    m_typingStyle = StyleFromBytes(style);
    UpdateDisplay(false);
}
