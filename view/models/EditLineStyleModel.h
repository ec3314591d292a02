#pragma once

// The dash-style editor's logic, apart from its window: one 16-byte row of a drawing's dash
// table edited with the mouse on a bar magnified three pixels to the point. Dragging to the
// right inserts dash (lower half) or gap (upper half) at the point where the button went down;
// dragging to the left removes the stretch dragged over, merging the ends when they are of one
// kind. The row holds at most 14 lengths of 1 to 254 points; a drag may lengthen the working
// copy to 16 lengths, and releasing the button cuts it back to 14.

#include "platform/WinTypes.h"

#include <array>

class CEditLineStyleModel {
public:
    static constexpr int kRowBytes = 16;
    static constexpr int kMaxLengths = 14;
    static constexpr int kMaxLength = 254;
    static constexpr BYTE kEnd = 255;
    static constexpr int kPixelsPerPoint = 3;
    using Row = std::array<BYTE, kRowBytes>;
    // The row and two spare bytes used while a drag lengthens it.
    using Working = std::array<BYTE, kRowBytes + 2>;

    explicit CEditLineStyleModel(const BYTE* row);

    // The pointer moved to (x, y) of a bar of the height; true when the bar must be repainted.
    bool MouseMove(int x, int y, int height);
    void ButtonDown();
    void ButtonUp();
    // Back to the row the editor was opened with, the cursor too: at the start, drawing dashes.
    void Revert();

    const Working& GetWorking() const { return m_working; }
    Row GetRow() const;
    // Whether the working copy differs from the row the editor was opened with.
    bool CanRevert() const;
    int GetTotal() const { return m_total; }
    int GetPosition() const { return m_position; }
    bool IsDragging() const { return m_dragging; }
    // Drawing gaps (pointer in the upper half) rather than dashes.
    bool IsGapMode() const { return m_gapMode; }

private:
    int PositionOf(int x) const;
    void Rebuild();
    void UpdateTotal();

    Row m_original{};
    Working m_working{};
    Row m_snapshot{};
    int m_position = 1;
    int m_pressPosition = 1;
    int m_total = 1;
    bool m_dragging = false;
    bool m_gapMode = false;
};
