// A text with a red word and a bold blue word after a black one, turned with the tool palette's
// rotate tool by real input on the test display: the view's picture shows every run on the
// line, in order, at every angle.

#include "document/Layer.h"
#include "shapes/QVText.h"
#include "tools/RotateSketcher.h"

#include "ViewWindowTestSupport.h"
#include "support/InkAlongLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::Pt;

LOGFONTA TextFont(bool bold)
{
    LOGFONTA lf{};
    lf.lfHeight = -32;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    return lf;
}

class TurnedTextTest : public testsupport::CViewWindowTest {
protected:
    // A main window on a new drawing holding the text, selected, its box from (300, 250).
    void Open()
    {
        auto drawing = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(drawing->OnNewDocument());
        doc = drawing.get();
        doc->m_showRulers = false;
        doc->m_snapToObject = false;
        doc->m_hideGridLines = true;
        text = new CQVText(CQVText::kAnchor);
        const struct {
            const char* word;
            COLORREF colour;
            bool bold;
        } words[] = {{"Plan ", RGB(0, 0, 0), false}, {"oak ", RGB(255, 0, 0), false}, {"floor", RGB(0, 0, 255), true}};
        for (const auto& w : words)
            for (const char* c = w.word; *c != 0; ++c)
                text->styledText.AppendChar(BYTE(*c), {w.colour, TextFont(w.bold)});
        TextParams params;
        params.font = TextFont(false);
        text->SetTextParams(params);
        for (int i = 0; i < 4; ++i)
            text->framePoints[i] = Pt(300, 250);
        text->pen.kind = kAttrColor;
        text->pen.value = 0;
        text->FitBox();
        doc->AddShape(text, nullptr);
        doc->SetModifiedFlag(false);
        ShowInMainFrame(std::move(drawing));
        if (HasFatalFailure())
            return;
        InstallSelectionRotation();
        View().SetSnapGrid(0, 0);
        main->Raise();
        window->SetFocus();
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
        Open();
        if (HasFatalFailure())
            return;
        const POINT press = ClientOf(Pt(300, 200));
        const auto fromDial = [this, press](int dx, int dy) {
            return MoveTo([this, press, dx, dy] { return window->ClientToScreen(wxPoint(press.x - 20 + dx, press.y - dy)); });
        };
        const bool turned =
            Play(Join({{MoveTo([this] { return ToolButton(kToolRotate); }), ClickHere(),
                        When([&] { return View().GetCurrentTool() == kToolRotate; })},
                       {MoveTo([this, press] { return window->ClientToScreen(wxPoint(press.x, press.y)); }), Down(),
                        fromDial(35, 5), fromDial(row.dx, row.dy), fromDial(row.dx, row.dy), Up()}}),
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
            box = {std::min<LONG>(box.left, p.x), std::min<LONG>(box.top, p.y), std::max<LONG>(box.right, p.x),
                   std::max<LONG>(box.bottom, p.y)};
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
