#pragma once

// The selection as the rotate tool would turn it, drawn as the tool's feedback. The copies are
// made on the first frame of a drag and then turned in place from one angle to the next, so a
// frame costs the turning and drawing of each shape, not a copy of it.

#include "geometry/Fixed.h"
#include "geometry/LongPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDC;
class CQVShape;
class CZandrelView;

class CTurnedSelection {
public:
    CTurnedSelection();
    ~CTurnedSelection();
    CTurnedSelection(const CTurnedSelection&) = delete;
    CTurnedSelection& operator=(const CTurnedSelection&) = delete;

    // Draws the view's selection turned by angle: each shape about its centre (pivot kind 0),
    // its datum (1) or the point (2). Locked shapes and dimensions tied to unselected shapes
    // are left out, as the turn itself leaves them.
    void Draw(CZandrelView& view, CDC& dc, Fixed angle, int pivotKind, const LongPoint& point);

    // How many copies the feedback holds (for checking that they are made once).
    std::size_t CopyCount() const { return m_turned.size(); }

private:
    struct Turned {
        std::unique_ptr<CQVShape> copy;
        LongPoint pivot; // the fixed point the copy turns about
    };
    void MakeCopies(CZandrelView& view, int pivotKind, const LongPoint& point);

    std::vector<Turned> m_turned;
    bool m_made = false;
    int m_pivotKind = 0;
    LongPoint m_point{};
    Fixed m_angle = 0; // the angle the copies are turned by now
};
