// The dimension tools in a drawing view on the test display, driven by real input from a
// timer so that the tracking loop nested in the view's click receives it: each row places a
// dimension, waits until the drawing holds it, and then the view's image must be what a full
// repaint gives (the preview took itself down).

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "document/Layer.h"
#include "shapes/QVCircle.h"
#include "shapes/QVLineShape.h"
#include "view/MainFrameServices.h"
#include "view/ZandrelViewAttributes.h"

#include "ViewWindowTestSupport.h"

#include <gtest/gtest.h>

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

} // namespace
