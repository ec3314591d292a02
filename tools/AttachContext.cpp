/*
 * Grows a path from the first selected shape by adding, at either open end, a shape that touches
 * it. The two flags of AddShapeEdges choose the end and whether the shape runs backwards. A shape
 * that fits nowhere fails the whole attempt, and the chain is emptied.
 */
#include "tools/AttachContext.h"

#include "shapes/QVShape.h"

#include <list>

bool CAttachContext::Qualifies(CQVShape& shape)
{
    return !shape.locked && !shape.IsClosed() && shape.GetNumShapeEdges() > 0 && !shape.HasAreaLabel();
}

bool CAttachContext::CanAttach(const std::vector<CQVShape*>& selection)
{
    DeleteEdges();
    if (selection.size() <= 1)
        return false;
    std::list<CQVShape*> rest(selection.begin(), selection.end());
    CQVShape* first = rest.front();
    rest.pop_front();
    if (!Qualifies(*first))
        return false;
    AddShapeEdges(first, true, false);
    LongPoint start;
    LongPoint end;
    first->GetStartPoint(&start);
    first->GetEndPoint(&end);

    bool extended = false;
    // The scan restarts after each shape taken, since the new end can reach one passed over
    // before: A-B, then C-D, then B-C needs a second pass to place C-D.
    for (bool took = true; took;) {
        took = false;
        for (auto it = rest.begin(); it != rest.end(); ++it) {
            CQVShape* shape = *it;
            if (!Qualifies(*shape))
                continue;
            LongPoint from;
            LongPoint to;
            shape->GetStartPoint(&from);
            shape->GetEndPoint(&to);
            if (PointsNearlyEqual(from, end)) {
                AddShapeEdges(shape, true, false);
                end = to;
            } else if (PointsNearlyEqual(to, end)) {
                AddShapeEdges(shape, true, true);
                end = from;
            } else if (PointsNearlyEqual(to, start)) {
                AddShapeEdges(shape, false, false);
                start = from;
            } else if (PointsNearlyEqual(from, start)) {
                AddShapeEdges(shape, false, true);
                start = to;
            } else {
                continue;
            }
            // Erasing invalidates the iterator, so the scan must be left before it is advanced.
            rest.erase(it);
            took = extended = true;
            break;
        }
    }
    if (rest.empty() && extended)
        return true;
    DeleteEdges();
    return false;
}
