// The dimension tools in a drawing view on the test display, driven by real input from a
// timer so that the tracking loop nested in the view's click receives it: each row places a
// dimension, waits until the drawing holds it, and then the view's image must be what a full
// repaint gives (the preview took itself down).

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "document/DrawingPrint.h"
#include "document/Layer.h"
#include "shapes/QVCircle.h"
#include "shapes/QVLineShape.h"
#include "view/MainFrameServices.h"
#include "platform/drawing/DC.h"
#include "view/ZandrelViewAttributes.h"

#include "ViewWindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using testsupport::Pt;
using testsupport::WaitFor;

struct CTypeChoice : CInertMainFrameServices {
    int GetDimensionTypeChoice() const override { return choice; }
    int choice = -1;
};

class DimensionToolsTest : public testsupport::CViewWindowTest {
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
    template <class Dim> std::vector<Dim*> Dims()
    {
        std::vector<Dim*> out;
        for (CQVShape* shape : Layer().m_shapes)
            if (auto* dim = dynamic_cast<Dim*>(shape))
                out.insert(out.begin(), dim);
        return out;
    }
    void AddShape(CQVShape* shape)
    {
        shape->UpdateExtents();
        shape->SetDatumType(kDatumDefault);
        Layer().InsertShape(0, shape);
        window->InvalidateRect(nullptr, true);
        Settle();
    }
    void SetType(int type)
    {
        CTypeChoice choice;
        choice.choice = type;
        SetMainFrameServices(&choice);
        View().RunCommand(kCmdDimensionType);
        SetMainFrameServices(nullptr);
    }

    // A click whose pointer moves a pixel while the button is down, as a hand's does.
    std::vector<Step> Pick(int x, int y) { return {At(x, y), Down(), At(x + 1, y), Up(), At(x, y)}; }

    std::unique_ptr<CZandrelDoc> doc;
};

TEST_F(DimensionToolsTest, DimensionsPlacedWithTheMouseLeaveNoPreviewBehind)
{
    struct Row {
        const char* name;
        int tool;
        std::function<void()> prepare;
        std::function<std::vector<Step>()> input;
        std::function<bool()> done;
        std::function<void()> check;
    };
    const std::vector<Row> rows{
        {"three clicks make a horizontal dimension that Ctrl+Z removes", 41104, [] {},
         [&] {
             return Join({Pick(60, 60), Pick(132, 90), Pick(100, 140)});
         },
         [&] { return Dims<CQVLineDim>().size() == 1; },
         [&] {
             EXPECT_EQ(Dims<CQVLineDim>()[0]->GetMeasuredValue(), 72 * kFixedOne);
             View().OnEditUndo();
             EXPECT_TRUE(Dims<CQVLineDim>().empty());
         }},
        {"a chained run with Shift held, ended by Esc", 41104, [&] { SetType(1); },
         [&] {
             return Join({Pick(40, 60),
                          Pick(100, 60),
                          Pick(70, 120),
                          {KeyDown(WXK_SHIFT)},
                          Pick(160, 60),
                          {At(130, 180)},
                          Pick(130, 180),
                          {KeyUp(WXK_SHIFT)},
                          Pick(220, 70),
                          {At(200, 200)},
                          {KeyDown(WXK_ESCAPE), KeyUp(WXK_ESCAPE)}});
         },
         [&] { return Dims<CQVLineDim>().size() == 2 && View().GetPickMode() == 0; },
         [&] {
             const auto dims = Dims<CQVLineDim>();
             LongPoint start, position;
             dims[1]->GetShapeHandle(&start, CQVLineDim::kAnchor1);
             dims[1]->GetShapeHandle(&position, CQVLineDim::kPosition);
             EXPECT_EQ(start, Pt(100, 60));
             EXPECT_EQ(position.y, Pt(0, 120).y) << "Shift kept the first line";
             EXPECT_FALSE(View().HasKeptDimTool());
             SetType(0);
         }},
        {"a diameter placed on a circle", 41108,
         [&] {
             auto* circle = new CQVCircle(CQVCircle::kCentreRadius);
             circle->SetShapeHandle(0, Pt(150, 150));
             circle->SetShapeHandle(1, Pt(186, 150));
             AddShape(circle);
         },
         [&] {
             return Join({Pick(186, 150), Pick(230, 110)});
         },
         [&] { return Dims<CQVRadialDim>().size() == 1; },
         [&] {
             EXPECT_TRUE(Dims<CQVRadialDim>()[0]->diameter);
             EXPECT_EQ(Dims<CQVRadialDim>()[0]->data.radius, 36 * kFixedOne);
         }},
        {"an angular dimension placed with Alt held shows 270 degrees", 41111,
         [&] {
             AddShape(new CQVLineShape(Pt(100, 200), Pt(250, 200), 0));
             AddShape(new CQVLineShape(Pt(100, 200), Pt(100, 50), 0));
         },
         [&] {
             return Join({Pick(200, 200),
                          Pick(100, 100),
                          {At(160, 150), KeyDown(WXK_ALT), At(161, 151)},
                          Pick(160, 150),
                          {KeyUp(WXK_ALT)}});
         },
         [&] { return Dims<CQVAngularDim>().size() == 1; },
         [&] {
             EXPECT_EQ(Dims<CQVAngularDim>()[0]->GetDimStr()->value,
                       doc->GetDimUnit().FormatAngle(270 * kFixedOne, false));
         }},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open();
        if (HasFatalFailure())
            return;
        row.prepare();
        View().OnToolCommand(row.tool);
        Settle();
        const bool handled = Play(row.input(), row.done);
        EXPECT_TRUE(handled) << "the input was not handled";
        if (handled) {
            Settle();
            EXPECT_EQ(LeftOver(), "");
            row.check();
        }
        CloseFrame();
    }
}

// A value placed beyond the drawing's edge: above the top edge the dimension line moves in until
// the value stands inside, beside the left edge a centred value moves along its line, past the
// right edge the dimension stands where it was clicked and the drawing grows to hold it. A line
// measured along the top or left edge leaves no room outside it: the dimension moves on to the
// line's inner side. Either way the value is inside the drawing, painted in the view and printed
// on its page, and never over the line it measures.
TEST_F(DimensionToolsTest, AValuePlacedBeyondTheDrawingsEdgeIsShownAndPrinted)
{
    struct Row {
        const char* name;
        int tool;                                // horizontal 41104, vertical 41105
        bool centred;                            // the format centres the value on its line
        std::vector<std::pair<int, int>> clicks; // anchors, then the dimension line's place
        int pagesAcross;                         // the drawing's once the dimension is placed
        int positionX;                           // where the dimension line stands, -1 anywhere
    };
    const Row rows[] = {
        {"the line just below the top edge, its value above it", 41104, false, {{40, 60}, {120, 60}, {120, 2}}, 1, -1},
        {"the value centred on the right edge", 41104, false, {{60, 60}, {190, 60}, {199, 100}}, 2, -1},
        {"a centred value of a short line beside the left edge", 41104, true, {{2, 60}, {10, 60}, {6, 90}}, 1, -1},
        {"a centred value of a short line below the top edge", 41105, true, {{60, 2}, {60, 8}, {90, 5}}, 1, -1},
        {"a vertical dimension placed past the right edge", 41105, false, {{195, 40}, {195, 110}, {235, 75}}, 2, 235},
        {"a centred one placed past the right edge", 41105, true, {{195, 40}, {195, 110}, {235, 75}}, 2, 235},
        // The measured line runs along the edge: the dimension goes to its inner side.
        {"vertical, past the left edge", 41105, false, {{5, 40}, {5, 110}, {-10, 75}}, 1, -1},
        {"vertical and centred, past the left edge", 41105, true, {{5, 40}, {5, 110}, {-10, 75}}, 1, -1},
        {"horizontal, above the top edge", 41104, false, {{40, 5}, {120, 5}, {80, -10}}, 1, -1},
        {"horizontal and centred, above the top edge", 41104, true, {{40, 5}, {120, 5}, {80, -10}}, 1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        doc = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        // Pages small enough for the view to show whole, without grid lines: the page's only
        // dark pixels are the dimension's.
        doc->m_size.pageWidth = 200;
        doc->m_size.pageHeight = 150;
        doc->m_hideGridLines = true;
        doc->m_showRulers = false;
        doc->m_snapToObject = false;
        doc->m_dimFormats[0].textCentred = row.centred;
        ShowInFrame(*doc);
        View().SetSnapGrid(0, 0);
        View().OnToolCommand(row.tool);
        Settle();
        std::vector<Step> input;
        for (const auto& [x, y] : row.clicks)
            input = Join({input, Pick(x, y)});
        ASSERT_TRUE(Play(input, [&] { return Dims<CQVLineDim>().size() == 1; }));
        if (row.positionX >= 0) {
            LongPoint position;
            Dims<CQVLineDim>()[0]->GetShapeHandle(&position, CQVLineDim::kPosition);
            EXPECT_EQ(position.x, Pt(row.positionX, 0).x) << "the dimension stands where it was clicked";
            const LongRect value = *Dims<CQVLineDim>()[0]->GetDimStr()->GetExtents();
            EXPECT_GT(value.left, Pt(row.clicks[0].first, 0).x) << "the value is over the measured line";
        }
        View().DeselectAll();
        window->InvalidateRect(nullptr, true);
        Settle();

        EXPECT_EQ(doc->m_size.pagesAcross, row.pagesAcross);
        const LongRect value = *Dims<CQVLineDim>()[0]->GetDimStr()->GetExtents();
        // The measured line, from anchor to anchor (each row's is horizontal or vertical).
        const LongPoint a = Pt(row.clicks[0].first, row.clicks[0].second);
        const LongPoint b = Pt(row.clicks[1].first, row.clicks[1].second);
        EXPECT_FALSE(value.left <= std::max(a.x, b.x) && value.right >= std::min(a.x, b.x) &&
                     value.top <= std::max(a.y, b.y) && value.bottom >= std::min(a.y, b.y))
            << "the value is over the measured line";
        EXPECT_GE(value.left, 0);
        EXPECT_GE(value.top, 0);
        EXPECT_LE(std::int64_t(value.right), doc->m_size.GetDrawingWidth() << 16);
        EXPECT_LE(std::int64_t(value.bottom), doc->m_size.GetDrawingHeight() << 16);

        // Shown: dark pixels in the value's box of the view's image.
        const POINT from = ClientOf(LongPoint{value.left, value.top});
        const POINT to = ClientOf(LongPoint{value.right, value.bottom});
        const std::vector<unsigned char> image = Image();
        const int stride = cairo_image_surface_get_stride(window->GetBackingSurface());
        int shown = 0;
        for (int y = std::max<int>(from.y, 0); y < to.y && (y + 1) * stride <= int(image.size()); ++y)
            for (int x = std::max<int>(from.x, 0); x < to.x && x < stride / 4; ++x) {
                const unsigned char* p = &image[std::size_t(y * stride + 4 * x)];
                shown += p[0] < 128 && p[1] < 128 && p[2] < 128;
            }
        EXPECT_GT(shown, 0) << "the value is not painted";

        // Printed: dark pixels in the value's box on the drawing's pages, one point a pixel.
        int printed = 0;
        for (int page = 1; page <= int(GetPrintPageCount(*doc, {})); ++page) {
            CDC dc;
            dc.CreateImage(doc->m_size.pageWidth, doc->m_size.pageHeight);
            dc.SetPrinting(true);
            dc.SetLogPixels(72);
            PrintDrawingPage(dc, *doc, {}, page);
            const PrintPagePlan plan =
                PlanPrintPage(*doc, {}, page, doc->m_size.pageWidth, doc->m_size.pageHeight, 72);
            const CDC::Pixels pixels = dc.LockPixels();
            for (int y = 0; y < pixels.height; ++y)
                for (int x = 0; x < pixels.width; ++x) {
                    const Fixed px = plan.originX + IntToFixed(x), py = plan.originY + IntToFixed(y);
                    const std::uint32_t v = pixels.Row(y)[x];
                    const bool dark = ((v >> 16) & 0xFF) < 128 && ((v >> 8) & 0xFF) < 128 && (v & 0xFF) < 128;
                    printed += dark && px >= value.left && px < value.right && py >= value.top && py < value.bottom;
                }
            dc.UnlockPixels();
        }
        EXPECT_GT(printed, 0) << "the value is not printed";
        CloseFrame();
    }
}

} // namespace
