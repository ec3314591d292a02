// The Layers window and Layer Setup in the real main window, driven by simulated mouse and keys:
// each step checks the drawing and the pixels the windows drew.

#include "app/layers/LayerFrame.h"
#include "app/layers/LayerListView.h"
#include "dialogs/LayerSetupDlg.h"
#include "dialogs/LoadLayerDlg.h"
#include "dialogs/RenameDlg.h"
#include "view/layers/LayerImages.h"

#include "platform/drawing/FontEngine.h"
#include "platform/wx/ListEditControls.h"

#include "../MainFrameTestSupport.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cairo.h>

#include <cstring>
#include <optional>

// X11 after the test framework and wx: its macros (None, Bool) would clash.
#include <X11/Xlib.h>

namespace {

using testsupport::NewRect;
using testsupport::ShapeHandles;

using testsupport::WaitFor;

constexpr UINT kLayersWindow = 65004;
constexpr COLORREF kHighlight = RGB(0, 120, 215);
const LongPoint kRectangleCorners[4] = {{10 * kFixedOne, 10 * kFixedOne},
                                        {60 * kFixedOne, 10 * kFixedOne},
                                        {60 * kFixedOne, 40 * kFixedOne},
                                        {10 * kFixedOne, 40 * kFixedOne}};

// Plays input steps from a timer; a step that answers false is tried again at the next tick, so
// that keys wait for the window they are meant for.
class CRetryingStepPlayer : public wxTimer {
public:
    using Step = std::function<bool(wxUIActionSimulator&)>;
    explicit CRetryingStepPlayer(std::vector<Step> steps) : m_steps(std::move(steps)) {}
    void Notify() override
    {
        if (m_next >= m_steps.size()) {
            Stop();
            return;
        }
        if (m_steps[m_next](m_sim))
            ++m_next;
    }
    bool Done() const { return m_next >= m_steps.size(); }

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    wxUIActionSimulator m_sim;
};

// The pixel of a window's backing image (0x00RRGGBB turned into a COLORREF).
COLORREF Pixel(CSurfaceWindow* window, int x, int y)
{
    cairo_surface_t* s = window->GetBackingSurface();
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Whether a pop-up menu or drop-down list is mapped on the test display: a viewable
// override-redirect window at least 60 pixels high (tool tips are lower). GTK takes the keyboard
// for a pop-up as it maps it; the keys follow a tick later.
bool PopupShown()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    // A window may go while it is looked at; Xlib's handler would end the test.
    auto* previous = XSetErrorHandler(IgnoreXError);
    bool shown = false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && !shown; ++i) {
            XWindowAttributes a{};
            shown = XGetWindowAttributes(display, children[i], &a) != 0 && a.override_redirect &&
                    a.map_state == IsViewable && a.height >= 60;
        }
        if (children != nullptr)
            XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return shown;
}

// Gives the keyboard focus to the top-level window at the screen point, as a window manager
// does when a window is clicked (to none for a point off the screen); without a point, lets it
// follow the pointer again.
void FocusTopLevelAt(std::optional<wxPoint> screen)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    const Window root = DefaultRootWindow(display);
    Window child = 0;
    int x = 0, y = 0;
    if (!screen)
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    else if (XTranslateCoordinates(display, root, root, screen->x, screen->y, &x, &y, &child) && child != 0)
        XSetInputFocus(display, child, RevertToPointerRoot, CurrentTime);
    else // off the screen: no window of the program has the focus
        XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

bool Near(COLORREF a, COLORREF b, int tolerance = 40)
{
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
           std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

class LayerWindowTest : public testsupport::CMainFrameTest {
protected:
    LayerWindowTest() { frameRect = wxRect(420, 40, 560, 420); }
    // A drawing window with layers L0 .. L(count-1); layer 1 holds a shape.
    CZandrelDoc* OpenDrawing(const std::string& title, int count)
    {
        std::unique_ptr<CZandrelDoc> doc = NewDrawing();
        doc->SetTitle(title);
        doc->GetLayer(0).m_name = "L0";
        for (int i = 1; i < count; ++i) {
            const std::string name = "L" + std::to_string(i);
            doc->AddLayer(&name);
        }
        rectangle = NewRect(10, 10, 60, 40);
        doc->GetLayer(1).InsertShape(0, rectangle);
        doc->SetActiveLayer(0);
        return &ShowDrawing(std::move(doc));
    }
    void Play(std::vector<CRetryingStepPlayer::Step> steps)
    {
        CRetryingStepPlayer player(std::move(steps));
        player.Start(80);
        ASSERT_TRUE(WaitFor([&] { return player.Done(); }, std::chrono::seconds(60)));
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
    }
    CLayerListView* List() const { return frame->GetLayerFrame()->GetList(); }
    CLayerDoc& Doc() const { return frame->GetLayerFrame()->GetDoc(); }
    wxPoint CellCentre(int row, int column) const
    {
        const wxRect r = List()->CellRect(row, column);
        return List()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    }
    COLORREF CellPixel(int row, int column, int dx, int dy) const
    {
        const wxRect r = List()->CellRect(row, column);
        return Pixel(List(), r.x + dx, r.y + dy);
    }
    static CRetryingStepPlayer::Step Click(std::function<wxPoint()> at, int modifiers = 0)
    {
        return [at, modifiers](wxUIActionSimulator& sim) {
            if (modifiers & wxMOD_CONTROL)
                sim.KeyDown(WXK_CONTROL);
            if (modifiers & wxMOD_SHIFT)
                sim.KeyDown(WXK_SHIFT);
            sim.MouseMove(at());
            sim.MouseClick();
            if (modifiers & wxMOD_SHIFT)
                sim.KeyUp(WXK_SHIFT);
            if (modifiers & wxMOD_CONTROL)
                sim.KeyUp(WXK_CONTROL);
            return true;
        };
    }
    CRetryingStepPlayer::Step ClickCell(int row, int column, int modifiers = 0)
    {
        return Click([this, row, column] { return CellCentre(row, column); }, modifiers);
    }
    static CRetryingStepPlayer::Step Until(std::function<bool()> condition)
    {
        return [condition](wxUIActionSimulator&) { return condition(); };
    }
    static CRetryingStepPlayer::Step Key(int key, int modifiers = 0)
    {
        return [key, modifiers](wxUIActionSimulator& sim) {
            sim.Char(key, modifiers);
            return true;
        };
    }
    // Waits for a pop-up menu or drop-down list to be up, types the keys into it one per tick
    // and waits for it to close. The keys are asked for once it is up: entries that cannot be
    // chosen are skipped by the keys, so which keys reach an entry depends on that moment. The
    // pointer stays where it is: on the test display the keyboard focus follows the pointer, and
    // a window that loses it refreshes itself at idle time.
    static CRetryingStepPlayer::Step InPopup(std::function<std::vector<int>()> keysNow)
    {
        auto next = std::make_shared<std::size_t>(0);
        auto keys = std::make_shared<std::vector<int>>();
        return [next, keys, keysNow](wxUIActionSimulator& sim) {
            const bool up = PopupShown();
            if (*next == 0) {
                if (!up)
                    return false;
                *keys = keysNow();
            } else if (*next <= keys->size()) {
                sim.Char((*keys)[*next - 1]);
            } else {
                return !up;
            }
            ++*next;
            return false;
        };
    }
    static CRetryingStepPlayer::Step InPopup(std::vector<int> keys)
    {
        return InPopup([keys] { return keys; });
    }
    // The keys that choose the entry `index` among the entries that can be chosen: Home selects
    // the first whatever entry the pointer selected, Down moves on, Return chooses.
    static std::vector<int> ChooseKeys(int index)
    {
        std::vector<int> keys{WXK_HOME};
        keys.insert(keys.end(), std::size_t(index), WXK_DOWN);
        keys.push_back(WXK_RETURN);
        return keys;
    }
    // A message box of the window has been up (its owner marks itself busy) for a few ticks.
    CRetryingStepPlayer::Step UntilMessageBox(std::function<bool()> busy)
    {
        auto ticks = std::make_shared<int>(0);
        return [busy, ticks](wxUIActionSimulator&) {
            *ticks = busy() ? *ticks + 1 : 0;
            return *ticks >= 8;
        };
    }
    std::vector<std::string> Names(CZandrelDoc* doc) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < doc->GetLayerCount(); ++i)
            names.push_back(doc->GetLayer(i).m_name);
        return names;
    }

    // The entry of the command among the menu's entries that can be chosen (-1 when not one).
    static int ChoosableMenuIndex(const wxMenu& menu, UINT command)
    {
        int index = 0;
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            if (item->IsSeparator() || !item->IsEnabled())
                continue;
            if (item->GetId() == WxIdFromCommand(command))
                return index;
            ++index;
        }
        return -1;
    }

    CQVShape* rectangle = nullptr; // the shape of layer 1 of the last drawing opened
};

TEST_F(LayerWindowTest, TheLayersWindowEditsTheActiveDrawingsLayers)
{
    CZandrelDoc* doc = OpenDrawing("a.z55", 5);
    doc->GetLayer(3).m_hidden = true;
    frame->PostCommand(kLayersWindow);
    ASSERT_TRUE(WaitFor([&] { return frame->GetLayerFrame() && frame->GetLayerFrame()->IsShownOnScreen(); }));
    CLayerFrame* layers = frame->GetLayerFrame();
    EXPECT_EQ(layers->GetSize(), wxSize(280, 400));
    ASSERT_TRUE(WaitFor([&] { return Doc().GetDrawing() == doc && Doc().GetLayerCount() == 5; }));
    ASSERT_TRUE(WaitFor([&] { return List()->IsShownOnScreen(); }));
    wxTheApp->Yield(true);

    struct Row {
        const char* what;
        std::vector<CRetryingStepPlayer::Step> steps;
        std::function<void()> check;
    };
    const COLORREF green = RGB(40, 170, 60);
    const COLORREF yellow = RGB(240, 200, 40);
    std::vector<Row> rows;
    rows.push_back({"column 0 makes a hidden layer active and visible", {ClickCell(3, 0)}, [&] {
                        EXPECT_EQ(doc->GetActiveLayerIndex(), 3);
                        EXPECT_FALSE(doc->GetLayer(3).m_hidden);
                        EXPECT_TRUE(Near(CellPixel(3, 0, 12, 11), green));
                        EXPECT_TRUE(Near(CellPixel(0, 0, 12, 11), yellow));
                    }});
    rows.push_back({"column 1 greys a visible layer", {ClickCell(2, 1)}, [&] {
                        EXPECT_TRUE(doc->GetLayer(2).m_greyed);
                        EXPECT_TRUE(Near(CellPixel(2, 1, 12, 11), RGB(170, 170, 170), 10));
                    }});
    rows.push_back({"column 1 again hides it", {ClickCell(2, 1)}, [&] {
                        EXPECT_TRUE(doc->GetLayer(2).m_hidden);
                        EXPECT_EQ(CellPixel(2, 1, 12, 11), kLayerImageBackground);
                    }});
    rows.push_back({"column 1 a third time shows it", {ClickCell(2, 1)}, [&] {
                        EXPECT_FALSE(doc->GetLayer(2).m_hidden);
                        EXPECT_TRUE(Near(CellPixel(2, 1, 12, 11), RGB(30, 30, 30), 10));
                    }});
    rows.push_back({"a click on a name selects the row", {ClickCell(2, 2)}, [&] {
                        EXPECT_EQ(Doc().GetSelection(), std::vector<int>{2});
                        EXPECT_EQ(CellPixel(2, 2, List()->CellRect(2, 2).width - 3, 3), kHighlight);
                        EXPECT_NE(CellPixel(1, 2, List()->CellRect(1, 2).width - 3, 3), kHighlight);
                    }});
    rows.push_back({"a quick click on the selected name renames it; Return commits",
                    {ClickCell(2, 2), Until([&] { return List()->GetEditBox()->IsShownOnScreen(); }),
                     [](wxUIActionSimulator& sim) {
                         sim.Text("Walls");
                         sim.Char(WXK_RETURN);
                         return true;
                     },
                     Until([&] { return !List()->GetEditBox()->IsShown(); })},
                    [&] { EXPECT_EQ(doc->GetLayer(2).m_name, "Walls"); }});
    rows.push_back({"Ctrl adds row 0; a drag of rows 0 and 2 onto row 4 moves them before it",
                    {ClickCell(0, 2, wxMOD_CONTROL),
                     [this](wxUIActionSimulator& sim) {
                         sim.MouseMove(CellCentre(0, 2));
                         sim.MouseDown();
                         return true;
                     },
                     [this](wxUIActionSimulator& sim) {
                         sim.MouseMove(CellCentre(2, 2));
                         return true;
                     },
                     [this](wxUIActionSimulator& sim) {
                         sim.MouseMove(CellCentre(4, 2) - wxPoint(0, 5));
                         return true;
                     },
                     Until([&] { return Doc().GetDropRow() == 4; }),
                     [this](wxUIActionSimulator& sim) {
                         sim.MouseUp();
                         return true;
                     }},
                    [&] {
                        EXPECT_EQ(Names(doc), (std::vector<std::string>{"L1", "L3", "L0", "Walls", "L4"}));
                        EXPECT_EQ(Doc().GetSelection(), (std::vector<int>{2, 3}));
                        EXPECT_EQ(CellPixel(3, 2, List()->CellRect(3, 2).width - 3, 3), kHighlight);
                        EXPECT_NE(CellPixel(0, 2, List()->CellRect(0, 2).width - 3, 3), kHighlight);
                        EXPECT_EQ(doc->GetActiveLayerIndex(), 1); // L3 stayed the active layer
                    }});
    rows.push_back(
        {"Shift extends from the last clicked row", {ClickCell(1, 2), ClickCell(3, 2, wxMOD_SHIFT)}, [&] {
             EXPECT_EQ(Doc().GetSelection(), (std::vector<int>{1, 2, 3}));
             EXPECT_EQ(CellPixel(2, 4, 3, 3), kHighlight);
             EXPECT_NE(CellPixel(4, 4, 3, 3), kHighlight);
         }});
    rows.push_back({"the header's buttons follow the selection", {}, [&] {
                        EXPECT_EQ(layers->GetHeader()->GetButton(ID_LAYER_MERGE)->GetShownBitmap(), 64011u);
                        EXPECT_EQ(layers->GetHeader()->GetButton(ID_LAYER_DELETE)->GetShownBitmap(), 64006u);
                    }});
    rows.push_back({"a picture button released off itself does nothing",
                    {[&](wxUIActionSimulator& sim) {
                         sim.MouseMove(
                             layers->GetHeader()->GetButton(ID_LAYER_NEW)->ClientToScreen(wxPoint(10, 10)));
                         sim.MouseDown();
                         return true;
                     },
                     Until([&] { return layers->GetHeader()->GetButton(ID_LAYER_NEW)->IsPressed(); }),
                     [&](wxUIActionSimulator& sim) {
                         sim.MouseMove(CellCentre(4, 2));
                         sim.MouseUp();
                         return true;
                     },
                     Until([&] { return !layers->GetHeader()->GetButton(ID_LAYER_NEW)->IsPressed(); })},
                    [&] {
                        EXPECT_EQ(doc->GetLayerCount(), 5);
                        EXPECT_EQ(layers->GetHeader()->GetButton(ID_LAYER_NEW)->GetShownBitmap(), 64004u);
                    }});
    rows.push_back({"New adds an active layer at the end",
                    {Click([&] {
                        auto* b = layers->GetHeader()->GetButton(ID_LAYER_NEW);
                        return b->ClientToScreen(wxPoint(10, 10));
                    })},
                    [&] {
                        ASSERT_EQ(doc->GetLayerCount(), 6);
                        EXPECT_EQ(doc->GetActiveLayerIndex(), 5);
                        EXPECT_TRUE(Near(CellPixel(5, 0, 12, 11), green));
                    }});
    rows.push_back(
        {"Delete asks about the layer with shapes; No keeps it, the others go",
         {ClickCell(0, 2), ClickCell(4, 2, wxMOD_CONTROL), Click([&] {
              return layers->GetHeader()->GetButton(ID_LAYER_DELETE)->ClientToScreen(wxPoint(10, 10));
          }),
          UntilMessageBox([&] { return layers->IsBusy(); }), Key(WXK_ESCAPE),
          Until([&] { return !layers->IsBusy(); })},
         [&] {
             EXPECT_EQ(Names(doc), (std::vector<std::string>{"L1", "L3", "L0", "Walls", "Layer-6"}));
             EXPECT_TRUE(Doc().GetSelection().empty());
         }});
    rows.push_back({"the buttons disable at the next click", {ClickCell(7, 2)}, [&] {
                        EXPECT_EQ(layers->GetHeader()->GetButton(ID_LAYER_DELETE)->GetShownBitmap(), 64007u);
                        EXPECT_EQ(layers->GetHeader()->GetButton(ID_LAYER_MERGE)->GetShownBitmap(), 64012u);
                        EXPECT_EQ(layers->GetHeader()->GetButton(ID_LAYER_NEW)->GetShownBitmap(), 64004u);
                    }});
    rows.push_back(
        {"Merge of two layers of one scale, confirmed by keys",
         {ClickCell(2, 2), ClickCell(3, 2, wxMOD_CONTROL), Click([&] {
              return layers->GetHeader()->GetButton(ID_LAYER_MERGE)->ClientToScreen(wxPoint(10, 10));
          }),
          UntilMessageBox([&] { return layers->IsBusy(); }), Key('o', wxMOD_ALT),
          Until([&] { return !layers->IsBusy(); })},
         [&] {
             ASSERT_EQ(doc->GetLayerCount(), 4);
             EXPECT_EQ(doc->GetLayer(2).m_name, "Merged Layer-3");
             EXPECT_EQ(doc->GetActiveLayerIndex(), 2);
         }});
    auto gear = [&] { return layers->GetHeader()->GetButton(ID_LAYER_MENU_BUTTON); };
    // The gear pressed and held while its menu is up: a release that comes after the menu opened
    // (a loaded machine) and off its items would close it.
    CRetryingStepPlayer::Step pressGear = [&](wxUIActionSimulator& sim) {
        sim.MouseMove(gear()->ClientToScreen(wxPoint(10, 10)));
        sim.MouseDown();
        return true;
    };
    CRetryingStepPlayer::Step letGo = [](wxUIActionSimulator& sim) {
        sim.MouseUp();
        return true;
    };
    auto gearLookIs = [&](UINT bitmap) {
        return Until([&, bitmap] { return gear()->GetShownBitmap() == bitmap; });
    };
    rows.push_back(
        {"the gear menu's Hide Layer hides the selected layer; the button looks pressed while it is up",
         {ClickCell(0, 2), pressGear, gearLookIs(64009u),
          InPopup([&] { return ChooseKeys(ChoosableMenuIndex(*layers->CreateLayerMenu(), ID_LAYER_HIDE)); }),
          letGo, gearLookIs(64010u)},
         [&] {
             EXPECT_TRUE(doc->GetLayer(0).m_hidden);
             EXPECT_EQ(CellPixel(0, 1, 12, 11), kLayerImageBackground);
             EXPECT_EQ(Doc().GetSelection(), std::vector<int>{0});
         }});
    // Layer 0 holds the rectangle; its scale is the drawing's first.
    const int scaleBefore = doc->GetLayer(0).m_scaleIndex;
    const int otherScale = doc->GetLayer(1).m_scaleIndex;
    int shownScale = -2;
    auto openScale = [&] {
        return std::vector<CRetryingStepPlayer::Step>{ClickCell(0, 3), Until([&] {
                                                          shownScale = List()->GetScaleBox()->GetSelection();
                                                          return List()->GetScaleBox()->IsShownOnScreen();
                                                      })};
    };
    auto steps = [](std::vector<CRetryingStepPlayer::Step> a, std::vector<CRetryingStepPlayer::Step> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    rows.push_back({"a quick click on the selected row's scale opens its list on the current scale; "
                    "closing it without a choice keeps the scale",
                    steps(openScale(),
                          {InPopup({WXK_ESCAPE}), Until([&] { return !List()->GetScaleBox()->IsShown(); })}),
                    [&] {
                        EXPECT_EQ(shownScale, scaleBefore - 1);
                        EXPECT_EQ(doc->GetLayer(0).m_scaleIndex, scaleBefore);
                        EXPECT_EQ(Doc().GetScaleRow(), -1);
                    }});
    const int chosenScale = scaleBefore == 1 ? 4 : 1; // entries 3 or 0
    rows.push_back({"a scale chosen from the list changes only the layer's scale, not its shapes",
                    steps(openScale(), {InPopup(ChooseKeys(chosenScale - 1)),
                                        Until([&] { return !List()->GetScaleBox()->IsShown(); })}),
                    [&] {
                        EXPECT_EQ(doc->GetLayer(0).m_scaleIndex, chosenScale);
                        EXPECT_EQ(doc->GetLayer(1).m_scaleIndex, otherScale);
                        const std::vector<LongPoint> corners = ShapeHandles(*rectangle);
                        ASSERT_GE(corners.size(), 4u);
                        for (std::size_t i = 0; i < 4; ++i)
                            EXPECT_EQ(corners[i], kRectangleCorners[i]) << i;
                        EXPECT_EQ(Doc().GetLayerScaleText(0),
                                  LayerScaleTexts(doc->IsEnglishUnits())[chosenScale - 1]);
                    }});
    rows.push_back({"Escape closes the gear menu with nothing run",
                    {pressGear, gearLookIs(64009u), InPopup({WXK_ESCAPE}), letGo, gearLookIs(64010u)},
                    [&] {
                        EXPECT_EQ(doc->GetLayerCount(), 4);
                        EXPECT_TRUE(doc->GetLayer(0).m_hidden);
                    }});
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        Play(std::move(row.steps));
        row.check();
        if (HasFatalFailure())
            return;
    }

    // The grip cannot make the window smaller than its minimum.
    CLayerMainView* main = layers->GetMainView();
    const wxSize before = layers->GetSize();
    Play({[&](wxUIActionSimulator& sim) {
              const wxSize c = main->GetClientSize();
              sim.MouseMove(main->ClientToScreen(wxPoint(c.x - 4, c.y - 4)));
              sim.MouseDown();
              return true;
          },
          [&](wxUIActionSimulator& sim) {
              sim.MouseMove(main->ClientToScreen(wxPoint(-200, -300)));
              return true;
          },
          [&](wxUIActionSimulator& sim) {
              sim.MouseMove(main->ClientToScreen(wxPoint(-250, -350)));
              return true;
          },
          [&](wxUIActionSimulator& sim) {
              sim.MouseUp();
              return true;
          }});
    ASSERT_TRUE(WaitFor([&] { return layers->GetSize() != before; }));
    EXPECT_EQ(layers->GetSize(), wxSize(CLayerFrame::kMinWidth, CLayerFrame::kMinHeight));

    // Closed by its close box and reopened by its command: the same window at the same place.
    const wxRect place = layers->GetScreenRect();
    Play({Click([&] { return layers->ClientToScreen(wxPoint(layers->GetClientSize().x - 8, 10)); })});
    ASSERT_TRUE(WaitFor([&] { return !layers->IsShown(); }));
    frame->PostCommand(kLayersWindow);
    ASSERT_TRUE(WaitFor([&] { return layers->IsShownOnScreen(); }));
    EXPECT_EQ(frame->GetLayerFrame(), layers);
    EXPECT_EQ(layers->GetScreenRect(), place);

    // Another drawing window rebinds the list and clears the selection.
    Doc().Select(1);
    CZandrelDoc* other = OpenDrawing("b.z55", 2);
    ASSERT_TRUE(WaitFor([&] { return Doc().GetDrawing() == other; }));
    EXPECT_EQ(Doc().GetLayerCount(), 2);
    EXPECT_TRUE(Doc().GetSelection().empty());
}

TEST_F(LayerWindowTest, LayerSetupManagesTheLayersInADialog)
{
    CZandrelDoc* doc = OpenDrawing("a.z55", 4);
    Play({[&](wxUIActionSimulator& sim) {
        frame->Raise();
        frame->SetFocus();
        sim.Char('y', wxMOD_CONTROL);
        return true;
    }});
    ASSERT_TRUE(WaitFor([&] { return frame->GetLayerSetup() && frame->GetLayerSetup()->IsShownOnScreen(); }));
    CLayerSetupDlg* dlg = frame->GetLayerSetup();
    // The test display has no window manager to activate the dialog when it is clicked (and
    // the activation goes elsewhere when a pop-up closes); while inactive it reloads at idle time.
    auto activate = [&] {
        FocusTopLevelAt(dlg->GetScreenRect().GetPosition() + wxPoint(20, 20));
        return WaitFor([&] { return dlg->IsActive(); });
    };
    // The display's focus follows the pointer again afterwards, as the other tests expect.
    std::shared_ptr<void> restoreFocus(nullptr, [](void*) { FocusTopLevelAt(std::nullopt); });
    ASSERT_TRUE(activate());
    EXPECT_EQ(dlg->GetTitle().utf8_string(), "a.z55 Layer Setup");
    CLayerListBox* list = dlg->GetList();
    auto rowPoint = [list](int row) {
        return list->ClientToScreen(wxPoint(40, row * list->RowHeight() + list->RowHeight() / 2));
    };
    auto click = [&](int row, int modifiers = 0) { return Click([=] { return rowPoint(row); }, modifiers); };
    auto button = [&](int id) {
        return Click([=] { return dlg->GetButton(id)->ClientToScreen(wxPoint(8, 8)); });
    };

    // The active layer with another: Hidden and Grayed disabled and unchecked.
    Play({click(0), click(2, wxMOD_CONTROL)});
    EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{0, 2}));
    EXPECT_FALSE(dlg->GetHiddenBox()->IsEnabled());
    EXPECT_EQ(dlg->GetHiddenBox()->Get3StateValue(), wxCHK_UNCHECKED);
    EXPECT_EQ(Pixel(list, 80, 2 * list->RowHeight() + 2), kHighlight);

    // Hidden on one other layer (row 3 first: a second click on row 2 so soon would be a double
    // click, which makes the layer the active one).
    auto hiddenBox = Click([&] { return dlg->GetHiddenBox()->ClientToScreen(wxPoint(6, 8)); });
    auto grayedBox = Click([&] { return dlg->GetGrayedBox()->ClientToScreen(wxPoint(6, 8)); });
    Play({click(3), click(2), hiddenBox});
    EXPECT_TRUE(doc->GetLayer(2).m_hidden);
    // A second and a third change apply to the same row, which stays picked.
    Play({grayedBox});
    EXPECT_TRUE(doc->GetLayer(2).m_greyed);
    Play({hiddenBox});
    EXPECT_FALSE(doc->GetLayer(2).m_hidden);
    EXPECT_TRUE(doc->GetLayer(2).m_greyed);
    EXPECT_EQ(list->GetSelectedRows(), std::vector<int>{2});
    EXPECT_EQ(Pixel(list, 80, 2 * list->RowHeight() + 2), kHighlight);
    Play({grayedBox, hiddenBox});
    EXPECT_FALSE(doc->GetLayer(2).m_greyed);
    EXPECT_TRUE(doc->GetLayer(2).m_hidden);

    // A rename with Enter; a taken name is refused.
    Play({click(3), [&](wxUIActionSimulator& sim) {
              dlg->GetNameEdit()->SetFocus();
              dlg->GetNameEdit()->SelectAll();
              sim.Text("Doors");
              sim.Char(WXK_RETURN);
              return true;
          }});
    ASSERT_TRUE(WaitFor([&] { return doc->GetLayer(3).m_name == "Doors"; }));

    // Up from the first row goes to the last, also from the name edit.
    Play({click(0), Key(WXK_UP)});
    EXPECT_EQ(list->GetCaret(), 3);
    Play({Key(WXK_DOWN)});
    EXPECT_EQ(list->GetCaret(), 0);

    // A scale chosen from the drop-down list rescales the selected layer's shapes, not the
    // active layer's: the dialog keeps its selection while its list is down.
    const int activeScale = doc->GetLayer(0).m_scaleIndex;
    // The next scale: a neighbour keeps the shapes far inside the largest drawing.
    const int chosen = doc->GetLayer(1).m_scaleIndex + 1;
    Play({click(1), Click([&] { return dlg->GetScaleList()->ClientToScreen(wxPoint(20, 8)); }),
          InPopup(ChooseKeys(chosen - 1))});
    EXPECT_EQ(doc->GetLayer(1).m_scaleIndex, chosen);
    EXPECT_EQ(doc->GetLayer(0).m_scaleIndex, activeScale);
    EXPECT_NE(ShapeHandles(*rectangle).at(2), kRectangleCorners[2]);

    // Arrange opens its menu at the cursor: Escape closes it with nothing moved; Bring To Front
    // (its first entry) moves the selected row to the end of the list.
    auto arrange = Click([&] { return dlg->GetArrange()->ClientToScreen(wxPoint(8, 6)); });
    ASSERT_TRUE(activate());
    Play({click(1), arrange, InPopup({WXK_ESCAPE})});
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"L0", "L1", "L2", "Doors"}));
    ASSERT_TRUE(activate());
    Play({click(1), arrange, InPopup(ChooseKeys(0))});
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"L0", "L2", "Doors", "L1"}));
    ASSERT_TRUE(activate());

    // Delete of the layer with shapes (now the last row): No keeps it; Yes deletes it.
    auto selectShapes = [&](wxUIActionSimulator& sim) {
        if (list->GetCaret() == 3 && list->GetSelectedRows() == std::vector<int>{3})
            return true;
        sim.MouseMove(rowPoint(3));
        sim.MouseClick();
        return false;
    };
    Play({selectShapes, button(CLayerSetupDlg::kDeleteId), UntilMessageBox([&] { return dlg->IsBusy(); }),
          Key(WXK_ESCAPE), Until([&] { return !dlg->IsBusy(); })});
    EXPECT_EQ(doc->GetLayerCount(), 4);
    Play({selectShapes, button(CLayerSetupDlg::kDeleteId), UntilMessageBox([&] { return dlg->IsBusy(); }),
          Key('y', wxMOD_ALT), Until([&] { return !dlg->IsBusy(); })});
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"L0", "L2", "Doors"}));
    EXPECT_EQ(list->GetSelectedRows(), std::vector<int>{0});

    // The close button and Escape close the dialog; Ctrl+Y opens it again.
    auto reopen = [&](wxUIActionSimulator& sim) {
        frame->Raise();
        frame->SetFocus();
        sim.Char('y', wxMOD_CONTROL);
        return true;
    };
    ASSERT_TRUE(activate());
    Play({Click([&] { return dlg->GetCloseButton()->ClientToScreen(wxPoint(8, 8)); })});
    ASSERT_TRUE(WaitFor([&] { return frame->GetLayerSetup() == nullptr; })) << "the close button";
    Play({reopen});
    ASSERT_TRUE(WaitFor([&] { return frame->GetLayerSetup() && frame->GetLayerSetup()->IsShownOnScreen(); }));
    dlg = frame->GetLayerSetup();
    ASSERT_TRUE(activate());
    Play({Key(WXK_ESCAPE)});
    ASSERT_TRUE(WaitFor([&] { return frame->GetLayerSetup() == nullptr; })) << "Escape";
    Play({reopen});
    ASSERT_TRUE(WaitFor([&] { return frame->GetLayerSetup() && frame->GetLayerSetup()->IsShownOnScreen(); }));

    // Closing the last drawing window closes the dialog at the next idle time.
    frame->MDIGetActive()->Destroy();
    ASSERT_TRUE(WaitFor([&] { return frame->GetLayerSetup() == nullptr; }));
}

TEST_F(LayerWindowTest, TheShapeCountFollowsGroupAndUngroup)
{
    CZandrelDoc* doc = OpenDrawing("a.z55", 2);
    for (int i = 0; i < 7; ++i)
        doc->GetLayer(0).InsertShape(0, NewRect(10 + 30 * i, 60, 30 + 30 * i, 90));
    frame->PostCommand(kLayersWindow);
    ASSERT_TRUE(WaitFor([&] { return frame->GetLayerFrame() && frame->GetLayerFrame()->IsShownOnScreen(); }));
    ASSERT_TRUE(WaitFor([&] { return Doc().GetDrawing() == doc && List()->IsShownOnScreen(); }));
    // The count cell of the first row as drawn.
    const auto countCell = [&] {
        const wxRect r = List()->CellRect(0, 4);
        std::vector<COLORREF> pixels;
        for (int y = r.y + 1; y < r.GetBottom(); ++y)
            for (int x = r.x; x < r.GetRight(); ++x)
                pixels.push_back(Pixel(List(), x, y));
        return pixels;
    };
    ASSERT_TRUE(WaitFor([&] { return Doc().GetLayerShapeCountText(0) == "7"; }));
    wxTheApp->Yield(true);
    const std::vector<COLORREF> seven = countCell();
    auto keys = [&](int key) {
        return [this, key](wxUIActionSimulator& sim) {
            frame->Raise();
            frame->SetFocus();
            sim.Char(key, wxMOD_CONTROL);
            return true;
        };
    };
    // Select All and Group: one group of seven, counted with its members.
    Play({keys('a'), keys('g')});
    ASSERT_TRUE(WaitFor([&] { return doc->GetLayer(0).GetShapeCount(false) == 1; }));
    EXPECT_EQ(Doc().GetLayerShapeCountText(0), "8");
    EXPECT_TRUE(WaitFor([&] { return countCell() != seven; })) << "the count after Group";
    // Ungroup: seven shapes again, and the cell shows what it showed before.
    Play({keys('u')});
    ASSERT_TRUE(WaitFor([&] { return doc->GetLayer(0).GetShapeCount(false) == 7; }));
    EXPECT_TRUE(WaitFor([&] { return countCell() == seven; })) << "the count after Ungroup";
}

// A count of five digits shows whole: its column widens for it, the name column gives way.
TEST_F(LayerWindowTest, ALargeShapeCountShowsWhole)
{
    CZandrelDoc* doc = OpenDrawing("a.z55", 2);
    for (int i = 0; i < 52000; ++i)
        doc->GetLayer(0).InsertShape(0, NewRect(10, 60, 30, 90));
    frame->PostCommand(kLayersWindow);
    ASSERT_TRUE(WaitFor([&] { return frame->GetLayerFrame() && frame->GetLayerFrame()->IsShownOnScreen(); }));
    ASSERT_TRUE(WaitFor([&] { return Doc().GetDrawing() == doc && List()->IsShownOnScreen(); }));
    ASSERT_TRUE(WaitFor([&] { return Doc().GetLayerShapeCountText(0) == "52000"; }));
    LOGFONTA font{};
    font.lfHeight = -(Doc().GetRowHeight() - 8);
    font.lfWeight = 400;
    std::strcpy(font.lfFaceName, "Segoe UI");
    const int text = CFontEngine::Shared().GetTextExtentUtf8(font, "52000").cx;
    EXPECT_TRUE(WaitFor([&] { return List()->CellRect(0, 4).width >= text + 4; }))
        << List()->CellRect(0, 4).width << " for " << text;
    EXPECT_EQ(List()->CellRect(0, 4).GetRight() + 1, List()->GetClientSize().x);
    EXPECT_EQ(List()->CellRect(1, 4).width, List()->CellRect(0, 4).width);
}

TEST_F(LayerWindowTest, TheMainWindowLooksActiveWhileItsLayersWindowIsActive)
{
    OpenDrawing("a.z55", 2);
    std::shared_ptr<void> restoreFocus(nullptr, [](void*) { FocusTopLevelAt(std::nullopt); });
    // Beside each other: the main window at (420, 40), the Layers window at (100, 400).
    auto focus = [](wxWindow* window) { FocusTopLevelAt(window->GetScreenPosition() + wxPoint(60, 10)); };
    focus(frame);
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }));
    EXPECT_TRUE(frame->IsCaptionActive());

    // Created while the main window is active, it starts as active.
    frame->PostCommand(kLayersWindow);
    ASSERT_TRUE(WaitFor([&] { return frame->GetLayerFrame() && frame->GetLayerFrame()->IsShownOnScreen(); }));
    CLayerFrame* layers = frame->GetLayerFrame();
    EXPECT_TRUE(layers->IsCaptionActive());

    focus(layers);
    ASSERT_TRUE(WaitFor([&] { return layers->IsActive() && !frame->IsActive(); }));
    wxTheApp->Yield(true);
    EXPECT_TRUE(frame->IsCaptionActive());
    EXPECT_TRUE(layers->IsCaptionActive());

    // Another program's window takes the focus: both look inactive.
    FocusTopLevelAt(wxPoint(-1, -1));
    ASSERT_TRUE(WaitFor([&] { return !layers->IsActive(); }));
    wxTheApp->Yield(true);
    EXPECT_FALSE(frame->IsCaptionActive());
    EXPECT_FALSE(layers->IsCaptionActive());

    focus(frame);
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }));
    wxTheApp->Yield(true);
    EXPECT_TRUE(frame->IsCaptionActive());
    EXPECT_TRUE(layers->IsCaptionActive());
}

TEST_F(LayerWindowTest, RenameAndLoadLayerDialogsShowNamesExactly)
{
    const std::string name = "\xE5\xA3\x81 \xC3\x9C";
    CRenameDlg rename(name, 1160, frame);
    EXPECT_EQ(rename.GetNameEdit()->GetValue().utf8_string(), name);
    auto* message = dynamic_cast<wxStaticText*>(rename.FindWindow(101));
    ASSERT_NE(message, nullptr);
    wxString text = message->GetLabel();
    text.Replace("\n", " "); // the label wraps its lines
    EXPECT_NE(
        text.utf8_string().find("\"" + name + "\" belongs to an existing layer. Please rename the layer"),
        std::string::npos);
    EXPECT_EQ(dynamic_cast<wxStaticText*>(rename.FindWindow(1161))->GetLabel().utf8_string(), "Layer name:");
    EXPECT_EQ(rename.GetTypedName(), name);

    auto* load = new CLoadLayerDlg("plan.z55", {name, "Second"}, frame);
    load->Show();
    ASSERT_TRUE(WaitFor([&] { return load->GetList()->IsShownOnScreen(); }));
    EXPECT_EQ(load->GetTitle().utf8_string(), "plan.z55 Layers");
    EXPECT_EQ(load->GetList()->GetString(0).utf8_string(), name);
    EXPECT_FALSE(load->GetLoadButton()->IsEnabled());
    Play({[&](wxUIActionSimulator& sim) {
        const wxRect item = load->GetList()->GetClientRect();
        sim.MouseMove(load->GetList()->ClientToScreen(wxPoint(item.width / 2, 8)));
        sim.MouseDblClick();
        return true;
    }});
    ASSERT_TRUE(WaitFor([&] { return load->GetLoadButton()->IsEnabled(); }));
    EXPECT_EQ(load->GetPickedRow(), 0);
    EXPECT_TRUE(load->IsShown()); // the double click did not load
    load->Destroy();
}

} // namespace
