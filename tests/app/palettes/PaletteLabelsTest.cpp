// Every palette in both editions, each under its own locale: its labels are in the edition's
// language, and none is cut or overlaps another, the Resize palette's fixed places included.

#include "../MainFrameTestSupport.h"

#include "app/palettes/AccPalette.h"
#include "app/palettes/AlignPalette.h"
#include "app/palettes/DimPalette.h"
#include "app/palettes/ResizePalette.h"
#include "app/palettes/ShowSizePalette.h"
#include "app/palettes/ToolPalette.h"
#include "platform/text/Edition.h"
#include "support/LabelFaults.h"
#include "support/UserLocaleScope.h"
#include "view/controls/CustomMiniDockFrameWnd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace paletteLabelsTest {

namespace {

using namespace testsupport;

// Runs each palette through a label check once per edition. For each edition the locale and the
// edition are set before a drawing is shown and the palettes are built, and each palette is shown
// alone, searched for faults and destroyed before the next one.
class PaletteLabelsTest : public CMainFrameTest {};

TEST_F(PaletteLabelsTest, EveryPaletteSpeaksItsEditionsLanguageWithNoLabelCutOrOverlapping)
{
    const struct {
        const char* name;
        // A factory and not a ready palette, so that each edition gets one constructed after
        // SetEdition.
        std::function<std::unique_ptr<CFloatingPalette>()> make;
    } palettes[] = {
        {"Tools", [] { return std::make_unique<CToolPalette>(); }},
        {"Accessories", [] { return std::make_unique<CAccPalette>(); }},
        {"Alignment", [] { return std::make_unique<CAlignPalette>(); }},
        {"Dimensions", [] { return std::make_unique<CDimPalette>(); }},
        {"Resize", [] { return std::make_unique<CResizePalette>(); }},
        {"Show Size", [] { return std::make_unique<CShowSizePalette>(); }},
    };
    for (const auto& e : kEditionsUnderTheirLocales) {
        CUserLocaleScope locale(e.locale);
        SetEdition(e.edition);
        ShowDrawing(NewDrawing());
        for (const auto& p : palettes) {
            SCOPED_TRACE(std::string(p.name) + e.name);
            std::unique_ptr<CFloatingPalette> palette = p.make();
            ASSERT_TRUE(palette->Create(frame));
            palette->FloatAt(frame->GetScreenPosition() + wxPoint(200, 200));
            palette->ShowPalette(true);
            wxWindow* window = palette->GetDockFrame();
            ASSERT_TRUE(WaitFor([&] { return window->IsShownOnScreen(); }));
            wxTheApp->Yield(true);
            std::vector<std::string> faults;
            FindFaults(window, e.edition, faults);
            // Comparing with an empty list prints the faults themselves, and a non-fatal check
            // lets the remaining palettes be tried.
            EXPECT_EQ(faults, std::vector<std::string>{});
            palette.reset();
            wxTheApp->Yield(true);
        }
    }
    // The edition outlasts the locale scope, so it is set back for whatever runs next.
    SetEdition(Edition::English);
}

} // namespace

} // namespace paletteLabelsTest
