#pragma once

// A drawing view's window on the test display, for tests that drive it with real input: the
// top-level window that holds it (a frame of its own or the program's main window), a wait for
// what is pending to be painted, the screen point of a drawing point, the window's backing
// image as it stands and as a full repaint makes it, and the input steps a timer plays into it.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/palettes/PaletteState.h"
#include "app/palettes/ToolPalette.h"
#include "app/palettes/ToolPaletteBar.h"
#include "document/ZandrelDoc.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline LongPoint Pt(int x, int y)
{
    return {x * kFixedOne, y * kFixedOne};
}

class CViewWindowTest : public CWxTest {
protected:
    using Step = CStepPlayer::Step;

    void TearDown() override
    {
        ReleasePointer();
        CloseFrame();
        CWxTest::TearDown();
    }

    // A frame of its own holding only a view of the drawing, shown, focused and painted.
    void ShowInFrame(CZandrelDoc& doc)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(60, 60), wxSize(520, 420));
        window = new CViewWindow(frame);
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(WaitFor([&] { return window->IsShownOnScreen(); }));
        window->GetView().OnInitialUpdate(doc);
        window->SetFocus();
        Settle();
    }
    // The program's main window at a place no palette covers, shown, holding a drawing window
    // on the drawing; the caller raises and focuses it once its own palettes are set.
    void ShowInMainFrame(std::unique_ptr<CZandrelDoc> drawing)
    {
        main = new CMainFrame;
        frame = main;
        ASSERT_TRUE(main->LoadFrame());
        main->SetSize(wxRect(150, 60, 860, 760));
        main->Show();
        ASSERT_TRUE(WaitFor([&] { return main->IsShownOnScreen(); }));
        window = main->CreateChildFrame()->CreateView(std::move(drawing));
        ASSERT_TRUE(WaitFor([&] { return window->IsShownOnScreen(); }));
    }
    void CloseFrame()
    {
        DestroyTopLevel(frame);
        frame = nullptr;
        main = nullptr;
        window = nullptr;
    }
    // Paints what is pending and lets the display catch up.
    void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            window->Update();
            wxTheApp->Yield(true);
        }
    }
    CZandrelView& View() { return window->GetView(); }
    // The screen position of a drawing point.
    wxPoint ScreenOf(const LongPoint& p)
    {
        const POINT view = View().GetMapper().PointToView(p);
        const POINT scroll = View().GetScrollOrigin(true);
        return window->ClientToScreen(wxPoint(view.x - scroll.x, view.y - scroll.y));
    }
    // The client point of a drawing point.
    POINT ClientOf(const LongPoint& p)
    {
        const POINT v = View().GetMapper().PointToView(p);
        const POINT scroll = View().GetScrollOrigin(true);
        return {v.x - scroll.x, v.y - scroll.y};
    }
    // The centre of the tool palette's button that carries the command, on the screen, the
    // command made the button's tool first.
    wxPoint ToolButton(UINT command)
    {
        auto* palette = dynamic_cast<CToolPalette*>(main->GetPalette(kToolPalette));
        const int index = CToolPalette::FindOwningButton(command);
        palette->SelectTool(command);
        const RECT r = palette->GetBar()->GetItemRect(index);
        return palette->GetBar()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    // The window's backing image with its feedback layer over it, as the screen shows them; the
    // unused byte of each pixel carries nothing.
    std::vector<unsigned char> Image()
    {
        cairo_surface_t* s = window->GetBackingSurface();
        cairo_surface_flush(s);
        const auto* data = cairo_image_surface_get_data(s);
        std::vector<unsigned char> bytes(data, data + cairo_image_surface_get_stride(s) *
                                                          cairo_image_surface_get_height(s));
        // The layer may be larger than the window (it keeps a gesture's drawing through a
        // smaller size).
        if (cairo_surface_t* layer = window->GetFeedbackSurface()) {
            cairo_surface_flush(layer);
            const auto* over = cairo_image_surface_get_data(layer);
            const int stride = cairo_image_surface_get_stride(s),
                      layerStride = cairo_image_surface_get_stride(layer);
            const int rows =
                std::min(cairo_image_surface_get_height(s), cairo_image_surface_get_height(layer));
            const int rowBytes = std::min(stride, layerStride);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < rowBytes; ++x)
                    bytes[std::size_t(y) * std::size_t(stride) + std::size_t(x)] ^=
                        over[std::size_t(y) * std::size_t(layerStride) + std::size_t(x)];
        }
        for (std::size_t i = 3; i < bytes.size(); i += 4)
            bytes[i] = 0;
        return bytes;
    }
    // The image after the whole window is drawn again: a refresh alone would only copy the
    // image to the screen.
    std::vector<unsigned char> Repainted()
    {
        window->InvalidateRect(nullptr, true);
        Settle();
        return Image();
    }
    // Where the image, once what is pending is painted, and a full repaint differ: the count and
    // the box of the pixels, or empty.
    std::string LeftOver()
    {
        // The caret blinks by a timer of its own and is no part of the drawing: a blink between
        // the two images would tell them apart. It is hidden while they are taken.
        struct CaretHidden {
            explicit CaretHidden(CViewWindow* w) : window(w), hidden(w->IsCaretShown())
            {
                if (hidden)
                    window->HideCaret();
            }
            ~CaretHidden()
            {
                if (hidden)
                    window->ShowCaret();
            }
            CViewWindow* window;
            bool hidden;
        } caretHidden(window);
        Settle();
        const std::vector<unsigned char> shown = Image();
        const std::vector<unsigned char> repainted = Repainted();
        cairo_surface_t* s = window->GetBackingSurface();
        const int stride = cairo_image_surface_get_stride(s);
        if (shown.size() != repainted.size())
            return "the image changed size";
        int count = 0;
        RECT box{1 << 30, 1 << 30, -1, -1};
        for (std::size_t i = 0; i < shown.size(); i += 4)
            if (std::memcmp(&shown[i], &repainted[i], 4) != 0) {
                const int y = int(i) / stride;
                const int x = int(i % std::size_t(stride)) / 4;
                ++count;
                box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
                       std::max<LONG>(box.bottom, y)};
            }
        if (count == 0)
            return {};
        std::ostringstream text;
        text << count << " pixels differ from a repaint, within (" << box.left << ", " << box.top << ") - ("
             << box.right << ", " << box.bottom << ")";
        return text.str();
    }

    // Input steps, played one per tick of a timer (see Play). Points are taken when the step
    // runs: the view may have scrolled or zoomed by then.
    static Step MoveTo(std::function<wxPoint()> at)
    {
        return {nullptr, [at = std::move(at)](wxUIActionSimulator& s) { s.MouseMove(at()); }};
    }
    // To a drawing point.
    Step At(int x, int y)
    {
        return MoveTo([this, x, y] { return ScreenOf(Pt(x, y)); });
    }
    static Step Down(int button = wxMOUSE_BTN_LEFT)
    {
        return {nullptr, [button](wxUIActionSimulator& s) { s.MouseDown(button); }};
    }
    static Step Up(int button = wxMOUSE_BTN_LEFT)
    {
        return {nullptr, [button](wxUIActionSimulator& s) { s.MouseUp(button); }};
    }
    // A whole double click, its two presses sent together: clicks in steps of their own become
    // a double click or stay two clicks by how long a loaded machine takes between the steps.
    static Step DoubleClick()
    {
        return {nullptr, [](wxUIActionSimulator& s) { s.MouseDblClick(); }};
    }
    static Step KeyDown(int key)
    {
        return {nullptr, [key](wxUIActionSimulator& s) { s.KeyDown(key); }};
    }
    static Step KeyUp(int key)
    {
        return {nullptr, [key](wxUIActionSimulator& s) { s.KeyUp(key); }};
    }
    static Step Char(int key, int modifiers = wxMOD_NONE)
    {
        return {nullptr, [key, modifiers](wxUIActionSimulator& s) { s.Char(key, modifiers); }};
    }
    // Waits until the condition holds, then acts (nothing: goes on).
    static Step When(std::function<bool()> ready, std::function<void()> act = {})
    {
        return {std::move(ready), [act = std::move(act)](wxUIActionSimulator&) {
                    if (act)
                        act();
                }};
    }
    static Step Do(std::function<void()> act) { return When(nullptr, std::move(act)); }
    // A whole click where the pointer is, its press and release sent together: a palette
    // button held past its hold time shows its pop-up of kindred tools, as a loaded machine's
    // slow ticks between a press step and a release step would make happen.
    static Step ClickHere()
    {
        return {nullptr, [](wxUIActionSimulator& s) { s.MouseClick(); }};
    }
    std::vector<Step> Click(int x, int y) { return {At(x, y), Down(), Up()}; }
    // A click on the screen point the function gives when the click comes.
    static std::vector<Step> ClickOn(std::function<wxPoint()> at)
    {
        return {MoveTo(std::move(at)), Down(), Up()};
    }
    // A press, a small first move (by `nudge` pixels), the middle and the end, which the
    // pointer keeps for a tick so the last move is handled before the release.
    std::vector<Step> Drag(int x0, int y0, int x1, int y1, wxPoint nudge = {3, 2})
    {
        return {
            At(x0, y0), Down(), At(x0 + nudge.x, y0 + nudge.y), At((x0 + x1) / 2, (y0 + y1) / 2), At(x1, y1),
            At(x1, y1), Up()};
    }
    std::vector<Step> Ctrl(int key) { return {KeyDown(WXK_CONTROL), Char(key), KeyUp(WXK_CONTROL)}; }
    static std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts)
    {
        std::vector<Step> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
    // Plays the steps from a timer (so nested tracking loops and modal dialogs receive them)
    // until they are all played and the condition holds (the last step); false when a step
    // never became ready or the condition never held.
    bool Play(
        std::vector<Step> steps, const std::function<bool()>& done = [] { return true; })
    {
        CStepPlayer player(std::move(steps));
        player.ThenWaitUntil(done);
        player.Play(60);
        const bool handled = player.Finish();
        EXPECT_TRUE(handled) << "waiting at step " << player.NextStep() << "; " << player.Timeline();
        return handled;
    }

    wxFrame* frame = nullptr;      // the top-level window
    CMainFrame* main = nullptr;    // the same, when it is the program's main window
    CViewWindow* window = nullptr; // inside it
};

} // namespace testsupport
