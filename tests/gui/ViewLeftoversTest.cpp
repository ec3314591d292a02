// Nothing stays on screen that the drawing does not hold: after each gesture, played with real
// input into a drawing window of the main window, the view's image is what a full repaint of
// the same drawing gives, pixel for pixel. A deleted text, the cursor marks of a tool that ends,
// a circle drawn on a new layer, an angular dimension, an arc, a turned text opened for typing
// and a text turned while open for typing. A text open for typing stays off the ruler and keeps
// its caret in view.

#include "dialogs/ContractExpandDlg.h"
#include "dialogs/RotateOptionsDlg.h"
#include "document/Layer.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVText.h"
#include "view/models/AlignmentOptionsModel.h"
#include "support/DrawingShapes.h"
#include "support/ScreenShot.h"

#include "ViewWindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace viewLeftoversTest {

constexpr int kToolLine = 41004;
constexpr int kToolRectangle = 41017;
constexpr int kToolParallelLine = 41042;
constexpr int kToolCircle = 41026;
constexpr int kToolCircleFromCentre = 41027;
constexpr int kToolCircleThroughThreePoints = 41028;
constexpr int kToolArc = 41032;
constexpr int kToolAngularDimension = 41111;
constexpr UINT kCommandRotateToZero = 40607;
constexpr UINT kCommandRotateOptions = 40608;
constexpr UINT kCommandFlipHorizontal = 40609;

class ViewLeftoversTest : public testsupport::CViewWindowTest {
protected:
    // A main window on a new drawing with rulers and a grid of 10 points, the view focused.
    void Open()
    {
        auto drawing = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(drawing->OnNewDocument());
        doc = drawing.get();
        doc->m_showRulers = true;
        doc->m_snapToObject = false;
        doc->m_size.pagesAcross = doc->m_size.pagesDown = pages;
        doc->SetModifiedFlag(false);
        ShowInMainFrame(std::move(drawing));
        if (HasFatalFailure())
            return;
        View().SetSnapGrid(10, 1);
        main->Raise();
        window->SetFocus();
        Settle();
    }
    struct Row {
        const char* name;
        std::function<void()> arrange;            // before the input
        std::function<std::vector<Step>()> input; // played from a timer
        std::function<bool()> done;               // the drawing shows the input was handled
    };
    // Each row on a drawing of its own: the input handled, the image is what a repaint gives.
    void PlayRows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            Open();
            if (HasFatalFailure())
                return;
            row.arrange();
            Settle();
            EXPECT_TRUE(Play(row.input(), row.done))
                << "shapes " << doc->GetActiveLayer()->m_shapes.size() << ", tool " << View().GetCurrentTool();
            Settle();
            EXPECT_EQ(LeftOver(), "");
            CloseFrame();
        }
    }

    // Two lines meeting at a right angle at (100, 300), to the right and up.
    void AddTwoLinesForAnAngle()
    {
        for (const auto& [from, to] : {std::pair{testsupport::Pt(100, 300), testsupport::Pt(330, 300)},
                                       std::pair{testsupport::Pt(100, 300), testsupport::Pt(100, 90)}}) {
            auto* line = new CQVLineShape(from, to, 0);
            line->UpdateExtents();
            doc->AddShape(line, nullptr);
        }
        window->InvalidateRect(nullptr, true);
    }

    CZandrelDoc* doc = nullptr; // owned by its drawing window
    int pages = 1;              // across and down: more than one scrolls both ways
};

// A large italic text: its slanted letters lean past the upright box of its characters.
CQVShape* NewLargeItalicText()
{
    auto* text = new CQVText(CQVText::kAnchor);
    LOGFONTA font{};
    font.lfHeight = -72;
    font.lfItalic = 1;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Serif");
    text->textParams.font = font;
    for (char c : std::string("fly Wf"))
        text->styledText.AppendChar(BYTE(c), {RGB(0, 0, 0), font});
    const LongRect box = testsupport::DocRect(100, 100, 300, 180);
    for (int i = 0; i < 4; ++i)
        text->SetShapeHandle(i, box.GetCorner(i));
    text->UpdateExtents();
    return text;
}

TEST_F(ViewLeftoversTest, ADeletedTextLeavesNothingAfterDeleteUndoAndRedo)
{
    const std::vector<std::pair<const char*, std::function<CQVShape*()>>> texts{
        {"a frame text",
         [] {
             return testsupport::NewFrameText("hello world, hello again", testsupport::DocRect(100, 100, 180, 120),
                                              -16);
         }},
        {"a large italic text", NewLargeItalicText},
    };
    for (const auto& [name, make] : texts) {
        SCOPED_TRACE(name);
        Open();
        if (HasFatalFailure())
            return;
        CQVShape* text = make();
        doc->AddShape(text, nullptr);
        View().SelectShape(text, false);
        Settle();
        const auto shapes = [this] { return doc->GetActiveLayer()->m_shapes.size(); };
        ASSERT_TRUE(Play({Char(WXK_DELETE)}, [&] { return shapes() == 0; }));
        Settle();
        EXPECT_EQ(LeftOver(), "") << "after Delete";
        ASSERT_TRUE(Play(Ctrl('Z'), [&] { return shapes() == 1; }));
        Settle();
        EXPECT_EQ(LeftOver(), "") << "after Undo";
        ASSERT_TRUE(Play({KeyDown(WXK_CONTROL), KeyDown(WXK_SHIFT), Char('Z'), KeyUp(WXK_SHIFT), KeyUp(WXK_CONTROL)},
                         [&] { return shapes() == 0 && View().GetUndoPosition() == 1; }));
        Settle();
        EXPECT_EQ(LeftOver(), "") << "after Redo";
        CloseFrame();
    }
}

TEST_F(ViewLeftoversTest, NoCursorMarkStaysWhenAToolEnds)
{
    const std::vector<Row> rows{
        {"a click with the line tool makes nothing and gives the arrow back",
         [&] { View().OnToolCommand(kToolLine); }, [&] { return Click(200, 150); },
         [&] { return View().GetCurrentTool() == kToolArrow; }},
        {"Esc after a rectangle", [&] { View().OnToolCommand(kToolRectangle); },
         [&] { return Join({Drag(150, 120, 250, 200), {Char(WXK_ESCAPE)}}); },
         [&] { return doc->GetActiveLayer()->m_shapes.size() == 1; }},
        {"the right button after a rectangle gives the arrow back", [&] { View().OnToolCommand(kToolRectangle); },
         [&] {
             return Join({Drag(150, 120, 250, 200), {At(300, 250), Down(wxMOUSE_BTN_RIGHT), Up(wxMOUSE_BTN_RIGHT)}});
         },
         [&] { return View().GetCurrentTool() == kToolArrow; }},
        {"Esc mid-drag of a rectangle gives the arrow back", [&] { View().OnToolCommand(kToolRectangle); },
         [&] {
             return std::vector<Step>{At(150, 120), Down(), At(160, 130), At(200, 170), Char(WXK_ESCAPE), Up()};
         },
         [&] { return View().GetCurrentTool() == kToolArrow; }},
        {"the wheel scrolls under the line tool's crosshair", [&] { View().OnToolCommand(kToolLine); },
         [&] {
             return std::vector<Step>{At(200, 150), At(202, 152), Do([] { std::system("xdotool click 5"); })};
         },
         [&] { return View().GetScrollOrigin(false).y > 0; }},
    };
    PlayRows(rows);
}

TEST_F(ViewLeftoversTest, ACircleOnANewLayerShowsWhole)
{
    const auto newLayerWith = [this](int tool) {
        return [this, tool] {
            const std::string name = "New";
            ASSERT_NE(doc->AddLayer(&name), nullptr);
            View().OnToolCommand(tool);
        };
    };
    const auto newLayer = newLayerWith(kToolCircle);
    const auto oneShape = [this] { return doc->GetActiveLayer()->m_shapes.size() == 1; };
    const std::vector<Row> rows{
        {"drawn at once", newLayer, [&] { return Drag(200, 200, 260, 240); }, oneShape},
        // The drag covers a quarter of the circle only.
        {"from its centre", newLayerWith(kToolCircleFromCentre), [&] { return Drag(200, 200, 260, 240); },
         oneShape},
        {"through three points", newLayerWith(kToolCircleThroughThreePoints),
         [&] {
             return std::vector<Step>{At(200, 200), Down(), At(230, 200), At(260, 200), Up(),
                                      At(240, 230), At(230, 250), Down(), Up()};
         },
         oneShape},
        {"with a paint while it is dragged", newLayer,
         [&] {
             return std::vector<Step>{At(200, 200), Down(),
                                      At(203, 202), At(230, 220),
                                      Do([&] {
                                          window->InvalidateRect(nullptr, true);
                                          window->Update();
                                      }),
                                      At(260, 240), At(260, 240),
                                      Up()};
         },
         oneShape},
    };
    PlayRows(rows);
}

// A shape drawn by press, moves and release, then a click on the palette's arrow: the crosshair
// and the cursor label went with the pointer, and the new shape shows whole.
TEST_F(ViewLeftoversTest, AGestureThenAPaletteClickLeavesTheShapeWhole)
{
    // The gesture, then the arrow's button once the new shape is painted (before the pointer
    // gets to the palette).
    const auto thenPalette = [this](std::function<std::vector<Step>()> gesture) {
        return [this, gesture] {
            return Join({gesture(),
                         {Do([this] { window->Update(); })},
                         {MoveTo([this] { return ToolButton(kToolArrow); }), ClickHere()}});
        };
    };
    // The same after the tool's own button.
    const auto withPalette = [this, thenPalette](int tool, std::function<std::vector<Step>()> gesture) {
        return [this, tool, then = thenPalette(std::move(gesture))] {
            return Join({{MoveTo([this, tool] { return ToolButton(UINT(tool)); }), ClickHere()}, then()});
        };
    };
    // Pressed, moved in steps, released.
    const auto drag = [this](int x0, int y0, int x1, int y1) {
        return [this, x0, y0, x1, y1] {
            std::vector<Step> steps{At(x0, y0), Down(), At(x0 + 3, y0 + 2)};
            for (int i = 1; i <= 4; ++i)
                steps.push_back(At(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4));
            return Join({steps, {At(x1, y1), Up()}});
        };
    };
    const auto arc = [this, drag] {
        return Join(
            {drag(200, 200, 280, 200)(), {At(260, 150), At(240, 130), At(200, 120)}, Click(200, 120)});
    };
    const auto twoLines = [this] {
        AddTwoLinesForAnAngle();
        View().OnToolCommand(kToolAngularDimension); // not on the tool palette
    };
    const auto angular = [this] {
        return Join({Click(250, 300),
                     {At(200, 250), At(150, 200), At(110, 170)},
                     Click(100, 150),
                     {At(150, 250), At(190, 230), At(220, 190), At(200, 200)},
                     Click(200, 200)});
    };
    const auto shapesAndArrow = [this](std::size_t count) {
        return [this, count] {
            return doc->GetActiveLayer()->m_shapes.size() == count && View().GetCurrentTool() == kToolArrow;
        };
    };
    const auto nothing = [] {};
    const std::vector<Row> rows{
        {"a line", nothing, withPalette(kToolLine, drag(200, 200, 300, 260)), shapesAndArrow(1)},
        {"a wall", nothing, withPalette(kToolParallelLine, drag(200, 200, 300, 260)), shapesAndArrow(1)},
        {"a circle", nothing, withPalette(kToolCircle, drag(200, 200, 260, 240)), shapesAndArrow(1)},
        {"an arc", nothing, withPalette(kToolArc, arc), shapesAndArrow(1)},
        {"an angular dimension", twoLines, thenPalette(angular), shapesAndArrow(3)},
    };
    PlayRows(rows);
}

TEST_F(ViewLeftoversTest, AnAngularDimensionAndAnArcLeaveNothingOfTheirFeedback)
{
    // Checked while the gesture goes on, where it shows nothing of its own (the rows that do).
    bool checksBetween = false; // the row's input holds the check
    std::optional<std::string> between;
    const auto checkBetween = [&] {
        checksBetween = true;
        return Do([&] { between = LeftOver(); });
    };
    const auto twoLines = [this] {
        AddTwoLinesForAnAngle();
        View().OnToolCommand(kToolAngularDimension);
    };
    // The whole view drawn again at once, as the toolkit may ask at any time.
    const auto repaint = [this] {
        return Do([this] {
            window->InvalidateRect(nullptr, true);
            window->Update();
        });
    };
    const auto dimensioned = [this] { return doc->GetActiveLayer()->m_shapes.size() == 3; };
    const auto arcTool = [this] { View().OnToolCommand(kToolArc); };
    const auto oneShape = [this] { return doc->GetActiveLayer()->m_shapes.size() == 1; };
    // Out of the view across its left edge, and back.
    const auto outAndBack = [&] {
        return std::vector<Step>{MoveTo([this] { return window->ClientToScreen(wxPoint(40, 150)); }),
                                 MoveTo([this] { return window->ClientToScreen(wxPoint(4, 140)); }),
                                 MoveTo([this] { return window->ClientToScreen(wxPoint(-30, 130)); }),
                                 MoveTo([this] { return window->ClientToScreen(wxPoint(-60, 160)); }),
                                 MoveTo([this] { return window->ClientToScreen(wxPoint(30, 170)); })};
    };
    const std::vector<Row> rows{
        {"an angular dimension, the pointer moving between its clicks", twoLines,
         [&] {
             return Join({Click(250, 300),
                          {At(240, 250), At(180, 220), At(130, 200), At(110, 180)},
                          {checkBetween()},
                          Click(100, 150),
                          {At(150, 250), At(190, 230), At(220, 190), At(200, 200)},
                          Click(200, 200)});
         },
         dimensioned},
        {"an angular dimension placed at once", twoLines,
         [&] {
             return Join({Click(250, 300),
                          {At(200, 250), At(150, 200)},
                          {checkBetween()},
                          Click(100, 150),
                          {At(170, 220)},
                          Click(170, 220)});
         },
         dimensioned},
        // A paint while the gesture shows its feedback: the feedback is taken down and put back
        // around it, or the next move's erasing leaves its pieces where the paint drew.
        {"an angular dimension with a paint while it is placed", twoLines,
         [&] {
             return Join({Click(250, 300),
                          Click(100, 150),
                          {At(150, 250), At(190, 230)},
                          {repaint()},
                          {At(220, 190), At(200, 200)},
                          Click(200, 200)});
         },
         dimensioned},
        {"an arc with a paint while it is swept", arcTool,
         [&] {
             return Join({Drag(200, 200, 280, 200),
                          {At(260, 150), At(240, 130)},
                          {repaint()},
                          {At(200, 120)},
                          Click(200, 120)});
         },
         oneShape},
        {"an arc", arcTool,
         [&] {
             return Join(
                 {Drag(200, 200, 280, 200), {At(260, 150), At(240, 130), At(200, 120)}, Click(200, 120)});
         },
         oneShape},
        {"an arc whose pointer leaves the view as it is swept", arcTool,
         [&] {
             return Join(
                 {Drag(200, 200, 280, 200), {At(250, 150)}, outAndBack(), {At(200, 120)}, Click(200, 120)});
         },
         oneShape},
        {"an arc whose pointer leaves the view as its radius is dragged", arcTool,
         [&] {
             return Join({{At(200, 200), Down(), At(203, 202), At(150, 200)},
                          outAndBack(),
                          {At(120, 200), At(120, 200), Up()},
                          {At(150, 150), At(200, 120)},
                          Click(200, 120)});
         },
         oneShape},
    };
    for (const Row& row : rows) {
        checksBetween = false;
        between.reset();
        PlayRows({row});
        if (!checksBetween)
            continue;
        ASSERT_TRUE(between.has_value()) << row.name << ": not checked between its clicks";
        EXPECT_EQ(*between, "") << row.name << ", between its clicks";
    }
}

// The pointer of a gesture leaves the view and stays out until it has scrolled a few steps,
// then comes back: whatever the gesture showed (the tool's shape, the crosshair, the ruler
// marks, the rubber band) was taken down before each step and put up again after it.
TEST_F(ViewLeftoversTest, FeedbackLeavesNothingWhenTheViewScrollsUnderIt)
{
    pages = 3;
    // Scrolled into the middle of the drawing, so it can scroll further every way.
    const auto withTool = [this](int tool) {
        return [this, tool] {
            View().ScrollTo(500, 500);
            View().OnToolCommand(tool);
        };
    };
    const auto oneShape = [this] { return doc->GetActiveLayer()->m_shapes.size() == 1; };
    // Two lines meeting at a right angle, where the view shows them.
    const auto twoLines = [this] {
        View().ScrollTo(500, 500);
        for (const auto& [from, to] :
             {std::pair{POINT{100, 300}, POINT{330, 300}}, std::pair{POINT{100, 300}, POINT{100, 90}}}) {
            auto* line = new CQVLineShape(View().ClientToDoc(from), View().ClientToDoc(to), 0);
            line->UpdateExtents();
            doc->AddShape(line, nullptr);
        }
        window->InvalidateRect(nullptr, true);
        View().OnToolCommand(kToolAngularDimension);
    };
    // Points in client pixels: the view scrolls under them.
    const auto to = [this](int x, int y) {
        return MoveTo([this, x, y] { return window->ClientToScreen(wxPoint(x, y)); });
    };
    // Out across an edge of the view, held there until the view has scrolled three steps that
    // way.
    POINT before{};
    const auto outUntilScrolled = [&](wxPoint edge, wxPoint outside) {
        const auto scrolled = [this, &before, outside] {
            const POINT o = View().GetScrollOrigin(false);
            return outside.x < 0 ? o.x <= before.x - 3 * 36 : o.y <= before.y - 3 * 36;
        };
        return std::vector<Step>{Do([&] { before = View().GetScrollOrigin(false); }), to(edge.x, edge.y),
                                 to(outside.x, outside.y), When(scrolled)};
    };
    const auto left = [&] { return outUntilScrolled({30, 205}, {-40, 200}); };
    const auto up = [&] { return outUntilScrolled({255, 30}, {260, -40}); };
    const std::vector<Row> rows{
        {"an arc's radius dragged out of the view", withTool(kToolArc),
         [&] {
             return Join({{to(200, 200), Down(), to(203, 202), to(150, 200)},
                          left(),
                          {to(120, 210), to(120, 200), to(120, 200), Up()},
                          {to(150, 150), to(200, 120), Down(), Up()}});
         },
         oneShape},
        {"an arc swept out of the view", withTool(kToolArc),
         [&] {
             return Join(
                 {{to(200, 200), Down(), to(203, 202), to(280, 200), to(280, 200), Up(), to(250, 150)},
                  up(),
                  {to(250, 120), to(200, 120), Down(), Up()}});
         },
         oneShape},
        // The press on the second line shows the dimension; its release comes outside the view.
        {"an angular dimension whose second line is pressed and let go out of the view", twoLines,
         [&] {
             return Join({{to(250, 300), Down(), Up(), to(100, 150), Down(), to(60, 160), to(40, 165)},
                          left(),
                          {Up(), to(180, 220), to(170, 220), Down(), Up()}});
         },
         [this] { return doc->GetActiveLayer()->m_shapes.size() == 3; }},
        {"a line dragged out of the view", withTool(kToolLine),
         [&] {
             return Join({{to(200, 200), Down(), to(203, 202), to(150, 180)},
                          left(),
                          {to(120, 210), to(120, 190), to(120, 190), Up()}});
         },
         oneShape},
    };
    PlayRows(rows);
}

// Opened for typing, a turned text shows upright with its whole frame, also where the upright
// frame reaches past the turned one: a wide frame turned upright, or nearly so.
TEST_F(ViewLeftoversTest, ATurnedTextOpenedForTypingShowsItsWholeFrame)
{
    const auto text = [this]() -> CQVText* {
        const auto& shapes = doc->GetActiveLayer()->m_shapes;
        return shapes.size() == 1 ? dynamic_cast<CQVText*>(shapes.front()) : nullptr;
    };
    std::vector<Row> rows;
    for (const auto& [name, degrees, kind] : {std::tuple{"frame text, 30 degrees", 30, CQVText::kFrame},
                                              std::tuple{"frame text, 90 degrees", 90, CQVText::kFrame},
                                              std::tuple{"frame text, 100 degrees", 100, CQVText::kFrame},
                                              std::tuple{"plain text, 90 degrees", 90, CQVText::kAnchor}}) {
        rows.push_back({name,
                        [this, degrees, kind] {
                            auto* made = testsupport::NewFrameText<CQVText>(
                                "words to type after", testsupport::DocRect(150, 150, 400, 190), -16);
                            made->kind = kind;
                            made->UpdateExtents();
                            made->DoShapeRotate(IntToFixed(degrees), kPivotCentre, nullptr);
                            doc->AddShape(made, nullptr);
                            View().SelectShape(made, false);
                            window->InvalidateRect(nullptr, true);
                        },
                        [this, text] {
                            std::vector<Step> steps{MoveTo([this, text] {
                                                        return ScreenOf(text()->GetExtents()->Center());
                                                    }),
                                                    ClickHere(), When([this] { return View().IsEditingText(); })};
                            for (const char ch : std::string(" more"))
                                steps.push_back(Char(ch));
                            return steps;
                        },
                        [this] {
                            const int typed = int(std::string("words to type after more").size());
                            return View().IsEditingText() && View().GetInplaceEdit().Text().GetLength() == typed;
                        }});
    }
    PlayRows(rows);
}

// A text typed, left for the arrow's button and clicked with the arrow, so that it is open for
// typing again, then turned by a command: it shows at its new angle at once, keeps it once the
// typing ends, and nothing of it stands at its old angle.
TEST_F(ViewLeftoversTest, ATextOpenForTypingTurnsByACommand)
{
    InstallTransformDialogs();
    const std::shared_ptr<void> uninstall(nullptr, [](void*) {
        RotateOptionsDialog() = nullptr;
        ContractExpandDialog() = nullptr;
        MoveObjectDialog() = nullptr;
        AlignmentOptionsDialog() = nullptr;
    });
    const auto dialog = [] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* rotate = dynamic_cast<CRotateOptionsDlg*>(w); rotate != nullptr && rotate->IsShownOnScreen())
                return rotate;
        return static_cast<CRotateOptionsDlg*>(nullptr);
    };
    struct Case {
        const char* name;
        int turnedBefore; // degrees, before it is opened for typing
        UINT command;
        std::vector<int> dialogKeys; // typed into the command's dialog, if it has one
        int turnedAfter;
    };
    const std::vector<Case> cases{
        {"Rotate Options, 30 degrees", 0, kCommandRotateOptions, {'3', '0', WXK_RETURN}, 30},
        {"Rotate to Zero", 30, kCommandRotateToZero, {}, 0},
        {"Flip Horizontal", 30, kCommandFlipHorizontal, {}, 330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        if (HasFatalFailure())
            return;
        View().OnToolCommand(kToolText);
        Settle();
        const auto text = [this]() -> CQVText* {
            const auto& shapes = doc->GetActiveLayer()->m_shapes;
            return shapes.size() == 1 ? dynamic_cast<CQVText*>(shapes.front()) : nullptr;
        };
        std::vector<Step> steps = Click(200, 200);
        for (const char ch : std::string("plan oak floor"))
            steps.push_back(Char(ch));
        steps.push_back(MoveTo([this] { return ToolButton(kToolArrow); }));
        steps.push_back(ClickHere());
        steps.push_back(When(
            [&] { return text() != nullptr && !View().IsEditingText() && View().GetCurrentTool() == kToolArrow; },
            [&] {
                text()->DoShapeRotate(IntToFixed(c.turnedBefore), kPivotCentre, nullptr);
                window->InvalidateRect(nullptr, true);
            }));
        // On its middle, where its letters are.
        steps.push_back(MoveTo([&] { return ScreenOf(text()->GetExtents()->Center()); }));
        steps.push_back(ClickHere());
        int undoBefore = -1; // when the command is posted: it leaves an undo step
        steps.push_back(When([this] { return View().IsEditingText(); },
                             [&] {
                                 undoBefore = View().GetUndoPosition();
                                 main->PostCommand(c.command);
                             }));
        if (!c.dialogKeys.empty()) {
            steps.push_back(When([&] { return dialog() != nullptr; }));
            for (const int key : c.dialogKeys)
                steps.push_back(Char(key));
        }
        ASSERT_TRUE(Play(steps, [&] {
            return dialog() == nullptr && undoBefore >= 0 && View().GetUndoPosition() > undoBefore &&
                   text() != nullptr && text()->rotation == IntToFixed(c.turnedAfter);
        }));
        Settle();
        EXPECT_EQ(LeftOver(), "");
        // What shows is the turned text itself, not the typing's picture of it.
        const std::vector<unsigned char> shown = Image();
        View().EndTextEdit();
        EXPECT_EQ(text()->rotation, IntToFixed(c.turnedAfter)) << "once the typing ends";
        EXPECT_TRUE(Repainted() == shown) << "the text showed at another angle";
        CloseFrame();
    }
}

// A long text opened for typing while its top lies above the view: nothing of it shows on the
// ruler, and the caret sent to its end below the view brings the view after it, so what is typed
// there shows. Both read from the screen.
TEST_F(ViewLeftoversTest, ATextOpenForTypingKeepsOffTheRulerAndItsCaretInView)
{
    pages = 2;
    Open();
    ASSERT_FALSE(HasFatalFailure());
    std::string words;
    for (int i = 0; i < 150; ++i)
        words += "word" + std::to_string(i) + " ";
    auto* made = testsupport::NewFrameText<CQVText>(words.c_str(), testsupport::DocRect(150, 100, 330, 1500), -16);
    doc->AddShape(made, nullptr);
    View().SelectShape(made, false);
    View().ScrollTo(View().GetScrollOrigin(true).x, 250);
    window->InvalidateRect(nullptr, true);
    Settle();
    const POINT o = View().GetScrollOrigin(true);
    ASSERT_GT(o.y, View().GetMapper().PointToView(testsupport::Pt(0, 100)).y + kRulerSize)
        << "the text's top is in view";
    ASSERT_LT(o.y + View().GetDrawingAreaSize().cy, View().GetMapper().PointToView(testsupport::Pt(0, 1200)).y)
        << "the text's end is in view";

    // The ruler above the text as the screen shows it, the pointer where the click comes.
    const wxPoint press = ScreenOf(testsupport::Pt(200, 450));
    const auto ruler = [this] {
        const testsupport::CScreenShot shot;
        const wxPoint from = window->ClientToScreen(wxPoint(kRulerSize, 0));
        const SIZE area = View().GetDrawingAreaSize();
        std::vector<unsigned long> pixels;
        for (int y = 0; y < kRulerSize - 1; ++y)
            for (int x = 0; x < area.cx; ++x)
                pixels.push_back(shot.Pixel(from.x + x, from.y + y));
        return pixels;
    };
    std::vector<unsigned long> before;
    ASSERT_TRUE(Play({MoveTo([press] { return press; }), Do([&] {
                          Settle();
                          before = ruler();
                      }),
                      ClickHere(), When([this] { return View().IsEditingText(); })}));
    Settle();
    EXPECT_TRUE(ruler() == before) << "the text shows on the ruler";

    // Ctrl+End and a letter: the caret at the text's end, in the drawing area on the screen.
    const int length = View().GetInplaceEdit().Text().GetLength();
    ASSERT_TRUE(Play(Join({{KeyDown(WXK_CONTROL), KeyDown(WXK_END), KeyUp(WXK_END), KeyUp(WXK_CONTROL)},
                           {Char('W'), Char('W')}}),
                     [&] { return View().GetInplaceEdit().Text().GetLength() == length + 2; }));
    Settle();
    POINT caret{};
    SIZE size{};
    {
        std::unique_ptr<CDC> dc = View().CreateClientDC();
        CDrawContext context(dc.get(), &View().GetMapper());
        View().GetInplaceEdit().GetCaretRect(context, caret, size);
    }
    const POINT scroll = View().GetScrollOrigin(true);
    const RECT area = View().GetDrawingClipRect();
    const RECT shown{caret.x - scroll.x, caret.y - scroll.y, caret.x - scroll.x + size.cx, caret.y - scroll.y + size.cy};
    EXPECT_GE(shown.top, area.top);
    EXPECT_LE(shown.bottom, area.bottom) << "the caret is below the view";
    // The two letters typed before the caret are dark on the screen.
    const testsupport::CScreenShot shot;
    int dark = 0;
    for (int y = std::max(shown.top, area.top); y < std::min(shown.bottom, area.bottom); ++y)
        for (int x = std::max<int>(shown.left - 3 * size.cy, area.left); x < shown.left; ++x) {
            const wxPoint at = window->ClientToScreen(wxPoint(x, y));
            const unsigned long rgb = shot.Pixel(at.x, at.y);
            dark += ((rgb >> 16) & 0xFF) < 100 && ((rgb >> 8) & 0xFF) < 100 && (rgb & 0xFF) < 100;
        }
    EXPECT_GT(dark, 10) << "what was typed does not show";
    CloseFrame();
}

} // namespace viewLeftoversTest
