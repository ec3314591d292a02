/*
 * Edits a square pattern, brought to 8, 16 or 32 pixels a side on opening, with drawing tools and
 * whole-picture commands. m_caller keeps the starting picture and m_current is edited; commands
 * and strokes first copy it to m_undo, which several then read as their source. A stroke runs
 * ButtonDown, MoveTo and ButtonUp as one undo step, and ApplyTool's answer decides whether it goes
 * on. A black-and-white picture stays one bit deep until an edit needs 32.
 */
#include "view/models/EditPatternModel.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kPatternBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kGridWidth = 192;

int Mod(int a, int n)
{
    const int r = a % n;
    return r < 0 ? r + n : r;
}

// Compares squared distances to black and white; a tie counts as black. Grey 128 gives 49152
// against 48387 and is white, 127 is black.
bool NearerWhite(COLORREF c)
{
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return r * r + g * g + b * b > (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
}

// An empty square section of the depth: black-and-white with its two-colour table.
std::unique_ptr<CDib> NewPatternDib(int width, int height, WORD bitCount)
{
    auto dib = std::make_unique<CDib>(width, height, bitCount);
    if (bitCount == 1) {
        const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        dib->SetColorTable(0, 2, table);
    }
    return dib;
}

// A COLORREF has red in its low byte, a 32-bit pixel has blue there, so the two change places. A
// one-bit pixel is an index into the table: 0 black, 1 white.
void Put(CDib& dib, int x, int y, COLORREF c)
{
    if (dib.BitCount() == 1)
        dib.SetPixel(x, y, NearerWhite(c) ? 1 : 0);
    else
        dib.SetPixel(x, y, (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c));
}

COLORREF Average(COLORREF a, COLORREF b)
{
    return RGB((GetRValue(a) + GetRValue(b)) >> 1, (GetGValue(a) + GetGValue(b)) >> 1,
               (GetBValue(a) + GetBValue(b)) >> 1);
}

} // namespace

namespace PatternBitmaps {

COLORREF ColorOf(const CDib& dib, int x, int y)
{
    const RGBQUAD q = dib.GetPixelColor(x, y);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

std::unique_ptr<CDib> Convert(const CDib& source, WORD bitCount)
{
    auto dib = NewPatternDib(int(source.Width()), int(source.Height()), bitCount);
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
            Put(*dib, x, y, ColorOf(source, x, y));
    return dib;
}

std::unique_ptr<CDib> Stretch(const CDib& source, int size, WORD bitCount)
{
    auto dib = NewPatternDib(size, size, bitCount);
    const long long sw = source.Width(), sh = source.Height();
    for (int j = 0; j < size; ++j) {
        // A target pixel averages the source pixels it touches: the start is rounded down and the
        // end up, so at least one is covered. From 10 to 8 pixels, index 1 covers source 1 and 2;
        // from 8 to 16 it covers source 0 alone.
        const long long y0 = j * sh / size, y1 = std::max(y0 + 1, ((j + 1) * sh + size - 1) / size);
        for (int i = 0; i < size; ++i) {
            const long long x0 = i * sw / size, x1 = std::max(x0 + 1, ((i + 1) * sw + size - 1) / size);
            long long r = 0, g = 0, b = 0, n = 0;
            for (long long y = y0; y < y1; ++y)
                for (long long x = x0; x < x1; ++x) {
                    const COLORREF c = ColorOf(source, int(x), int(y));
                    r += GetRValue(c), g += GetGValue(c), b += GetBValue(c), ++n;
                }
            Put(*dib, i, j, RGB(BYTE(r / n), BYTE(g / n), BYTE(b / n)));
        }
    }
    return dib;
}

int NearestSize(int n)
{
    int best = 8;
    // The <= lets the larger size win a tie, so 12 becomes 16 and 24 becomes 32.
    for (int size : {8, 16, 32})
        if (std::abs(n - size) <= std::abs(n - best))
            best = size;
    return best;
}

} // namespace PatternBitmaps

CEditPatternModel::CEditPatternModel(const CDib& caller)
{
    const int side = int(std::max(caller.Width(), caller.Height()));
    const WORD depth = caller.BitCount() == 1 ? 1 : 32;
    // A size the editor has no cells for is resampled; every bitmap is copied into the
    // editor's own form (bottom-up rows, the black-and-white table in that order).
    if (caller.Width() != caller.Height() || PatternBitmaps::NearestSize(side) != side)
        m_caller = PatternBitmaps::Stretch(caller, PatternBitmaps::NearestSize(side), depth);
    else
        m_caller = PatternBitmaps::Convert(caller, depth);
    m_current = std::make_unique<CDib>(*m_caller);
}

int CEditPatternModel::GetCell() const
{
    return kGridWidth / GetSize() - 1;
}

COLORREF CEditPatternModel::GetPixel(int x, int y) const
{
    return PatternBitmaps::ColorOf(*m_current, x, y);
}

void CEditPatternModel::SetColor(COLORREF color)
{
    m_color = color;
    m_brush = color;
}

void CEditPatternModel::PushUndo(bool)
{
    // The current bitmap is copied whatever the edit: the edits below change it in place or
    // replace it, and the copy keeps the state before.
    m_undo = std::make_unique<CDib>(*m_current);
    m_reverted = true;
}

// Put would round other colours to black or white in a one-bit picture, so callers do this before
// SetPixel.
void CEditPatternModel::EnsureColorBitmap(COLORREF color)
{
    if (IsMonochrome() && color != kPatternBlack && color != kWhite)
        m_current = PatternBitmaps::Convert(*m_current, 32);
}

void CEditPatternModel::Resize(int size)
{
    PushUndo(false);
    const int old = GetSize();
    // Scaling yields 32 bits because averaging can make greys. Tiling keeps the depth: from 8 to
    // 16 the pattern repeats, from 16 to 8 only the corner at (0, 0) remains.
    if (m_scale) {
        m_current = PatternBitmaps::Stretch(*m_undo, size, 32);
    } else {
        auto dib = NewPatternDib(size, size, m_undo->BitCount());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                Put(*dib, x, y, PatternBitmaps::ColorOf(*m_undo, x % old, y % old));
        m_current = std::move(dib);
    }
}

void CEditPatternModel::Clear()
{
    PushUndo(false);
    PaintAll([](int, int) { return kWhite; });
}

void CEditPatternModel::FillAll()
{
    PushUndo(true);
    EnsureColorBitmap(m_color);
    PaintAll([this](int, int) { return m_color; });
}

void CEditPatternModel::Invert()
{
    PushUndo(false);
    // The mask clears the top byte that ~ sets: 0x0000FF becomes 0xFFFF00.
    PaintAll([this](int x, int y) { return ~PatternBitmaps::ColorOf(*m_undo, x, y) & 0xFFFFFF; });
}

void CEditPatternModel::MirrorLeftRight()
{
    PushUndo(false);
    const int n = GetSize();
    // Reads m_undo because m_current changes on the way: column 7 would get back the value already
    // written to column 0.
    PaintAll([this, n](int x, int y) { return PatternBitmaps::ColorOf(*m_undo, n - 1 - x, y); });
}

void CEditPatternModel::MirrorTopBottom()
{
    PushUndo(false);
    const int n = GetSize();
    PaintAll([this, n](int x, int y) { return PatternBitmaps::ColorOf(*m_undo, x, n - 1 - y); });
}

void CEditPatternModel::ToBlackAndWhite()
{
    PushUndo(false);
    m_current = PatternBitmaps::Convert(*m_undo, 1);
    m_color = kPatternBlack;
}

void CEditPatternModel::Undo()
{
    // Swapping makes a second Undo redo the edit.
    if (m_undo)
        std::swap(m_current, m_undo);
}

void CEditPatternModel::Revert()
{
    m_undo.reset();
    m_current = std::make_unique<CDib>(*m_caller);
}

void CEditPatternModel::Stamp(const CDib& pattern)
{
    PushUndo(true);
    // A one-bit pattern needs only the drawing colour; for a deeper one the grey merely forces 32
    // bits, since its own colours are copied.
    EnsureColorBitmap(pattern.BitCount() == 1 ? m_color : RGB(0x80, 0x80, 0x80));
    const int pw = int(pattern.Width()), ph = int(pattern.Height());
    for (int y = 0; y < GetSize(); ++y)
        for (int x = 0; x < GetSize(); ++x) {
            const COLORREF c = PatternBitmaps::ColorOf(pattern, x % pw, y % ph);
            // White lets the picture show through, black takes the drawing colour and the rest is
            // copied.
            if (c != kWhite)
                SetPixel(x, y, c == kPatternBlack ? m_color : c);
        }
}

void CEditPatternModel::PaintAll(const std::function<COLORREF(int x, int y)>& colour)
{
    for (int y = 0; y < GetSize(); ++y)
        for (int x = 0; x < GetSize(); ++x)
            SetPixel(x, y, colour(x, y));
}

void CEditPatternModel::SetPixel(int x, int y, COLORREF color)
{
    Put(*m_current, x, y, color);
}

void CEditPatternModel::FloodFill(int x, int y, COLORREF color)
{
    const COLORREF target = GetPixel(x, y);
    // Painted pixels would still match the target and the loop would never end. The colour must
    // also fit the bitmap's depth, which ApplyTool sees to before the call.
    if (target == color)
        return;
    const int n = GetSize();
    std::vector<std::pair<int, int>> stack = {{x, y}};
    while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        // Bounds and colour are tested on taking a point off the stack, so a point pushed twice is
        // painted once.
        if (px < 0 || py < 0 || px >= n || py >= n || GetPixel(px, py) != target)
            continue;
        SetPixel(px, py, color);
        stack.insert(stack.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
    }
}

bool CEditPatternModel::ApplyTool(int x, int y, Keys keys)
{
    const int n = GetSize();
    // Outside the grid nothing is drawn, but the stroke goes on and resumes when the pointer
    // returns.
    if (x < 0 || y < 0 || x >= n || y >= n)
        return true;
    if (m_tool == Tool::Shift) {
        // The pattern as it was at the press, scrolled round by the drag.
        const int dx = Mod(x - m_startX, n), dy = Mod(y - m_startY, n);
        // Starts from m_undo at each move, so successive moves do not add up. With n 8 and dx 3,
        // column 1 takes column 6.
        PaintAll([this, n, dx, dy](int i, int j) {
            return PatternBitmaps::ColorOf(*m_undo, Mod(i - dx, n), Mod(j - dy, n));
        });
        return true;
    }
    if (keys.alt) {
        m_brush = GetPixel(x, y);
        if (m_tool != Tool::Blend)
            m_color = m_brush;
        return false;
    }
    if (m_tool == Tool::Fill) {
        EnsureColorBitmap(m_color);
        FloodFill(x, y, m_color);
        return false;
    }
    const COLORREF pixel = GetPixel(x, y);
    // A stroke that begins on a pixel of the drawing colour erases to white until the button is
    // released; later pixels do not change that choice.
    if (m_firstOfStroke && pixel == m_color)
        m_eraseStroke = true;
    m_firstOfStroke = false;
    COLORREF color;
    if (keys.ctrl) {
        color = kWhite;
    } else if (m_tool == Tool::Blend) {
        // The brush picks up some of what it crosses: a channel of 200 over 100 paints 150 and
        // leaves 175 in the brush.
        color = Average(m_brush, pixel);
        m_brush = Average(color, m_brush);
    } else {
        color = m_eraseStroke ? kWhite : m_color;
    }
    EnsureColorBitmap(color);
    SetPixel(x, y, color);
    return true;
}

bool CEditPatternModel::ButtonDown(int x, int y, Keys keys)
{
    m_startX = m_lastX = x;
    m_startY = m_lastY = y;
    // One copy serves the whole stroke, and the Shift tool needs it before ApplyTool runs.
    PushUndo(true);
    m_firstOfStroke = true;
    m_eraseStroke = false;
    m_tracking = ApplyTool(x, y, keys);
    m_constraint = m_tracking && keys.shift ? Constraint::Pending : Constraint::None;
    return m_tracking;
}

bool CEditPatternModel::MoveTo(int x, int y, Keys keys)
{
    if (!m_tracking)
        return false;
    const auto constrain = [this](int& cx, int& cy) {
        if (m_constraint == Constraint::Vertical)
            cx = m_startX;
        else if (m_constraint == Constraint::Horizontal)
            cy = m_startY;
    };
    constrain(x, y);
    if (x == m_lastX && y == m_lastY)
        return false;
    if (m_constraint == Constraint::Pending) {
        // The first move to another cell fixes the direction, and a changed column decides for
        // horizontal: from (4, 4) to (5, 6) gives (5, 4).
        m_constraint = x != m_startX ? Constraint::Horizontal : Constraint::Vertical;
        constrain(x, y);
        if (x == m_lastX && y == m_lastY)
            return false;
    }
    m_lastX = x;
    m_lastY = y;
    m_tracking = ApplyTool(x, y, keys);
    return true;
}

void CEditPatternModel::ButtonUp()
{
    m_tracking = false;
    m_eraseStroke = false;
    m_constraint = Constraint::None;
}
