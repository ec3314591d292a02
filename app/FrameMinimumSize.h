#pragma once

// A floating frame's size kept at its minimum whichever way it is sized (its border, a grip,
// code): a coordinate of wxDefaultCoord (unchanged) passes through.

#include <wx/defs.h>

#include <algorithm>

inline int AtLeastMinimum(int coordinate, int minimum)
{
    return coordinate == wxDefaultCoord ? coordinate : std::max(coordinate, minimum);
}
