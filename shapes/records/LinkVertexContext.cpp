#include "shapes/records/LinkVertexContext.h"

#include "document/links/LinkVertex.h"
#include "platform/Exception.h"
#include "shapes/QVShape.h"

#include <unordered_map>
#include <unordered_set>

// The same rules as the propagation itself: a vertex group drives every other shape of the
// group; an edge drives the dimension that heads its dimension group; shapes already moved
// are never moved again.
void CLinkVertexContext::CheckFollowersUnlocked(std::span<CQVShape* const> movers)
{
    followersChecked = true;
    if (links == nullptr)
        return;

    // The keys of each shape's links, and the shapes of each key in list order.
    std::unordered_map<const CQVShape*, std::vector<int>> keysOf;
    std::unordered_map<int, std::vector<const CQVShape*>> shapesOf;
    for (const auto& link : *links) {
        keysOf[link->shape].push_back(link->key);
        shapesOf[link->key].push_back(link->shape);
    }

    std::unordered_set<const CQVShape*> reached(shapes.begin(), shapes.end());
    std::vector<const CQVShape*> pending;
    auto follow = [&](const CQVShape* shape) {
        if (shape == nullptr || reached.contains(shape))
            return;
        if (shape->locked)
            throw CUserException();
        reached.insert(shape);
        pending.push_back(shape);
    };
    for (CQVShape* mover : movers) {
        reached.insert(mover);
        pending.push_back(mover);
    }

    while (!pending.empty()) {
        const CQVShape* mover = pending.back();
        pending.pop_back();
        const auto keys = keysOf.find(mover);
        if (keys == keysOf.end())
            continue;
        for (int key : keys->second) {
            const std::vector<const CQVShape*>& group = shapesOf[key];
            if (key < 0)
                follow(group.front());
            else
                for (const CQVShape* shape : group)
                    follow(shape);
        }
    }
}
