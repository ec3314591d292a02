// Typing on a selected shape starts a text in it; the in-place editor takes the text's frame,
// parameters, colours and unturned position; the right button, the status text and the zoom
// text open their menus.

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"

#include "document/Layer.h"
#include "platform/commands/KeyState.h"
#include "shapes/QVCircle.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"

#include <gtest/gtest.h>

using testsupport::DocRect;
using testsupport::NewFilledRect;
using testsupport::NewFrameText;

using namespace viewtest;

namespace {

LongPoint Corner(const CQVShape& shape, int i)
{
    LongPoint p;
    shape.GetShapeHandle(&p, i);
    return p;
}

class ViewTypingTest : public ViewTest {
protected:
    CZandrelView& OpenWithRectangle()
    {
        CZandrelView& v = Open(300, 200);
        rect = NewFilledRect<CQVRectangle>(20, 20, 120, 80, RGB(0, 0, 255));
        Layer().InsertShape(0, rect);
        v.SelectShape(rect, false);
        return v;
    }
    CLayer& Layer() { return *doc->GetActiveLayer(); }
    // The vertex groups of the layer, each as (shape, vertex) pairs in list order.
    std::vector<std::vector<std::pair<CQVShape*, int>>> Groups() const
    {
        std::vector<std::vector<std::pair<CQVShape*, int>>> groups;
        int key = 0;
        for (const auto& link : doc->GetActiveLayer()->m_links) {
            if (groups.empty() || link->key != key)
                groups.emplace_back();
            key = link->key;
            groups.back().emplace_back(link->shape, link->vertex);
        }
        return groups;
    }

    CQVRectangle* rect = nullptr;
};

TEST_F(ViewTypingTest, ALetterOnARectangleMakesATextTiedToItsCorners)
{
    CZandrelView& v = OpenWithRectangle();
    ASSERT_TRUE(v.OnChar('A', false));

    ASSERT_EQ(Layer().m_shapes.size(), 2u);
    auto* text = dynamic_cast<CQVText*>(Layer().m_shapes[0]);
    ASSERT_NE(text, nullptr) << "the text goes in front";
    EXPECT_EQ(text->kind, CQVText::kFrame);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Corner(*text, i), Corner(*rect, i)) << i;
    EXPECT_EQ(text->datumType, kDatumDefault);
    EXPECT_EQ(std::vector<CQVShape*>(v.GetSelection().begin(), v.GetSelection().end()),
              std::vector<CQVShape*>{text});
    const std::vector<std::vector<std::pair<CQVShape*, int>>> expected{
        {{text, 0}, {rect, 0}}, {{text, 1}, {rect, 1}}, {{text, 2}, {rect, 2}}, {{text, 3}, {rect, 3}}};
    EXPECT_EQ(Groups(), expected);

    // The text tool edits it with the letter in, the caret after it.
    EXPECT_EQ(v.GetCurrentTool(), kToolText);
    ASSERT_TRUE(v.IsEditingText());
    EXPECT_EQ(v.GetEditedTextShape(), text);
    EXPECT_EQ(v.GetInplaceEdit().Text().GetBytes(), "A");
    EXPECT_EQ(v.GetInplaceEdit().GetCaret(), 1);
    v.OnChar('b', false);
    v.EndTextEdit();
    EXPECT_EQ(text->styledText.GetBytes(), "Ab");
    ASSERT_EQ(v.GetUndoItems().size(), 2u);
    EXPECT_EQ(v.GetUndoItems()[0].action, kUndoCreation);
    EXPECT_EQ(v.GetUndoItems()[1].action, kUndoTyping);

    // Undo of both steps leaves the rectangle alone, without links.
    v.OnEditUndo();
    v.OnEditUndo();
    EXPECT_EQ(Layer().m_shapes.size(), 1u);
    EXPECT_TRUE(Layer().m_links.IsEmpty());
}

TEST_F(ViewTypingTest, TypingStartsNothingUnlessOneShapeIsSelectedTextIsShownAndNoModifierIsHeld)
{
    struct Case {
        const char* what;
        unsigned ch;
        bool repeat;
        std::set<int> held;
        bool two;
        bool hideText;
    };
    const Case cases[] = {
        {"two shapes selected", 'a', false, {}, true, false},
        {"Hide Text on", 'a', false, {}, false, true},
        {"Ctrl held", 'a', false, {VK_CONTROL}, false, false},
        {"Alt held", 'a', false, {VK_MENU}, false, false},
        {"an auto-repeat", 'a', true, {}, false, false},
        {"a space", ' ', false, {}, false, false},
    };
    for (const Case& c : cases) {
        CZandrelView& v = OpenWithRectangle();
        if (c.two) {
            CQVRectangle* other = NewFilledRect<CQVRectangle>(150, 20, 200, 80, RGB(255, 0, 0));
            Layer().InsertShape(0, other);
            v.SelectShape(other, true);
        }
        doc->m_hideText = c.hideText;
        host.events.held = c.held;
        EXPECT_FALSE(v.OnChar(c.ch, c.repeat)) << c.what;
        host.events.held.clear();
        EXPECT_FALSE(v.IsEditingText()) << c.what;
        EXPECT_EQ(Layer().m_shapes.size(), c.two ? 2u : 1u) << c.what;
        EXPECT_TRUE(v.GetUndoItems().empty()) << c.what;
        EXPECT_EQ(v.GetCurrentTool(), kToolArrow) << c.what;
    }

    // Esc without a pick mode changes nothing either.
    CZandrelView& v = OpenWithRectangle();
    EXPECT_TRUE(v.OnKeyDown(VK_ESCAPE, false));
    EXPECT_EQ(v.GetSelection().size(), 1u);
    EXPECT_EQ(v.GetCurrentTool(), kToolArrow);
    EXPECT_EQ(v.GetPickMode(), 0);
    EXPECT_TRUE(v.GetUndoItems().empty());
}

TEST_F(ViewTypingTest, OtherShapesGetATextOverTheirBoxAndATextIsTypedIntoUnlessLocked)
{
    CZandrelView& v = Open(300, 200);
    // A box at least 12 points high gets a text of its size; a flatter one a growing text
    // from its top-left corner. Neither is tied to the shape.
    for (const int radius : {20, 5}) {
        SCOPED_TRACE(radius);
        auto* circle = new CQVCircle();
        circle->SetShapeHandle(0, {IntToFixed(100), IntToFixed(100)});
        circle->SetShapeHandle(1, {IntToFixed(100 + radius), IntToFixed(100)});
        circle->UpdateExtents();
        Layer().InsertShape(0, circle);
        v.SelectShape(circle, false);
        ASSERT_TRUE(v.OnChar('x', false));
        auto* text = dynamic_cast<CQVText*>(Layer().m_shapes[0]);
        ASSERT_NE(text, nullptr);
        const LongRect box = *circle->GetExtents();
        EXPECT_EQ(text->kind, radius == 20 ? CQVText::kFrame : CQVText::kAnchor);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Corner(*text, i), box.GetCorner(radius == 20 ? i : 0)) << i;
        EXPECT_TRUE(Layer().m_links.IsEmpty());
        v.EndTextEdit();
    }

    // A selected text takes the letter at its end; a locked one takes nothing.
    CQVText* text = NewFrameText<CQVText>("abc", DocRect(20, 20, 120, 60), -16);
    Layer().InsertShape(0, text);
    const std::size_t shapes = Layer().m_shapes.size();
    v.SelectShape(text, false);
    ASSERT_TRUE(v.OnChar('d', false));
    EXPECT_EQ(Layer().m_shapes.size(), shapes);
    EXPECT_EQ(v.GetEditedTextShape(), text);
    EXPECT_EQ(v.GetInplaceEdit().Text().GetBytes(), "abcd");
    v.EndTextEdit();
    text->locked = true;
    v.SelectShape(text, false);
    EXPECT_FALSE(v.OnChar('e', false));
    EXPECT_FALSE(v.IsEditingText());
    EXPECT_EQ(text->styledText.GetBytes(), "abcd");
}

TEST_F(ViewTypingTest, TheEditorTakesTheTextsFrameColoursAndUnturnedPlace)
{
    CZandrelView& v = Open(300, 200);
    CQVText* text = NewFrameText<CQVText>("abc", DocRect(20, 20, 120, 60), -16);
    Layer().InsertShape(0, text);

    // A frame text edits inside its 3-point margin.
    v.BeginTextEdit(text);
    RECT edit{};
    v.GetInplaceEdit().GetEditRect(edit);
    const POINT a = v.GetMapper().PointToView({IntToFixed(23), IntToFixed(23)});
    const POINT b = v.GetMapper().PointToView({IntToFixed(117), IntToFixed(57)});
    EXPECT_EQ(edit.left, a.x);
    EXPECT_EQ(edit.top, a.y);
    EXPECT_EQ(edit.right, b.x);
    EXPECT_EQ(edit.bottom, b.y);
    EXPECT_FALSE(v.GetInplaceEdit().IsAutoSize());
    v.EndTextEdit();

    // An anchor text grows from the left, the middle or the right of its box.
    text->kind = CQVText::kAnchor;
    for (const int align : {0, 1, 2}) {
        text->textParams.hAlign = BYTE(align);
        v.BeginTextEdit(text);
        EXPECT_TRUE(v.GetInplaceEdit().IsAutoSize());
        RECT r{};
        v.GetInplaceEdit().GetEditRect(r);
        const int expected[] = {a.x, (a.x + b.x) / 2, b.x};
        const int at = align == 0 ? r.left : align == 1 ? (r.left + r.right) / 2 : r.right;
        EXPECT_NEAR(at, expected[align], 1) << align;
        v.EndTextEdit();
    }
    text->textParams.hAlign = 0;

    // Behind the letters: the fill's colour, white behind a pattern or by default, black behind
    // the palette's first colour with no fill.
    struct Case {
        FillModel fill;
        std::int32_t pen;
        COLORREF back;
    };
    const Case cases[] = {
        {FillModel(kAttrColor, std::int32_t(RGB(10, 20, 30))), 0, RGB(10, 20, 30)},
        {FillModel(kAttrFillIndex, 0), kPaletteRef, RGB(255, 255, 255)},
        {FillModel(kAttrNone, 0), kPaletteRef, RGB(0, 0, 0)},
        {FillModel(kAttrNone, 0), 0, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        text->fill = c.fill;
        text->pen.kind = kAttrColor;
        text->pen.value = c.pen;
        v.BeginTextEdit(text);
        EXPECT_EQ(v.GetInplaceEdit().GetBackgroundColor(), c.back) << c.pen;
        v.EndTextEdit();
    }

    // A turned text is edited unturned and turned back afterwards, even when unchanged.
    const LongPoint centre = text->GetExtents()->Center();
    text->DoShapeRotate(IntToFixed(40), 2, &centre);
    v.BeginTextEdit(text);
    EXPECT_EQ(text->rotation, 0);
    v.EndTextEdit();
    EXPECT_EQ(text->rotation, IntToFixed(40));

    // Anything but a text is not edited.
    CQVRectangle* other = NewFilledRect<CQVRectangle>(150, 20, 200, 80, RGB(255, 0, 0));
    Layer().InsertShape(0, other);
    v.BeginTextEdit(other);
    EXPECT_FALSE(v.IsEditingText());
}

TEST_F(ViewTypingTest, ATurnedRectangleGivesItsTurnToTheTextWhichIsEditedUnturned)
{
    CZandrelView& v = OpenWithRectangle();
    const LongPoint centre = rect->GetExtents()->Center();
    rect->DoShapeRotate(IntToFixed(30), 2, &centre);
    LongPoint turned[4];
    for (int i = 0; i < 4; ++i)
        turned[i] = Corner(*rect, i);
    ASSERT_TRUE(v.OnChar('A', false));
    auto* text = dynamic_cast<CQVText*>(Layer().m_shapes[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->rotation, 0);
    v.EndTextEdit();
    EXPECT_EQ(text->rotation, rect->rotation);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(Corner(*text, i).x, turned[i].x, kFixedOne) << i;
        EXPECT_NEAR(Corner(*text, i).y, turned[i].y, kFixedOne) << i;
    }
}

TEST_F(ViewTypingTest, TheRightButtonAndTheBottomTextsOpenTheirMenus)
{
    CZandrelView& v = Open(300, 200);
    // With the arrow tool: Cut, Copy, Paste at the click.
    v.OnRButtonDown({120, 90}, MK_RBUTTON);
    ASSERT_EQ(host.menus.size(), 1u);
    EXPECT_EQ(host.menus[0].at.x, 120);
    EXPECT_EQ(host.menus[0].at.y, 90);
    std::vector<int> commands;
    for (const ViewMenuItem& item : host.menus[0].items)
        commands.push_back(item.command);
    EXPECT_EQ(commands, (std::vector<int>{57635, 57634, 57637}));
    // Another tool or a pick mode: back to the arrow, no menu.
    v.OnToolCommand(kToolHand);
    v.OnRButtonDown({120, 90}, MK_RBUTTON);
    EXPECT_EQ(v.GetCurrentTool(), kToolArrow);
    v.BeginPickMode(kPickLayer, 0, 0);
    v.OnRButtonDown({120, 90}, MK_RBUTTON);
    EXPECT_EQ(v.GetPickMode(), 0);
    EXPECT_EQ(host.menus.size(), 1u);

    // The status text: palettes and tools at the window's top-right corner.
    ASSERT_TRUE(v.RunCommand(kViewStatusTextId));
    ASSERT_EQ(host.menus.size(), 2u);
    EXPECT_EQ(host.menus[1].at.x, host.client.cx);
    EXPECT_EQ(host.menus[1].at.y, 0);
    commands.clear();
    for (const ViewMenuItem& item : host.menus[1].items)
        commands.push_back(item.command);
    EXPECT_EQ(commands, (std::vector<int>{40520, 40521, 40522, 40523, 40524, 40525, 40526, 40527,
                                          kCmdStatusBar, 0, kToolArrow, kToolZoom}));
    EXPECT_FALSE(host.menus[1].items[0].checkable);
    EXPECT_TRUE(host.menus[1].items[1].checkable);

    // The zoom text: 1/8 up to the largest zoom, the current step checked; an entry zooms there.
    doc->m_zoom.maxShift = 2;
    host.choiceAnswer = 100 - 1; // one step in
    ASSERT_TRUE(v.RunCommand(kViewZoomTextId));
    ASSERT_EQ(host.menus.size(), 3u);
    const RECT zoomText = CZandrelView::LayoutChildren(host.client).zoomText;
    EXPECT_EQ(host.menus[2].at.x, zoomText.right);
    EXPECT_EQ(host.menus[2].at.y, zoomText.top);
    std::vector<std::string> texts;
    std::vector<int> checked;
    for (const ViewMenuItem& item : host.menus[2].items) {
        texts.push_back(item.text);
        if (item.checked)
            checked.push_back(item.command);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"÷ 8", "÷ 4", "÷ 2", "x 1", "x 2", "x 4"}));
    EXPECT_EQ(host.menus[2].items.front().command, 0 + 3 + 100);
    EXPECT_EQ(checked, std::vector<int>{100});
    EXPECT_EQ(doc->m_zoom.shift, 1);
    EXPECT_EQ(doc->m_zoom.factor, 0);

    // From shift 1: ÷ 4 is three steps out; a free zoom checks nothing.
    host.choiceAnswer = 1 + 2 + 100;
    v.RunCommand(kViewZoomTextId);
    EXPECT_EQ(doc->m_zoom.shift, -2);
    doc->m_zoom.factor = 0.3;
    host.choiceAnswer = 0;
    v.RunCommand(kViewZoomTextId);
    for (const ViewMenuItem& item : host.menus.back().items)
        EXPECT_FALSE(item.checked) << item.text;
}

} // namespace
