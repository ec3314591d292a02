// The attribute commands in a drawing window under real input: a fill colour picked through the
// view's fill swatch and through the Properties page's chooser and taken back with Ctrl+Z, the
// page's width typed and applied, a line width, end marks and a dash picked for a line through
// the view's line swatch and the page's end-mark display, Dimension Format's dialog clicked for
// selected dimensions, a pen colour picked while typing, and the Text menu of the drawing menu
// the program icon pops up. The drawing is checked, and the screen read back where the change
// shows.

#include "app/ribbon/CaptionBar.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/ribbon/RibbonBarWindow.h"
#include "app/ribbon/RibbonProperties.h"
#include "dialogs/DimFormatDlg.h"
#include "dialogs/FontDlg.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/wx/WxCmdUI.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"
#include "support/DrawingShapes.h"
#include "view/models/AttributeDialogModels.h"
#include "view/controls/BitmapMenu.h"
#include "view/controls/ColorMenu.h"
#include "view/controls/NumberField.h"
#include "view/controls/ColorPatternGradientMenu.h"
#include "view/controls/EndmarksMenu.h"
#include "view/controls/FillWnd.h"
#include "view/controls/LineStyleMenu.h"
#include "view/controls/LineStyleWnd.h"
#include "view/controls/PickerMenu.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"
#include "view/ZandrelViewAttributes.h"

#include "MainFrameTestSupport.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/textctrl.h>

#include <cstring>
#include <memory>

#include "support/ScreenShot.h"

namespace {

using testsupport::NewRect;

using testsupport::CStepPlayer;

unsigned long ScreenPixel(const wxPoint& at)
{
    const testsupport::CScreenShot shot;
    return shot.IsOk() ? shot.Pixel(at.x, at.y) : 0xFFFFFFFFul;
}

unsigned long Rgb(COLORREF c)
{
    return (unsigned long)(GetRValue(c)) << 16 | (unsigned long)(GetGValue(c)) << 8 | GetBValue(c);
}

class AttributesProgramTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Wide enough for the whole Properties page: a narrower window scrolls it.
        frame->SetSize(wxRect(40, 40, 900, 560));
        ShowDrawing(NewDrawing());
    }
    void TearDown() override
    {
        DimFormatsDialog() = nullptr;
        EditDimFormatDialog() = nullptr;
        FontDialog() = nullptr;
        CMainFrameTest::TearDown();
    }
    template <class Shape> Shape* Add(Shape* shape)
    {
        shape->UpdateExtents();
        Layer().InsertShape(0, shape);
        return shape;
    }
    // The view's child window sending a command.
    template <class Control> Control* ViewChild(UINT command)
    {
        for (wxWindow* w : viewWindow->GetChildren())
            if (auto* control = dynamic_cast<Control*>(w);
                control && CommandFromWxId(control->GetId()) == command)
                return control;
        return nullptr;
    }
    // The picker pop-up that is open, or null.
    wxWindow* OpenPopup() const
    {
        for (wxWindow* w : frame->GetChildren())
            if (dynamic_cast<wxPopupWindow*>(w) != nullptr && w->IsShown())
                return w;
        return nullptr;
    }
    // Clicks the control, then the cell of the menu that pops up (laid out as `menu`).
    std::vector<Step> PickCell(wxWindow* control, const CPickerMenu& menu, UINT cellId)
    {
        const int index = menu.FindItem(cellId);
        EXPECT_GE(index, 0);
        const RECT cell = menu.Layout()[std::size_t(std::max(index, 0))];
        return {{nullptr,
                 [control](wxUIActionSimulator& s) {
                     s.MouseMove(Centre(control));
                     s.MouseClick();
                 }},
                {[this] { return OpenPopup() != nullptr; },
                 [this, cell](wxUIActionSimulator& s) {
                     const wxPoint at = OpenPopup()->GetScreenPosition();
                     s.MouseMove(at + wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
                     s.MouseClick();
                 }}};
    }
    // The dark pixels on the screen in and a little around a dimension's text.
    int InkAroundText(CQVLineDim* dim)
    {
        const LongRect r = *dim->GetDimStr()->GetExtents();
        const wxPoint a = ScreenOf(FixedToDouble(r.left), FixedToDouble(r.top));
        const wxPoint b = ScreenOf(FixedToDouble(r.right), FixedToDouble(r.bottom));
        const testsupport::CScreenShot shot;
        int count = 0;
        for (int y = std::min(a.y, b.y) - 6; shot.IsOk() && y <= std::max(a.y, b.y) + 6; ++y)
            for (int x = std::min(a.x, b.x) - 6; x <= std::max(a.x, b.x) + 6; ++x) {
                const unsigned long p = shot.Pixel(x, y);
                count += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200 ? 1 : 0;
            }
        return count;
    }
    // A rectangle of the given fill, in points.
    CQVRectangle* AddRect(int l, int t, int r, int b, COLORREF fill)
    {
        CQVRectangle* rect = NewRect<CQVRectangle>(l, t, r, b);
        rect->fill = FillModel(kAttrColor, std::int32_t(fill));
        return Add(rect);
    }
    // Keys into the drawing window once it has the focus, until done says so.
    bool TypeIntoView(const std::function<void(wxUIActionSimulator&)>& keys,
                      const std::function<bool()>& done)
    {
        viewWindow->SetFocus();
        return PlayInput({{[this] { return wxWindow::FindFocus() == viewWindow; }, keys}}, done);
    }
    // Types the text over a field of the Properties page and clicks Apply. Ctrl+A is the window's
    // Select All: the field's text is selected from its end.
    static std::vector<Step> TypeAndApply(CRibbonProperties* page, UINT command, const std::string& text)
    {
        auto* field = static_cast<wxTextCtrl*>(page->GetControl(command));
        return {{nullptr,
                 [=](wxUIActionSimulator& s) {
                     s.MouseMove(Centre(field));
                     s.MouseClick();
                 }},
                {[=] { return wxWindow::FindFocus() == field; },
                 [=](wxUIActionSimulator& s) {
                     s.Char(WXK_END);
                     s.Char(WXK_HOME, wxMOD_SHIFT);
                     s.Text(text.c_str());
                 }},
                {[=] { return field->GetValue() == text; },
                 [=](wxUIActionSimulator& s) {
                     s.MouseMove(Centre(page->GetControl(41192)));
                     s.MouseClick();
                 }}};
    }
    // Clicks the ribbon's Properties tab; true once the page shows.
    bool ShowPropertiesPage()
    {
        CRibbonBarWindow* ribbon = frame->GetRibbon();
        if (!testsupport::WaitFor(
                [&] { return ribbon->IsShownOnScreen() && !ribbon->Bar().IsLayoutNeeded(); }))
            return false;
        RECT tab{};
        ribbon->Bar().GetTabRect(CRibbonBar::kPropertiesTab, tab);
        CRibbonProperties* page = ribbon->GetPropertiesPage();
        return PlayInput({{nullptr,
                      [ribbon, tab](wxUIActionSimulator& s) {
                          s.MouseMove(
                              ribbon->ClientToScreen(wxPoint((tab.left + tab.right) / 2, tab.bottom / 2)));
                          s.MouseClick();
                      }}},
                    [page] { return page->IsShownOnScreen(); });
    }
    // A palette colour far from red and white, and the id of its cell in a fill colour picker.
    std::pair<UINT, COLORREF> BlueCell(UINT firstId = kCmdFillColorFirst) const
    {
        for (UINT i = 0; i < UINT(document->m_palette.GetEntryCount()); ++i) {
            PALETTEENTRY entry{};
            document->m_palette.GetPaletteEntries(i, 1, &entry);
            if (entry.peBlue > 200 && entry.peRed < 60 && entry.peGreen < 60)
                return {PickerCellId(firstId, int(i) + 1), RGB(entry.peRed, entry.peGreen, entry.peBlue)};
        }
        return {0, 0};
    }
    // The front-most shape's fill value.
    std::int32_t FrontFill()
    {
        return Layer().m_shapes.empty() ? -1 : Layer().m_shapes[0]->GetFillModel()->value;
    }
    // Waits until the screen shows the colour at the point.
    static bool ScreenShows(const wxPoint& at, unsigned long rgb)
    {
        return testsupport::WaitFor([&] { return ScreenPixel(at) == rgb; }, std::chrono::seconds(20));
    }
};

TEST_F(AttributesProgramTest, AFillPickedThroughTheViewsSwatchFillsTheRectangleAndCtrlZTakesItBack)
{
    CQVRectangle* rect = AddRect(40, 40, 200, 140, RGB(255, 0, 0));
    view->SelectShape(rect, false);
    viewWindow->Refresh();
    const wxPoint inside = ScreenOf(120, 90);
    ASSERT_TRUE(ScreenShows(inside, 0xFF0000)) << std::hex << ScreenPixel(inside);

    CColorMenu menu;
    menu.Create(document->GetColorPalette(), kStrFillColor, kCmdFillColorFirst);
    const auto [cellId, chosen] = BlueCell();
    ASSERT_NE(cellId, 0u) << "no blue in the palette";
    auto* swatch = ViewChild<CFillWnd>(kViewFillSwatchId);
    ASSERT_NE(swatch, nullptr);
    const std::size_t steps = view->GetUndoItems().size();
    ASSERT_TRUE(PlayInput(PickCell(swatch, menu, cellId),
                     [&] { return rect->fill.value != std::int32_t(RGB(255, 0, 0)); }));
    FillModel painted = *rect->GetFillModel();
    EXPECT_EQ(painted.kind, kAttrColor);
    EXPECT_EQ(view->GetUndoItems().size(), steps + 1);
    EXPECT_TRUE(ScreenShows(inside, Rgb(chosen))) << std::hex << ScreenPixel(inside);

    // Ctrl+Z in the drawing window: red again, on the screen too.
    ASSERT_TRUE(TypeIntoView([](wxUIActionSimulator& s) { s.Char('z', wxMOD_CONTROL); },
                             [&] { return FrontFill() == std::int32_t(RGB(255, 0, 0)); }));
    EXPECT_TRUE(ScreenShows(inside, 0xFF0000)) << std::hex << ScreenPixel(inside);
}

TEST_F(AttributesProgramTest, AWidthEndMarksAndADashPickedForALineShowOnIt)
{
    auto* line =
        Add(new CQVLineShape({IntToFixed(40), IntToFixed(100)}, {IntToFixed(300), IntToFixed(100)}, 0));
    line->pen.value = std::int32_t(RGB(0, 0, 255));
    view->SelectShape(line, false);
    viewWindow->Refresh();
    // Blue pixels straight across the line, a little way from its handles.
    const auto thickness = [&] {
        const wxPoint mid = ScreenOf(170, 100);
        const testsupport::CScreenShot shot;
        int count = 0;
        for (int y = mid.y - 20; shot.IsOk() && y <= mid.y + 20; ++y)
            count += shot.Pixel(mid.x, y) == 0x0000FF ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(testsupport::WaitFor([&] { return thickness() > 0; }, std::chrono::seconds(20)));
    const int before = thickness();

    // The eighth cell: 7 points.
    CBitmapMenu menu(3046, 11, kCmdWidthFirst);
    auto* swatch = ViewChild<CLineStyleWnd>(kViewLineStyleSwatchId);
    ASSERT_NE(swatch, nullptr);
    ASSERT_TRUE(PlayInput(PickCell(swatch, menu, kCmdWidthFirst + 7), [&] { return line->pen.widthCode == 7; }));
    EXPECT_TRUE(testsupport::WaitFor([&] { return thickness() >= before + 5; }, std::chrono::seconds(20)))
        << before << " -> " << thickness();

    // Arrows at both ends through the Properties page's end-mark display: the line's ends grow.
    const auto endInk = [&] {
        const wxPoint end = ScreenOf(50, 100);
        const testsupport::CScreenShot shot;
        int count = 0;
        for (int y = end.y - 25; shot.IsOk() && y <= end.y + 25; ++y)
            for (int x = end.x - 12; x <= end.x + 12; ++x)
                count += shot.Pixel(x, y) == 0x0000FF ? 1 : 0;
        return count;
    };
    const int plainEnd = endInk();
    CRibbonProperties* page = frame->GetRibbon()->GetPropertiesPage();
    ASSERT_TRUE(ShowPropertiesPage());
    CEndmarksMenu marks;
    ASSERT_TRUE(PlayInput(PickCell(page->GetControl(41134), marks, CEndmarksMenu::kFirstId + 3 * 2 + 1),
                     [&] { return line->pen.endMarks == 0x22; }));
    EXPECT_TRUE(testsupport::WaitFor([&] { return endInk() > plainEnd + 20; }, std::chrono::seconds(20)))
        << plainEnd << " -> " << endInk();

    // With Alt the swatch pops the dashes up: the third dash leaves gaps along the line.
    const auto along = [&] {
        const wxPoint from = ScreenOf(60, 100);
        const wxPoint to = ScreenOf(280, 100);
        const testsupport::CScreenShot shot;
        int count = 0;
        for (int x = from.x; shot.IsOk() && x <= to.x; ++x)
            count += shot.Pixel(x, from.y) == 0x0000FF ? 1 : 0;
        return std::pair<int, int>(count, to.x - from.x + 1);
    };
    ASSERT_EQ(along().first, along().second);
    CLineStyleMenu dashes;
    dashes.Create(document->GetDashTable(), kCmdDashFirst, true);
    std::vector<Step> steps = PickCell(swatch, dashes, kCmdDashFirst + 2);
    // Alt is still down when the click is handled; it goes up once the picker is open.
    steps.insert(steps.begin(), Step{nullptr, [](wxUIActionSimulator& s) { s.KeyDown(WXK_ALT); }});
    const auto pick = steps.back().act;
    steps.back().act = [pick](wxUIActionSimulator& s) {
        s.KeyUp(WXK_ALT);
        pick(s);
    };
    ASSERT_TRUE(PlayInput(steps, [&] { return (line->pen.style & 0x0F) == 2; }));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const auto [blue, all] = along();
            return blue > 0 && blue < all - 10;
        },
        std::chrono::seconds(20)))
        << along().first << " of " << along().second;
}

TEST_F(AttributesProgramTest, DimensionFormatFramesTheTextOfTheSelectedLinearDimensionsOnly)
{
    InstallDimensionFormatDialogs();
    DimStandard standard;
    standard.Init(DimStandard::kEnglish);
    DimFormat linear;
    linear.Init(DimFormat::kLinear, false);
    DimFormat radialFormat;
    radialFormat.Init(DimFormat::kRadial, false);
    std::vector<CQVLineDim*> lines;
    for (const int y : {80, 200}) {
        auto* dim = new CQVLineDim(standard, linear, 6, 6, CQVLineDim::kHorizontal, 0);
        dim->SetShapeHandle(CQVLineDim::kAnchor1, {IntToFixed(40), IntToFixed(y)});
        dim->SetShapeHandle(CQVLineDim::kAnchor2, {IntToFixed(240), IntToFixed(y)});
        dim->SetShapeHandle(CQVLineDim::kPosition, {IntToFixed(140), IntToFixed(y - 30)});
        dim->RecalcDim(view->GetMapper());
        dim->UpdateMeasure(view);
        lines.push_back(Add(dim));
    }
    auto* radial = new CQVRadialDim(standard, radialFormat, 4, 4, true, {IntToFixed(400), IntToFixed(150)},
                                    IntToFixed(40), {IntToFixed(460), IntToFixed(120)});
    radial->RecalcDim(view->GetMapper());
    Add(radial);
    view->SelectShape(lines[0], false);
    view->SelectShape(radial, true);
    view->SelectShape(lines[1], true);
    const std::size_t steps = view->GetUndoItems().size();
    viewWindow->Refresh();
    ASSERT_TRUE(testsupport::WaitFor([&] { return InkAroundText(lines[0]) > 0; }, std::chrono::seconds(20)));
    const int inkBefore = InkAroundText(lines[0]);

    using F = CDimFormatFields;
    const auto control = [](int id) { return OpenDialog<CEditDimFormatDlg>()->GetControl(id); };
    ASSERT_TRUE(Run(
        41118,
        {{[] { return OpenDialog<CEditDimFormatDlg>() != nullptr; },
          [&](wxUIActionSimulator& s) {
              s.MouseMove(control(F::kTextFramed)->GetScreenPosition() +
                          wxPoint(8, control(F::kTextFramed)->GetSize().y / 2));
              s.MouseClick();
          }},
         {[&] { return static_cast<wxCheckBox*>(control(F::kTextFramed))->GetValue(); },
          [](wxUIActionSimulator& s) {
              s.MouseMove(Centre(OpenDialog<CEditDimFormatDlg>()->FindWindow(wxID_OK)));
              s.MouseClick();
          }},
         {[&] { return OpenDialog<CEditDimFormatDlg>() == nullptr && lines[0]->format.textFramed; },
          [](wxUIActionSimulator&) {}}}));
    EXPECT_TRUE(lines[1]->format.textFramed);
    EXPECT_FALSE(radial->format.textFramed);
    EXPECT_EQ(view->GetUndoItems().size(), steps + 1);
    EXPECT_TRUE(document->IsModified());
    // The frame shows: more dark pixels around the first dimension's text.
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return InkAroundText(lines[0]) > inkBefore; }, std::chrono::seconds(20)))
        << inkBefore << " -> " << InkAroundText(lines[0]);
}

TEST_F(AttributesProgramTest, ThePropertiesPageFillsThroughItsChooserAndResizesWithItsFieldsAndApply)
{
    CQVRectangle* rect = AddRect(40, 40, 200, 140, RGB(255, 0, 0));
    view->SelectShape(rect, false);
    viewWindow->Refresh();
    const wxPoint inside = ScreenOf(120, 90);
    ASSERT_TRUE(ScreenShows(inside, 0xFF0000)) << std::hex << ScreenPixel(inside);

    // The Properties tab shows the page.
    CRibbonProperties* page = frame->GetRibbon()->GetPropertiesPage();
    ASSERT_TRUE(ShowPropertiesPage());

    // A colour of the row-1 chooser's picker.
    const CPackedItemArray& fills = document->GetFillList();
    CColorPatternGradientMenu menu;
    menu.Create(document->GetColorPalette(), kStrFillColor, kCmdFillColorFirst, fills.data(),
                int(fills.size()), kStrFillPattern, kCmdFillPatternFirst);
    const auto [cellId, chosen] = BlueCell();
    ASSERT_NE(cellId, 0u) << "no blue in the palette";
    ASSERT_TRUE(PlayInput(PickCell(page->GetControl(1217), menu, cellId),
                     [&] { return rect->fill.value != std::int32_t(RGB(255, 0, 0)); }));
    EXPECT_TRUE(ScreenShows(inside, Rgb(chosen))) << std::hex << ScreenPixel(inside);
    // The row's swatch follows after the next idle pass.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const wxWindow* swatch = page->GetControl(1217);
            const wxRect r = swatch->GetScreenRect();
            return ScreenPixel(wxPoint(r.x + 16, r.y + 11)) == Rgb(chosen);
        },
        std::chrono::seconds(20)));

    ASSERT_TRUE(TypeIntoView([](wxUIActionSimulator& s) { s.Char('z', wxMOD_CONTROL); },
                             [&] { return FrontFill() == std::int32_t(RGB(255, 0, 0)); }));
    EXPECT_TRUE(ScreenShows(inside, 0xFF0000)) << std::hex << ScreenPixel(inside);

    // A width typed into the page and applied.
    auto* shape = Layer().m_shapes[0];
    view->SelectShape(shape, false);
    wxWindow* width = page->GetControl(41183);
    double shownWidth = 0;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return width->IsShownOnScreen() && !static_cast<wxTextCtrl*>(width)->IsEmpty(); },
        std::chrono::seconds(10)));
    shownWidth = std::atof(static_cast<wxTextCtrl*>(width)->GetValue().utf8_string().c_str());
    ASSERT_TRUE(PlayInput(TypeAndApply(page, 41183, "1000"), [&] {
        // 160 points were shown as shownWidth in the drawing's units.
        const LongRect r = *Layer().m_shapes[0]->GetExtents();
        return shownWidth > 0 && std::abs(FixedToDouble(r.right - r.left) - 160 * 1000 / shownWidth) < 1.5;
    }));
}

TEST_F(AttributesProgramTest, ThePropertiesPageShowsALengthWithItsUnitWholeInEachSizeAndPlaceField)
{
    view->SelectShape(AddRect(40, 40, 200, 140, RGB(255, 0, 0)), false);
    CRibbonProperties* page = frame->GetRibbon()->GetPropertiesPage();
    ASSERT_TRUE(ShowPropertiesPage());
    // Width, Height, X and Y: the shape's lengths with their unit, and room in each for the
    // widest length the drawing may hold at the active layer's scale (five figures before the
    // point at 1 : 10), as the text box measures it.
    const struct {
        int units;
        std::int16_t places;
        ScaleRatio scale;
        const char* unit;
        std::vector<std::string> widest;
    } cases[] = {
        {CDimUnit::kUnitsCentimetres, 2, {1, 1}, " cm", {"700.00 cm", "-459.07 cm"}},
        {CDimUnit::kUnitsMillimetres, 4, {1, 1}, " mm", {"3550.0001 mm", "-4590.7143 mm"}},
        {CDimUnit::kUnitsMillimetres, 4, {1, 10}, " mm", {"35500.0001 mm", "-45907.1429 mm"}},
    };
    for (const auto& c : cases) {
        document->m_dimUnit.SetUnits(c.units, false, c.places, 28, 0, 0);
        document->m_customScale = c.scale;
        document->GetActiveLayer()->m_scaleIndex = -1;
        EXPECT_EQ(WidestLengthText(*document), c.widest.back());
        for (const UINT command : {41183u, 41184u, 41189u, 41190u}) {
            auto* field = static_cast<wxTextCtrl*>(page->GetControl(command));
            const auto holds = [&](const std::string& text) {
                return field->GetSize().x >= field->GetSizeFromTextSize(field->GetTextExtent(text)).x;
            };
            // The fields widen at idle time after the drawing's units or scale changed.
            EXPECT_TRUE(testsupport::WaitFor([&] {
                return field->IsShownOnScreen() && field->GetValue().EndsWith(c.unit) &&
                       std::all_of(c.widest.begin(), c.widest.end(), holds);
            })) << command << ": \"" << field->GetValue() << "\" " << field->GetSize().x << " px";
        }
    }
    // The fields stand apart, inside the page's width.
    const wxRect x = page->GetControl(41189)->GetRect();
    EXPECT_LE(page->GetControl(41183)->GetRect().GetRight(), x.GetLeft());
    EXPECT_LE(x.GetRight(), page->GetControl(41191)->GetRect().GetLeft());
    EXPECT_LE(page->GetControl(41191)->GetRect().GetRight(), page->GetMinSize().x);
}

// Apply checks the shape it changes against the drawing's edges, whatever else lies outside them:
// a rectangle widened inside the drawing is widened beside a shape above the top edge, and one
// that the new width would take past the right edge keeps its width, with the message.
TEST_F(AttributesProgramTest, ApplyResizesTheSelectedShapeWhateverElseLiesOutsideTheDrawing)
{
    AddRect(60, -80, 160, -20, RGB(0, 0, 255));
    CQVRectangle* rect = AddRect(40, 40, 200, 140, RGB(255, 0, 0));
    view->SelectShape(rect, false);
    CRibbonProperties* page = frame->GetRibbon()->GetPropertiesPage();
    ASSERT_TRUE(ShowPropertiesPage());
    auto* width = static_cast<wxTextCtrl*>(page->GetControl(41183));
    ASSERT_TRUE(testsupport::WaitFor([&] { return width->IsShownOnScreen() && !width->IsEmpty(); }));
    const double pointsPerUnit = 160 / std::atof(width->GetValue().utf8_string().c_str());
    const double drawingWidth = document->m_size.GetDrawingWidth();
    const struct {
        double points; // the width typed, in points
        double expected;
        std::vector<UINT> messages;
    } cases[] = {
        {320, 320, {}},
        {drawingWidth + 100, 320, {1028}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        messages.messages.clear();
        char typed[32];
        std::snprintf(typed, sizeof typed, "%.2f", c.points / pointsPerUnit);
        // The front shape: a refused Apply puts the drawing back from its snapshot, in new shapes.
        const auto done = [&] {
            const LongRect r = *Layer().m_shapes[0]->GetExtents();
            return std::abs(FixedToDouble(r.right - r.left) - c.expected) < 1.5 &&
                   messages.messages == c.messages;
        };
        EXPECT_TRUE(PlayInput(TypeAndApply(page, 41183, typed), done))
            << FixedToDouble(Layer().m_shapes[0]->GetExtents()->right -
                             Layer().m_shapes[0]->GetExtents()->left)
            << " points wide, " << messages.messages.size() << " messages";
    }
}

TEST_F(AttributesProgramTest, APenColourWhileTypingColoursTheTypedCharactersNotTheShape)
{
    CQVRectangle* rect = AddRect(40, 40, 300, 200, RGB(255, 255, 255));
    const std::int32_t pen = rect->pen.value;
    view->SelectShape(rect, false);
    const auto [cellId, chosen] = BlueCell(kCmdPenColorFirst);
    ASSERT_NE(cellId, 0u) << "no blue in the palette";
    // Text is drawn smoothed: bluish pixels, not only the exact colour.
    const auto blueInk = [&] {
        const wxPoint a = ScreenOf(40, 40);
        const wxPoint b = ScreenOf(300, 200);
        const testsupport::CScreenShot shot;
        int count = 0;
        for (int y = a.y; shot.IsOk() && y < b.y; ++y)
            for (int x = a.x; x < b.x; ++x) {
                const unsigned long p = shot.Pixel(x, y);
                count +=
                    (p & 0xFF) > 150 && ((p >> 8) & 0xFF) + 60 < (p & 0xFF) && (p >> 16) + 60 < (p & 0xFF)
                        ? 1
                        : 0;
            }
        return count;
    };

    // A letter typed on the rectangle starts a text in it.
    ASSERT_TRUE(TypeIntoView(
        [](wxUIActionSimulator& s) { s.Char('q'); },
        [&] { return view->IsEditingText() && view->GetInplaceEdit().Text().GetBytes() == "q"; }));
    ASSERT_EQ(blueInk(), 0);

    // Shift on the view's fill swatch pops the pen colours up; the colour goes to the typing.
    CColorMenu menu;
    menu.Create(document->GetColorPalette(), kStrPenColor, kCmdPenColorFirst);
    auto* swatch = ViewChild<CFillWnd>(kViewFillSwatchId);
    ASSERT_NE(swatch, nullptr);
    std::vector<Step> steps = PickCell(swatch, menu, cellId);
    steps.insert(steps.begin(), Step{nullptr, [](wxUIActionSimulator& s) { s.KeyDown(WXK_SHIFT); }});
    const auto pick = steps.back().act;
    steps.back().act = [pick](wxUIActionSimulator& s) {
        s.KeyUp(WXK_SHIFT);
        pick(s);
    };
    ASSERT_TRUE(PlayInput(steps, [&] { return OpenPopup() == nullptr && view->GetUndoItems().size() > 0; }));
    ASSERT_TRUE(TypeIntoView([](wxUIActionSimulator& s) { s.Text("www"); },
                             [&] { return view->GetInplaceEdit().Text().GetBytes() == "qwww"; }));
    CStyledTextStyle first{}, typed{};
    view->GetInplaceEdit().Text().GetStyleAt(0, first);
    view->GetInplaceEdit().Text().GetStyleAt(2, typed);
    EXPECT_NE(typed.color, first.color);
    EXPECT_EQ(rect->pen.value, pen);
    EXPECT_TRUE(testsupport::WaitFor([&] { return blueInk() > 10; }, std::chrono::seconds(20))) << blueInk();
}

// "hello world" in 16-pixel black DejaVu Sans, left-aligned in a frame over (l, t)-(r, b).
CQVText* NewText(int l, int t, int r, int b)
{
    return testsupport::NewFrameText<CQVText>("hello world", testsupport::DocRect(l, t, r, b), -16);
}

TEST_F(AttributesProgramTest, TheTextMenuCentresBoldensSelectsAndHidesTheTexts)
{
    InstallFontDialog();
    CQVText* first = Add(NewText(40, 40, 340, 100));
    CQVText* second = Add(NewText(40, 140, 340, 200));
    CQVRectangle* rect = AddRect(400, 40, 460, 100, RGB(255, 255, 255));
    document->m_hideGridLines = true;
    viewWindow->Refresh();
    // The inked pixels inside a text's frame, clear of its handles: how many, and the left-most
    // column (or -1).
    const auto ink = [&](CQVText* text) {
        const LongRect box = *text->GetExtents();
        const wxPoint a = ScreenOf(FixedToDouble(box.left), FixedToDouble(box.top)) + wxPoint(10, 4);
        const wxPoint b = ScreenOf(FixedToDouble(box.right), FixedToDouble(box.bottom)) - wxPoint(10, 4);
        const testsupport::CScreenShot shot;
        std::pair<int, int> found{0, -1};
        for (int x = a.x; shot.IsOk() && x < b.x; ++x)
            for (int y = a.y; y < b.y; ++y) {
                const unsigned long p = shot.Pixel(x, y);
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 600) {
                    ++found.first;
                    if (found.second < 0)
                        found.second = x;
                }
            }
        return found;
    };
    ASSERT_TRUE(testsupport::WaitFor([&] { return ink(first).first > 0 && ink(second).first > 0; },
                                     std::chrono::seconds(20)));

    // The popped-up drawing menus, counted as they open.
    testsupport::CPopupMenuCounter menus(frame);
    const wxPoint icon = frame->GetCaptionBar()->ClientToScreen(wxPoint(14, 14));
    const auto key = [](int code) { return Step{nullptr, [code](wxUIActionSimulator& s) { s.Char(code); }}; };
    // The program icon pressed, then File, Edit and into Text: its first item, Font..., is
    // highlighted. Then the keys from there; the button is let go once the menu has closed.
    const auto textMenu = [&](const std::vector<int>& keys) {
        // The menus opened before this one (closed as many times).
        auto opened = std::make_shared<int>(0);
        std::vector<Step> steps{
            {nullptr,
             [this, icon](wxUIActionSimulator& s) {
                 frame->Raise();
                 viewWindow->SetFocus();
                 s.MouseMove(icon);
             }},
            {[this, icon] { return wxGetMousePosition() == icon && wxWindow::FindFocus() == viewWindow; },
             [&menus, opened](wxUIActionSimulator& s) {
                 *opened = menus.Opened();
                 s.MouseDown();
             }},
            {[&menus, opened] { return menus.Opened() > *opened; }, [](wxUIActionSimulator& s) { s.Char(WXK_DOWN); }},
            key(WXK_DOWN),
            key(WXK_DOWN),
            key(WXK_RIGHT)};
        for (const int code : keys)
            steps.push_back(key(code));
        steps.push_back({[&menus, opened] { return menus.Closed() >= *opened + 1; },
                         [](wxUIActionSimulator& s) { s.MouseUp(); }});
        return steps;
    };

    // Bold ticked in the font dialog, then OK.
    const auto bold = [] { return OpenDialog<CFontDlg>()->GetCheck(1); };
    std::vector<Step> font = textMenu({WXK_RETURN});
    font.push_back({[] { return OpenDialog<CFontDlg>() != nullptr; },
                    [bold](wxUIActionSimulator& s) {
                        Click(s, bold()->GetScreenPosition() + wxPoint(8, bold()->GetSize().y / 2));
                    }});
    font.push_back(
        {[bold] { return bold()->GetValue(); },
         [](wxUIActionSimulator& s) { Click(s, Centre(OpenDialog<CFontDlg>()->FindWindow(wxID_OK))); }});
    const auto down = [](int times, std::vector<int> keys = {}) {
        keys.insert(keys.begin(), std::size_t(times), WXK_DOWN);
        keys.push_back(WXK_RETURN);
        return keys;
    };

    struct Row {
        const char* name;
        std::function<void()> arrange;
        std::vector<Step> input;
        std::function<bool()> done;      // the drawing took the command
        int undoAction;                  // the undo step it left, or -1 for none
        std::vector<CQVShape*> selected; // afterwards, or empty for no check
        std::function<bool()> screen;    // the screen shows it
    };
    int plainLeft = 0;
    int plainInk = 0;
    const Row rows[] = {
        {"Justification > Center moves the selected text's line right",
         [&] {
             view->SelectShape(first, false);
             plainLeft = ink(first).second;
         },
         textMenu({WXK_DOWN, WXK_RIGHT, WXK_DOWN, WXK_RETURN}),
         [&] { return first->textParams.hAlign == 1; },
         533,
         {first},
         [&] { return ink(first).second > plainLeft + 40; }},
        {"Font... opens the font dialog, whose Bold thickens the selected text",
         [&] { plainInk = ink(first).first; },
         font,
         [&] { return OpenDialog<CFontDlg>() == nullptr && first->textParams.font.lfWeight == 700; },
         529,
         {first},
         [&] { return ink(first).first > plainInk + plainInk / 5; }},
        {"Select All Text selects the texts front-most first, and only them",
         [&] { view->SelectShape(rect, false); },
         textMenu(down(5)),
         [&] { return view->GetSelection().size() == 2; },
         -1,
         {second, first},
         [] { return true; }},
        {"Hide Text takes the texts off the screen and out of the selection",
         [&] { view->SelectShape(rect, true); },
         textMenu(down(6)),
         [&] { return document->m_hideText; },
         -1,
         {rect},
         [&] { return ink(first).first == 0 && ink(second).first == 0; }},
        {"Hide Text again brings them back (Select All Text is disabled meanwhile, so one step less)",
         [] {},
         textMenu(down(5)),
         [&] { return !document->m_hideText; },
         -1,
         {},
         [&] { return ink(first).first > 0 && ink(second).first > 0; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        const std::size_t steps = view->GetUndoItems().size();
        ASSERT_TRUE(PlayInput(row.input, row.done)) << "menus opened: " << menus.Opened();
        EXPECT_EQ(second->textParams.hAlign, 0);
        EXPECT_EQ(second->textParams.font.lfWeight, 400);
        if (row.undoAction >= 0) {
            ASSERT_EQ(view->GetUndoItems().size(), steps + 1);
            EXPECT_EQ(view->GetUndoItems().back().action, row.undoAction);
        }
        if (!row.selected.empty()) {
            EXPECT_EQ(std::vector<CQVShape*>(view->GetSelection().begin(), view->GetSelection().end()),
                      row.selected);
        }
        EXPECT_TRUE(testsupport::WaitFor(row.screen, std::chrono::seconds(20)))
            << "ink " << ink(first).first << " from column " << ink(first).second << ", " << ink(second).first
            << " from " << ink(second).second;
    }
}

} // namespace
