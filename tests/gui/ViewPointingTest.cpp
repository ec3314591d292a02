// Pointing in a drawing view of the main window, with real input from a timer (tracking loops
// and pop-ups nested in the view's handlers receive it through their own event loops). Each
// row starts a main window on a drawing of two rectangles (and a second layer with a third),
// plays its input, waits until the drawing shows what it did, and then the view's image must
// be what a full repaint gives.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PaletteState.h"
#include "app/ToolPalette.h"
#include "app/ToolPaletteBar.h"
#include "document/Layer.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"
#include "view/ColumnMenu.h"
#include "view/ToolTable.h"

#include "ViewWindowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::CInputPlayer;
using testsupport::Pt;
using testsupport::WaitFor;
using Step = std::function<void(wxUIActionSimulator&)>;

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

// "hello world" in a frame text over the box.
CQVText* NewTextIn(const LongRect& box)
{
    auto* text = new CQVText(CQVText::kFrame);
    for (int i = 0; i < 4; ++i)
        text->SetShapeHandle(i, box.GetCorner(i));
    CStyledTextStyle style{};
    style.font.lfHeight = -16;
    style.font.lfWeight = 400;
    std::strcpy(style.font.lfFaceName, "DejaVu Sans");
    for (const char c : std::string("hello world"))
        text->styledText.AppendChar(BYTE(c), style);
    text->textParams.font = style.font;
    text->UpdateExtents();
    return text;
}

class ViewPointingTest : public testsupport::CViewWindowTest {
protected:
    // A main window at a place no palette covers, on a new drawing: A and B on the active
    // layer, G on a second one; a grid of 10 points, no object snap, three pages down.
    void Open()
    {
        main = new CMainFrame;
        frame = main;
        ASSERT_TRUE(main->LoadFrame());
        main->SetSize(wxRect(150, 60, 860, 760));
        main->Show();
        ASSERT_TRUE(WaitFor([&] { return main->IsShownOnScreen(); }));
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
        window = main->CreateChildFrame()->CreateView(std::move(drawing));
        ASSERT_TRUE(WaitFor([&] { return window->IsShownOnScreen(); }));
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
    // The centre of the tool palette's button that carries the command, on the screen.
    wxPoint ToolButton(UINT command)
    {
        auto* palette = dynamic_cast<CToolPalette*>(main->GetPalette(kToolPalette));
        const int index = CToolPalette::FindOwningButton(command);
        palette->SelectTool(command);
        const RECT r = palette->GetBar()->GetItemRect(index);
        return palette->GetBar()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    // The client point of a drawing point.
    POINT ClientOf(int x, int y)
    {
        const POINT v = View().GetMapper().PointToView(Pt(x, y));
        const POINT o = View().GetScrollOrigin(true);
        return {v.x - o.x, v.y - o.y};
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

    static Step MoveTo(std::function<wxPoint()> at)
    {
        return [at](wxUIActionSimulator& s) { s.MouseMove(at()); };
    }
    static Step Down(int button = wxMOUSE_BTN_LEFT)
    {
        return [button](wxUIActionSimulator& s) { s.MouseDown(button); };
    }
    static Step Up(int button = wxMOUSE_BTN_LEFT)
    {
        return [button](wxUIActionSimulator& s) { s.MouseUp(button); };
    }
    static Step KeyDown(int key)
    {
        return [key](wxUIActionSimulator& s) { s.KeyDown(key); };
    }
    static Step KeyUp(int key)
    {
        return [key](wxUIActionSimulator& s) { s.KeyUp(key); };
    }
    static Step Char(int key, int modifiers = wxMOD_NONE)
    {
        return [key, modifiers](wxUIActionSimulator& s) { s.Char(key, modifiers); };
    }
    // Points are taken when the step runs: the view may have scrolled or zoomed by then.
    Step At(int x, int y)
    {
        return MoveTo([this, x, y] { return ScreenOf(Pt(x, y)); });
    }
    std::vector<Step> Click(int x, int y) { return {At(x, y), Down(), Up()}; }
    std::vector<Step> Drag(int x0, int y0, int x1, int y1)
    {
        return {At(x0, y0), Down(), At(x0 + 3, y0 + 2), At((x0 + x1) / 2, (y0 + y1) / 2), At(x1, y1),
                At(x1, y1), Up()};
    }

    CMainFrame* main = nullptr;
    CZandrelDoc* doc = nullptr; // owned by its drawing window
    CQVRectangle* a = nullptr;  // owned by the drawing
    CQVRectangle* b = nullptr;
    CQVRectangle* g = nullptr;
    int menusOpened = 0;
    int menusClosed = 0;
};

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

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
                 {{MoveTo([this] { return ToolButton(41002); }), Down(), Up()}, Drag(40, 40, 240, 115)});
         },
         [&] { return Selection().size() == 2; },
         [&] {
             EXPECT_EQ(*a->GetExtents(), Box(60, 60, 120, 100));
             EXPECT_EQ(*b->GetExtents(), Box(160, 60, 220, 100));
         }},
        {"C held mid-drag snaps the pressed point to the centre", [] {},
         [&] {
             return std::vector<Step>{At(70, 70), Down(), KeyDown('C'), At(70, 70),
                                      At(70, 70), Up(),   KeyUp('C')};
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
             return std::vector<Step>{At(250, 300),    Down(wxMOUSE_BTN_RIGHT), Up(wxMOUSE_BTN_RIGHT),
                                      At(290, 330),    Down(wxMOUSE_BTN_RIGHT), Up(wxMOUSE_BTN_RIGHT),
                                      Char(WXK_ESCAPE)};
         },
         [&] { return View().GetCurrentTool() == kToolArrow && menusOpened == 1 && menusClosed == 1; },
         [&] { EXPECT_EQ(Layer(0).m_shapes.size(), 2u); }},
        {"the status text's menu hides the tool palette", [] {},
         [&] {
             return std::vector<Step>{MoveTo([this] { return TextCentre(kViewStatusTextId); }),
                                      Down(),
                                      Up(),
                                      Char(WXK_DOWN),
                                      Char(WXK_DOWN),
                                      Char(WXK_RETURN)};
         },
         [&] { return !main->IsPaletteVisible(kToolPalette); }, [&] { EXPECT_EQ(menusOpened, 1); }},
        {"the zoom text's menu zooms to the step chosen", [] {},
         [&] {
             return std::vector<Step>{MoveTo([this] { return TextCentre(kViewZoomTextId); }), Down(), Up(),
                                      Char(WXK_DOWN), Char(WXK_RETURN)};
         },
         [&] { return doc->m_zoom.shift == -3; },
         [&] { EXPECT_EQ(window->GetTextWindow(kViewZoomTextId)->GetLabel(), "-8x"); }},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open();
        if (HasFatalFailure())
            return;
        row.arrange();
        Settle();
        CInputPlayer player(row.input());
        player.Play();
        const bool handled = WaitFor([&] { return player.Done() && row.done(); });
        EXPECT_TRUE(handled) << "the input was not handled: " << State();
        if (handled) {
            Settle();
            row.check();
            const std::vector<unsigned char> image = Image();
            EXPECT_TRUE(image == Repainted()) << "the image differs from a repaint";
        }
        CloseFrame();
    }
}

} // namespace
