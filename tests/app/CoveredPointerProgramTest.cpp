// A drawing window asks the window system whether a point of it is in view: a floating window of
// the program over the drawing hides the points under it, and the status bar then keeps its
// text rather than showing the coordinates of a hidden point.

#include "MainFrameTestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace coveredPointerProgramTest {

using Sim = wxUIActionSimulator;

class CoveredPointerProgramTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ShowDrawing(NewDrawing());
        ASSERT_TRUE(testsupport::WaitFor([this] { return viewWindow->IsShownOnScreen(); }));
        // A small floating window, as a palette floats, over the middle of the drawing.
        const wxRect view = viewWindow->GetScreenRect();
        palette = new wxFrame(frame, wxID_ANY, "palette", wxPoint(view.x + view.width / 2 - 40, view.y + view.height / 2 - 40),
                              wxSize(80, 80), wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE);
        palette->Show();
    }
    void TearDown() override
    {
        if (palette != nullptr)
            palette->Destroy();
        CMainFrameTest::TearDown();
    }
    POINT ClientOf(const wxPoint& screen) const
    {
        const wxPoint client = viewWindow->ScreenToClient(screen);
        return {client.x, client.y};
    }

    wxFrame* palette = nullptr;
};

TEST_F(CoveredPointerProgramTest, APointUnderAFloatingWindowIsNotInView)
{
    const wxRect view = viewWindow->GetScreenRect();
    const POINT under = ClientOf(wxPoint(view.x + view.width / 2, view.y + view.height / 2));
    const POINT clear = ClientOf(wxPoint(view.x + view.width / 2, view.y + view.height - 20));
    EXPECT_TRUE(testsupport::WaitFor([&] { return !viewWindow->IsPointerOver(under); }))
        << "the window under the floating one still counts as in view";
    EXPECT_TRUE(viewWindow->IsPointerOver(clear));
    // Beyond the drawing window, over the main window's other parts.
    EXPECT_FALSE(viewWindow->IsPointerOver({-5, -5}));

    palette->Hide();
    EXPECT_TRUE(testsupport::WaitFor([&] { return viewWindow->IsPointerOver(under); }));
}

} // namespace coveredPointerProgramTest
