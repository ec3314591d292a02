/*
 * Supplies a shape and a view for drag tests that need no window. A drag begins when
 * TrackCreateContext copies the shape's handles into a context; feedback moves that copy, the wire
 * frame draws it, and TrackComplete stores it back in the shape. The tracking overrides cast the
 * context they are given to the points context, so they must receive one that this shape created.
 * The view draws into one image in memory and records calls in counters and lists, which a test
 * reads after the drag.
 */
#pragma once

// What the tracking and link tests share: a shape that can be dragged by its handles, and a
// view that draws on one surface and records the feedback it is asked for.

#include "document/links/LinkVertex.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "support/FakeShapeDocument.h"
#include "support/FakeShapeView.h"
#include "support/ScopedDimensionServices.h"
#include "support/TestShape.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace tracktest {

inline LongPoint Pt(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

// The tracked copy of a shape's handles.
class CPointsContext : public CTrackContext {
public:
    std::vector<LongPoint> points;
};

// A polyline through its handles that follows its handles while dragged; handle -1 moves it all.
class CDragShape : public testsupport::CTestShape {
public:
    // A null result refuses the drag. The context's view is not set here, so the caller has to set
    // it before TrackShowSize runs with a handle of 0 or more.
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper&) override
    {
        if (!draggable)
            return nullptr;
        auto context = std::make_unique<CPointsContext>();
        context->handle = handle;
        context->rotate = rotate;
        // A copy, so the shape keeps its old handles until TrackComplete; a drag that ends without
        // it changes nothing.
        context->points = handles;
        return context;
    }
    // The meaning of p depends on the handle. With handle 1, p is the handle's new position. With
    // a negative handle p is a step added to points that earlier calls have already moved, so two
    // calls with (5, 0) shift the copy by 10.
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override
    {
        auto& tracked = static_cast<CPointsContext&>(context);
        // The call is recorded before the hook runs and the points move after it, so a hook sees
        // this call in the lists but the tracked points still at their former place.
        feedback.push_back(p);
        shiftAlt.push_back({context.shiftDown, context.altDown});
        if (onFeedback)
            onFeedback();
        if (context.handle < 0)
            for (LongPoint& q : tracked.points)
                q += p;
        else
            tracked.points.at(std::size_t(context.handle)) = p;
    }
    void TrackShowSize(CTrackContext& context) override
    {
        auto& tracked = static_cast<CPointsContext&>(context);
        if (onShowSize)
            onShowSize();
        // A drag of the whole shape has no single point to show, so the panel is left alone.
        if (context.handle >= 0)
            context.view->SetPanelFieldText(0, 1, tracked.points[std::size_t(context.handle)].x);
    }
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override
    {
        auto& tracked = static_cast<CPointsContext&>(context);
        // Needs at least one point, since the first is read unchecked; a single point draws no
        // line.
        dc.MoveTo(tracked.points[0]);
        for (std::size_t i = 1; i < tracked.points.size(); ++i)
            dc.LineTo(tracked.points[i]);
    }
    void TrackComplete(CTrackContext& context) override
    {
        ++completions;
        handles = static_cast<CPointsContext&>(context).points;
        // GetArea reads the extents, so they must follow the new handles.
        UpdateExtents();
    }
    void FollowLinkedDim(CShapeView*, int vertex, CQVShape* other, int startVertex, int endVertex) override
    {
        dimFollows.push_back({vertex, other, startVertex, endVertex});
    }
    bool HasArea() const override { return withArea; }
    // The area of the bounding box, not of the outline, in square points; the scale is ignored.
    // Each side is divided by 65536 to leave fixed point, so a 10 by 20 point box gives 200.
    double GetArea(const MeasureScale&) const override
    {
        return double(extents.right - extents.left) / 65536.0 * double(extents.bottom - extents.top) /
               65536.0;
    }

    struct DimFollow {
        int vertex;
        CQVShape* other;
        int startVertex;
        int endVertex;
        bool operator==(const DimFollow&) const = default;
    };

    bool draggable = true;
    bool withArea = false;
    int completions = 0;
    std::vector<LongPoint> feedback;
    std::vector<std::pair<bool, bool>> shiftAlt;
    std::vector<DimFollow> dimFollows;
    std::function<void()> onFeedback;
    std::function<void()> onShowSize;
};

inline std::unique_ptr<CDragShape> MakeShape(std::initializer_list<LongPoint> points)
{
    auto shape = std::make_unique<CDragShape>();
    shape->Build(points);
    return shape;
}

// A view whose client device contexts all draw on one image, with a drawing of 200 by 200
// points shown in a 100 by 80 pixel area that scrolls by 10 pixels a step, and counters of the
// feedback it hides and shows.
class CTrackView : public testsupport::CFakeShapeView {
public:
    explicit CTrackView(CShapeDocument* document = nullptr) : CFakeShapeView(document)
    {
        // The size must agree with GetDrawingAreaSize and with the edges tested in AutoScroll.
        image.CreateImage(100, 80);
    }

    // Each call makes a new context, but what it draws stays in the shared image, where Pixels and
    // later contexts find it.
    std::unique_ptr<CDC> CreateClientDC() override
    {
        auto dc = std::make_unique<CDC>();
        dc->AttachSurface(image.GetSurface());
        return dc;
    }
    void SetHandleDrag(bool dragging) override
    {
        CFakeShapeView::SetHandleDrag(dragging);
        dragFlagChanges.push_back(dragging);
    }
    // A hide adds one and a show takes one away, so zero at the end means the calls balanced.
    // DragShowNolock feeds the same counter, so either call can undo the other.
    void ShowDragImage(bool show) override { dragImageHidden += show ? -1 : 1; }
    void DragShowNolock(bool show) override { dragImageHidden += show ? -1 : 1; }
    void ShowSelectionHandles(bool show, bool) override { handlesHidden += show ? -1 : 1; }
    void SetCursorLabel(int stringId) override
    {
        CFakeShapeView::SetCursorLabel(stringId);
        cursorLabels.push_back(stringId);
    }
    void ShowCursorPosition(POINT client, bool checkWindow) override { cursorPositions.push_back(client); }
    void EndMouseTracking(bool restoreArrow) override { ++mouseTrackingEnded; }

    void ClampToDrawing(LongPoint* p) override
    {
        // The default limit of 1000 points is wider than the 200 point drawing, so a clamped point
        // can still fail IsPointInDrawing.
        p->x = std::clamp(p->x, 0, IntToFixed(clampTo));
        p->y = std::clamp(p->y, 0, IntToFixed(clampTo));
    }
    bool IsPointInDrawing(const LongPoint* p) override
    {
        return p->x >= 0 && p->y >= 0 && p->x <= IntToFixed(200) && p->y <= IntToFixed(200);
    }
    // C snaps to the centre target; otherwise a grid of gridStep points when set.
    void SnapPoint(LongPoint* p, bool) override
    {
        ++snaps;
        if (events.IsKeyDown('C'))
            *p = centreTarget;
        else if (gridStep > 0) {
            // Adding half a step before the integer division rounds coordinates from zero up to
            // the nearest grid line: with a step of 10, 14 becomes 10 and 15 becomes 20.
            const Fixed step = IntToFixed(gridStep);
            p->x = (p->x + step / 2) / step * step;
            p->y = (p->y + step / 2) / step * step;
        }
    }
    void AutoScroll(POINT client, bool) override
    {
        // The axes are tested apart, so a point off a corner scrolls both: (100, -1) adds 10 to x
        // and takes 10 from y. Nothing limits the origin, which may become negative.
        autoScrolls.push_back(client);
        if (client.x >= 100)
            scroll.x += 10;
        else if (client.x < 0)
            scroll.x -= 10;
        if (client.y >= 80)
            scroll.y += 10;
        else if (client.y < 0)
            scroll.y -= 10;
    }
    void GetScrollOrigin(POINT* out, bool) override { *out = scroll; }
    void GetDrawingAreaSize(SIZE* out) override { *out = {100, 80}; }
    std::optional<RECT> GetFeedbackClip() override { return clip; }

    std::vector<COLORREF> Pixels() const
    {
        // Row by row from the top, so pixel (3, 2) of the 100 pixel wide image is entry 203.
        std::vector<COLORREF> out;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                out.push_back(image.GetPixel(x, y));
        return out;
    }

    CDC image;
    int clampTo = 1000; // points
    int gridStep = 0;
    LongPoint centreTarget;
    POINT scroll{};
    std::optional<RECT> clip; // none: the wire frames are not clipped
    int snaps = 0;
    int dragImageHidden = 0;
    int handlesHidden = 0;
    int mouseTrackingEnded = 0;
    std::vector<bool> dragFlagChanges;
    std::vector<int> cursorLabels;
    std::vector<POINT> cursorPositions;
    std::vector<POINT> autoScrolls;
};

} // namespace tracktest
