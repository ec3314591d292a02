// A frame text typed into a drawing window of the main window on the test display and sized to
// hold its lines at 1x shows every word when the drafter zooms in with Ctrl+1 (4x) and then
// Ctrl+2 (8x), clicking on the text: the lines break where they broke at 1x, so no word is
// pushed below the frame, where its clip would hide it.

#include "document/Layer.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/drawing/FontEngine.h"
#include "shapes/QVText.h"

#include "ViewWindowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr int kTextTool = 41052;
const std::string kTyped = "living room, oak floor laid in herringbone pattern";

class FrameTextZoomTest : public testsupport::CViewWindowTest {
protected:
    CQVText* Typed()
    {
        CLayer& layer = View().GetDocument()->GetLayer(0);
        return layer.m_shapes.empty() ? nullptr : dynamic_cast<CQVText*>(layer.m_shapes[0]);
    }

    // Whether the view's image has ink (a dark pixel) in the device box.
    bool InkIn(const std::vector<unsigned char>& image, int stride, int height, RECT box)
    {
        for (int y = std::max<int>(0, box.top); y < std::min<int>(height, box.bottom); ++y)
            for (int x = std::max<int>(0, box.left); x < std::min<int>(stride / 4, box.right); ++x) {
                const unsigned char* p = &image[std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4];
                if (p[0] < 128 && p[1] < 128 && p[2] < 128)
                    return true;
            }
        return false;
    }
};

TEST_F(FrameTextZoomTest, ATextSizedAtOneTimesShowsEveryWordAtFourAndEightTimes)
{
    auto drawing = std::make_unique<CZandrelDoc>();
    ASSERT_TRUE(drawing->OnNewDocument());
    drawing->m_showRulers = false;
    drawing->m_snapToObject = false;
    const CZandrelDoc& doc = *drawing;
    ShowInMainFrame(std::move(drawing));
    main->Raise();
    window->SetFocus();
    View().SetSnapGrid(0, 0);
    View().OnToolCommand(kTextTool);
    Settle();

    std::vector<Step> steps = Drag(20, 20, 80, 60);
    for (const char c : kTyped)
        steps.push_back(Char(c));
    const bool typed = Play(steps, [&] {
        if (!View().IsEditingText())
            return false;
        CStyledText text;
        View().GetInplaceEdit().GetText(text);
        return text.GetLength() == int(kTyped.size());
    });
    ASSERT_TRUE(typed);
    View().EndTextEdit();
    Settle();
    CQVText* text = Typed();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->styledText.GetBytes(), kTyped);

    // A small font and a frame 50 points wide, as high as its lines at 1x.
    TextParams small = text->textParams;
    small.font.lfHeight = -9;
    text->ApplyTextParams(small, 0x01, false);
    const LongPoint corner = text->framePoints[0];
    text->framePoints[1] = {corner.x + IntToFixed(50), corner.y};
    const Fixed height = DoubleToFixed(std::ceil(text->GetLayout().Height() + 2 * kTextMarginPoints));
    text->framePoints[2] = {corner.x + IntToFixed(50), corner.y + height};
    text->framePoints[3] = {corner.x, corner.y + height};
    text->UpdateExtents();
    const CTextLayout& layout = text->GetLayout();
    ASSERT_GE(layout.Lines().size(), 3u);

    const LongPoint middle = {corner.x + IntToFixed(25), corner.y + height / 2};
    for (const auto& [key, shift] : {std::pair{'1', 2}, std::pair{'2', 3}}) { // to 4x, then 8x
        // The zoom rectangle follows the pointer from the key on; a click on the text zooms to it.
        ASSERT_TRUE(Play(Join({{MoveTo([&] { return ScreenOf(middle); })},
                               Ctrl(key),
                               {When([&] { return window->HasCapture(); }), MoveTo([&] { return ScreenOf(middle); }),
                                Down(), Up()}}),
                         [&] { return doc.m_zoom.shift == shift && !window->HasCapture(); }));
        const std::vector<unsigned char> image = Repainted();
        cairo_surface_t* backing = window->GetBackingSurface();
        const int stride = cairo_image_surface_get_stride(backing);
        const int rows = cairo_image_surface_get_height(backing);
        const CMapper& mapper = View().GetMapper();
        const double scale = mapper.PixelsPerPoint();
        SCOPED_TRACE(scale);
        const POINT scroll = View().GetScrollOrigin(true);
        const POINT origin = mapper.PointToView(corner);
        const double em = 9 * kPointsPerFontUnit;
        // Every word: ink between half an em above its line's baseline and the baseline.
        const std::string& bytes = text->styledText.GetBytes();
        CStyledTextStyle style;
        text->styledText.GetStyleAt(0, style);
        for (const auto& line : layout.Lines()) {
            const int end = line.next == -1 ? int(bytes.size()) : line.next;
            for (int start = line.start; start < end;) {
                int stop = start;
                while (stop < end && bytes[std::size_t(stop)] != ' ')
                    ++stop;
                if (stop > start) {
                    const double x0 = CFontEngine::Shared().GetLinearExtent(style.font, bytes.data() + line.start,
                                                                            start - line.start) *
                                      kPointsPerFontUnit;
                    const double x1 = CFontEngine::Shared().GetLinearExtent(style.font, bytes.data() + line.start,
                                                                            stop - line.start) *
                                      kPointsPerFontUnit;
                    const int left = origin.x - scroll.x + int((kTextMarginPoints + x0) * scale);
                    const int right = origin.x - scroll.x + int((kTextMarginPoints + x1) * scale);
                    const int bottom = origin.y - scroll.y + int((kTextMarginPoints + line.baseline) * scale);
                    const int top = bottom - int(0.5 * em * scale);
                    ASSERT_LE(right, stride / 4) << "the word is off the window";
                    ASSERT_LE(bottom, rows) << "the word is off the window";
                    EXPECT_TRUE(InkIn(image, stride, rows, RECT{left, top, right, bottom}))
                        << bytes.substr(std::size_t(start), std::size_t(stop - start));
                }
                start = stop + 1;
            }
        }
    }
}

} // namespace
