/*
 * Runs the reference-point tool from the current cursor position and returns the point it picked.
 */
#include "view/ReferencePointClick.h"

#include "platform/commands/TrackEventSource.h"
#include "tools/LineSketcher.h"
#include "view/ZandrelView.h"

std::optional<LongPoint> TrackReferencePointClick(CZandrelView& view)
{
    CRefPointSketcher tool;
    // Taken before tracking, because the view may be destroyed while Track runs.
    const std::weak_ptr<int> alive = view.GetLifeToken();
    const POINT cursor = view.GetHost().GetTrackEvents().GetCursorPos();
    const bool picked = tool.Track(view, view.ClientToDrawing(cursor), 0);
    if (alive.expired() || !picked)
        return std::nullopt;
    return tool.GetPoint();
}
