#pragma once

// Attach: joins selected open shapes whose ends meet into one path. CanAttach leaves the path
// in the chain; the Attach command turns it into the new shape. A member of each view, through
// its operation slot.

#include "shapes/MetaContext.h"
#include "view/ZandrelView.h"

#include <vector>

class CQVShape;

class CAttachContext : public CMetaContext, public COperationContext {
public:
    // Unlocked, open, with edges and no area label shown.
    static bool Qualifies(CQVShape& shape);

    // True when all the selected shapes (two or more) chain end to end, ends meeting within
    // the point tolerance, into one path, which the chain then holds. Otherwise the chain is
    // empty.
    bool CanAttach(const std::vector<CQVShape*>& selection);
};
