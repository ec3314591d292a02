// What a tool's gesture shows on the screen while it runs, read back through X with the pointer
// at rest mid-gesture, driven by real input from a timer so the tracking loop nested in the
// view's press receives it: the screen must show the view's image, feedback and all (the
// feedback is drawn into the image by a context that lives as long as the gesture), and the
// feedback must be there.

#include "document/Layer.h"
#include "platform/settings/ApplicationRecord.h"
#include "shapes/QVShape.h"
#include "support/DrawingShapes.h"
#include "support/ScopedAppRecord.h"
#include "tools/RotateSketcher.h"
#include "view/ToolTable.h"

#include "ViewWindowTestSupport.h"
#include "support/OutsideResize.h"
#include "support/ScreenShot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace trackFeedbackOnScreenTest {

namespace {

using testsupport::Pt;

constexpr int kAngularDimTool = 41111;
constexpr int kRectangleTool = 41017;

using Segments = std::vector<std::pair<LongPoint, LongPoint>>;

Segments Frame(const LongPoint& a, const LongPoint& b)
{
    return {{a, {b.x, a.y}}, {{b.x, a.y}, b}, {b, {a.x, b.y}}, {{a.x, b.y}, a}};
}
// Chords of the circle about the centre through the angles (degrees, counter-clockwise on the
// screen), a degree apart.
Segments Arc(const LongPoint& centre, double radius, double from, double to)
{
    Segments chords;
    const auto at = [&](double degrees) {
        const double a = degrees * M_PI / 180;
        return LongPoint{centre.x + Fixed(std::lround(radius * std::cos(a))),
                         centre.y - Fixed(std::lround(radius * std::sin(a)))};
    };
    for (double d = from; d < to; d += 1)
        chords.push_back({at(d), at(std::min(d + 1, to))});
    return chords;
}
double Distance(const LongPoint& a, const LongPoint& b)
{
    return std::hypot(double(b.x - a.x), double(b.y - a.y));
}

constexpr int kArcTool = 41032; // centre and radius

// Every gesture that draws its feedback while it runs, and what the screen must show with the
// pointer at rest at a drawing point.
struct Gesture {
    const char* name;
    std::function<CQVShape*()> make; // the shape, selected (none: nothing selected)
    int tool;                        // the tool taken before the gesture
    LongPoint press, rest;
    // What the screen must show with the pointer at rest at the point: segments long enough to
    // measure (short ones, such as chords of an arc, are measured whole).
    std::function<Segments(const LongPoint& at)> shown;
    // Clicks that come first; the gesture then follows the pointer with the button up.
    std::vector<LongPoint> picks = {};
    std::function<std::vector<CQVShape*>()> unselected = {}; // shapes the picks fall on
    // The feedback goes where the pointer is rather than where it last tracked (a move, whose
    // drag timer looks at the pointer again).
    bool followsPointer = false;
    // The release takes the gesture's next step; a click then ends it (the arc tool's sweep).
    bool releaseSteps = false;
};

Gesture FollowingPointer(Gesture gesture)
{
    gesture.followsPointer = true;
    return gesture;
}

std::vector<Gesture> Gestures()
{
    return {
        {"a rectangle's corner dragged inward", [] { return testsupport::NewRect(80, 120, 240, 240); },
         kToolArrow, Pt(240, 240), Pt(170, 190), [](const LongPoint& at) { return Frame(Pt(80, 120), at); }},
        {"a rectangle's corner dragged outward", [] { return testsupport::NewRect(80, 120, 200, 200); },
         kToolArrow, Pt(200, 200), Pt(300, 280), [](const LongPoint& at) { return Frame(Pt(80, 120), at); }},
        {"a line's end dragged", [] { return testsupport::NewLine(Pt(60, 300), Pt(200, 300)); }, kToolArrow,
         Pt(200, 300), Pt(320, 200),
         [](const LongPoint& at) {
             return Segments{{Pt(60, 300), at}};
         }},
        {"a polygon's vertex dragged",
         [] {
             return testsupport::NewPolygon({Pt(80, 120), Pt(240, 120), Pt(160, 260)});
         },
         kToolArrow, Pt(160, 260), Pt(300, 300),
         [](const LongPoint& at) {
             return Segments{{Pt(240, 120), at}, {at, Pt(80, 120)}};
         }},
        FollowingPointer({"a rectangle moved", [] { return testsupport::NewRect(80, 120, 200, 200); },
                          kToolArrow, Pt(80, 140), Pt(180, 180),
                          [](const LongPoint& at) {
                              const LongPoint by = at - Pt(80, 140);
                              return Frame(Pt(80, 120) + by, Pt(200, 200) + by);
                          }}),
        {"the rectangle tool", nullptr, kRectangleTool, Pt(80, 120), Pt(260, 250),
         [](const LongPoint& at) { return Frame(Pt(80, 120), at); }},
        {"the marquee", nullptr, kToolArrow, Pt(60, 100), Pt(280, 260),
         [](const LongPoint& at) { return Frame(Pt(60, 100), at); }},
    };
}

// The gestures above and those whose feedback has arcs: the arc tool's circle and radius, the
// rotate tool's dial (its ring 19 pixels about a centre 20 pixels left of the press, at 100 %),
// the line to the pointer and the turned frame, and the angular dimension's arc, value and
// witness lines between two lines from a vertex at (60, 320), one across, one up at 60 degrees.
std::vector<Gesture> AllGestures()
{
    std::vector<Gesture> all = Gestures();
    Gesture arc{"the arc tool", nullptr, kArcTool, Pt(160, 200), Pt(240, 260), [](const LongPoint& at) {
                    Segments circle = Arc(Pt(160, 200), Distance(Pt(160, 200), at), 0, 360);
                    circle.push_back({Pt(160, 200), at});
                    return circle;
                }};
    arc.releaseSteps = true;
    all.push_back(arc);
    all.push_back({"the rotate dial", [] { return testsupport::NewRect(80, 120, 200, 200); }, kToolRotate,
                   Pt(300, 160), Pt(310, 133),
                   [](const LongPoint&) { return Arc(Pt(280, 160), 19 * kFixedOne, 0, 360); }});
    all.push_back({"the angular dimension",
                   nullptr,
                   kAngularDimTool,
                   Pt(300, 320),
                   Pt(270, 230),
                   [](const LongPoint& at) { return Arc(Pt(60, 320), Distance(Pt(60, 320), at), 5, 55); },
                   {Pt(300, 320), Pt(135, 190)},
                   [] {
                       return std::vector<CQVShape*>{testsupport::NewLine(Pt(60, 320), Pt(360, 320)),
                                                     testsupport::NewLine(Pt(60, 320), Pt(210, 60))};
                   }});
    return all;
}

class TrackFeedbackOnScreenTest : public testsupport::CViewWindowTest {
protected:
    void TearDown() override
    {
        CRotateSketcher::SetRotateSelection(nullptr);
        CViewWindowTest::TearDown();
    }

    // A new drawing without rulers, grid or snapping (setUp changes it further before it is
    // shown), in a frame of the size given (none: the usual).
    void Open(const std::function<void(CZandrelDoc&)>& setUp = {}, wxSize frameSize = wxDefaultSize)
    {
        doc = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->m_showRulers = false;
        doc->m_snapToObject = false;
        doc->m_hideGridLines = true;
        if (setUp)
            setUp(*doc);
        ShowInFrame(*doc);
        View().SetSnapGrid(0, 0);
        if (frameSize != wxDefaultSize) {
            const wxSize client = window->wxWindow::GetClientSize() + frameSize - frame->GetSize();
            frame->SetSize(frameSize);
            ASSERT_TRUE(testsupport::WaitFor([&] { return HasSize(client); }));
            Settle();
        }
    }
    // Whether the view's window and its image have the client size.
    bool HasSize(wxSize client)
    {
        cairo_surface_t* image = window->GetBackingSurface();
        return window->wxWindow::GetClientSize() == client &&
               cairo_image_surface_get_width(image) == client.x &&
               cairo_image_surface_get_height(image) == client.y;
    }
    CQVShape* Add(CQVShape* shape)
    {
        shape->UpdateExtents();
        shape->SetDatumType(kDatumDefault);
        doc->AddShape(shape, nullptr);
        window->InvalidateRect(nullptr, true);
        Settle();
        return shape;
    }

    // The drawing area as the screen shows it: 0xRRGGBB a pixel, row by row from the area's
    // top left (client coordinates in `area`).
    struct Picture {
        RECT area{};
        std::vector<unsigned long> pixels;
        unsigned long At(POINT client) const
        {
            return pixels[std::size_t(client.y - area.top) * std::size_t(area.right - area.left) +
                          std::size_t(client.x - area.left)];
        }
        bool Inside(POINT client) const
        {
            return client.x >= area.left && client.x < area.right && client.y >= area.top &&
                   client.y < area.bottom;
        }
    };
    Picture FromScreen()
    {
        Picture picture{View().GetDrawingClipRect(), {}};
        const testsupport::CScreenShot shot;
        const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
        for (LONG y = picture.area.top; y < picture.area.bottom; ++y)
            for (LONG x = picture.area.left; x < picture.area.right; ++x)
                picture.pixels.push_back(shot.IsOk() ? shot.Pixel(origin.x + x, origin.y + y) : 0);
        return picture;
    }
    // The view's image with its feedback layer over it, as the screen should show them.
    Picture FromImage()
    {
        Picture picture{View().GetDrawingClipRect(), {}};
        const std::vector<unsigned char> image = Image();
        const int stride = cairo_image_surface_get_stride(window->GetBackingSurface());
        for (LONG y = picture.area.top; y < picture.area.bottom; ++y)
            for (LONG x = picture.area.left; x < picture.area.right; ++x) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, &image[std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4], 4);
                picture.pixels.push_back(pixel & 0xFFFFFFu);
            }
        return picture;
    }
    // A step mid-gesture: waits until the screen shows the view's image pixel for pixel and the
    // check holds of it, and keeps that picture. Past the patience it goes on with the picture
    // left empty, so that the gesture still ends (the tracking loop runs inside the player's).
    Step WhenShown(Picture* shown, std::function<bool(const Picture&)> check = {})
    {
        auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
        return When([this, shown, check = std::move(check), since] {
            const auto now = std::chrono::steady_clock::now();
            if (!*since)
                *since = now;
            Picture screen = FromScreen();
            if (screen.pixels == FromImage().pixels && (!check || check(screen))) {
                *shown = std::move(screen);
                return true;
            }
            shown->pixels.clear();
            return now - **since > std::chrono::seconds(30);
        });
    }
    // Whether a pixel within `radius` of the point differs between the pictures.
    static bool ChangedNear(const Picture& before, const Picture& after, POINT p, int radius)
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const POINT q{p.x + dx, p.y + dy};
                if (before.Inside(q) && after.Inside(q) && before.At(q) != after.At(q))
                    return true;
            }
        return false;
    }

    // How much of the segments (drawing points) the screen shows changed from `before`: the
    // share of their pixel positions with a changed pixel within two pixels. Positions near
    // the segments' ends (handles, corners) and near the pointer's row and column (the cross
    // cursor's lines) say nothing and are left out; a segment that is all of them, too. Segments
    // that leave nothing to measure count as not shown.
    double ShownShare(const Picture& before, const Picture& during,
                      const std::vector<std::pair<LongPoint, LongPoint>>& segments, POINT pointer)
    {
        int positions = 0, shown = 0;
        for (const auto& [from, to] : segments) {
            const POINT a = ClientOf(from), b = ClientOf(to);
            const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
            const int margin = steps < 12 ? 0 : 6;
            for (int i = margin; i <= steps - margin; ++i) {
                const POINT p{a.x + (steps == 0 ? 0 : int(std::lround(double(b.x - a.x) * i / steps))),
                              a.y + (steps == 0 ? 0 : int(std::lround(double(b.y - a.y) * i / steps)))};
                if (std::abs(p.x - pointer.x) <= 3 || std::abs(p.y - pointer.y) <= 3 || !during.Inside(p))
                    continue;
                ++positions;
                if (ChangedNear(before, during, p, 2))
                    ++shown;
            }
        }
        return positions == 0 ? 0.0 : double(shown) / positions;
    }

    // A drawing with the gesture's shapes, its shape selected and its tool taken, shown (Open's
    // arguments); false when it could not be opened.
    bool Begin(const Gesture& gesture, const std::function<void(CZandrelDoc&)>& setUp = {},
               wxSize frameSize = wxDefaultSize)
    {
        Open(setUp, frameSize);
        if (HasFatalFailure())
            return false;
        if (gesture.tool == kToolRotate)
            InstallSelectionRotation();
        if (gesture.unselected)
            for (CQVShape* shape : gesture.unselected())
                Add(shape);
        if (gesture.make)
            View().SelectShape(Add(gesture.make()), false);
        View().OnToolCommand(gesture.tool);
        Settle();
        return true;
    }

    Step To(const LongPoint& p)
    {
        return MoveTo([this, p] { return ScreenOf(p); });
    }
    // The gesture up to the pointer at rest at its point: the press, a small first move, the
    // middle and the rest; or, after picks, to the middle and the rest with the button up.
    std::vector<Step> StartGesture(const Gesture& c)
    {
        std::vector<Step> steps;
        const auto middle = [](const LongPoint& a, const LongPoint& b) {
            return LongPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
        };
        if (c.picks.empty())
            return {To(c.press), Down(), To(c.press + Pt(3, 2)), To(middle(c.press, c.rest)), To(c.rest)};
        for (const LongPoint& p : c.picks)
            steps.insert(steps.end(), {To(p), Down(), To(p + Pt(1, 0)), Up(), To(p)});
        steps.insert(steps.end(), {To(middle(c.picks.back(), c.rest)), To(c.rest)});
        return steps;
    }
    // The gesture's end where the pointer is: the release (a click after picks) or Escape.
    static std::vector<Step> EndGesture(const Gesture& c, bool released)
    {
        if (released)
            return c.releaseSteps    ? std::vector<Step>{Up(), Down(), Up()}
                   : c.picks.empty() ? std::vector<Step>{Up()}
                                     : std::vector<Step>{Down(), Up()};
        return c.picks.empty() ? std::vector<Step>{KeyDown(WXK_ESCAPE), KeyUp(WXK_ESCAPE), Up()}
                               : std::vector<Step>{KeyDown(WXK_ESCAPE), KeyUp(WXK_ESCAPE)};
    }
    // The top-level window resized from outside by `by` from its outer size; waits until the
    // view's window and its image have the client size.
    std::vector<Step> ResizeFromOutside(wxSize outer, wxSize client, wxSize by)
    {
        return {Do([this, outer, by] {
                    EXPECT_TRUE(testsupport::ResizeFromOutside(frame, outer.x + by.x, outer.y + by.y));
                }),
                When([this, client, by] { return HasSize(client + by); })};
    }

    // The view's image as it is, without the feedback layer over it, like a Picture.
    Picture FromBareImage()
    {
        Picture picture{View().GetDrawingClipRect(), {}};
        cairo_surface_t* image = window->GetBackingSurface();
        cairo_surface_flush(image);
        const auto* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (LONG y = picture.area.top; y < picture.area.bottom; ++y)
            for (LONG x = picture.area.left; x < picture.area.right; ++x) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, data + std::ptrdiff_t(y) * stride + x * 4, 4);
                picture.pixels.push_back(pixel & 0xFFFFFFu);
            }
        return picture;
    }
    // A step that waits until the screen shows the view's image with its feedback pixel for
    // pixel and the feedback shows along the segments the function gives then (at most 10 s),
    // noting how much of them shows: where the screen differs from the image without the
    // feedback, whatever the view scrolled or the window's size did to the image. The pointer
    // is at the client point the function gives.
    Step ShowsWholeOverImage(std::function<Segments()> segments, std::function<POINT()> pointer,
                             double* share)
    {
        auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
        return When([this, segments = std::move(segments), pointer, share, since] {
            const auto now = std::chrono::steady_clock::now();
            if (!*since)
                *since = now;
            const Picture screen = FromScreen();
            *share = screen.pixels == FromImage().pixels
                         ? ShownShare(FromBareImage(), screen, segments(), pointer())
                         : 0.0;
            return *share >= 0.9 || now - **since > std::chrono::seconds(10);
        });
    }

    // Which pixels of the drawing area the feedback layer draws on (none without a layer).
    struct Feedback {
        RECT area{};
        std::vector<bool> drawn;
        // Pixels drawn in one and not the other; every one of them when the areas differ.
        int Differences(const Feedback& other) const
        {
            if (!(area.left == other.area.left && area.top == other.area.top &&
                  area.right == other.area.right && area.bottom == other.area.bottom))
                return int(std::max(drawn.size(), other.drawn.size()));
            int count = 0;
            for (std::size_t i = 0; i < drawn.size(); ++i)
                count += drawn[i] != other.drawn[i] ? 1 : 0;
            return count;
        }
        // Drawn pixels at or past the client point to the right or below.
        int DrawnPast(POINT corner) const
        {
            int count = 0;
            for (LONG y = area.top; y < area.bottom; ++y)
                for (LONG x = area.left; x < area.right; ++x)
                    if ((x >= corner.x || y >= corner.y) &&
                        drawn[std::size_t(y - area.top) * std::size_t(area.right - area.left) +
                              std::size_t(x - area.left)])
                        ++count;
            return count;
        }
    };
    Feedback FeedbackInDrawingArea()
    {
        Feedback feedback{View().GetDrawingClipRect(), {}};
        cairo_surface_t* layer = window->GetFeedbackSurface();
        const int width = layer != nullptr ? cairo_image_surface_get_width(layer) : 0;
        const int height = layer != nullptr ? cairo_image_surface_get_height(layer) : 0;
        if (layer != nullptr)
            cairo_surface_flush(layer);
        for (LONG y = feedback.area.top; y < feedback.area.bottom; ++y)
            for (LONG x = feedback.area.left; x < feedback.area.right; ++x) {
                std::uint32_t pixel = 0;
                if (x < width && y < height)
                    std::memcpy(&pixel,
                                cairo_image_surface_get_data(layer) +
                                    std::ptrdiff_t(y) * cairo_image_surface_get_stride(layer) + x * 4,
                                4);
                feedback.drawn.push_back((pixel & 0xFFFFFFu) != 0);
            }
        return feedback;
    }
    // A step that waits (at most 30 s) until the gesture has taken the pointer at the client
    // point (the view shows the cursor within 30 pixels of it, at most an angle step away) and
    // the screen shows the image with its feedback, and keeps the feedback then.
    Step TakeFeedback(POINT pointer, Feedback* out)
    {
        auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
        return When([this, pointer, out, since] {
            const auto now = std::chrono::steady_clock::now();
            if (!*since)
                *since = now;
            const POINT cursor = View().GetLastCursorPoint();
            if (std::hypot(cursor.x - pointer.x, cursor.y - pointer.y) <= 30 &&
                FromScreen().pixels == FromImage().pixels) {
                *out = FeedbackInDrawingArea();
                return true;
            }
            return now - **since > std::chrono::seconds(30);
        });
    }
    // A step that waits until the screen shows the image with its feedback and the feedback is
    // the reference within the tolerance (at most 10 s), noting the difference.
    Step FeedbackLike(const Feedback& reference, int tolerance, int* differences)
    {
        auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
        return When([this, &reference, tolerance, differences, since] {
            const auto now = std::chrono::steady_clock::now();
            if (!*since)
                *since = now;
            *differences = FromScreen().pixels == FromImage().pixels
                               ? FeedbackInDrawingArea().Differences(reference)
                               : int(reference.drawn.size());
            return *differences <= tolerance || now - **since > std::chrono::seconds(10);
        });
    }

    // A step that waits until the screen shows the segments (at most 10 s) and the view's image
    // with its feedback pixel for pixel, noting how much of them shows (0 when the screen never
    // showed the image).
    Step ShowsWhole(const Picture& before, Segments segments, POINT pointer, double* share)
    {
        auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
        return When([this, &before, segments = std::move(segments), pointer, share, since] {
            const auto now = std::chrono::steady_clock::now();
            if (!*since)
                *since = now;
            const Picture screen = FromScreen();
            *share =
                screen.pixels == FromImage().pixels ? ShownShare(before, screen, segments, pointer) : 0.0;
            return *share >= 0.9 || now - **since > std::chrono::seconds(10);
        });
    }
    // Non-black pixels of the feedback layer (none when it is gone).
    int LayerPixels()
    {
        cairo_surface_t* layer = window->GetFeedbackSurface();
        if (layer == nullptr)
            return 0;
        cairo_surface_flush(layer);
        const auto* data = cairo_image_surface_get_data(layer);
        const int stride = cairo_image_surface_get_stride(layer);
        int count = 0;
        for (int y = 0; y < cairo_image_surface_get_height(layer); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(layer); ++x) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, data + std::ptrdiff_t(y) * stride + x * 4, 4);
                count += (pixel & 0xFFFFFFu) != 0 ? 1 : 0;
            }
        return count;
    }
    // Once a gesture is over: nothing on the layer, and the screen, once it has caught up,
    // shows the drawing area as a repaint of the view draws it. Empty when so. (The image under
    // the scroll bar is left out: the cross cursor's end may stay there after a size change,
    // out of sight, and the next size change repaints it before it could show.)
    std::string LeftAfterGesture()
    {
        if (const int left = LayerPixels())
            return std::to_string(left) + " pixels left on the feedback layer";
        if (!testsupport::WaitFor([this] { return FromScreen().pixels == FromImage().pixels; },
                                  std::chrono::seconds(10)))
            return "the screen never showed the view's image";
        const Picture shown = FromImage();
        window->InvalidateRect(nullptr, true);
        Settle();
        const Picture repainted = FromImage();
        int differ = 0;
        for (std::size_t i = 0; i < shown.pixels.size() && i < repainted.pixels.size(); ++i)
            differ += shown.pixels[i] != repainted.pixels[i] ? 1 : 0;
        return differ == 0 ? std::string()
                           : std::to_string(differ) + " pixels of the drawing area differ from a repaint";
    }

    std::unique_ptr<CZandrelDoc> doc;
};

// Every gesture that draws its feedback while the button is down, with the pointer at rest
// mid-gesture, with the cross cursor on and off: the screen shows the whole outline the release
// would make, not pieces of it, and still does after the view is painted again; Escape leaves
// nothing of it.
TEST_F(TrackFeedbackOnScreenTest, EveryGestureShowsItsWholeFeedbackOnTheScreenAtRest)
{
    for (const bool cross : {true, false}) {
        for (const Gesture& c : Gestures()) {
            SCOPED_TRACE(std::string(c.name) + (cross ? ", cross cursor on" : ", cross cursor off"));
            ScopedAppRecord record;
            record.App().crossCursor = cross ? 1 : 0;
            if (!Begin(c))
                return;
            const Picture before = FromScreen();
            const POINT pointer = ClientOf(c.rest);
            const LongPoint nudge = c.press + Pt(3, 2);
            const LongPoint middle{(c.press.x + c.rest.x) / 2, (c.press.y + c.rest.y) / 2};
            double atRest = 0, afterRepaint = 0;
            const auto at = [this](const LongPoint& p) { return MoveTo([this, p] { return ScreenOf(p); }); };
            Play({at(c.press), Down(), at(nudge), at(middle), at(c.rest),
                  ShowsWhole(before, c.shown(c.rest), pointer, &atRest), Do([this] {
                      window->InvalidateRect(nullptr, true);
                      window->Update();
                  }),
                  ShowsWhole(before, c.shown(c.rest), pointer, &afterRepaint), KeyDown(WXK_ESCAPE),
                  KeyUp(WXK_ESCAPE), Up()});
            EXPECT_GE(atRest, 0.9) << "share of the outline on the screen at rest";
            EXPECT_GE(afterRepaint, 0.9) << "share of the outline on the screen after a repaint";
            EXPECT_EQ(LeftAfterGesture(), "") << "after Escape";
            CloseFrame();
            doc.reset();
        }
    }
}

// Every gesture with the window resized from outside while the pointer rests: one pixel wider
// and back, then released; or grown and left so, then cancelled. The screen shows the whole
// outline after the resize and the pointer's nudge, nothing is left once the gesture is over, and
// a marquee afterwards shows its frame in the part the window grew by.
TEST_F(TrackFeedbackOnScreenTest, EveryGestureKeepsItsFeedbackThroughAResizeAndLeavesNothing)
{
    for (const bool released : {true, false}) {
        for (const Gesture& c : Gestures()) {
            SCOPED_TRACE(std::string(c.name) +
                         (released ? ", one pixel wider and back, released" : ", grown, cancelled"));
            if (!Begin(c))
                return;
            const Picture before = FromScreen();
            const POINT pointer = ClientOf(c.rest);
            const wxSize outer = frame->GetSize(), client = window->wxWindow::GetClientSize();
            const wxSize growth = released ? wxSize(1, 0) : wxSize(180, 140);
            const auto resize = [this, outer, client](wxSize by) {
                return ResizeFromOutside(outer, client, by);
            };
            const auto at = [this](const LongPoint& p) { return MoveTo([this, p] { return ScreenOf(p); }); };
            const auto beside = [this](const LongPoint& p) {
                return MoveTo([this, p] { return ScreenOf(p) + wxPoint(1, 0); });
            };
            double atRest = 0, afterResize = 0;
            Play(Join(
                {{at(c.press), Down(), at(c.press + Pt(3, 2)),
                  at(LongPoint{(c.press.x + c.rest.x) / 2, (c.press.y + c.rest.y) / 2}), at(c.rest),
                  ShowsWhole(before, c.shown(c.rest), pointer, &atRest)},
                 resize(growth),
                 released ? resize({0, 0}) : std::vector<Step>{},
                 {beside(c.rest), at(c.rest), ShowsWhole(before, c.shown(c.rest), pointer, &afterResize)},
                 released ? std::vector<Step>{Up()}
                          : std::vector<Step>{KeyDown(WXK_ESCAPE), KeyUp(WXK_ESCAPE), Up()}}));
            EXPECT_GE(atRest, 0.9) << "share of the outline on the screen at rest";
            EXPECT_GE(afterResize, 0.9) << "share of the outline on the screen after the resize";
            EXPECT_EQ(LeftAfterGesture(), "") << "once the gesture is over";

            if (!released) {
                // A marquee from past the old size back inside it, on the grown window: its
                // right and bottom edges lie where the window grew (the edges at the pointer
                // are not measured).
                View().OnToolCommand(kToolArrow);
                Settle();
                const Picture plain = FromScreen();
                const LongPoint from = View().ClientToDoc({client.x + 50, client.y + 90});
                const LongPoint to = View().ClientToDoc({client.x - 160, client.y - 120});
                const Segments frameShown{{from, {to.x, from.y}},
                                          {{to.x, from.y}, to},
                                          {to, {from.x, to.y}},
                                          {{from.x, to.y}, from}};
                double marquee = 0;
                Play({at(from), Down(), at(from + Pt(3, 2)), at(to),
                      ShowsWhole(plain, frameShown, ClientOf(to), &marquee), KeyDown(WXK_ESCAPE),
                      KeyUp(WXK_ESCAPE), Up()});
                EXPECT_GE(marquee, 0.9) << "share of the next marquee's frame on the screen";
                EXPECT_EQ(LeftAfterGesture(), "") << "after the next marquee";
            }
            CloseFrame();
            doc.reset();
        }
    }
}

// Every gesture, the window grown from outside while the pointer rests and the pointer then
// taken into the part the window grew by: the feedback, there too, is what the same gesture
// draws in a window that had the grown size from its start, rectangles, lines, arcs, the dial
// and the dimension's value whole, and the screen shows it; nothing is left once the gesture is
// released or cancelled, with the cross cursor on and off. The drawing is two pages each way, so
// that the view keeps its origin when the window grows.
TEST_F(TrackFeedbackOnScreenTest, EveryGestureDrawsItsWholeFeedbackWhereTheWindowGrew)
{
    const auto twoByTwo = [](CZandrelDoc& d) {
        d.m_size.pagesAcross = 2;
        d.m_size.pagesDown = 2;
    };
    const wxSize growth(200, 200);
    for (const Gesture& c : AllGestures()) {
        // The gesture in the grown window, the pointer resting where the window grew.
        Feedback reference;
        LongPoint further;
        POINT past{}; // the client size before the window grew
        {
            SCOPED_TRACE(std::string(c.name) + ", in a window grown before the gesture");
            if (!Begin(c, twoByTwo))
                return;
            const wxSize outer = frame->GetSize(), client = window->wxWindow::GetClientSize();
            past = {client.x, client.y};
            further = View().ClientToDoc({client.x + 120, client.y + 100});
            Play(Join({ResizeFromOutside(outer, client, growth),
                       StartGesture(c),
                       {To(further), TakeFeedback(ClientOf(further), &reference)},
                       EndGesture(c, false)}));
            ASSERT_FALSE(reference.drawn.empty()) << "no feedback with the pointer where the window grew";
            ASSERT_GT(reference.DrawnPast(past), 20)
                << "too little feedback where the window grew to compare";
            CloseFrame();
            doc.reset();
        }
        for (const bool released : {true, false}) {
            for (const bool cross : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (released ? ", released" : ", cancelled") +
                             (cross ? ", cross cursor on" : ", cross cursor off"));
                ScopedAppRecord record;
                record.App().crossCursor = cross ? 1 : 0;
                if (!Begin(c, twoByTwo))
                    return;
                const wxSize outer = frame->GetSize(), client = window->wxWindow::GetClientSize();
                // A move's frame leaves out what the cursor marks under it had: a few pixels.
                const int tolerance = c.followsPointer ? 16 : 0;
                int differences = -1;
                Play(Join({StartGesture(c),
                           ResizeFromOutside(outer, client, growth),
                           {MoveTo([this, further] { return ScreenOf(further) + wxPoint(1, 0); }),
                            To(further), FeedbackLike(reference, tolerance, &differences)},
                           EndGesture(c, released)}));
                EXPECT_LE(differences, tolerance)
                    << "pixels of the feedback unlike those of the gesture in a window grown before it";
                EXPECT_EQ(LeftAfterGesture(), "") << "once the gesture is over";
                CloseFrame();
                doc.reset();
            }
        }
    }
}

// At 100 %, in a window wider than the page, which the view keeps in the middle: the window
// grown or shrunk by 200 pixels from outside while the pointer rests moves the page by 100
// pixels. Every gesture's feedback goes with it at once, before the pointer moves again: the
// screen shows it whole where its shape now is (a move's where the pointer now is over the
// page). Nothing is left once the gesture is over.
TEST_F(TrackFeedbackOnScreenTest, EveryGestureFollowsThePageWhenTheWindowRecentresIt)
{
    const auto narrowPage = [](CZandrelDoc& d) { d.m_size.pageWidth = 340; };
    for (const int by : {200, -200}) {
        for (const Gesture& c : AllGestures()) {
            SCOPED_TRACE(std::string(c.name) + (by > 0 ? ", grown, released" : ", shrunk, cancelled"));
            if (!Begin(c, narrowPage, wxSize(820, 520)))
                return;
            const wxSize outer = frame->GetSize(), client = window->wxWindow::GetClientSize();
            const POINT pointer = ClientOf(c.rest);
            const POINT page = ClientOf(Pt(0, 0));
            double share = 0;
            Play(Join({StartGesture(c),
                       ResizeFromOutside(outer, client, {by, 0}),
                       {ShowsWholeOverImage(
                           [this, &c, pointer] {
                               return c.shown(c.followsPointer ? View().ClientToDoc(pointer) : c.rest);
                           },
                           [pointer] { return pointer; }, &share)},
                       EndGesture(c, by > 0)}));
            EXPECT_EQ(ClientOf(Pt(0, 0)).x, page.x + by / 2) << "the page did not move with the window";
            EXPECT_GE(share, 0.9) << "share of the outline on the screen where its shape now is";
            EXPECT_EQ(LeftAfterGesture(), "") << "once the gesture is over";
            CloseFrame();
            doc.reset();
        }
    }
}

// A rectangle's outline dragged with Ctrl, the window grown or shrunk by 200 pixels from outside
// while the pointer rests, so that the page moves 100 pixels under it: the outline stays where the
// pointer holds it, whole on the screen, and the release moves the rectangle to where it was shown.
TEST_F(TrackFeedbackOnScreenTest, AnOutlineDraggedWhileTheWindowRecentresThePageLandsWhereItShows)
{
    const auto narrowPage = [](CZandrelDoc& d) { d.m_size.pageWidth = 340; };
    const Gesture c{"a rectangle's outline",
                    [] { return testsupport::NewRect(80, 120, 200, 200); },
                    kToolArrow,
                    Pt(80, 140),
                    Pt(180, 180),
                    {}};
    for (const int by : {200, -200}) {
        SCOPED_TRACE(by > 0 ? "grown" : "shrunk");
        if (!Begin(c, narrowPage, wxSize(820, 520)))
            return;
        CQVShape* rect = View().GetSelection().front();
        const wxSize outer = frame->GetSize(), client = window->wxWindow::GetClientSize();
        const POINT pointer = ClientOf(c.rest);
        const POINT page = ClientOf(Pt(0, 0));
        const LongRect before = *rect->GetExtents();
        // How far the pointer holds the outline from where the rectangle is: from the press to
        // the pointer's drawing point now.
        const auto held = [&] { return View().ClientToDoc(pointer) - c.press; };
        double share = 0;
        Play(Join({{To(c.press), KeyDown(WXK_CONTROL)},
                   StartGesture(c),
                   {When([this] { return LayerPixels() > 0; })},
                   ResizeFromOutside(outer, client, {by, 0}),
                   {ShowsWholeOverImage([&] { return Frame(Pt(80, 120) + held(), Pt(200, 200) + held()); },
                                        [pointer] { return pointer; }, &share),
                    Up(), KeyUp(WXK_CONTROL)}}),
             [&] { return LayerPixels() == 0; });
        EXPECT_EQ(ClientOf(Pt(0, 0)).x, page.x + by / 2) << "the page did not move with the window";
        EXPECT_GE(share, 0.9) << "share of the outline on the screen where the pointer holds it";
        const LongRect& landed = *rect->GetExtents();
        EXPECT_EQ(landed.left - before.left, held().x) << "the rectangle's move across against the outline's";
        EXPECT_EQ(landed.top - before.top, held().y) << "the rectangle's move down against the outline's";
        EXPECT_EQ(LeftAfterGesture(), "") << "once the outline is let go";
        CloseFrame();
        doc.reset();
    }
}

// A rectangle drawn and a rectangle's corner dragged down from near the page's top edge, the
// pointer held below the view until it has scrolled 30 pixels or more, then brought back in: the
// feedback shows whole, also above where the page's edge stood when the gesture began.
TEST_F(TrackFeedbackOnScreenTest, FeedbackShowsWholeAfterTheViewScrolledUnderIt)
{
    const std::vector<Gesture> gestures = {
        {"the rectangle tool", nullptr, kRectangleTool, Pt(100, 5), Pt(200, 250),
         [](const LongPoint& at) { return Frame(Pt(100, 5), at); }},
        {"a rectangle's corner", [] { return testsupport::NewRect(100, 5, 240, 60); }, kToolArrow,
         Pt(240, 60), Pt(280, 250), [](const LongPoint& at) { return Frame(Pt(100, 5), at); }},
    };
    for (const Gesture& c : gestures) {
        SCOPED_TRACE(c.name);
        if (!Begin(c))
            return;
        // The page's top edge shows below the margin.
        ASSERT_GT(View().GetDrawingClipRect().top, 30);
        const int top = View().GetScrollOrigin(false).y;
        double share = 0;
        Play(Join({StartGesture(c),
                   {MoveTo([this] {
                        return window->ClientToScreen(wxPoint(200, window->GetSize().GetHeight() + 40));
                    }),
                    When([&] { return View().GetScrollOrigin(false).y >= top + 30; }), To(c.rest),
                    ShowsWholeOverImage([&c] { return c.shown(c.rest); }, [&] { return ClientOf(c.rest); },
                                        &share)},
                   EndGesture(c, false)}));
        EXPECT_GE(share, 0.9) << "share of the outline on the screen after the scroll";
        EXPECT_EQ(LeftAfterGesture(), "");
        CloseFrame();
        doc.reset();
    }
}

// The rotate tool's dial, the line from its centre to the pointer and the selection's frame
// turned by the dial's angle, on the screen while the button is held; the release turns the
// rectangle to where its frame was shown.
TEST_F(TrackFeedbackOnScreenTest, TheRotateDialAndTheTurningFrameShowWhileDragged)
{
    Open();
    if (HasFatalFailure())
        return;
    InstallSelectionRotation();
    CQVShape* rect = Add(testsupport::NewRect(testsupport::DocRect(80, 120, 200, 200)));
    View().SelectShape(rect, false);
    View().OnToolCommand(kToolRotate);
    Settle();
    const Picture before = FromImage();

    // The dial's centre stands 20 pixels left of the press; the pointer rests 42 degrees up
    // from it, which the dial's 5-degree steps make 40.
    const POINT press = ClientOf(Pt(300, 160));
    const POINT dial{press.x - 20, press.y};
    const POINT pointer{dial.x + 30, dial.y - 27};
    const auto to = [this](POINT p) {
        return MoveTo([this, p] { return window->ClientToScreen(wxPoint(p.x, p.y)); });
    };
    Picture during;
    const bool turned =
        Play({to(press), Down(), to({dial.x + 35, dial.y - 10}), to(pointer),
              WhenShown(&during, [&](const Picture& p) { return ChangedNear(before, p, dial, 20); }), Up()},
             [&] { return rect->rotation == IntToFixed(40); });
    ASSERT_TRUE(turned);
    ASSERT_FALSE(during.pixels.empty()) << "the screen never showed the view's image with the dial";

    // The dial's ring, 19 pixels about its centre, each way.
    for (const POINT& p : {POINT{dial.x + 19, dial.y}, POINT{dial.x, dial.y - 19}, POINT{dial.x - 19, dial.y},
                           POINT{dial.x, dial.y + 19}})
        EXPECT_TRUE(ChangedNear(before, during, p, 1)) << "the dial's ring at " << p.x << ", " << p.y;
    EXPECT_TRUE(ChangedNear(before, during, {dial.x + 25, dial.y - 22}, 1)) << "the line to the pointer";
    // The frame stood where the release turned the rectangle to.
    for (int corner = 0; corner < 4; ++corner) {
        LongPoint at;
        rect->GetShapePoint(&at, corner);
        const POINT p = ClientOf(at);
        EXPECT_TRUE(ChangedNear(before, during, p, 2)) << "the turned frame's corner " << corner;
    }
    EXPECT_EQ(LeftOver(), "");
}

// The angular dimension between two lines while it is placed: the arc at the pointer's radius
// and both measured lines whole on the screen; after the view scrolled under the pointer and
// the pointer came back, the screen is what a forced repaint of the view shows.
TEST_F(TrackFeedbackOnScreenTest, TheAngularDimensionShowsItsArcAndKeepsTheLinesWhilePlaced)
{
    Open();
    if (HasFatalFailure())
        return;
    // Lines from a vertex at (60, 320): one across, one up at 60 degrees.
    const LongPoint vertex = Pt(60, 320);
    Add(testsupport::NewLine(vertex, Pt(360, 320)));
    Add(testsupport::NewLine(vertex, Pt(210, 60)));
    View().OnToolCommand(kAngularDimTool);
    Settle();
    const Picture before = FromImage();
    const POINT v = ClientOf(vertex);
    // The pointer rests 228 pixels from the vertex, 23 degrees up.
    const POINT pointer = ClientOf(Pt(270, 230));
    const double radius = std::hypot(pointer.x - v.x, pointer.y - v.y);

    const auto pick = [this](int x, int y) {
        return std::vector<Step>{At(x, y), Down(), At(x + 1, y), Up(), At(x, y)};
    };
    const int top = View().GetScrollOrigin(true).y;
    Picture during, scrolled, repainted;
    const bool placed =
        Play(Join({pick(300, 320),
                   pick(135, 190),
                   {At(250, 250), At(260, 240), At(270, 230), WhenShown(&during),
                    // Below the view until it has scrolled a good way, then back.
                    MoveTo([this] {
                        return window->ClientToScreen(wxPoint(200, window->GetSize().GetHeight() + 40));
                    }),
                    When([&] { return View().GetScrollOrigin(true).y >= top + 100; }),
                    MoveTo([this] { return window->ClientToScreen(wxPoint(240, 200)); }),
                    MoveTo([this] { return window->ClientToScreen(wxPoint(250, 190)); }),
                    WhenShown(&scrolled), Do([this] {
                        window->InvalidateRect(nullptr, true);
                        window->Update();
                    }),
                    WhenShown(&repainted), KeyDown(WXK_ESCAPE), KeyUp(WXK_ESCAPE)}}),
             [&] { return View().GetPickMode() == 0 && doc->GetLayer(0).m_shapes.size() == 2; });
    ASSERT_TRUE(placed);
    ASSERT_FALSE(during.pixels.empty()) << "the screen never showed the view's image while placing";
    ASSERT_FALSE(scrolled.pixels.empty()) << "the screen never showed the view's image after the scroll";
    ASSERT_FALSE(repainted.pixels.empty());

    // The arc, halfway between the lines.
    const double half = 30 * M_PI / 180;
    const POINT middle{v.x + int(std::lround(radius * std::cos(half))),
                       v.y - int(std::lround(radius * std::sin(half)))};
    EXPECT_TRUE(ChangedNear(before, during, middle, 2)) << "no arc halfway between the lines";
    // Every pixel of both lines inside the arc, short of the arc's ends where they meet them, as it
    // was.
    int missing = 0;
    for (double t = 4; t < radius - 12; t += 1) {
        for (const double angle : {0.0, 60.0}) {
            const double a = angle * M_PI / 180;
            const POINT p{v.x + int(std::lround(t * std::cos(a))), v.y - int(std::lround(t * std::sin(a)))};
            if (before.Inside(p) && before.At(p) != during.At(p))
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0) << "pixels of the measured lines gone while the dimension is placed";
    EXPECT_TRUE(scrolled.pixels == repainted.pixels)
        << "the screen after the scroll is not what a repaint shows";
    EXPECT_EQ(LeftOver(), "");
}

// The angular dimension while it is placed, its arc inside the measured lines' length and
// outside it: both lines stay whole on the screen (no witness line runs back over them), the
// arc shows, and after the view is painted again and after a window covered it, the arc still
// shows and follows the pointer.
TEST_F(TrackFeedbackOnScreenTest, TheAngularDimensionKeepsTheLinesAndItsArcThroughRepaints)
{
    struct Case {
        const char* name;
        LongPoint pointer, further; // where the pointer rests, then where it moves on to
    };
    const std::vector<Case> cases = {
        {"the arc inside the lines", Pt(170, 260), Pt(190, 250)},
        {"the arc outside the lines", Pt(330, 150), Pt(340, 140)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        if (HasFatalFailure())
            return;
        // Lines from a vertex at (60, 320): one across, 240 long, one up at 60 degrees, 240 long.
        const LongPoint vertex = Pt(60, 320);
        const LongPoint across = Pt(300, 320), up = Pt(180, 112);
        Add(testsupport::NewLine(vertex, across));
        Add(testsupport::NewLine(vertex, up));
        View().OnToolCommand(kAngularDimTool);
        Settle();
        const Picture before = FromScreen();
        const POINT v = ClientOf(vertex);

        // The screen shows the arc at the pointer's radius, halfway between the lines.
        const auto arcShown = [&](const Picture& p, const LongPoint& at) {
            const POINT q = ClientOf(at);
            const double radius = std::hypot(q.x - v.x, q.y - v.y);
            const double half = 30 * M_PI / 180;
            const POINT middle{v.x + int(std::lround(radius * std::cos(half))),
                               v.y - int(std::lround(radius * std::sin(half)))};
            return ChangedNear(before, p, middle, 2);
        };
        // Pixels of the measured lines, from the vertex to near their far ends, that differ, but
        // where the arc at the pointer's radius meets them.
        const auto linesMissing = [&](const Picture& p, const LongPoint& at) {
            const POINT q = ClientOf(at);
            const double radius = std::hypot(q.x - v.x, q.y - v.y);
            int missing = 0;
            for (const LongPoint& end : {across, up}) {
                const POINT e = ClientOf(end);
                const double length = std::hypot(e.x - v.x, e.y - v.y);
                for (double t = 4; t < length - 4; t += 1) {
                    if (std::abs(t - radius) <= 2)
                        continue;
                    const POINT q{v.x + int(std::lround((e.x - v.x) * t / length)),
                                  v.y + int(std::lround((e.y - v.y) * t / length))};
                    if (before.Inside(q) && before.At(q) != p.At(q))
                        ++missing;
                }
            }
            return missing;
        };
        const auto showing = [&](Picture* out, const LongPoint& at) {
            auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
            return When([&, out, at, since] {
                const auto now = std::chrono::steady_clock::now();
                if (!*since)
                    *since = now;
                *out = FromScreen();
                return (arcShown(*out, at) && linesMissing(*out, at) == 0) ||
                       now - **since > std::chrono::seconds(10);
            });
        };
        const auto pick = [this](const LongPoint& p) {
            const int x = int(p.x / kFixedOne), y = int(p.y / kFixedOne);
            return std::vector<Step>{At(x, y), Down(), At(x + 1, y), Up(), At(x, y)};
        };
        const auto to = [this](const LongPoint& p) { return MoveTo([this, p] { return ScreenOf(p); }); };
        wxFrame* cover = nullptr;
        Picture during, repainted, uncovered, moved;
        const bool placed =
            Play(Join({pick(Pt(240, 320)),
                       pick(Pt(120, 216)),
                       {to(c.pointer + Pt(-10, 6)), to(c.pointer), showing(&during, c.pointer), Do([this] {
                            window->InvalidateRect(nullptr, true);
                            window->Update();
                        }),
                        showing(&repainted, c.pointer), Do([&] {
                            const wxPoint at = window->ClientToScreen(wxPoint(0, 0));
                            cover = new wxFrame(nullptr, wxID_ANY, "cover", at, window->GetSize());
                            cover->Show();
                        }),
                        When([&] { return cover->IsShownOnScreen(); }), Do([&] {
                            cover->Destroy();
                            cover = nullptr;
                        }),
                        showing(&uncovered, c.pointer), to(c.further), showing(&moved, c.further),
                        KeyDown(WXK_ESCAPE), KeyUp(WXK_ESCAPE)}}),
                 [&] { return View().GetPickMode() == 0 && doc->GetLayer(0).m_shapes.size() == 2; });
        EXPECT_TRUE(placed);
        for (const auto& [name, picture, at] :
             {std::tuple{"at rest", &during, c.pointer}, std::tuple{"after a repaint", &repainted, c.pointer},
              std::tuple{"after a window covered the view", &uncovered, c.pointer},
              std::tuple{"after the pointer moved on", &moved, c.further}}) {
            ASSERT_FALSE(picture->pixels.empty()) << name;
            EXPECT_TRUE(arcShown(*picture, at)) << "no arc on the screen " << name;
            EXPECT_EQ(linesMissing(*picture, at), 0) << "pixels of the measured lines gone " << name;
        }
        EXPECT_EQ(LeftOver(), "");
        CloseFrame();
        doc.reset();
    }
}

} // namespace

} // namespace trackFeedbackOnScreenTest
