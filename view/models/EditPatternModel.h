#pragma once

// The pattern editor's logic, apart from its windows: one square fill pattern of 8, 16 or 32
// pixels, black and white (one bit per pixel) or colour (32 bits), edited pixel by pixel with
// a pencil, a blend brush, a flood fill and a shift tool, and as a whole (size, clear, fill,
// invert, mirror, black and white, a stamp of another pattern). Every edit keeps the state
// before it for one level of Undo, which toggles. Drawing with a colour other than black and
// white turns a black-and-white pattern into a colour one first, so no colour is lost.

#include "platform/images/Dib.h"

#include <functional>
#include <memory>

class CEditPatternModel {
public:
    enum class Tool { Pencil, Blend, Fill, Shift };
    enum class Constraint { None, Pending, Vertical, Horizontal };
    struct Keys {
        bool shift = false;
        bool ctrl = false;
        bool alt = false;
    };

    // A copy of the caller's bitmap. Sizes other than 8, 16 and 32 are resampled to the
    // nearest of them, and depths other than 1 and 32 bits become 32 bits.
    explicit CEditPatternModel(const CDib& caller);

    const CDib& GetCurrent() const { return *m_current; }
    int GetSize() const { return int(m_current->Width()); }
    bool IsMonochrome() const { return m_current->BitCount() == 1; }
    // The side of a pixel's cell in the editor: the grid is 192 pixels wide at every size.
    int GetCell() const;
    COLORREF GetPixel(int x, int y) const;
    bool CanUndo() const { return m_undo != nullptr; }
    bool CanRevert() const { return m_reverted; }

    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color);
    COLORREF GetBrushColor() const { return m_brush; }
    void SetTool(Tool tool) { m_tool = tool; }
    Tool GetTool() const { return m_tool; }
    void SetScale(bool scale) { m_scale = scale; }
    bool GetScale() const { return m_scale; }

    // Whole-pattern commands.
    void Resize(int size);
    void Clear();
    void FillAll();
    void Invert();
    void MirrorLeftRight();
    void MirrorTopBottom();
    void ToBlackAndWhite();
    void Undo();
    void Revert();
    // Stamps the pattern over the current one, repeated: its white pixels are skipped, its black
    // ones take the current colour, the others keep theirs.
    void Stamp(const CDib& pattern);

    // The pixel window's mouse, in pattern pixels. ButtonDown answers whether the stroke goes on
    // (the mouse is then captured until ButtonUp).
    bool ButtonDown(int x, int y, Keys keys);
    // The pointer over pixel (x, y) while the button is down; false when nothing changed.
    bool MoveTo(int x, int y, Keys keys);
    void ButtonUp();
    bool IsTracking() const { return m_tracking; }
    Constraint GetConstraint() const { return m_constraint; }

private:
    void PushUndo(bool copy);
    void EnsureColorBitmap(COLORREF color);
    bool ApplyTool(int x, int y, Keys keys);
    void SetPixel(int x, int y, COLORREF color);
    // Every pixel the colour the function gives for it.
    void PaintAll(const std::function<COLORREF(int x, int y)>& colour);
    void FloodFill(int x, int y, COLORREF color);

    std::unique_ptr<CDib> m_caller;
    std::unique_ptr<CDib> m_current;
    std::unique_ptr<CDib> m_undo;
    bool m_reverted = false;
    COLORREF m_color = RGB(0, 0, 0);
    COLORREF m_brush = RGB(0, 0, 0);
    Tool m_tool = Tool::Pencil;
    bool m_scale = true;
    bool m_tracking = false;
    bool m_eraseStroke = false;
    bool m_firstOfStroke = false;
    Constraint m_constraint = Constraint::None;
    int m_startX = 0, m_startY = 0;
    int m_lastX = -1, m_lastY = -1;
};

// Pattern bitmaps as the editor makes them.
namespace PatternBitmaps {
// The bitmap at one bit per pixel (colour table black, white) or 32 bits, each pixel mapped to
// the nearest of black and white at one bit.
std::unique_ptr<CDib> Convert(const CDib& source, WORD bitCount);
// The bitmap stretched to size x size, each new pixel the average of the source area it covers.
std::unique_ptr<CDib> Stretch(const CDib& source, int size, WORD bitCount);
// The size of 8, 16 and 32 nearest to n.
int NearestSize(int n);
COLORREF ColorOf(const CDib& dib, int x, int y);
} // namespace PatternBitmaps
