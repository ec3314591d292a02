#pragma once

// The working state of one propagation of vertex links: the shapes already moved, the active
// layer's link list and the view. Made by the view for one propagation; a group hands each
// member its own copy.

#include <span>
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

    // Before anything follows the movers: walks every shape that the links would move after
    // them, in turn, and raises the user exception when one of them is locked, so that a
    // refused propagation leaves no shape half-moved. Marks the context checked.
    void CheckFollowersUnlocked(std::span<CQVShape* const> movers);

    std::vector<CQVShape*> shapes; // already moved; not owned
    CLinkVertexList* links = nullptr;
    CShapeView* view = nullptr;
    bool followersChecked = false; // the check above has run for this propagation
};
