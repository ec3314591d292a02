// Pointing in a drawing view of the main window, with real input from a timer (tracking loops
// and pop-ups nested in the view's handlers receive it through their own event loops). Each
// row starts a main window on a drawing of two rectangles (and a second layer with a third),
// plays its input (a step may wait for what the view shows), waits until the drawing shows
// what it did, and then the view's image must be what a full repaint gives.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/palettes/PaletteState.h"
#include "app/palettes/ToolPalette.h"
#include "app/palettes/ToolPaletteBar.h"
#include "document/Layer.h"
#include "platform/settings/ApplicationRecord.h"
#include "shapes/QVCircle.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"
#include "support/DrawingShapes.h"
#include "tools/RotateSketcher.h"
#include "view/controls/ColumnMenu.h"
#include "view/ToolTable.h"

#include "ViewWindowTestSupport.h"
#include "support/ScreenShot.h"
#include "support/SmoothScroll.h"

#include <gtest/gtest.h>

#include <wx/scrolbar.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::Pt;
using testsupport::WaitFor;

LongRect Box(int l, int t, int r, int b)
{
    return {Pt(l, t).x, Pt(l, t).y, Pt(r, b).x, Pt(r, b).y};
}

CQVRectangle* NewRect(const LongRect& box, COLORREF color)
{
    auto* rect = new CQVRectangle(CQVRectangle::kCornered);
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = box.GetCorner(i);
    rect->fill = FillModel(kAttrColor, std::int32_t(color));
    rect->UpdateExtents();
    return rect;
}

CQVCircle* NewCircle(int cx, int cy, int r)
{
    auto* circle = new CQVCircle(CQVCircle::kCentreRadius);
    circle->points[0] = Pt(cx, cy);
    circle->points[1] = circle->points[2] = Pt(cx + r, cy);
    circle->fill = FillModel(kAttrColor, std::int32_t(RGB(255, 255, 0)));
    circle->UpdateExtents();
    return circle;
}

// "hello world" in a frame text over the box.
CQVText* NewTextIn(const LongRect& box)
{
    CQVText* text = testsupport::NewFrameText<CQVText>("hello world", box, -16);
    text->UpdateExtents();
    return text;
}

class ViewPointingTest : public testsupport::CViewWindowTest {
protected:
    // A main window at a place no palette covers, on a new drawing: A and B on the active
    // layer, G on a second one; a grid of 10 points, no object snap, three pages down.
    void Open()
    {
        auto drawing = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(drawing->OnNewDocument());
        doc = drawing.get();
        doc->m_size.pagesDown = 3;
        doc->m_showRulers = true;
        doc->m_snapToObject = false;
        a = NewRect(Box(60, 60, 120, 100), RGB(0, 0, 255));
        b = NewRect(Box(160, 60, 220, 100), RGB(255, 0, 0));
        doc->AddShape(b, nullptr);
        doc->AddShape(a, nullptr);
        const std::string name = "Top";
        ASSERT_NE(doc->AddLayer(&name), nullptr); // and active
        g = NewRect(Box(60, 140, 120, 180), RGB(0, 160, 0));
        doc->AddShape(g, nullptr);
        ASSERT_TRUE(doc->SetActiveLayer(0));
        doc->SetModifiedFlag(false);
        ShowInMainFrame(std::move(drawing));
        if (HasFatalFailure())
            return;
        View().SetSnapGrid(10, 1);
        main->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
            e.Skip();
            ++menusOpened;
        });
        main->Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& e) {
            e.Skip();
            ++menusClosed;
        });
        main->Raise();
        window->SetFocus();
        Settle();
        menusOpened = menusClosed = 0;
    }

    // What the rows look at, for a row whose input was not handled.
    std::string State()
    {
        std::string shapes;
        for (CQVShape* shape : Layer(0).m_shapes) {
            const LongRect box = *shape->GetExtents();
            shapes += " " + std::to_string(box.left / kFixedOne) + "," + std::to_string(box.top / kFixedOne);
        }
        std::string actions;
        for (const auto& item : View().GetUndoItems())
            actions += " " + std::to_string(item.action);
        return "selected " + std::to_string(View().GetSelection().size()) + ", undo " +
               std::to_string(View().GetUndoPosition()) + "/" + std::to_string(View().GetUndoItems().size()) +
               actions + ", tool " + std::to_string(View().GetCurrentTool()) + ", pick " +
               std::to_string(View().GetPickMode()) + ", layer " +
               std::to_string(doc->GetActiveLayerIndex()) + ", origin " +
               std::to_string(doc->m_origin.x / kFixedOne) + "," +
               std::to_string(doc->m_origin.y / kFixedOne) + ", shapes at" + shapes + ", menus " +
               std::to_string(menusOpened) + "/" + std::to_string(menusClosed) + ", zoom " +
               std::to_string(doc->m_zoom.shift) + ", rulers " + std::to_string(doc->m_showRulers);
    }
    std::vector<CQVShape*> Selection()
    {
        return {View().GetSelection().begin(), View().GetSelection().end()};
    }
    CLayer& Layer(int i) { return doc->GetLayer(i); }
    // The client point of the view's window on the screen.
    wxPoint Screen(int x, int y) { return window->ClientToScreen(wxPoint(x, y)); }
    // The centre of a child text window of the view on the screen.
    wxPoint TextCentre(int childId)
    {
        const wxWindow* text = window->GetTextWindow(childId);
        return text->GetScreenPosition() + text->GetSize() / 2;
    }

    // The client point of a drawing point.
    POINT ClientOf(int x, int y)
    {
        const POINT v = View().GetMapper().PointToView(Pt(x, y));
        const POINT o = View().GetScrollOrigin(true);
        return {v.x - o.x, v.y - o.y};
    }
    // A step that waits until a menu of this row is open (or, with false, has closed again).
    Step WhenMenu(bool open, Step step)
    {
        step.ready = [this, open] { return open ? menusOpened > menusClosed : menusOpened > 0 && menusOpened == menusClosed; };
        return step;
    }
    // A row of the layer-button strip above the vertical scroll bar, on the screen.
    wxPoint LayerButton(int y) { return Screen(window->GetClientSize().cx - kScrollBarSize / 2, y); }
    // The centre of an entry of the open layer menu: its top-right corner is at the strip's
    // left edge, 21 pixels down.
    wxPoint LayerMenuEntry(int index)
    {
        CColumnMenu menu;
        for (const ViewMenuItem& item : View().GetLayerMenuEntries())
            menu.AppendCommand(UINT(item.command), item.text);
        const RECT r = menu.Layout()[std::size_t(index)];
        const int left = window->GetClientSize().cx - kScrollBarSize - menu.GetMenuSize().cx;
        return Screen(left + (r.left + r.right) / 2, 21 + (r.top + r.bottom) / 2);
    }

    // How many pixels of the square of the given radius about a client point differ between
    // two images of the window (inverted: how many turned to their inverse).
    int ChangedNear(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, POINT p,
                    int radius, bool inverted = false)
    {
        cairo_surface_t* s = window->GetBackingSurface();
        const int stride = cairo_image_surface_get_stride(s);
        const int w = cairo_image_surface_get_width(s);
        const int h = cairo_image_surface_get_height(s);
        if (a.size() != b.size() || a.size() != std::size_t(stride) * std::size_t(h))
            return -1;
        int changed = 0;
        for (int y = std::max(0, p.y - radius); y <= std::min(h - 1, p.y + radius); ++y)
            for (int x = std::max(0, p.x - radius); x <= std::min(w - 1, p.x + radius); ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4;
                const bool turned =
                    b[i] == 255 - a[i] && b[i + 1] == 255 - a[i + 1] && b[i + 2] == 255 - a[i + 2];
                changed += (inverted ? turned : std::memcmp(&a[i], &b[i], 4) != 0) ? 1 : 0;
            }
        return changed;
    }
    // The rubber line of a drag shows inverted about its middle.
    Step WhenRubberShows(int x, int y, const std::vector<unsigned char>& before, bool& seen)
    {
        return When(
            [this, x, y, &before] { return ChangedNear(before, Image(), ClientOf(x, y), 2, true) > 0; },
            [&seen] { seen = true; });
    }
    // A cancelled line: it showed mid-gesture, and left no shape, no history and no trace of
    // its rubber line about its middle (the arrow tool shows no crosshair; the rest of the
    // image is what a repaint gives).
    void ExpectNothingLeft(bool seen, const std::vector<unsigned char>& before, int x, int y)
    {
        EXPECT_TRUE(seen) << "no rubber line mid-gesture";
        EXPECT_EQ(Layer(0).m_shapes.size(), 2u);
        EXPECT_TRUE(View().GetUndoItems().empty());
        EXPECT_EQ(ChangedNear(before, Image(), ClientOf(x, y), 2), 0) << "the rubber line stayed";
    }
    // The line in front of the active layer, its ends (first, last).
    std::pair<LongPoint, LongPoint> FrontLine()
    {
        auto* line = dynamic_cast<CQVLineShape*>(Layer(0).m_shapes.front());
        if (line == nullptr)
            return {};
        LongPoint start;
        LongPoint end;
        line->GetStartPoint(&start);
        line->GetEndPoint(&end);
        return {start, end};
    }
    // The middle of the drawing area, in client pixels.
    POINT Middle()
    {
        const RECT r = View().GetDrawingClipRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    CZandrelDoc* doc = nullptr; // owned by its drawing window
    CQVRectangle* a = nullptr;  // owned by the drawing
    CQVRectangle* b = nullptr;
    CQVRectangle* g = nullptr;
    int menusOpened = 0;
    int menusClosed = 0;
};

TEST_F(ViewPointingTest, RealInputChangesTheDrawingAndTheImageStaysWhatARepaintGives)
{
    struct Row {
        const char* name;
        std::function<void()> arrange;            // before the input
        std::function<std::vector<Step>()> input; // played from a timer
        std::function<bool()> done;               // the drawing shows the input was handled
        std::function<void()> check;              // then the details
    };
    CQVText* text = nullptr;
    LongPoint origin;
    std::vector<unsigned char> before; // the image before a gesture
    bool seen = false;                 // what a row saw mid-gesture
    LongPoint kept;                    // a drawing point a row follows
    wxFrame* other = nullptr;          // a window beside the view's
    const int clickToStartPoly = AppRecord().app.clickToStartPoly;
    const std::vector<Row> rows{
        {"a click selects the shape under it", [] {}, [&] { return Click(90, 80); },
         [&] { return Selection() == std::vector<CQVShape*>{a}; },
         [&] {
             EXPECT_EQ(*a->GetExtents(), Box(60, 60, 120, 100));
             EXPECT_TRUE(View().GetUndoItems().empty());
         }},
        {"Shift-click adds to the selection", [&] { View().SelectShape(a, false); },
         [&] {
             return Join({{KeyDown(WXK_SHIFT)}, Click(190, 80), {KeyUp(WXK_SHIFT)}});
         },
         [&] {
             return Selection() == std::vector<CQVShape*>{a, b};
         },
         [] {}},
        {"a grid-snapped drag moves whole steps and Ctrl+Z undoes it", [] {},
         [&] {
             return Join({Drag(90, 80, 123, 84), {KeyDown(WXK_CONTROL), Char('Z'), KeyUp(WXK_CONTROL)}});
         },
         [&] { return !View().GetUndoItems().empty() && View().GetUndoPosition() == 0; },
         [&] {
             EXPECT_EQ(View().GetUndoItems()[0].action, kUndoMove);
             EXPECT_EQ(*Layer(0).m_shapes[0]->GetExtents(), Box(60, 60, 120, 100));
             // Redone, the drag's whole steps are back.
             View().OnEditRedo();
             Settle();
             EXPECT_EQ(*Layer(0).m_shapes[0]->GetExtents(), Box(90, 60, 150, 100));
         }},
        {"the palette's marquee tool selects what its rectangle encloses", [] {},
         [&] {
             return Join(
                 {{MoveTo([this] { return ToolButton(41002); }), ClickHere()}, Drag(40, 40, 240, 115)});
         },
         [&] { return Selection().size() == 2; },
         [&] {
             EXPECT_EQ(*a->GetExtents(), Box(60, 60, 120, 100));
             EXPECT_EQ(*b->GetExtents(), Box(160, 60, 220, 100));
         }},
        {"C held mid-drag snaps the pressed point to the centre",
         [&] {
             // C is let go only once the keyboard has repeated it after the drag: the repeat is
             // no new letter typed on the selected rectangle.
             seen = false;
             main->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
                 e.Skip();
                 seen = seen || (e.GetKeyCode() == 'C' && View().GetUndoItems().size() == 1);
             });
         },
         [&] {
             return std::vector<Step>{At(70, 70), Down(), KeyDown('C'), At(70, 70), At(70, 70), Up(),
                                      When([&] { return seen; }), KeyUp('C')};
         },
         [&] { return View().GetUndoItems().size() == 1; },
         [&] {
             EXPECT_EQ(*a->GetExtents(), Box(80, 70, 140, 110));
             EXPECT_EQ(Layer(0).m_shapes.size(), 2u) << "the C typed during the drag started a text";
         }},
        {"a corner handle resizes", [&] { View().SelectShape(a, false); },
         [&] { return Drag(120, 100, 152, 128); }, [&] { return View().GetUndoItems().size() == 1; },
         [&] {
             EXPECT_EQ(View().GetUndoItems()[0].action, kUndoResize);
             EXPECT_EQ(*a->GetExtents(), Box(60, 60, 150, 130));
         }},
        {"arrows nudge by the grid, with Ctrl by a pixel", [&] { View().SelectShape(a, false); },
         [&] {
             return std::vector<Step>{Char(WXK_RIGHT), KeyDown(WXK_CONTROL), Char(WXK_DOWN),
                                      KeyUp(WXK_CONTROL)};
         },
         [&] { return View().GetUndoItems().size() == 2; },
         [&] { EXPECT_EQ(*a->GetExtents(), Box(70, 61, 130, 101)); }},
        {"Space pans with the hand and gives the arrow back", [] {},
         [&] {
             const auto to = [this](int y) { return MoveTo([this, y] { return Screen(300, y); }); };
             return std::vector<Step>{to(300), KeyDown(WXK_SPACE), Down(), to(280), to(200), to(200),
                                      Up(),    KeyUp(WXK_SPACE)};
         },
         [&] { return View().GetScrollOrigin(false).y > 0 && View().GetCurrentTool() == kToolArrow; },
         [&] { EXPECT_TRUE(View().GetUndoItems().empty()); }},
        {"a letter typed on a rectangle makes a text in it", [&] { View().SelectShape(a, false); },
         [&] { return std::vector<Step>{Char('q')}; },
         [&] { return View().IsEditingText() && View().GetInplaceEdit().Text().GetBytes() == "q"; },
         [&] {
             ASSERT_EQ(Layer(0).m_shapes.size(), 3u);
             auto* made = dynamic_cast<CQVText*>(Layer(0).m_shapes[0]);
             ASSERT_NE(made, nullptr);
             EXPECT_EQ(Layer(0).m_links.GetCount(), 8);
             // The blinking caret is no part of the comparison.
             View().EndTextEdit();
             Settle();
             EXPECT_EQ(made->styledText.GetBytes(), "q");
         }},
        {"a double click in the edited text selects a word",
         [&] {
             text = NewTextIn(Box(60, 200, 300, 240));
             doc->AddShape(text, nullptr);
             View().SelectShape(text, false);
             View().OnToolCommand(kToolText);
             View().BeginTextEdit(text);
         },
         [&] {
             return std::vector<Step>{At(66, 210), Down(), Up(), Down(), Up()};
         },
         [&] {
             int start = 0, end = 0;
             View().GetInplaceEdit().GetSelection(start, end);
             return start == 0 && end > 0;
         },
         [&] {
             int start = 0, end = 0;
             View().GetInplaceEdit().GetSelection(start, end);
             EXPECT_TRUE(end == 5 || end == 6) << end;
             View().EndTextEdit();
             Settle();
         }},
        {"ruler clicks put the origin on the grid",
         [&] {
             // The drawing's own first grid: a click moves the grid onto the origin from the
             // layer's grid.
             View().SetGridIndex(1);
             ASSERT_TRUE(View().HasSnapGrid());
             LongPoint x = View().ClientToDoc({ClientOf(93, 0).x, 8});
             LongPoint y = View().ClientToDoc({8, ClientOf(0, 61).y});
             View().SnapToGrid(&x);
             View().SnapToGrid(&y);
             origin = {x.x, y.y};
         },
         [&] {
             return std::vector<Step>{MoveTo([this] { return Screen(ClientOf(93, 0).x, 8); }), Down(), Up(),
                                      MoveTo([this] { return Screen(8, ClientOf(0, 61).y); }), Down(), Up()};
         },
         [&] { return doc->m_origin == origin; }, [&] { EXPECT_TRUE(View().GetSelection().empty()); }},
        {"the next-layer button activates the layer above", [] {},
         [&] {
             return Join({{MoveTo([this] { return LayerButton(5); }), Down(), Up()}});
         },
         [&] { return doc->GetActiveLayerIndex() == 1; }, [] {}},
        {"the layer menu activates the layer chosen", [&] { ASSERT_TRUE(doc->SetActiveLayer(1)); },
         [&] {
             return std::vector<Step>{MoveTo([this] { return LayerButton(28); }),   Down(), Up(),
                                      MoveTo([this] { return LayerMenuEntry(0); }), Down(), Up()};
         },
         [&] { return doc->GetActiveLayerIndex() == 0; }, [] {}},
        {"the pick-layer button then a click on a shape activates its layer", [] {},
         [&] {
             return Join({{MoveTo([this] { return LayerButton(45); }), Down(), Up()}, Click(90, 160)});
         },
         [&] { return doc->GetActiveLayerIndex() == 1 && View().GetPickMode() == 0; }, [] {}},
        {"the right button brings the arrow back, then opens the edit menu",
         [&] { View().OnToolCommand(kToolHand); },
         [&] {
             // Apart, so that the second press is no double click.
             // The menu's press is held until the menu has closed: a release that comes late
             // after it (a loaded machine) and off the menu's items would close it.
             return std::vector<Step>{At(250, 300),
                                      Down(wxMOUSE_BTN_RIGHT),
                                      Up(wxMOUSE_BTN_RIGHT),
                                      At(290, 330),
                                      Down(wxMOUSE_BTN_RIGHT),
                                      WhenMenu(true, Char(WXK_ESCAPE)),
                                      WhenMenu(false, Up(wxMOUSE_BTN_RIGHT))};
         },
         [&] { return View().GetCurrentTool() == kToolArrow && menusOpened == 1 && menusClosed == 1; },
         [&] { EXPECT_EQ(Layer(0).m_shapes.size(), 2u); }},
        {"the status text's menu hides the tool palette", [] {},
         [&] {
             return std::vector<Step>{MoveTo([this] { return TextCentre(kViewStatusTextId); }),
                                      Down(),
                                      WhenMenu(true, Char(WXK_DOWN)),
                                      Char(WXK_DOWN),
                                      Char(WXK_RETURN),
                                      WhenMenu(false, Up())};
         },
         [&] { return !main->IsPaletteVisible(kToolPalette); }, [&] { EXPECT_EQ(menusOpened, 1); }},
        {"the zoom text's menu zooms to the step chosen", [] {},
         [&] {
             return std::vector<Step>{MoveTo([this] { return TextCentre(kViewZoomTextId); }), Down(),
                                      WhenMenu(true, Char(WXK_DOWN)), Char(WXK_RETURN), WhenMenu(false, Up())};
         },
         [&] { return doc->m_zoom.shift == -3; },
         [&] { EXPECT_EQ(window->GetTextWindow(kViewZoomTextId)->GetLabel(), "-8x"); }},
        {"the palette's line tool shows a rubber line, makes the line selected, and Ctrl+Z removes it",
         [&] { seen = false; },
         [&] {
             return std::vector<Step>{MoveTo([this] { return ToolButton(41004); }),
                                      ClickHere(),
                                      When([&] { return View().GetCurrentTool() == 41004; }),
                                      At(250, 150),
                                      Do([&] { before = Image(); }),
                                      Down(),
                                      At(253, 152),
                                      At(290, 170),
                                      WhenRubberShows(270, 160, before, seen),
                                      At(330, 190),
                                      Up()};
         },
         [&] { return Layer(0).m_shapes.size() == 3; },
         [&] {
             EXPECT_TRUE(seen);
             EXPECT_EQ(FrontLine(), std::pair(Pt(250, 150), Pt(330, 190)));
             EXPECT_EQ(Selection(), std::vector<CQVShape*>{Layer(0).m_shapes.front()});
             ASSERT_EQ(View().GetUndoItems().size(), 1u);
             EXPECT_EQ(View().GetUndoItems()[0].action, kUndoCreation);
             EXPECT_EQ(LeftOver(), "") << "the line's own image differs from a repaint";
             ASSERT_TRUE(Play(Ctrl('Z'), [&] { return Layer(0).m_shapes.size() == 2; })) << State();
             Settle();
         }},
        {"Esc mid-drag leaves no line, no history and the image as it was",
         [&] {
             seen = false;
             View().OnToolCommand(41004);
         },
         [&] {
             return std::vector<Step>{
                 At(250, 150), Do([&] { before = Image(); }),           Down(),           At(253, 152),
                 At(290, 170), WhenRubberShows(270, 160, before, seen), Char(WXK_ESCAPE), Up()};
         },
         [&] { return View().GetCurrentTool() == kToolArrow; },
         [&] { ExpectNothingLeft(seen, before, 270, 160); }},
        {"the palette's 45-degree line drawn at 25 degrees lies level", [] {},
         [&] {
             // 90 up over 200 across: 24 degrees.
             return Join({{MoveTo([this] { return ToolButton(41006); }), ClickHere(),
                           When([&] { return View().GetCurrentTool() == 41006; })},
                          Drag(250, 250, 450, 160)});
         },
         [&] { return Layer(0).m_shapes.size() == 3; },
         [&] {
             const auto [start, end] = FrontLine();
             EXPECT_EQ(start, Pt(250, 250));
             EXPECT_EQ(end.y, start.y);
             EXPECT_EQ(end.x, Pt(450, 0).x);
         }},
        {"with ClickToStartPoly a click starts the line and the next press ends it",
         [&] {
             AppRecord().app.clickToStartPoly = 1;
             View().OnToolCommand(41004);
         },
         [&] {
             return std::vector<Step>{At(250, 150), Down(), Up(), At(300, 170), At(350, 190), Down(), Up()};
         },
         [&] { return Layer(0).m_shapes.size() == 3; },
         [&] { EXPECT_EQ(FrontLine(), std::pair(Pt(250, 150), Pt(350, 190))); }},
        {"the palette's perpendicular meets a rectangle's side beyond its end at a right angle", [] {},
         [&] {
             return std::vector<Step>{MoveTo([this] { return ToolButton(41010); }),
                                      ClickHere(),
                                      When([&] { return View().GetCurrentTool() == 41010; }),
                                      At(90, 100),
                                      Down(),
                                      Up(),
                                      At(120, 130),
                                      At(150, 140),
                                      Down(),
                                      Up()};
         },
         [&] { return Layer(0).m_shapes.size() == 3; },
         [&] { EXPECT_EQ(FrontLine(), std::pair(Pt(150, 100), Pt(150, 140))); }},
        {"the tangent of two equal circles clicked on their tops runs along them",
         [&] {
             doc->AddShape(NewCircle(300, 250, 30), nullptr);
             doc->AddShape(NewCircle(420, 250, 30), nullptr);
             View().OnToolCommand(41015);
         },
         [&] {
             return Join({Click(300, 226), {At(360, 210)}, Click(420, 226)});
         },
         [&] { return Layer(0).m_shapes.size() == 5; },
         [&] {
             const auto [start, end] = FrontLine();
             EXPECT_LT(VectorLengthDouble(start - Pt(300, 220)) / kFixedOne, 0.02);
             EXPECT_LT(VectorLengthDouble(end - Pt(420, 220)) / kFixedOne, 0.02);
         }},
        {"the parallel line copies the picked side with its rectangle's pen",
         [&] {
             a->pen.value = std::int32_t(RGB(0, 128, 0));
             a->pen.widthCode = 4;
             a->UpdateExtents();
             View().InvalidateShape(a, true);
             doc->m_pen.value = std::int32_t(RGB(255, 0, 0));
             View().OnToolCommand(41016);
         },
         [&] {
             return Join({Click(90, 100), {At(90, 120)}, Click(90, 130)});
         },
         [&] { return Layer(0).m_shapes.size() == 3; },
         [&] {
             const auto [start, end] = FrontLine();
             EXPECT_EQ(start.y, Pt(0, 130).y);
             EXPECT_EQ(end.y, Pt(0, 130).y);
             EXPECT_EQ(std::abs(end.x - start.x), Pt(60, 0).x);
             EXPECT_EQ(std::min(start.x, end.x), Pt(60, 0).x);
             const CQVShape* line = Layer(0).m_shapes.front();
             EXPECT_EQ(line->pen.value, std::int32_t(RGB(0, 128, 0)));
             EXPECT_EQ(line->pen.widthCode, 4);
         }},
        {"the pointer held below the window scrolls the view under a line",
         [&] { View().OnToolCommand(41004); },
         [&] {
             return std::vector<Step>{At(250, 300),
                                      Down(),
                                      At(260, 320),
                                      MoveTo([this] {
                                          return Screen(window->GetClientSize().cx / 2,
                                                        window->GetClientSize().cy + 30);
                                      }),
                                      When([&] { return View().GetScrollOrigin(false).y > 40; }),
                                      At(300, 350),
                                      At(300, 350),
                                      Up()};
         },
         [&] { return Layer(0).m_shapes.size() == 3; },
         [&] {
             EXPECT_GT(View().GetScrollOrigin(false).y, 40);
             EXPECT_EQ(FrontLine(), std::pair(Pt(250, 300), Pt(300, 350)));
         }},
        {"a press on another window cancels the line",
         [&] {
             seen = false;
             AppRecord().app.clickToStartPoly = 1;
             // Over the view: the pointer on it stays inside the drawing area.
             const wxPoint at = Screen(Middle().x, Middle().y);
             other = new wxFrame(main, wxID_ANY, "other", at, wxSize(120, 90),
                                 wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE);
             other->ShowWithoutActivating();
             ASSERT_TRUE(WaitFor([&] { return other->IsShownOnScreen(); }));
             View().OnToolCommand(41004);
         },
         [&] {
             return std::vector<Step>{
                 At(150, 130),
                 Do([&] { before = Image(); }),
                 Down(),
                 Up(),
                 At(180, 150),
                 At(210, 170),
                 WhenRubberShows(180, 150, before, seen),
                 MoveTo([&] { return other->GetScreenRect().GetPosition() + wxPoint(60, 45); }),
                 Down(),
                 Up()};
         },
         [&] { return View().GetCurrentTool() == kToolArrow; },
         [&] { ExpectNothingLeft(seen, before, 180, 150); }},
        {"the palette's zoom tool zooms in by two about a click", [] {},
         [&] {
             return Join({{MoveTo([this] { return ToolButton(kToolZoom); }), ClickHere(),
                           When([&] { return View().GetCurrentTool() == kToolZoom; })},
                          Click(350, 250)});
         },
         [&] { return doc->m_zoom.shift == 1; },
         [&] {
             // Far enough from the drawing's top-left for the scroll to centre it.
             const POINT at = ClientOf(350, 250);
             EXPECT_LE(std::abs(at.x - Middle().x), 2);
             EXPECT_LE(std::abs(at.y - Middle().y), 2);
             EXPECT_EQ(View().GetCurrentTool(), kToolZoom);
         }},
        {"the zoom tool's rectangle fills the drawing area", [&] { View().OnToolCommand(kToolZoom); },
         [&] { return Drag(250, 150, 350, 225); }, [&] { return doc->m_zoom.shift >= 2; },
         [&] {
             const RECT area = View().GetDrawingClipRect();
             const POINT tl = ClientOf(250, 150);
             const POINT br = ClientOf(350, 225);
             EXPECT_GE(tl.x, area.left);
             EXPECT_GE(tl.y, area.top);
             EXPECT_LE(br.x, area.right);
             EXPECT_LE(br.y, area.bottom);
             // The dragged rectangle's middle, (300, 187.5).
             const POINT v = View().GetMapper().PointToView({Pt(300, 0).x, Pt(0, 187).y + kFixedOne / 2});
             const POINT o = View().GetScrollOrigin(true);
             EXPECT_LE(std::abs(v.x - o.x - Middle().x), 3);
             EXPECT_LE(std::abs(v.y - o.y - Middle().y), 3);
         }},
        {"Ctrl+2's rectangle follows the pointer and a click zooms in by two to it", [&] { seen = false; },
         [&] {
             const auto middle = [this](int dx) {
                 return MoveTo([this, dx] { return Screen(Middle().x + dx, Middle().y); });
             };
             return Join(
                 {{middle(0), Do([&] { before = Image(); })},
                  Ctrl('2'),
                  {middle(-20), middle(-40),
                   // The rectangle's left side, a quarter of the area left of the pointer.
                   When(
                       [&] {
                           const POINT p{Middle().x - 40 - View().GetDrawingAreaSize().cx / 4, Middle().y};
                           return ChangedNear(before, Image(), p, 2) > 0;
                       },
                       [&] {
                           seen = true;
                           kept = View().ClientToDoc({Middle().x - 40, Middle().y});
                       }),
                   Down(), Up()}});
         },
         [&] { return doc->m_zoom.shift == 1; },
         [&] {
             EXPECT_TRUE(seen);
             const POINT v = View().GetMapper().PointToView(kept);
             const POINT o = View().GetScrollOrigin(true);
             EXPECT_LE(std::abs(v.x - o.x - Middle().x), 2);
             EXPECT_LE(std::abs(v.y - o.y - Middle().y), 2);
         }},
        {"the palette's rotate tool turns the selected rectangle by the dial's 5-degree steps",
         [&] {
             InstallSelectionRotation();
             View().SelectShape(a, false);
         },
         [&] {
             // The dial's centre is 20 pixels left of the press; the pointer at 42 degrees from it.
             const auto fromDial = [this](int dx, int dy) {
                 return MoveTo([this, dx, dy] {
                     const POINT p = ClientOf(300, 250);
                     return Screen(p.x - 20 + dx, p.y - dy);
                 });
             };
             return Join(
                 {{MoveTo([this] { return ToolButton(kToolRotate); }), ClickHere(),
                   When([&] { return View().GetCurrentTool() == kToolRotate; })},
                  {At(300, 250), Down(), fromDial(35, 10), fromDial(30, 27), fromDial(30, 27), Up()}});
         },
         [&] { return View().GetUndoItems().size() == 1; },
         [&] {
             EXPECT_EQ(View().GetUndoItems()[0].action, kUndoRotate);
             EXPECT_EQ(a->rotation, IntToFixed(40));
             EXPECT_EQ(View().GetCurrentTool(), kToolRotate);
         }},
        {"the ruler corner dragged moves the origin, and dragged back resets it", [&] { seen = false; },
         [&] {
             // Inside the box where the rulers meet, clear of the window's edge.
             const Step corner = MoveTo([this] { return Screen(8, 8); });
             return std::vector<Step>{
                 corner,
                 Down(),
                 MoveTo([this] { return Screen(10, 10); }),
                 At(200, 150),
                 At(200, 150),
                 Up(),
                 When([&] { return doc->m_origin == Pt(200, 150); }, [&] { seen = true; }),
                 corner,
                 Down(),
                 At(200, 150),
                 corner,
                 corner,
                 Up()};
         },
         [&] {
             return seen && doc->m_origin == LongPoint{0, 0};
         },
         [] {}},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open();
        if (HasFatalFailure())
            return;
        row.arrange();
        Settle();
        const bool handled = Play(row.input(), row.done);
        EXPECT_TRUE(handled) << "the input was not handled: " << State();
        if (handled) {
            Settle();
            row.check();
            EXPECT_EQ(LeftOver(), "");
        }
        CloseFrame();
        AppRecord().app.clickToStartPoly = clickToStartPoly;
        CRotateSketcher::SetRotateSelection(nullptr);
    }
}

// Wheel notches over the drawing and over the scroll bar, from the wheel's buttons and as the
// smooth scrolls of real mice and touchpads (whole, fractional, past the top): each scrolls the
// drawing as a notch over the view does, and the scroll bar's thumb, in the toolkit
// and as the screen shows it, stands where the view is; a smaller window afterwards keeps the
// part of the drawing shown at its top, at the far end of the bar too.
TEST_F(ViewPointingTest, TheScrollBarFollowsTheWheelAndAResizeKeepsTheView)
{
    Open();
    if (HasFatalFailure())
        return;
    wxScrollBar* bar = window->GetScrollBarWindow(kViewVScrollBarId);
    const auto position = [&] { return View().GetScrollOrigin(false).y; };
    const auto thumbAtView = [&] { return bar->GetThumbPosition() == position(); };
    ASSERT_EQ(position(), 0);
    ASSERT_TRUE(thumbAtView());

    // The thumb's first and last row on the screen, down the middle of the bar: the run of
    // pixels unlike the trough (taken at the bar's lower end while the thumb is at the top).
    const wxRect barRect = bar->GetScreenRect();
    const int middle = barRect.x + barRect.width / 2;
    const unsigned long trough = testsupport::CScreenShot().Pixel(middle, barRect.GetBottom() - 10);
    const auto drawnThumb = [&] {
        const testsupport::CScreenShot shot;
        std::pair<int, int> rows{-1, -1};
        for (int y = barRect.y; y <= barRect.GetBottom(); ++y)
            if (shot.Pixel(middle, y) != trough) {
                rows.first = rows.first < 0 ? y - barRect.y : rows.first;
                rows.second = y - barRect.y;
            }
        return rows;
    };
    // Freshly painted at the top: the thumb's margin and length; it travels the rest of the bar
    // in proportion to the position.
    const auto [margin, lastRow] = drawnThumb();
    ASSERT_GE(margin, 0) << "no thumb on the screen";
    const int travel = barRect.height - 2 * margin - (lastRow - margin + 1);
    const auto thumbShownAtView = [&] {
        const double limit = bar->GetRange() - bar->GetThumbSize();
        const int expected = margin + int(std::lround(position() * travel / limit));
        return std::abs(drawnThumb().first - expected) <= 2;
    };

    const auto wheel = [](int notches) {
        return Do([notches] { std::system(("xdotool click --repeat " + std::to_string(notches) + " 5").c_str()); });
    };
    const auto smooth = [](double notches) {
        return Do([notches] { testsupport::PostSmoothScroll(0, notches); });
    };
    const Step overView = MoveTo([this] { return Screen(Middle().x, Middle().y); });
    const Step overBar =
        MoveTo([bar] { return bar->GetScreenPosition() + wxPoint(bar->GetSize().x / 2, 200); });
    struct Gesture {
        const char* what;
        std::vector<Step> steps;
        int moved;
    } gestures[] = {
        {"a notch of the wheel's button", {overView, wheel(1)}, 60},
        {"two quick notches", {wheel(2)}, 120},
        {"a smooth notch", {smooth(1.0)}, 60},
        {"half a notch back on a touchpad", {smooth(-0.5)}, -30},
        {"notches up past the top", {smooth(-8)}, -480},
        {"a notch over the scroll bar", {overBar, wheel(1)}, 60},
        {"a smooth notch back over the scroll bar", {smooth(-1.0)}, -60},
    };
    for (const Gesture& g : gestures) {
        const int target = std::max(0, position() + g.moved);
        ASSERT_TRUE(Play(g.steps, [&] { return position() == target; })) << g.what << ": at " << position();
        EXPECT_TRUE(thumbAtView()) << g.what << ": " << bar->GetThumbPosition() << " for " << position();
        EXPECT_TRUE(WaitFor(thumbShownAtView))
            << g.what << ": the thumb shows at row " << drawnThumb().first << " for " << position();
    }

    // The drawing is narrower than the window: it stays in the middle across.
    ASSERT_TRUE(Play({overView, wheel(3)}, [&] { return position() == 180; }));
    const auto resizeKeepsTheView = [&](const char* where) {
        const int top = View().GetScrollOrigin(true).y;
        const wxSize before = window->GetSize();
        main->SetSize(main->GetSize() - wxSize(60, 16));
        ASSERT_TRUE(WaitFor([&] { return window->GetSize() != before; }));
        Settle();
        EXPECT_EQ(View().GetScrollOrigin(true).y, top) << where;
        EXPECT_TRUE(thumbAtView()) << where << ": " << bar->GetThumbPosition() << " for " << position();
    };
    resizeKeepsTheView("in the middle");
    // Scrolled to the far end, into the margin below the drawing.
    ASSERT_TRUE(
        Play({overView, smooth(80)}, [&] { return position() == bar->GetRange() - bar->GetThumbSize(); }));
    resizeKeepsTheView("at the far end");
}

} // namespace
