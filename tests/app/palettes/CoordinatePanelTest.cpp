// The Resize palette over a real drawing window, driven by simulated input: a click selects a
// rectangle and the palette shows its size fields; a width typed into the first field and
// Enter resize the rectangle in one undoable step, the window's image being what a full
// repaint gives; the pointer over the drawing shows its position with a point as the decimal
// separator under a decimal-comma locale.

#include "app/palettes/PaletteHost.h"
#include "app/palettes/ResizePalette.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/CmdTarget.h"
#include "platform/commands/CmdUI.h"
#include "platform/text/CodePage.h"
#include "platform/wx/WxCmdUI.h"
#include "view/AppServices.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "../../gui/GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <clocale>
#include <vector>

// X11 after the test framework and wx: its macros (None, Bool) would clash.
#include <X11/Xlib.h>

namespace {

using testsupport::CInputPlayer;
using testsupport::WaitFor;

// Plays simulated mouse and keyboard input into a live drawing window and checks what the view,
// the document and the palette then hold. The fixture builds a document with one rectangle, a
// frame whose window shows it, and a palette created on that frame. Input reaches the view through
// the frame's event handlers, and the palette's fields are refreshed by update events sent during
// idle processing, so a test must let events and idle work run before it reads a result. Document
// points are turned into screen points before the input is played.
LongPoint Pt(int x, int y)
{
    return {x * kFixedOne, y * kFixedOne};
}

std::vector<unsigned char> Image(CSurfaceWindow* window)
{
    cairo_surface_t* s = window->GetBackingSurface();
    // Flushing completes any drawing cairo still has pending, so the bytes copied below are the
    // finished picture.
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    std::vector<unsigned char> bytes(data, data + cairo_image_surface_get_stride(s) *
                                                      cairo_image_surface_get_height(s));
    // The fourth byte of each pixel is cleared so that two images compare by colour alone; it
    // holds alpha or is unused in cairo's 32-bit formats on a little-endian machine.
    for (std::size_t i = 3; i < bytes.size(); i += 4)
        bytes[i] = 0;
    return bytes;
}

// What a window manager does on a click: the top-level window under the pointer takes the
// keyboard focus (the test display has no window manager).
void FocusWindowUnderPointer()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    Window root = 0;
    Window child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    // The query yields the root window's direct child under the pointer, which with no window
    // manager to add a frame is the top-level window itself. It is 0 over the bare root, and then
    // the focus stays where it was.
    if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask) &&
        child != 0)
        XSetInputFocus(display, child, RevertToParent, CurrentTime);
    // The focus request is only queued until now; the sync waits until the server has handled it,
    // so keys played next go to the new window.
    XSync(display, False);
    XCloseDisplay(display);
}

// A frame holding one drawing window, routing the palette's commands, update requests and
// typed values to its view as the main window does.
class CPanelOwner : public wxFrame, public CPaletteHost {
public:
    CPanelOwner() : wxFrame(nullptr, wxID_ANY, "panel", wxPoint(40, 40), wxSize(520, 420))
    {
        window = new CViewWindow(this);
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
            // An id that stands for no command is ignored. The view is the only target on the
            // route, so a command it does not handle goes nowhere else.
            if (auto command = CommandFromWxId(e.GetId())) {
                CCmdTarget* route[] = {&window->GetView()};
                DispatchCommand(route, *command);
            }
        });
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
            if (auto command = CommandFromWxId(e.GetId())) {
                CWxCmdUI ui(e, *command);
                CCmdTarget* route[] = {&window->GetView()};
                UpdateCommandUI(route, ui);
            }
        });
    }
    std::unique_ptr<wxMenu> CreateTextMenu() override { return nullptr; }
    void OnResizeFieldKillFocus(UINT id, const std::string& text) override
    {
        window->GetView().OnPanelFieldKillFocus(id, text);
    }
    CViewWindow* window = nullptr;
};

class CoordinatePanelTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_dimUnit.SetUnits(CDimUnit::kUnitsMillimetres, false, 2, 28, 0, 0);
        doc.m_snapToObject = false;
        // The rectangle runs from 60 to 120 across and from 60 to 100 down, so it is 60 wide and
        // its centre is (90, 80), the point the first test clicks.
        rect = testsupport::NewRect({Pt(60, 60).x, Pt(60, 60).y, Pt(120, 100).x, Pt(120, 100).y});
        testsupport::SetFillColor(*rect, RGB(0, 0, 255));
        doc.AddShape(rect, nullptr);

        owner = new CPanelOwner;
        owner->Show();
        owner->Raise();
        ASSERT_TRUE(WaitFor([&] { return owner->window->IsShownOnScreen(); }));
        View().OnInitialUpdate(doc);
        View().SetSnapGrid(0, 0);
        palette = std::make_unique<CResizePalette>();
        ASSERT_TRUE(palette->Create(owner));
        // The frame starts at x 40 and is 520 wide, so it is asked to end at 560; a palette at 600
        // leaves the drawing uncovered for the simulated pointer.
        palette->FloatAt(wxPoint(600, 60));
        palette->ShowPalette(true);
        ASSERT_TRUE(WaitFor([&] { return palette->GetPanel()->IsShownOnScreen(); }));
        Settle();
    }
    void TearDown() override
    {
        // The palette goes before the frame it was created on. Destroy defers the deletion of a
        // top-level window, so events are processed before the base class tears down. After a
        // skipped SetUp both pointers are still null.
        palette.reset();
        if (owner) {
            owner->Destroy();
            wxTheApp->Yield(true);
        }
        CWxTest::TearDown();
    }
    CZandrelView& View() { return owner->window->GetView(); }
    void Settle()
    {
        // Painting, event handling and idle updates can each cause more of the others, so several
        // rounds are run instead of one.
        for (int i = 0; i < 5; ++i) {
            owner->window->Update();
            wxTheApp->Yield(true);
            wxTheApp->ProcessIdle();
        }
    }
    wxPoint ScreenOf(const LongPoint& p)
    {
        // The mapper gives a position in the whole view; taking off the scroll origin makes it
        // relative to the window's client area, which can then be turned into a screen point. The
        // result holds only while the scroll position and the window stay put.
        const POINT view = View().GetMapper().PointToView(p);
        const POINT scroll = View().GetScrollOrigin(true);
        return owner->window->ClientToScreen(wxPoint(view.x - scroll.x, view.y - scroll.y));
    }
    wxPoint CentreOf(UINT id)
    {
        wxWindow* control = palette->GetControl(id);
        return control->ClientToScreen(
            wxPoint(control->GetClientSize().x / 2, control->GetClientSize().y / 2));
    }
    void Play(std::vector<std::function<void(wxUIActionSimulator&)>> steps)
    {
        CInputPlayer player(std::move(steps));
        player.Play(80);
        // Waiting here keeps the player, and the test's locals that the steps capture by
        // reference, alive until the last step has run. A failed ASSERT leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(WaitFor([&] { return player.Done(); }));
        Settle();
    }
    std::string Value(UINT id)
    {
        return static_cast<wxTextCtrl*>(palette->GetControl(id))->GetValue().utf8_string();
    }
    std::string Mm(Fixed length)
    {
        // The expected text is built with the document's own unit and active layer scale, so it
        // follows the settings made in SetUp.
        const CDimUnit& units = doc.GetDimUnit();
        return ToUtf8(units.FormatValue(units.FixedToValue(doc.GetActiveLayerScale(), length), false));
    }

    CZandrelDoc doc;
    CQVShape* rect = nullptr; // owned by the document
    CPanelOwner* owner = nullptr;
    std::unique_ptr<CResizePalette> palette;
};

TEST_F(CoordinatePanelTest, AWidthTypedIntoThePaletteResizesTheClickedRectangleInOneStep)
{
    const wxPoint on = ScreenOf(Pt(90, 80));
    Play({
        [&](wxUIActionSimulator& sim) { sim.MouseMove(on); },
        [&](wxUIActionSimulator& sim) { sim.MouseDown(); },
        [&](wxUIActionSimulator& sim) { sim.MouseUp(); },
    });
    ASSERT_TRUE(WaitFor([&] { return View().GetSelection().size() == 1; })) << "the click selected nothing";
    // The idle updates show the rectangle's two fields, and only those.
    ASSERT_TRUE(WaitFor([&] {
        wxTheApp->ProcessIdle();
        return palette->GetControl(41183)->IsShown() && Value(41183) == Mm(IntToFixed(60));
    })) << Value(41183);
    EXPECT_TRUE(palette->GetControl(41184)->IsShown());
    EXPECT_FALSE(palette->GetControl(41185)->IsShown());
    EXPECT_EQ(static_cast<wxStaticText*>(palette->GetControl(41176))->GetLabel(), "Rectangle:");

    const wxPoint field = CentreOf(41183);
    std::vector<std::function<void(wxUIActionSimulator&)>> steps = {
        [&](wxUIActionSimulator& sim) { sim.MouseMove(field); },
        [&](wxUIActionSimulator& sim) { sim.MouseClick(); },
        [&](wxUIActionSimulator&) { FocusWindowUnderPointer(); },
        [&](wxUIActionSimulator& sim) { sim.Char(WXK_END); },
    };
    // Twelve backspaces from the end empty a field of up to twelve characters; a longer text would
    // leave its beginning in front of the 5000.
    for (int i = 0; i < 12; ++i)
        steps.push_back([](wxUIActionSimulator& sim) { sim.Char(WXK_BACK); });
    steps.push_back([](wxUIActionSimulator& sim) { sim.Text("5000"); });
    steps.push_back([](wxUIActionSimulator& sim) { sim.Char(WXK_RETURN); });
    Play(steps);

    const Fixed width = doc.GetDimUnit().ValueToFixed(doc.GetActiveLayerScale(), 5000);
    ASSERT_TRUE(WaitFor([&] { return !View().GetUndoItems().empty(); }))
        << "Apply did not run: " << Value(41183);
    Settle();
    const LongRect extents = testsupport::ShapeExtents(*rect);
    EXPECT_EQ(extents.right - extents.left, width);
    // A fatal check, because the next line reads the first item.
    ASSERT_EQ(View().GetUndoItems().size(), 1u);
    EXPECT_EQ(View().GetUndoItems()[0].action, kUndoResize);
    EXPECT_TRUE(WaitFor([&] {
        wxTheApp->ProcessIdle();
        return Value(41183) == Mm(width);
    })) << Value(41183);
    // The image left by the resize is taken first, then the whole window is invalidated and
    // painted again. A difference means the resize left stale pixels or missed an area.
    const std::vector<unsigned char> after = Image(owner->window);
    owner->window->Refresh();
    Settle();
    EXPECT_TRUE(after == Image(owner->window)) << "the window's image differs from a full repaint";
}

TEST_F(CoordinatePanelTest, ThePointerShowsItsPositionWithAPointUnderADecimalCommaLocale)
{
    const bool wasShowing = AppServices().GetShowCursorPosition();
    AppServices().SetShowCursorPosition(true);
    doc.m_origin = Pt(0, 0);
    // The returned pointer may be overwritten by the next setlocale call, so the name is copied
    // into a string.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const wxPoint at = ScreenOf(Pt(30, 50));
    // Stopping 3 pixels short first makes the second move a real motion even if the pointer
    // already rested on the target.
    Play({
        [&](wxUIActionSimulator& sim) { sim.MouseMove(at - wxPoint(3, 3)); },
        [&](wxUIActionSimulator& sim) { sim.MouseMove(at); },
    });
    wxStaticText* status = owner->window->GetTextWindow(kViewStatusTextId);
    ASSERT_NE(status, nullptr);
    // The labels fit 1000 mm for every 28 units, 28 being the figure given to SetUnits: 30 * 1000
    // / 28 = 1071.43 and 50 * 1000 / 28 = 1785.71.
    const bool shown = WaitFor([&] { return status->GetLabel() == "1071.43 mm , 1785.71 mm"; });
    std::setlocale(LC_ALL, previous.c_str());
    AppServices().SetShowCursorPosition(wasShowing);
    EXPECT_TRUE(shown) << status->GetLabel().utf8_string();
}

} // namespace
