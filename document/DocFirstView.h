#pragma once

// What drawing files take from a drawing's first view and give back to it: its scroll position
// and the view the shapes measure themselves with. The view registers itself with the
// document (CZandrelDoc::SetFirstView); a document without a view has none.

#include "platform/WinTypes.h"

class CShapeView;

class CDocFirstView {
public:
    // The scroll position as files keep it: the horizontal position less the centring offset
    // (or 50 pixels), the vertical less 50.
    virtual POINT GetFileScrollPosition() const = 0;
    virtual CShapeView* GetShapeView() = 0;

protected:
    ~CDocFirstView() = default;
};
