// What a tool's gesture shows on the screen while it runs, read back through X with the pointer
// at rest mid-gesture, driven by real input from a timer so the tracking loop nested in the
// view's press receives it: the screen must show the view's image, feedback and all (the
// feedback is drawn into the image by a context that lives as long as the gesture), and the
// feedback must be there.

#include "document/Layer.h"
#include "shapes/QVShape.h"
#include "support/DrawingShapes.h"
#include "tools/RotateSketcher.h"
#include "view/ToolTable.h"

#include "ViewWindowTestSupport.h"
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
#include <vector>

namespace trackFeedbackOnScreenTest {

namespace {

using testsupport::Pt;

constexpr int kAngularDimTool = 41111;

class TrackFeedbackOnScreenTest : public testsupport::CViewWindowTest {
protected:
    void TearDown() override
    {
        CRotateSketcher::SetRotateSelection(nullptr);
        CViewWindowTest::TearDown();
    }

    void Open()
    {
        doc = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->m_showRulers = false;
        doc->m_snapToObject = false;
        doc->m_hideGridLines = true;
        ShowInFrame(*doc);
        View().SetSnapGrid(0, 0);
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
    Picture FromImage()
    {
        Picture picture{View().GetDrawingClipRect(), {}};
        cairo_surface_t* s = window->GetBackingSurface();
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (LONG y = picture.area.top; y < picture.area.bottom; ++y)
            for (LONG x = picture.area.left; x < picture.area.right; ++x) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, data + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * 4, 4);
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

    std::unique_ptr<CZandrelDoc> doc;
};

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

} // namespace

} // namespace trackFeedbackOnScreenTest
