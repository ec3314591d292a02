#pragma once

// Add: unites the selected closed shapes whose outlines cross a base shape, pass after pass,
// into one outline. A member of each view, through its operation slot.

#include "shapes/MetaContext.h"
#include "view/ZandrelView.h"

#include <memory>
#include <vector>

class CQVShape;

class CAddContext : public CMetaContext, public COperationContext {
public:
    // Unlocked, closed, with edges and an area.
    static bool Qualifies(CQVShape& shape);
    // The base qualifies and one of the others (the base itself aside) qualifies and its
    // extents meet the base's.
    static bool CanAdd(CQVShape& base, const std::vector<CQVShape*>& others);

    // Merges the candidates into the base (a copy the context takes over). True when anything
    // merged: candidates then holds exactly the merged shapes and results the new shapes, the
    // last of them the final outline (the loops traced before it, such as the outline of a hole,
    // come first). False when nothing merged or the outlines were too complex to trace: results
    // stay empty and the base copy is gone.
    bool Add(std::unique_ptr<CQVShape> base, std::vector<CQVShape*>& candidates,
             std::vector<std::unique_ptr<CQVShape>>& results);
};
