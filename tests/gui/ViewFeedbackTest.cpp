// What a drafter sees of the view's feedback on the test display, with real input: a shape
// moved behind another one shows behind it once the button is released, and an arc cancelled
// half-way leaves nothing of its rubber band behind.

#include "document/Layer.h"
#include "shapes/QVArcShape.h"

#include "ViewWindowTestSupport.h"
#include "support/DrawingShapes.h"
#include "support/ScreenShot.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Pt;
using testsupport::WaitFor;

constexpr int kToolArc = 41032;
constexpr COLORREF kFront = RGB(200, 0, 0);
constexpr COLORREF kBack = RGB(0, 0, 200);

class ViewFeedbackTest : public testsupport::CViewWindowTest {
protected:
    void Open()
    {
        doc = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->m_showRulers = false;
        doc->m_snapToObject = false;
        ShowInFrame(*doc);
        View().SetSnapGrid(0, 0);
    }
    CLayer& Layer() { return doc->GetLayer(0); }
    // The screen's colour at a drawing point, 0xRRGGBB.
    unsigned long ScreenColour(int x, int y)
    {
        const testsupport::CScreenShot shot;
        EXPECT_TRUE(shot.IsOk());
        const wxPoint at = ScreenOf(Pt(x, y));
        return shot.IsOk() ? shot.Pixel(at.x, at.y) : 0;
    }
    static unsigned long Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

    std::unique_ptr<CZandrelDoc> doc;
};

TEST_F(ViewFeedbackTest, AShapeMovedBehindAnotherShowsBehindItOnceReleased)
{
    Open();
    // The layer's array runs from the front: the red square is in front of the blue one.
    CQVShape* back = testsupport::NewFilledRect(40, 40, 100, 100, kBack);
    Layer().InsertShape(0, back);
    Layer().InsertShape(0, testsupport::NewFilledRect(150, 40, 230, 120, kFront));
    View().SelectShape(back, false, false);
    Settle();

    // Dragged 100 points right, into the red square; the screen is read as soon as the drawing
    // has the move.
    unsigned long seen = 0;
    const bool handled = Play(Join({Drag(70, 70, 170, 70), {When([&] { return back->GetExtents()->left == Pt(140, 0).x; },
                                                                  [&] { seen = ScreenColour(170, 70); })}}));
    ASSERT_TRUE(handled);
    EXPECT_EQ(back->GetExtents()->left, Pt(140, 0).x);
    EXPECT_EQ(seen, Rgb(kFront)) << std::hex << seen;
    Settle();
    EXPECT_EQ(ScreenColour(170, 70), Rgb(kFront));
    EXPECT_EQ(ScreenColour(145, 70), Rgb(kBack)); // the part left of the red square
    EXPECT_TRUE(Image() == Repainted()) << "the image differs from a repaint";
}

TEST_F(ViewFeedbackTest, ACancelledArcLeavesNoRubberBand)
{
    // The radius dragged out and the sweep begun, then Escape; or the right button.
    const std::vector<std::vector<Step>> cancels{{KeyDown(WXK_ESCAPE), KeyUp(WXK_ESCAPE)},
                                                 {Down(wxMOUSE_BTN_RIGHT), Up(wxMOUSE_BTN_RIGHT)}};
    for (const std::vector<Step>& cancel : cancels) {
        Open();
        if (HasFatalFailure())
            return;
        View().OnToolCommand(kToolArc);
        Settle();
        const std::vector<unsigned char> before = Image();
        bool drawn = false;
        const bool handled =
            Play(Join({Drag(120, 120, 200, 120),
                       {At(150, 60), At(120, 50), At(110, 50), Do([&] { drawn = Image() != before; })},
                       cancel}));
        ASSERT_TRUE(handled);
        Settle();
        EXPECT_TRUE(drawn) << "no feedback was drawn";
        EXPECT_EQ(Layer().GetShapeCount(false), 0);
        EXPECT_TRUE(Image() == before) << "the rubber band stayed";
        EXPECT_TRUE(Image() == Repainted()) << "the image differs from a repaint";
        CloseFrame();
    }
}

} // namespace
