#pragma once

// A drawing view's window on the test display, for tests that drive it with real input: the
// top-level window that holds it, a wait for what is pending to be painted, the screen point
// of a drawing point, and the window's backing image as it stands and as a full repaint
// makes it.

#include "document/ZandrelDoc.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <vector>

namespace testsupport {

inline LongPoint Pt(int x, int y)
{
    return {x * kFixedOne, y * kFixedOne};
}

class CViewWindowTest : public CWxTest {
protected:
    void TearDown() override { CloseFrame(); }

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
    void CloseFrame()
    {
        if (frame) {
            frame->Destroy();
            wxTheApp->Yield(true);
        }
        frame = nullptr;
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
    // The window's backing image; the unused byte of each pixel carries nothing.
    std::vector<unsigned char> Image()
    {
        cairo_surface_t* s = window->GetBackingSurface();
        cairo_surface_flush(s);
        const auto* data = cairo_image_surface_get_data(s);
        std::vector<unsigned char> bytes(data, data + cairo_image_surface_get_stride(s) *
                                                          cairo_image_surface_get_height(s));
        for (std::size_t i = 3; i < bytes.size(); i += 4)
            bytes[i] = 0;
        return bytes;
    }
    // The image after the whole window is painted again.
    std::vector<unsigned char> Repainted()
    {
        window->Refresh();
        Settle();
        return Image();
    }

    wxFrame* frame = nullptr;      // the top-level window
    CViewWindow* window = nullptr; // inside it
};

} // namespace testsupport
