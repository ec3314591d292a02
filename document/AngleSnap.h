#pragma once

// The drawing's angle snap: the number of equal directions in a full turn that lines drawn
// with the tools snap to, and the list of step sizes offered for it. The list follows the
// angle display of the drawing's units (degrees, or n user units to a full turn).

#include "geometry/LongPoint.h"

#include <cstdint>
#include <string>
#include <vector>

class CAngleSnap {
public:
    // No snapping, nothing selected, degrees; the list is built.
    CAngleSnap();

    // Rebuilds the entry names from the angle display and selects the entry matching the
    // divisions, if any.
    void Rebuild();
    // Selects entry i and sets the divisions from its value; i < 0, or an entry that does not
    // exist, switches snapping off. Nothing happens when i is already selected.
    void Select(std::int32_t i);
    // Sets the divisions and selects the matching entry; nothing when they are unchanged.
    void SetDivisions(std::int16_t n);
    // Stores the angle display and rebuilds the list; a selection is dropped together with the
    // divisions. Nothing when the display is unchanged.
    void SetAngleDisplay(std::int32_t angleDisplay);

    std::int16_t GetDivisions() const { return m_divisions; }
    std::int32_t GetSelected() const { return m_selected; }
    std::int32_t GetAngleDisplay() const { return m_angleDisplay; }
    const std::vector<std::string>& GetEntryNames() const { return m_names; }
    // n for an angle display of -n, else 360.
    std::int64_t GetUnitsPerTurn() const;

    // Moves end so that the segment from start points in the nearest snapping direction.
    // Snapping applies with divisions set and toggle off, or with no divisions and toggle on
    // (then eight directions); otherwise end is left alone.
    void Constrain(LongPoint& end, const LongPoint& start, bool toggle) const;

private:
    std::int16_t m_divisions = 0;
    std::int32_t m_selected = -1;
    std::int32_t m_angleDisplay = 0;
    std::vector<std::string> m_names; // in the edition's code page
};
