#pragma once

// The working state of one propagation of vertex links: the shapes already moved, the active
// layer's link list and the view. Made by the view for one propagation; a group hands each
// member its own copy.

#include <span>
#include <unordered_set>
#include <vector>

class CLinkVertexList;
class CQVShape;
class CShapeView;

class CLinkVertexContext {
public:
    CLinkVertexContext(CLinkVertexList* links, CShapeView* view) : links(links), view(view) {}

    bool Contains(const CQVShape* shape) const
    {
        Sync();
        return m_known.contains(shape);
    }
    void Add(const std::vector<CQVShape*>& moved) { shapes.insert(shapes.end(), moved.begin(), moved.end()); }

    // Before anything follows the movers: walks every shape that the links would move after
    // them, in turn, and raises the user exception when one of them is locked, so that a
    // refused propagation leaves no shape half-moved. Marks the context checked.
    void CheckFollowersUnlocked(std::span<CQVShape* const> movers);

    std::vector<CQVShape*> shapes; // already moved, only ever appended to; not owned
    CLinkVertexList* links = nullptr;
    CShapeView* view = nullptr;
    bool followersChecked = false; // the check above has run for this propagation

private:
    // shapes as a set, brought up to date with what was appended since.
    void Sync() const
    {
        if (m_synced > shapes.size()) {
            m_known.clear();
            m_synced = 0;
        }
        for (; m_synced < shapes.size(); ++m_synced)
            m_known.insert(shapes[m_synced]);
    }
    mutable std::unordered_set<const CQVShape*> m_known;
    mutable std::size_t m_synced = 0;
};
