#pragma once

// The working state of one propagation of vertex links: the shapes already moved, the active
// layer's link list and the view. Made by the view for one propagation; a group hands each
// member its own copy.

#include <vector>

class CLinkVertexList;
class CQVShape;
class CShapeView;

class CLinkVertexContext {
public:
    CLinkVertexContext(CLinkVertexList* links, CShapeView* view) : links(links), view(view) {}

    bool Contains(const CQVShape* shape) const
    {
        for (const CQVShape* s : shapes)
            if (s == shape)
                return true;
        return false;
    }

    std::vector<CQVShape*> shapes; // already moved; not owned
    CLinkVertexList* links = nullptr;
    CShapeView* view = nullptr;
};
