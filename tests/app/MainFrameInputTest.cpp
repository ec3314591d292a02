// The main window driven by simulated input on the test display: its left, right and bottom
// edges size it over the drawing windows, the program icon pops up the drawing menu (a chosen
// command reaches the frame, the highlighted item's prompt shows in the status bar until the
// menu closes) and a ribbon item's drop-down does the same; controls take their commands' tips.

#include "app/ribbon/CaptionBar.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "document/ZandrelDoc.h"
#include "platform/text/StringTable.h"
#include "platform/wx/WxCmdUI.h"

#include "../gui/GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/statusbr.h>

namespace mainFrameInputTest {

namespace {

using testsupport::CInputPlayer;
using testsupport::WaitFor;
using Step = std::function<void(wxUIActionSimulator&)>;

constexpr UINT kSetDefaults = 40108;

class MainFrameInputTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        if (IsSkipped())
            return;
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame());
        frame->SetSize(kStart);
        frame->Show();
        ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen() && frame->GetScreenRect() == kStart; }));
    }
    void TearDown() override
    {
        testsupport::DestroyTopLevel(frame);
        CWxTest::TearDown();
    }
    void OpenDrawing()
    {
        auto doc = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        CChildFrame* child = frame->CreateChildFrame();
        child->CreateView(std::move(doc));
        ASSERT_TRUE(WaitFor([&] { return child->IsShownOnScreen(); }));
    }
    // Enables every command and records the chosen ones instead of running them.
    void RecordCommands()
    {
        // (Windows ask too, by their own ids: those are left to the frame.)
        frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) {
            if (CommandFromWxId(e.GetId()))
                e.Enable(true);
            else
                e.Skip();
        });
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
            if (auto command = CommandFromWxId(e.GetId()))
                received.push_back(*command);
        });
        frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
            e.Skip();
            if (e.IsPopup())
                ++opened;
        });
        // The status text each highlight leaves, read once the frame has handled it.
        frame->Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& e) {
            e.Skip();
            frame->CallAfter([this] { prompts.push_back(StatusText()); });
        });
    }
    std::string StatusText() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }
    // Plays the steps and waits until they are done.
    static void Play(std::vector<Step> steps)
    {
        CInputPlayer player(std::move(steps));
        player.Play(120);
        ASSERT_TRUE(WaitFor([&] { return player.Done(); }));
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
    }
    // A press at `from`, the pointer moved to `to`, a release.
    void Drag(wxPoint from, wxPoint to)
    {
        Play({[=](wxUIActionSimulator& s) { s.MouseMove(from); },
              [](wxUIActionSimulator& s) { s.MouseDown(); },
              [=](wxUIActionSimulator& s) { s.MouseMove((from + to) / 2); },
              [=](wxUIActionSimulator& s) { s.MouseMove(to); }, [](wxUIActionSimulator& s) { s.MouseUp(); }});
    }
    static std::string Describe(const wxRect& r)
    {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    }
    static Step Key(int key)
    {
        return [key](wxUIActionSimulator& s) { s.Char(key); };
    }

    const wxRect kStart{300, 150, 600, 420};
    CMainFrame* frame = nullptr;
    std::vector<UINT> received;
    std::vector<std::string> prompts;
    int opened = 0;
};

TEST_F(MainFrameInputTest, TheLeftRightAndBottomEdgesSizeTheWindowOverItsDrawingWindows)
{
    OpenDrawing();
    const int midY = kStart.y + kStart.height / 2;
    // Within 8 pixels of the left edge, over the drawing window.
    Drag(wxPoint(kStart.x + 3, midY), wxPoint(kStart.x - 37, midY));
    EXPECT_TRUE(WaitFor([&] { return frame->GetScreenRect() == wxRect(260, 150, 640, 420); }));
    // The bottom-right corner, over the status bar.
    wxRect r = frame->GetScreenRect();
    Drag(wxPoint(r.GetRight() - 2, r.GetBottom() - 2), wxPoint(r.GetRight() + 28, r.GetBottom() + 18));
    EXPECT_TRUE(WaitFor([&] { return frame->GetScreenRect() == wxRect(260, 150, 670, 440); }));
    // The right edge alone changes only the width (beside the status bar: a drawing window's
    // scroll bar takes its own presses).
    r = frame->GetScreenRect();
    Drag(wxPoint(r.GetRight() - 4, r.GetBottom() - 12), wxPoint(r.GetRight() - 54, r.GetBottom() + 18));
    EXPECT_TRUE(WaitFor([&] { return frame->GetScreenRect() == wxRect(260, 150, 620, 440); }))
        << Describe(frame->GetScreenRect());
    // Twenty pixels in, a press is the drawing window's.
    r = frame->GetScreenRect();
    Drag(wxPoint(r.x + 20, midY), wxPoint(r.x - 20, midY + 10));
    EXPECT_EQ(frame->GetScreenRect(), r);
}

// A drawing's name and layer in any language show in the caption bar as they are, as on the
// drawing's tab and in the window's title: the band's pixels are those of the name's own glyphs,
// not of "??".
TEST_F(MainFrameInputTest, TheCaptionShowsAJapaneseNameAsItIs)
{
    auto document = std::make_unique<CZandrelDoc>();
    ASSERT_TRUE(document->OnNewDocument());
    CZandrelDoc* drawing = document.get();
    CChildFrame* child = frame->CreateChildFrame();
    child->CreateView(std::move(document));
    ASSERT_TRUE(WaitFor([&] { return child->IsShownOnScreen(); }));
    CCaptionBar* caption = frame->GetCaptionBar();
    // The band's pixels once it shows the drawing and layer named so.
    const auto band = [&](const std::string& name) {
        drawing->SetTitle(name);
        drawing->GetLayer(0).m_name = name;
        child->OnUpdateFrameTitle();
        EXPECT_TRUE(WaitFor([&] {
            return caption->GetShownTitle().find(name + " - " + name) != std::string::npos;
        })) << caption->GetShownTitle();
        EXPECT_NE(frame->GetTitle().utf8_string().find(name + " - " + name), std::string::npos);
        cairo_surface_t* surface = caption->GetBackingSurface();
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return std::vector<unsigned char>(data, data + cairo_image_surface_get_stride(surface) *
                                                           cairo_image_surface_get_height(surface));
    };
    const std::string japanese = "\xE5\x9B\xB3\xE9\x9D\xA2"; // 図面
    const std::vector<unsigned char> named = band(japanese);
    EXPECT_NE(named, band("??"));
    EXPECT_EQ(named, band(japanese));
}

TEST_F(MainFrameInputTest, TheIconPopsUpTheDrawingMenuWithPromptsAndAChosenCommandReachesTheFrame)
{
    OpenDrawing();
    RecordCommands();
    std::string prompt = LoadString(kSetDefaults);
    prompt = prompt.substr(0, prompt.find('\n'));
    ASSERT_FALSE(prompt.empty());
    const wxPoint icon = frame->GetCaptionBar()->ClientToScreen(wxPoint(14, 14));
    // File, into it, down to "Set Defaults..." (the twelfth command), chosen.
    Play({[=](wxUIActionSimulator& s) { s.MouseMove(icon); }});
    ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == icon; }));
    // The button is held while the menu is up: a release that comes late after the press (a
    // loaded machine) and off the menu's items would close it.
    std::vector<Step> steps{[](wxUIActionSimulator& s) { s.MouseDown(); }, Key(WXK_DOWN), Key(WXK_RIGHT)};
    for (int i = 0; i < 11; ++i)
        steps.push_back(Key(WXK_DOWN));
    steps.push_back([](wxUIActionSimulator&) {});
    steps.push_back(Key(WXK_RETURN));
    steps.push_back([](wxUIActionSimulator& s) { s.MouseUp(); });
    Play(std::move(steps));
    ASSERT_TRUE(WaitFor([&] { return !received.empty(); }))
        << prompts.size() << " highlights, opened " << opened;
    EXPECT_EQ(received, std::vector<UINT>{kSetDefaults});
    EXPECT_NE(std::find(prompts.begin(), prompts.end(), prompt), prompts.end());
    // The menu closed: the idle message is back.
    EXPECT_TRUE(WaitFor([&] { return StatusText() == LoadString(57345); })) << StatusText();
}

TEST_F(MainFrameInputTest, ARibbonItemsDropDownOpensBesideTheCursorAndPostsTheChosenCommand)
{
    RecordCommands();
    const wxPoint cursor = frame->GetScreenRect().GetPosition() + wxPoint(200, 200);
    // The Print Special submenu of File; its second command chosen.
    Play({[=](wxUIActionSimulator& s) { s.MouseMove(cursor); },
          [this](wxUIActionSimulator&) { frame->CallAfter([this] { frame->ShowRibbonItemMenu(40106); }); },
          Key(WXK_DOWN), Key(WXK_DOWN), Key(WXK_RETURN)});
    ASSERT_TRUE(WaitFor([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<UINT>{40107});
    EXPECT_EQ(opened, 1);
    // Without a drawing, the drawing's lists and grids have no drop-down. (Should one open, the
    // Escape that follows closes it.)
    for (UINT item : {33020u, 33750u, 40900u, 42000u, 43000u, 47000u})
        Play({[this, item](wxUIActionSimulator&) {
                  frame->CallAfter([this, item] { frame->ShowRibbonItemMenu(item); });
              },
              [](wxUIActionSimulator&) {}, Key(WXK_ESCAPE)});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(MainFrameInputTest, ControlsWithACommandsIdShowItsWholeStringAsTheirTip)
{
    // Without a string, of id 0, with a tip of its own, and (made last, announced last) with a
    // string.
    const std::pair<int, const char*> cases[] = {{WxIdFromCommand(32998), nullptr},
                                                 {0, nullptr},
                                                 {WxIdFromCommand(kSetDefaults), "own"},
                                                 {WxIdFromCommand(kSetDefaults), nullptr}};
    std::vector<wxWindow*> controls;
    for (const auto& [id, own] : cases) {
        auto* control = new wxWindow(frame, id, wxPoint(40, 40), wxSize(10, 10));
        if (own != nullptr)
            control->SetToolTip(own);
        controls.push_back(control);
    }
    ASSERT_TRUE(WaitFor([&] { return controls[3]->GetToolTip() != nullptr; }));
    EXPECT_EQ(controls[3]->GetToolTipText().utf8_string(), LoadString(kSetDefaults));
    EXPECT_EQ(controls[0]->GetToolTip(), nullptr);
    EXPECT_EQ(controls[1]->GetToolTip(), nullptr);
    EXPECT_EQ(controls[2]->GetToolTipText(), "own");
}

} // namespace

} // namespace mainFrameInputTest
