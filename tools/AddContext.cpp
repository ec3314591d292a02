/*
 * Unites a base shape with the candidates the edge tracer can join to it, and keeps those that did
 * not merge for another pass, because each merge changes the outline and may bring them into
 * reach. The passes stop once one merges nothing, and what is still pending then leaves
 * candidates. New outlines gather in a local list and reach results only on success.
 */
#include "tools/AddContext.h"

#include "shapes/EdgeTracer.h"
#include "shapes/QVShape.h"

#include <algorithm>

bool CAddContext::Qualifies(CQVShape& shape)
{
    return !shape.locked && shape.IsClosed() && shape.GetNumShapeEdges() > 0 && shape.GetArea(ScaleRatio{}) != 0;
}

bool CAddContext::CanAdd(CQVShape& base, const std::vector<CQVShape*>& others)
{
    if (!Qualifies(base))
        return false;
    return std::any_of(others.begin(), others.end(), [&](CQVShape* other) {
        LongRect overlap;
        // Overlapping extents do not prove that the outlines cross, so Add can still merge nothing
        // after this returns true.
        return other != &base && Qualifies(*other) &&
               IntersectLongRects(*base.GetExtents(), *other->GetExtents(), &overlap);
    });
}

bool CAddContext::Add(std::unique_ptr<CQVShape> base, std::vector<CQVShape*>& candidates,
                      std::vector<std::unique_ptr<CQVShape>>& results)
{
    if (!base || !Qualifies(*base))
        return false;
    const auto drop = [&](CQVShape* shape) {
        candidates.erase(std::remove(candidates.begin(), candidates.end(), shape), candidates.end());
    };

    std::vector<std::unique_ptr<CQVShape>> made;
    // A copy, because drop takes shapes out of candidates while a pass is running.
    std::vector<CQVShape*> pending = candidates;
    bool merged = false;
    // If only B meets the base and C meets only B, the order C, B leaves C pending in the first
    // pass while B merges; the second pass then merges C into the new outline.
    while (!pending.empty()) {
        const std::vector<CQVShape*> work = std::move(pending);
        pending.clear();
        bool mergedInPass = false;
        for (CQVShape* shape : work) {
            if (!Qualifies(*shape)) {
                drop(shape);
                continue;
            }
            if (base->IsClosed()) {
                std::vector<std::unique_ptr<CQVShape>> outlines;
                const CEdgeTracer::Outcome outcome =
                    CEdgeTracer::Run(CEdgeTracer::Mode::Union, *base, *shape, *this, outlines);
                if (outcome == CEdgeTracer::Outcome::TooComplex) {
                    candidates.clear();
                    return false;
                }
                if (outcome == CEdgeTracer::Outcome::Made) {
                    // The last loop traced is the outline the next shapes merge into.
                    base = std::move(outlines.back());
                    outlines.pop_back();
                    for (auto& outline : outlines)
                        made.push_back(std::move(outline));
                    mergedInPass = merged = true;
                    continue;
                }
            }
            pending.push_back(shape);
        }
        if (!mergedInPass) {
            for (CQVShape* shape : pending)
                drop(shape);
            break;
        }
    }
    if (!merged)
        return false;
    for (auto& shape : made)
        results.push_back(std::move(shape));
    results.push_back(std::move(base));
    return true;
}
