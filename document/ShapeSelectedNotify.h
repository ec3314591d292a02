#pragma once

// A window that asks the drawing view for one shape: the view's next click on a shape hands
// it over. The requester cancels its request when it goes, so the view never calls a
// requester that no longer exists.

class CQVShape;

class IShapeSelectedNotify {
public:
    virtual ~IShapeSelectedNotify() = default;
    // The shape the user clicked (owned by the drawing).
    virtual void ShapeSelected(CQVShape* shape) = 0;
};
