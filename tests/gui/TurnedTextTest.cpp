// A typed text with a word made bold in the font dialog, after a red one and a black one, turned
// with the tool palette's rotate tool, all by real input on the test display: the view's picture
// shows every run on the line, in order, at every angle.

#include "app/ribbon/CaptionBar.h"
#include "dialogs/FontDlg.h"
#include "document/Layer.h"
#include "platform/wx/WxKeyState.h"
#include "shapes/QVText.h"
#include "tools/RotateSketcher.h"

#include "ViewWindowTestSupport.h"
#include "support/InkAlongLine.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::Pt;

constexpr int kTextTool = 41052;
const std::string kTyped = "plan oak floor";

class TurnedTextTest : public testsupport::CViewWindowTest {
protected:
    // A main window on a new drawing; the text typed into a frame from (100, 250) with real
    // input, its last word made bold in the font dialog (Shift+Left to select it, then the
    // program menu's Text > Font...). Its middle word is then coloured red, its last blue, and
    // every character set 32 units high, keeping its weight.
    void OpenAndType()
    {
        auto drawing = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(drawing->OnNewDocument());
        doc = drawing.get();
        doc->m_showRulers = false;
        doc->m_snapToObject = false;
        doc->m_hideGridLines = true;
        ShowInMainFrame(std::move(drawing));
        if (HasFatalFailure())
            return;
        InstallSelectionRotation();
        InstallFontDialog();
        InstallWxKeyState(); // Shift+Left selects

        View().SetSnapGrid(0, 0);
        main->Raise();
        window->SetFocus();
        View().OnToolCommand(kTextTool);
        Settle();

        std::vector<Step> steps = Drag(100, 250, 500, 320);
        for (const char c : kTyped)
            steps.push_back(Char(c));
        steps.push_back(KeyDown(WXK_SHIFT));
        for (int i = 0; i < 5; ++i)
            steps.push_back(Char(WXK_LEFT));
        steps.push_back(KeyUp(WXK_SHIFT));
        steps.push_back(When([&] {
            int start = 0, end = 0;
            View().GetInplaceEdit().GetSelection(start, end);
            return end - start == 5;
        }));
        // The program icon pressed, then File, Edit and into Text, whose first item is Font...
        testsupport::CPopupMenuCounter menus(main);
        const wxPoint icon = main->GetCaptionBar()->ClientToScreen(wxPoint(14, 14));
        steps.push_back(MoveTo([icon] { return icon; }));
        steps.push_back({[icon] { return wxGetMousePosition() == icon; },
                         [](wxUIActionSimulator& sim) { sim.MouseDown(); }});
        steps.push_back(
            {[&menus] { return menus.Opened() > 0; }, [](wxUIActionSimulator& sim) { sim.Char(WXK_DOWN); }});
        for (const int key : {WXK_DOWN, WXK_DOWN, WXK_RIGHT, WXK_RETURN})
            steps.push_back(Char(key));
        steps.push_back(
            {[&menus] { return menus.Closed() > 0; }, [](wxUIActionSimulator& sim) { sim.MouseUp(); }});
        const auto dialog = [] {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* font = dynamic_cast<CFontDlg*>(w); font != nullptr && font->IsShownOnScreen())
                    return font;
            return static_cast<CFontDlg*>(nullptr);
        };
        const auto centre = [](const wxWindow* w) {
            const wxRect r = w->GetScreenRect();
            return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
        };
        steps.push_back({[dialog] { return dialog() != nullptr; },
                         [dialog](wxUIActionSimulator& sim) {
                             wxCheckBox* bold = dialog()->GetCheck(1);
                             sim.MouseMove(bold->GetScreenPosition() + wxPoint(8, bold->GetSize().y / 2));
                             sim.MouseClick();
                         }});
        steps.push_back({[dialog] { return dialog()->GetCheck(1)->GetValue(); },
                         [dialog, centre](wxUIActionSimulator& sim) {
                             sim.MouseMove(centre(dialog()->FindWindow(wxID_OK)));
                             sim.MouseClick();
                         }});
        const bool typed = Play(steps, [&] {
            if (dialog() != nullptr || !View().IsEditingText())
                return false;
            CStyledText typedText;
            View().GetInplaceEdit().GetText(typedText);
            CStyledTextStyle last;
            typedText.GetStyleAt(typedText.GetLength() - 1, last);
            return last.font.lfWeight == FW_BOLD;
        });
        ASSERT_TRUE(typed);
        View().EndTextEdit();
        Settle();
        CLayer& layer = doc->GetLayer(0);
        ASSERT_FALSE(layer.m_shapes.empty());
        text = dynamic_cast<CQVText*>(layer.m_shapes[0]);
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->styledText.GetBytes(), kTyped);
        for (int i = 0; i < text->styledText.GetLength(); ++i) {
            CStyledTextStyle style;
            text->styledText.GetStyleAt(i, style);
            ASSERT_EQ(style.font.lfWeight == FW_BOLD, i >= 9) << i;
            style.font.lfHeight = -32;
            style.color = i >= 9 ? RGB(0, 0, 255) : i >= 5 ? RGB(255, 0, 0) : RGB(0, 0, 0);
            text->styledText.SetStyleAt(i, style);
        }
        text->UpdateExtents();
        View().SelectShape(text, false);
        Settle();
    }
    CZandrelDoc* doc = nullptr;
    CQVText* text = nullptr;
};

TEST_F(TurnedTextTest, EveryRunOfATurnedLineStandsOnItInOrder)
{
    // The pointer's direction from the rotate dial's centre (20 pixels left of the press), up
    // positive, for each angle the dial's 5-degree steps give.
    const struct {
        int degrees;
        int dx, dy;
    } rows[] = {{45, 30, 30}, {90, 0, 40}, {135, -30, 30}, {270, 0, -40}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.degrees);
        OpenAndType();
        if (HasFatalFailure())
            return;
        const POINT press = ClientOf(Pt(300, 200));
        const auto fromDial = [this, press](int dx, int dy) {
            return MoveTo([this, press, dx, dy] {
                return window->ClientToScreen(wxPoint(press.x - 20 + dx, press.y - dy));
            });
        };
        const bool turned =
            Play(Join({{MoveTo([this] { return ToolButton(kToolRotate); }), ClickHere(),
                        When([&] { return View().GetCurrentTool() == kToolRotate; })},
                       {MoveTo([this, press] { return window->ClientToScreen(wxPoint(press.x, press.y)); }),
                        Down(), fromDial(35, 5), fromDial(row.dx, row.dy), fromDial(row.dx, row.dy), Up()}}),
                 [&] { return text->rotation == IntToFixed(row.degrees); });
        ASSERT_TRUE(turned);
        View().DeselectAll();
        const std::vector<unsigned char> image = Repainted();
        cairo_surface_t* backing = window->GetBackingSurface();
        const int stride = cairo_image_surface_get_stride(backing);
        const int width = cairo_image_surface_get_width(backing);
        const int height = cairo_image_surface_get_height(backing);

        // Each colour's ink, along the line from the box's first corner and across it.
        const POINT start = ClientOf(text->framePoints[0]), end = ClientOf(text->framePoints[1]);
        const double length = std::hypot(end.x - start.x, end.y - start.y);
        ASSERT_GT(length, 0);
        // Only inside the text's box: the page's edges are black too.
        RECT box{width, height, 0, 0};
        for (const LongPoint& corner : text->framePoints) {
            const POINT p = ClientOf(corner);
            box = {std::min<LONG>(box.left, p.x), std::min<LONG>(box.top, p.y),
                   std::max<LONG>(box.right, p.x), std::max<LONG>(box.bottom, p.y)};
        }
        const std::vector<testsupport::InkPlace> ink = testsupport::InkAlongLine(
            [&](int x, int y) {
                if (x < box.left || x > box.right || y < box.top || y > box.bottom)
                    return RGB(255, 255, 255);
                const unsigned char* p = &image[std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4];
                return RGB(p[2], p[1], p[0]);
            },
            width, height, start.x, start.y, (end.x - start.x) / length, (end.y - start.y) / length,
            {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255)});
        testsupport::ExpectInkInOrderOnOneLine(ink, 30);
        CloseFrame();
    }
}

} // namespace
