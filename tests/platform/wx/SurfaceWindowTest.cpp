#include "platform/wx/SurfaceWindow.h"

#include "WxTestApp.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Pixels = std::vector<std::uint32_t>;

// Draws a pattern that depends on the scroll offset, so a scrolled and a fresh drawing can be
// compared.
class PatternWindow : public CSurfaceWindow {
public:
    using CSurfaceWindow::CSurfaceWindow;
    int offsetY = 0;
    int draws = 0;

protected:
    void OnDraw(CDC* dc) override
    {
        ++draws;
        for (int y = 0; y < dc->Height(); ++y) {
            int row = y + offsetY;
            CPen pen(PS_SOLID, 1, RGB((row * 7) & 0xFF, (row * 13) & 0xFF, 128));
            dc->SelectObject(&pen);
            dc->MoveTo(0, y);
            dc->LineTo(dc->Width(), y);
            dc->SelectStockObject(BLACK_PEN);
        }
        dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(10, 20 - offsetY, 90, 200 - offsetY);
    }
};

Pixels Backing(CSurfaceWindow* w)
{
    cairo_surface_t* s = w->GetBackingSurface();
    cairo_surface_flush(s);
    const int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const auto* data = cairo_image_surface_get_data(s);
    Pixels out;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            out.push_back(row[x] & 0xFFFFFF);
        }
    }
    return out;
}

// What the X server shows of the window's client area. Xlib is loaded at run time: the
// toolkit's own screen capture is not reliable on every backend.
Pixels Screen(CSurfaceWindow* w)
{
    static void* lib = dlopen("libX11.so.6", RTLD_NOW);
    Pixels out;
    if (!lib) {
        ADD_FAILURE() << "no Xlib";
        return out;
    }
    auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
    auto close = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XCloseDisplay"));
    auto root = reinterpret_cast<Window (*)(Display*)>(dlsym(lib, "XDefaultRootWindow"));
    auto getImage = reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(
        dlsym(lib, "XGetImage"));
    const wxSize size = w->GetClientSize();
    const wxPoint origin = w->ClientToScreen(wxPoint(0, 0));
    Display* display = open(nullptr);
    XImage* image = getImage(display, root(display), origin.x, origin.y, unsigned(size.x), unsigned(size.y), ~0UL,
                             ZPixmap);
    if (image && image->bits_per_pixel == 32) {
        for (int y = 0; y < size.y; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < size.x; ++x) {
                out.push_back(row[x] & 0xFFFFFF);
            }
        }
    }
    if (image) {
        image->f.destroy_image(image);
    }
    close(display);
    return out;
}

// Runs the event loop until the condition holds (at most 10 s); its last answer.
bool WaitUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return condition();
        }
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

void Pump(CSurfaceWindow* w)
{
    for (int i = 0; i < 20; ++i) {
        w->Update();
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

class SurfaceWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::CWxTestApp::Start(); }
    static void TearDownTestSuite() { testsupport::CWxTestApp::Stop(); }
    void SetUp() override
    {
        if (!testsupport::CWxTestApp::IsReady()) {
            GTEST_SKIP() << "needs a display (scripts/test provides one)";
        }
        // Away from where other programs' windows open, and apart from each other (tests run in
        // parallel on one display), since the tests read the screen back.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const wxPoint where(1040, name.find("Scroll") != std::string::npos ? 560 : 820);
        frame = new wxFrame(nullptr, wxID_ANY, "surface", where, wxSize(200, 160));
        window = new PatternWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(160, 120));
        frame->Show();
        frame->Raise();
        Pump(window);
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            wxTheApp->Yield(true);
        }
    }
    wxFrame* frame = nullptr;
    PatternWindow* window = nullptr;
};

TEST_F(SurfaceWindowTest, ExclusiveOrFeedbackAppearsAndVanishesAndRepaintsCopyTheImage)
{
    ASSERT_GT(window->draws, 0);
    const Pixels painted = Backing(window);
    EXPECT_EQ(Screen(window), painted);

    auto feedback = [&] {
        CClientDC dc(window);
        dc.SetROP2(R2_NOT);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(30, 30, 120, 90);
        dc.MoveTo(0, 0);
        dc.LineTo(150, 110);
    };
    const int draws = window->draws;
    feedback();
    Pump(window);
    const Pixels withFeedback = Backing(window);
    EXPECT_NE(withFeedback, painted);
    EXPECT_EQ(Screen(window), withFeedback);
    feedback();
    Pump(window);
    EXPECT_EQ(Backing(window), painted);
    EXPECT_EQ(Screen(window), painted);
    EXPECT_EQ(window->draws, draws); // feedback is copied, never redrawn

    // A repaint of the whole window shows the image again.
    window->Refresh(false);
    Pump(window);
    EXPECT_EQ(Screen(window), Backing(window));
}

// A gesture's context held across events: what it draws is on the screen without its
// release, a repaint of the whole image leaves it standing, and drawn again it is gone.
TEST_F(SurfaceWindowTest, AHeldFeedbackContextShowsItsDrawingAndOutlastsARepaint)
{
    const Pixels painted = Backing(window);
    ASSERT_EQ(Screen(window), painted);
    CClientDC dc(window, CClientDC::Feedback);
    dc.SetROP2(R2_NOT);
    dc.SelectStockObject(NULL_BRUSH);
    const auto feedback = [&] {
        dc.Rectangle(30, 30, 120, 90);
        dc.MoveTo(0, 0);
        dc.LineTo(150, 110);
    };
    feedback();
    Pump(window);
    const Pixels shown = Screen(window);
    ASSERT_EQ(shown.size(), painted.size());
    const std::size_t corner = 30 * std::size_t(window->GetClientSize().x) + 30;
    EXPECT_EQ(shown[corner], ~painted[corner] & 0xFFFFFFu) << "the frame's corner inverted on the screen";
    EXPECT_EQ(Backing(window), painted) << "the image keeps none of the feedback";

    const int draws = window->draws;
    window->InvalidateRect(nullptr);
    Pump(window);
    EXPECT_GT(window->draws, draws);
    EXPECT_EQ(Screen(window), shown) << "a repaint took the feedback down";

    feedback();
    Pump(window);
    EXPECT_EQ(Screen(window), painted);
}

// A gesture's context held while the window changes size: what it drew stays on the screen and
// comes down whole when drawn again, also after a smaller size took part of it out of sight; in a
// larger window it draws over all of it. Released without its last erasing (a gesture ended by an
// exception), it leaves nothing on the screen, and the next context draws on a layer of the
// window's size.
TEST_F(SurfaceWindowTest, AHeldFeedbackContextKeepsItsDrawingThroughResizesAndLeavesNothing)
{
    const wxSize start = window->GetClientSize();
    const auto resize = [this](wxSize size) {
        frame->SetClientSize(size);
        return WaitUntil([&] {
            Pump(window);
            cairo_surface_t* image = window->GetBackingSurface();
            return window->GetClientSize() == size && cairo_image_surface_get_width(image) == size.x &&
                   cairo_image_surface_get_height(image) == size.y;
        });
    };
    // Waits until the screen shows the image with the rows' pixels inverted (a row: y and x from,
    // to) or, with no rows, the image alone.
    struct Row {
        int y, from, to;
    };
    const auto shows = [this](const std::vector<Row>& inverted) {
        return WaitUntil([&] {
            Pump(window);
            Pixels expected = Backing(window);
            const int width = window->GetClientSize().x;
            for (const Row& row : inverted)
                for (int x = row.from; x < row.to; ++x)
                    expected[std::size_t(row.y) * std::size_t(width) + std::size_t(x)] ^= 0xFFFFFFu;
            return Screen(window) == expected;
        });
    };
    {
        CClientDC dc(window, CClientDC::Feedback);
        dc.SetROP2(R2_NOT);
        const auto frame = [&] {
            dc.MoveTo(5, start.y - 4);
            dc.LineTo(start.x - 4, start.y - 4);
        };
        frame();
        ASSERT_TRUE(resize({start.x - 40, start.y - 30}));
        ASSERT_TRUE(resize({start.x + 40, start.y + 30}));
        ASSERT_TRUE(shows({{start.y - 4, 5, start.x - 4}})) << "the line kept through the sizes";
        const auto beyond = [&] {
            dc.MoveTo(start.x + 10, start.y + 20);
            dc.LineTo(start.x + 30, start.y + 20);
        };
        beyond();
        ASSERT_TRUE(shows({{start.y - 4, 5, start.x - 4}, {start.y + 20, start.x + 10, start.x + 30}}))
            << "a line where the window grew";
        frame();
        beyond();
        ASSERT_TRUE(shows({})) << "both lines drawn again";
        ASSERT_TRUE(resize(start));
        dc.MoveTo(10, 10);
        dc.LineTo(60, 10);
        ASSERT_TRUE(shows({{10, 10, 60}}));
    }
    EXPECT_TRUE(shows({})) << "a line left on the layer by the last context";
    EXPECT_EQ(window->GetFeedbackSurface(), nullptr);
    CClientDC next(window, CClientDC::Feedback);
    ASSERT_NE(window->GetFeedbackSurface(), nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(window->GetFeedbackSurface()), start.x);
    EXPECT_EQ(cairo_image_surface_get_height(window->GetFeedbackSurface()), start.y);
}

TEST_F(SurfaceWindowTest, ScrollingShiftsTheImageAndRedrawsOnlyTheUncoveredStrip)
{
    window->offsetY = 15;
    window->ScrollWindow(0, -15);
    Pump(window);
    const Pixels scrolled = Backing(window);
    EXPECT_EQ(Screen(window), scrolled);

    window->InvalidateRect(nullptr);
    Pump(window);
    EXPECT_EQ(Backing(window), scrolled);
}

} // namespace
