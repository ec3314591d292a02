// The Library window in the real main window, driven by simulated mouse and keys: the Library
// command, the grip, the footer, the tree, the grid and the folder browser.

#include "app/library/LibraryFooter.h"
#include "app/library/LibraryFrame.h"
#include "app/library/LibraryListView.h"
#include "app/library/LibraryTreeView.h"
#include "library/Library.h"
#include "library/LibraryItem.h"
#include "dialogs/LibraryFolderDlg.h"
#include "document/ForeignFormats.h"
#include "formats/qv60/QV60Reader.h"
#include "formats/qv60/QV60Writer.h"
#include "library/LibraryStore.h"
#include "platform/drawing/Graphics.h"
#include "platform/settings/SettingsStore.h"
#include "platform/wx/ListEditControls.h"
#include "view/library/LibraryDragDrop.h"
#include "view/library/LibraryItemDragger.h"
#include "view/controls/SearchBox.h"

#include "../MainFrameTestSupport.h"
#include "support/DrawingShapes.h"
#include "support/ChildProcess.h"
#include "support/ScreenShot.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/slider.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using testsupport::NewRect;

using testsupport::WaitFor;

constexpr UINT kLibraryWindow = 65003;

// An item folder with its name and a red thumbnail.
void MakeItem(const fs::path& library, const std::string& name)
{
    const fs::path folder = library / kItemsFolderName / NewUuidString();
    fs::create_directories(folder);
    std::ofstream(folder / kItemNameFile, std::ios::binary) << name;
    CGpBitmap picture(80, 60);
    CGraphics(picture.Surface()).FillRectangle(CGpSolidBrush(0xFFFF0000), 0, 0, 80, 60);
    cairo_surface_flush(picture.Surface());
    WriteThumbnailFile((folder / kItemThumbnailFile).string(), picture);
}

// A library item whose drawing holds one rectangle, saved into the library folder.
void MakeDrawingItem(const fs::path& library, const std::string& name, CQVShape* shape)
{
    auto document = std::make_unique<CZandrelDoc>();
    ASSERT_TRUE(document->OnNewDocument());
    document->GetLayer(0).InsertShape(0, shape);
    auto item = std::make_unique<CLibraryItem>();
    item->m_name = name;
    item->m_document = std::move(document);
    item->m_thumbnail = std::make_unique<CGpBitmap>(120, 90);
    CGraphics(item->m_thumbnail->Surface()).FillRectangle(CGpSolidBrush(0xFF0000FF), 0, 0, 120, 90);
    cairo_surface_flush(item->m_thumbnail->Surface());
    CLibrary store;
    store.m_path = library.string();
    store.AddItem(std::move(item));
    store.Save();
}

class LibraryWindowTest : public testsupport::CMainFrameTest {
protected:
    LibraryWindowTest() { frameRect = wxRect(460, 40, 600, 500); }
    void SetUp() override
    {
        // The default library lives in the test's own data folder; the list of opened
        // libraries in memory.
        const char* old = std::getenv("XDG_DATA_HOME");
        oldDataHome = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_DATA_HOME", temp.Path().string().c_str(), 1);
        SetAppSettings(&settings);
        defaultLibrary = GetDefaultLibraryFolder();
        const fs::path shelf = fs::path(defaultLibrary) / "Shelf.nosklibrary";
        fs::create_directories(shelf / kItemsFolderName);
        for (const char* name : {"anchor", "bolt", "cog", "dowel"})
            MakeItem(shelf, name);
        CMainFrameTest::SetUp();
    }
    // Items are drawings in the sister product's 6.0 files; Alt drags a selection out of a
    // drawing's window.
    static void InstallItemTransfer()
    {
        InstallQV60Reader();
        InstallQV60Writer();
        InstallLibraryItemDragger();
    }
    void TearDown() override
    {
        CMainFrameTest::TearDown();
        // Later tests of this program run without what the drag tests installed.
        SetLibraryItemDragger(nullptr);
        ForeignFormats().loadQV60 = nullptr;
        ForeignFormats().saveQV60 = nullptr;
        SetAppSettings(nullptr);
        if (oldDataHome)
            setenv("XDG_DATA_HOME", oldDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    CLibraryFrame* Library() const { return frame->GetLibraryFrame(); }
    CLibraryListView* List() const { return Library()->GetListView(); }
    CLibraryGrid& Grid() const { return List()->GetGrid(); }
    CLibraryTreeView* Tree() const { return Library()->GetTreeView(); }
    // Shows the window and waits until it is mapped and its grid painted.
    void ShowLibrary()
    {
        frame->PostCommand(kLibraryWindow);
        ASSERT_TRUE(WaitFor([&] { return Library() != nullptr && Library()->IsShownOnScreen(); }));
        ASSERT_TRUE(WaitFor([&] { return Grid().IsReadyToPaint(); }));
    }
    // Selects the tree node of the folder and waits for its library.
    void ShowFolder(const std::string& path)
    {
        wxTreeItemId node = Tree()->FindNode(path);
        if (!node.IsOk()) {
            Tree()->Expand(Tree()->GetRootNode());
            node = Tree()->FindNode(path);
        }
        ASSERT_TRUE(node.IsOk()) << path;
        Tree()->SelectItem(node);
        ASSERT_TRUE(WaitFor([&] {
            return Grid().IsReadyToPaint() && Grid().GetLibrary()->m_path == path && Tree()->IsEnabled();
        }));
    }
    wxPoint CellOnScreen(int position, bool label = false) const
    {
        const CLibraryItem& item = *Grid().GetLibrary()->GetItem(position);
        const RECT& r = label ? item.m_labelRect : item.m_cellRect;
        return List()->ClientToScreen(
            wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 - List()->GetScrollY()));
    }
    void Play(std::vector<Step> steps)
    {
        PlayInput(std::move(steps));
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
    }
    static Step Click(std::function<wxPoint()> at, int modifiers = 0)
    {
        return Step{nullptr, [at, modifiers](wxUIActionSimulator& sim) {
                        if (modifiers & wxMOD_CONTROL)
                            sim.KeyDown(WXK_CONTROL);
                        sim.MouseMove(at());
                        sim.MouseClick();
                        if (modifiers & wxMOD_CONTROL)
                            sim.KeyUp(WXK_CONTROL);
                    }};
    }
    static Step When(std::function<bool()> ready, std::function<void(wxUIActionSimulator&)> act)
    {
        return Step{std::move(ready), std::move(act)};
    }
    // The footer's menu button pressed, the keys typed into its menu, and the button let go once
    // the menu has closed (a release that comes late after the press and off the menu's items
    // would close it).
    std::vector<Step> ChooseFromFooterMenu(std::vector<int> keys)
    {
        CLibraryMenuButton* button = Library()->GetFooter()->GetMenuButton();
        auto menus = std::make_shared<testsupport::CPopupMenuCounter>(Library()->GetFooter());
        std::vector<Step> steps{When(nullptr, [button](wxUIActionSimulator& sim) {
                                    sim.MouseMove(button->ClientToScreen(wxPoint(10, 10)));
                                    sim.MouseDown();
                                })};
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const int key = keys[i];
            steps.push_back(When(i == 0 ? std::function<bool()>([menus] { return menus->Opened() > 0; }) : nullptr,
                                 [key](wxUIActionSimulator& sim) { sim.Char(key); }));
        }
        steps.push_back(When([menus] { return menus->Closed() > 0; }, [](wxUIActionSimulator& sim) { sim.MouseUp(); }));
        return steps;
    }
    // A drag with the left button from one screen point to another, in small moves, with the
    // steps of press given first (Alt held, say). The move or press that starts the drag runs
    // the drag's own loop until the drop, so the rest plays from a second player, whose timer
    // fires inside that loop once the drag runs.
    void PlayDrag(std::function<wxPoint()> from, std::function<wxPoint()> to, std::vector<Step> press = {})
    {
        auto start = std::make_shared<wxPoint>();
        std::vector<Step> first{When(nullptr, [from, start](wxUIActionSimulator& sim) {
            *start = from();
            sim.MouseMove(*start);
        })};
        if (press.empty())
            press = {When(nullptr, [](wxUIActionSimulator& sim) { sim.MouseDown(); }),
                     When(nullptr, [start](wxUIActionSimulator& sim) { sim.MouseMove(*start + wxPoint(8, 8)); })};
        first.insert(first.end(), press.begin(), press.end());
        std::vector<Step> rest{When([] { return LibraryDragSourceWindow() != nullptr; }, [](wxUIActionSimulator&) {})};
        for (int i = 1; i <= 8; ++i)
            rest.push_back(When(nullptr, [start, to, i](wxUIActionSimulator& sim) {
                const wxPoint end = to();
                sim.MouseMove(*start + (end - *start) * i / 8);
            }));
        rest.push_back(When(nullptr, [](wxUIActionSimulator& sim) { sim.MouseUp(); }));
        testsupport::CStepPlayer pressing(std::move(first));
        testsupport::CStepPlayer dragging(std::move(rest));
        pressing.Play();
        dragging.Play();
        ASSERT_TRUE(pressing.Finish()) << "pressing step " << pressing.NextStep();
        EXPECT_TRUE(dragging.Finish()) << "step " << dragging.NextStep();
        ASSERT_TRUE(WaitFor([] { return LibraryDragSourceWindow() == nullptr; }));
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
    }
    int ItemFolders(const fs::path& library) const
    {
        return int(std::distance(fs::directory_iterator(library / kItemsFolderName), fs::directory_iterator()));
    }

    testsupport::TempDir temp;
    CMemorySettingsStore settings;
    std::optional<std::string> oldDataHome;
    std::string defaultLibrary;
};

TEST_F(LibraryWindowTest, TheLibraryCommandShowsAndHidesTheSameWindow)
{
    EXPECT_EQ(Library(), nullptr);
    ShowLibrary();
    EXPECT_TRUE(IsEnabled(kLibraryWindow));
    const wxRect placed = Library()->GetScreenRect();
    EXPECT_EQ(placed.GetSize(), wxSize(320, 450));
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetRootNode()), "Orlenvik Library");

    const std::string shelf = defaultLibrary + "/Shelf.nosklibrary";
    ShowFolder(shelf);
    EXPECT_EQ(Library()->GetFooter()->GetCount()->GetLabel(), "4 Items");
    // A real click on the third item selects it.
    Play({Click([&] { return CellOnScreen(2); })});
    EXPECT_EQ(Grid().GetSelection(), (std::vector<int>{2}));

    CLibraryFrame* shown = Library();
    frame->PostCommand(kLibraryWindow);
    ASSERT_TRUE(WaitFor([&] { return !Library()->IsShown(); }));
    frame->PostCommand(kLibraryWindow);
    ASSERT_TRUE(WaitFor([&] { return Library()->IsShownOnScreen(); }));
    EXPECT_EQ(Library(), shown);
    EXPECT_EQ(Grid().GetLibrary()->m_path, shelf);
    EXPECT_EQ(Grid().GetSelection(), (std::vector<int>{2}));
    EXPECT_EQ(Tree()->GetNodePath(Tree()->GetSelection()), shelf);
}

TEST_F(LibraryWindowTest, TheGripAsksForTheDraggedSizeAndTheFrameKeepsItsMinimum)
{
    ShowLibrary();
    CLibraryMainView* main = Library()->GetMainView();
    const wxSize before = Library()->GetSize();
    ASSERT_EQ(before, wxSize(320, 450));
    const wxPoint grip = main->ClientToScreen(wxPoint(main->GetClientSize().x - 4, main->GetClientSize().y - 4));
    Play({When(nullptr, [&](wxUIActionSimulator& sim) { sim.MouseMove(grip); }),
          When(nullptr, [&](wxUIActionSimulator& sim) { sim.MouseDown(); }),
          When(nullptr, [&](wxUIActionSimulator& sim) { sim.MouseMove(grip + wxPoint(10, 5)); }),
          When(nullptr, [&](wxUIActionSimulator& sim) { sim.MouseMove(grip + wxPoint(30, 20)); }),
          When(nullptr, [&](wxUIActionSimulator& sim) { sim.MouseUp(); })});
    ASSERT_TRUE(WaitFor([&] { return Library()->GetSize() == wxSize(350, 470); }, std::chrono::seconds(10)))
        << Library()->GetSize().x << " x " << Library()->GetSize().y;
    // Smaller than the minimum is not possible.
    Library()->SetSize(wxSize(200, 200));
    EXPECT_EQ(Library()->GetSize(), wxSize(320, 450));
}

TEST_F(LibraryWindowTest, TheFooterScalesWithTheScreenAndPlacesItsControls)
{
    ShowLibrary();
    CLibrarySplitView* split = Library()->GetSplitView();
    split->LayoutForDpi(144);
    EXPECT_EQ(split->GetFooterHeight(), 90);
    EXPECT_EQ(Library()->GetFooter()->GetSize().y, 90);
    const int bottomMargin = split->GetClientSize().y - split->GetSplitter()->GetRect().GetBottom() - 1;
    EXPECT_EQ(bottomMargin, 98);
    split->LayoutForDpi(96);
    EXPECT_EQ(Library()->GetFooter()->GetSize().y, 60);

    CLibraryFooter* footer = Library()->GetFooter();
    footer->SetSize(300, 60);
    footer->LayoutControls();
    EXPECT_EQ(footer->GetCount()->GetPosition().x, 232);
    EXPECT_EQ(footer->GetSearchBox()->GetSize().x, 150);
}

// The width of the run of red pixels (the items' thumbnails) on the screen row through the
// point, from the point to the right.
int RedRunOnScreen(const wxPoint& from)
{
    const testsupport::CScreenShot shot;
    int width = 0;
    for (int x = from.x; x < shot.Width(); ++x, ++width) {
        const unsigned long p = shot.Pixel(x, from.y);
        if ((p >> 16 & 0xFF) < 200 || (p >> 8 & 0xFF) > 60 || (p & 0xFF) > 60)
            break;
    }
    return width;
}

TEST_F(LibraryWindowTest, TheSliderAndTheSearchBoxDriveTheGrid)
{
    ShowLibrary();
    ShowFolder(defaultLibrary + "/Shelf.nosklibrary");
    CLibraryFooter* footer = Library()->GetFooter();
    wxSlider* slider = footer->GetSlider();
    // The slider is as high as the toolkit draws it, inside the footer.
    EXPECT_GE(slider->GetSize().y, slider->GetBestSize().y);
    EXPECT_GE(slider->GetPosition().y, 0);
    EXPECT_LE(slider->GetRect().GetBottom(), footer->GetClientSize().y);
    auto firstPicture = [&] {
        const RECT& r = Grid().GetLibrary()->GetItem(0)->m_imageRect;
        return List()->ClientToScreen(wxPoint(r.left, (r.top + r.bottom) / 2 - List()->GetScrollY()));
    };
    // The 80 x 60 thumbnail in an 89 x 43 cell, once it has arrived and been painted.
    ASSERT_TRUE(WaitFor([&] { return RedRunOnScreen(firstPicture()) == 57; }, std::chrono::seconds(10)))
        << RedRunOnScreen(firstPicture());

    // The pointer drags the slider's knob (round, as wide as the slider is high, at the left end)
    // to the middle, then past the right end; the cells follow each step, and the painted
    // pictures with them.
    const wxPoint left = slider->ClientToScreen(wxPoint(slider->GetSize().y / 2, slider->GetSize().y / 2));
    const wxPoint middle = slider->ClientToScreen(wxPoint(slider->GetSize().x / 2, slider->GetSize().y / 2));
    const wxPoint beyond = slider->ClientToScreen(wxPoint(slider->GetSize().x + 30, slider->GetSize().y / 2));
    auto dragTo = [&](wxPoint from, wxPoint to) {
        // The knob is pressed and moved in one go: held still for the toolkit's long-press time (a
        // busy machine can delay the next step that long) the slider would switch to fine tuning
        // and follow the pointer only a little.
        std::vector<Step> steps{When(nullptr, [from](wxUIActionSimulator& sim) { sim.MouseMove(from); }),
                                When(nullptr, [from, to](wxUIActionSimulator& sim) {
                                    sim.MouseDown();
                                    sim.MouseMove(from + (to - from) / 2);
                                })};
        for (int i = 4; i <= 6; ++i)
            steps.push_back(When(nullptr, [from, to, i](wxUIActionSimulator& sim) { sim.MouseMove(from + (to - from) * i / 6); }));
        steps.push_back(When(nullptr, [](wxUIActionSimulator& sim) { sim.MouseUp(); }));
        Play(std::move(steps));
    };
    dragTo(left, middle);
    const int value = slider->GetValue();
    EXPECT_GT(value, 20);
    EXPECT_LT(value, 80);
    ASSERT_TRUE(WaitFor([&] { return Grid().GetCellSize().cx == int(178 * value * 0.01 + 89); }, std::chrono::seconds(10)))
        << Grid().GetCellSize().cx << " at " << value;
    dragTo(middle, beyond);
    ASSERT_TRUE(WaitFor([&] { return slider->GetValue() == 100 && Grid().GetCellSize().cx == 267; }, std::chrono::seconds(10)))
        << slider->GetValue();
    EXPECT_EQ(Grid().GetCellSize().cy, 130);
    // 173 x 130 now: read back once the grid has painted it.
    ASSERT_TRUE(WaitFor([&] { return RedRunOnScreen(firstPicture()) == 173; }, std::chrono::seconds(10)))
        << RedRunOnScreen(firstPicture());

    // Typed text filters the grid, letter case ignored, once for each character typed.
    std::vector<std::string> filtered;
    footer->SetSearchHandler([&](const std::string& text) {
        filtered.push_back(text);
        Grid().SetSearchText(text);
    });
    wxTextCtrl* search = footer->GetSearchBox()->GetEdit();
    Play({When(nullptr, [&](wxUIActionSimulator&) { search->SetFocus(); }),
          When([&] { return search->HasFocus(); }, [](wxUIActionSimulator& sim) { sim.Text("BOL"); })});
    ASSERT_TRUE(WaitFor([&] { return search->GetValue() == "BOL"; }, std::chrono::seconds(10)));
    ASSERT_EQ(Grid().GetLibrary()->GetItemCount(), 1);
    EXPECT_EQ(Grid().GetLibrary()->GetItem(0)->m_name, "bolt");
    EXPECT_EQ(footer->GetCount()->GetLabel(), "1 Item");
    EXPECT_EQ(filtered, (std::vector<std::string>{"B", "BO", "BOL"}));

    // Ctrl+A selects the field's text, whatever drawing is open behind the window.
    ShowDrawing(NewDrawing());
    Layer().InsertShape(0, NewRect(10, 10, 60, 40));
    Library()->Raise();
    const auto selection = [search] {
        long from = 0, to = 0;
        search->GetSelection(&from, &to);
        return std::pair(from, to);
    };
    Play({When(nullptr, [&](wxUIActionSimulator&) { search->SetFocus(); }),
          When([&] { return search->HasFocus(); },
               [&](wxUIActionSimulator& sim) {
                   search->SetInsertionPointEnd();
                   sim.Char('A', wxMOD_CONTROL);
               })});
    EXPECT_TRUE(WaitFor([&] { return selection() == std::pair(0L, 3L); }, std::chrono::seconds(10)));
    EXPECT_TRUE(view->GetSelection().empty());
}

// Whether the name box on the screen shows itself with the typed text: its frame at the middle
// of its left and right edges, a white field over at least half of its inside, nothing of the
// grid (the red thumbnail just above the name) showing through it, and the text starting at its
// left where the grid's name would be centred.
bool NameBoxShowsTypedText(const wxRect& box)
{
    const testsupport::CScreenShot shot;
    const int middle = box.y + box.height / 2;
    const auto framed = [&](int from) {
        return shot.Pixel(from, middle) != 0xFFFFFF || shot.Pixel(from + 1, middle) != 0xFFFFFF;
    };
    if (!framed(box.x) || !framed(box.GetRight() - 1))
        return false;
    const testsupport::Box inside{box.x + 2, box.y + 2, box.GetRight() - 1, box.GetBottom() - 1};
    int white = 0;
    for (int y = inside.top; y < inside.bottom; ++y)
        for (int x = inside.left; x < inside.right; ++x) {
            const unsigned long p = shot.Pixel(x, y);
            if ((p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) < 60 && (p & 0xFF) < 60)
                return false;
            white += p == 0xFFFFFF ? 1 : 0;
        }
    if (2 * white < inside.Width() * inside.Height())
        return false;
    for (int y = inside.top; y < inside.bottom; ++y)
        for (int x = inside.left; x < box.x + box.width / 3; ++x)
            if ((shot.Pixel(x, y) & 0xFF) < 100)
                return true;
    return false;
}

// Renaming by a click on the name and by the menu's Rename Item (the box shown as the menu
// closes keeps the focus): the box shows the typed text before Return, which keeps it.
TEST_F(LibraryWindowTest, AClickOnANameOrRenameItemRenamesAndDeleteRemovesWithItsQuestion)
{
    ShowLibrary();
    const std::string shelf = defaultLibrary + "/Shelf.nosklibrary";
    ShowFolder(shelf);
    CListEditBox* edit = List()->GetEditBox();
    const struct {
        int position;
        const char* name;
        std::vector<Step> open;
        std::vector<int> menuKeys; // then typed into the footer's menu
    } cases[] = {
        {1, "washer", {Click([&] { return CellOnScreen(1, true); })}, {}},
        // New Library..., Open Library..., Rename Item.
        {2, "spacer", {Click([&] { return CellOnScreen(2); })}, {WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> steps = c.open;
        if (!c.menuKeys.empty()) {
            const std::vector<Step> menu = ChooseFromFooterMenu(c.menuKeys);
            steps.insert(steps.end(), menu.begin(), menu.end());
        }
        steps.push_back(When([&] { return edit->IsShown() && edit->HasFocus(); },
                             [&c](wxUIActionSimulator& sim) { sim.Text(c.name); }));
        Play(std::move(steps));
        ASSERT_TRUE(WaitFor([&] { return edit->GetValue() == c.name; }, std::chrono::seconds(10)));
        EXPECT_TRUE(WaitFor([&] { return NameBoxShowsTypedText(edit->GetScreenRect()); }, std::chrono::seconds(10)));
        Play({When(nullptr, [](wxUIActionSimulator& sim) { sim.Char(WXK_RETURN); })});
        ASSERT_TRUE(WaitFor([&] { return !edit->IsShown(); }, std::chrono::seconds(10)));
        CLibraryItem* renamed = Grid().GetLibrary()->GetItem(c.position);
        EXPECT_EQ(renamed->m_name, c.name);
        std::string stored;
        ASSERT_TRUE(ReadNameFile(renamed->m_folder + "/" + kItemNameFile, stored));
        EXPECT_EQ(stored, c.name);
    }
    CLibraryItem* renamed = Grid().GetLibrary()->GetItem(2);
    EXPECT_TRUE(Library()->IsCommandEnabled(ID_LIBRARY_RENAME_ITEM));

    // Delete asks (the test answers No, the default), so nothing goes.
    Play({When(nullptr, [&](wxUIActionSimulator& sim) {
        List()->SetFocus();
        sim.Char(WXK_DELETE);
    })});
    EXPECT_TRUE(fs::exists(renamed->m_folder));
    EXPECT_EQ(Grid().GetLibrary()->GetItemCount(), 4);
}

// An item without a name is renamed from the menu like any other: its box shows, with the
// typed text, over the place where the name would be.
TEST_F(LibraryWindowTest, RenameItemOfAnUnnamedItemShowsItsBox)
{
    const std::string bare = defaultLibrary + "/Bare.nosklibrary";
    fs::create_directories(fs::path(bare) / kItemsFolderName);
    MakeItem(bare, "");
    ShowLibrary();
    ShowFolder(bare);
    ASSERT_EQ(Grid().GetLibrary()->GetItemCount(), 1);
    ASSERT_EQ(Grid().GetLibrary()->GetItem(0)->m_name, "");
    CListEditBox* edit = List()->GetEditBox();
    std::vector<Step> steps{Click([&] { return CellOnScreen(0); })};
    const std::vector<Step> menu = ChooseFromFooterMenu({WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN});
    steps.insert(steps.end(), menu.begin(), menu.end());
    steps.push_back(When([&] { return edit->IsShown() && edit->HasFocus(); },
                         [](wxUIActionSimulator& sim) { sim.Text("plate"); }));
    Play(std::move(steps));
    ASSERT_TRUE(WaitFor([&] { return edit->GetValue() == "plate"; }, std::chrono::seconds(10)));
    const RECT label = Grid().GetLibrary()->GetItem(0)->m_labelRect;
    EXPECT_GE(edit->GetSize().x, label.right - label.left);
    EXPECT_TRUE(WaitFor([&] { return NameBoxShowsTypedText(edit->GetScreenRect()); }, std::chrono::seconds(10)));
    Play({When(nullptr, [](wxUIActionSimulator& sim) { sim.Char(WXK_RETURN); })});
    ASSERT_TRUE(WaitFor([&] { return !edit->IsShown(); }, std::chrono::seconds(10)));
    EXPECT_EQ(Grid().GetLibrary()->GetItem(0)->m_name, "plate");

    // A box asked for over an entry of no width still shows, wide enough for a few letters.
    edit->Begin(wxRect(40, 40, 0, 12), "");
    EXPECT_GE(edit->GetSize().x, edit->GetTextExtent("MMMM").x);
    EXPECT_GE(edit->GetSize().y, 12);
    EXPECT_NEAR(edit->GetRect().x + edit->GetSize().x / 2, 40, 1);
    List()->HideEditor();
}

TEST_F(LibraryWindowTest, TheTreeShowsLibrariesAsLeavesAndForgetsADeletedOne)
{
    const fs::path outside = temp.Path() / "outside";
    fs::create_directories(outside / "Parts.NOSKLIBRARY" / kItemsFolderName);
    fs::create_directories(outside / "Group" / "Inner.nosklibrary" / kItemsFolderName);
    // A link loop inside an opened folder must not hang the tree.
    fs::create_directory_symlink(outside, outside / "Group" / "loop");
    // A chain of folders 17 levels deep, with a library at levels 16 and 17.
    fs::path deep = outside;
    std::vector<fs::path> levels;
    for (int i = 1; i <= 17; ++i)
        levels.push_back(deep /= "d" + std::to_string(i));
    fs::create_directories(deep);
    fs::create_directories(levels[14] / "Low.nosklibrary" / kItemsFolderName);
    fs::create_directories(levels[15] / "Lower.nosklibrary" / kItemsFolderName);
    ShowLibrary();
    // A file and a folder dropped together: only the folder opens.
    const std::string file = (temp.Path() / "note.txt").string();
    std::ofstream(file) << "x";
    EXPECT_TRUE(Tree()->AddDroppedFolders({file, outside.string()}));
    ASSERT_EQ(Library()->GetDoc().GetLibraryCount(), 1);
    const wxTreeItemId opened = Tree()->FindNode(outside.string());
    ASSERT_TRUE(opened.IsOk());
    Tree()->Expand(opened);
    const wxTreeItemId parts = Tree()->FindNode((outside / "Parts.NOSKLIBRARY").string());
    ASSERT_TRUE(parts.IsOk());
    EXPECT_EQ(Tree()->GetItemText(parts), "Parts");
    EXPECT_FALSE(Tree()->ItemHasChildren(parts));
    const wxTreeItemId group = Tree()->FindNode((outside / "Group").string());
    ASSERT_TRUE(group.IsOk());
    Tree()->Expand(group);
    EXPECT_TRUE(Tree()->FindNode((outside / "Group" / "Inner.nosklibrary").string()).IsOk());
    EXPECT_FALSE(Tree()->FindNode((outside / "Group" / "loop").string()).IsOk());

    // Nodes open as deep as a library load reads and no deeper: the library at level 16 is
    // shown, the folder at that level gets no expander.
    for (int i = 0; i < 16; ++i) {
        const wxTreeItemId node = Tree()->FindNode(levels[i].string());
        ASSERT_TRUE(node.IsOk()) << i;
        EXPECT_EQ(Tree()->ItemHasChildren(node), i < 15) << i;
        Tree()->Expand(node);
    }
    EXPECT_TRUE(Tree()->FindNode((levels[14] / "Low.nosklibrary").string()).IsOk());
    EXPECT_FALSE(Tree()->FindNode((levels[15] / "Lower.nosklibrary").string()).IsOk());
    EXPECT_FALSE(Tree()->FindNode(levels[16].string()).IsOk());

    // Delete on the only opened library leaves the root, which shows the default library.
    ShowFolder(outside.string());
    // The key goes to the tree once it has the focus, wherever earlier tests left the pointer.
    Play({When(nullptr,
               [&](wxUIActionSimulator& sim) {
                   sim.MouseMove(Tree()->GetScreenRect().GetPosition() + wxPoint(4, 4));
                   Tree()->SetFocus();
               }),
          When([&] { return Tree()->HasFocus(); }, [](wxUIActionSimulator& sim) { sim.Char(WXK_DELETE); })});
    ASSERT_TRUE(WaitFor([&] { return Library()->GetDoc().GetLibraryCount() == 0 && Grid().IsReadyToPaint(); }));
    EXPECT_EQ(Tree()->GetSelection(), Tree()->GetRootNode());
    EXPECT_EQ(Grid().GetLibrary()->m_path, defaultLibrary);
    EXPECT_TRUE(fs::exists(outside));
}

// Open Library from the footer's menu, by real input: the chosen folder (a plain folder holding a
// library) joins the tree with the library inside it; the default library folder is not added.
TEST_F(LibraryWindowTest, OpenLibraryFromTheMenuAddsTheChosenFolder)
{
    ShowLibrary();
    const fs::path work = temp.Path() / "Work";
    fs::create_directories(work / "Parts.nosklibrary" / kItemsFolderName);
    CLibraryFolderDlg* dialog = nullptr;
    for (const std::string& folder : {work.string(), defaultLibrary}) {
        SCOPED_TRACE(folder);
        std::vector<Step> steps = ChooseFromFooterMenu({WXK_DOWN, WXK_DOWN, WXK_RETURN});
        steps.push_back(When([&] { return (dialog = OpenDialog<CLibraryFolderDlg>()) != nullptr && dialog->IsShownOnScreen(); },
                   [&](wxUIActionSimulator& sim) {
                       ASSERT_TRUE(dialog->SelectFolder(folder));
                       wxWindow* ok = dialog->FindWindow(wxID_OK);
                       sim.MouseMove(ok->ClientToScreen(wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
                       sim.MouseClick();
                   }));
        Play(std::move(steps));
        ASSERT_TRUE(WaitFor([] { return OpenDialog<wxDialog>() == nullptr; }, std::chrono::seconds(10)));
        ASSERT_EQ(Library()->GetDoc().GetLibraryCount(), 1);
        EXPECT_EQ(Library()->GetDoc().GetLibraryPath(0), work.string());
    }
    const wxTreeItemId node = Tree()->FindNode(work.string());
    ASSERT_TRUE(node.IsOk());
    Tree()->Expand(node);
    EXPECT_TRUE(Tree()->FindNode((work / "Parts.nosklibrary").string()).IsOk());
}

TEST_F(LibraryWindowTest, NewLibraryKeepsItsDialogOpenForANameThatExists)
{
    ShowLibrary();
    const fs::path work = temp.Path() / "Work";
    fs::create_directories(work / "Taken.nosklibrary");
    CLibraryFolderDlg* dialog = nullptr;
    auto open = [&] { return dialog = OpenDialog<CLibraryFolderDlg>(); };
    auto type = [&](const char* name) {
        return When([&] { return open() != nullptr && dialog->IsShownOnScreen(); },
                    [&, name](wxUIActionSimulator&) {
                        ASSERT_TRUE(dialog->SelectFolder(work.string()));
                        dialog->GetNameBox()->ChangeValue(name);
                    });
    };
    auto pressOk = When(nullptr, [&](wxUIActionSimulator& sim) {
        wxWindow* ok = dialog->FindWindow(wxID_OK);
        sim.MouseMove(ok->ClientToScreen(wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
        sim.MouseClick();
    });
    testsupport::CStepPlayer player({type("Taken"), pressOk,
                                     When([&] { return messages.messages.size() == 1; }, [](wxUIActionSimulator&) {}),
                                     type("a/b"), pressOk,
                                     When([&] { return messages.messages.size() == 2; }, [](wxUIActionSimulator&) {}),
                                     type("Parts"), pressOk});
    player.Play();
    Library()->CallAfter([this] { Library()->OnNewLibrary(); });
    ASSERT_TRUE(player.Finish()) << "step " << player.NextStep();
    ASSERT_TRUE(WaitFor([] { return OpenDialog<wxDialog>() == nullptr; }, std::chrono::seconds(10)));
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0], 65015u);
    EXPECT_NE(messages.texts[0].find("(Taken)"), std::string::npos);
    ASSERT_EQ(Library()->GetDoc().GetLibraryCount(), 1);
    EXPECT_EQ(Library()->GetDoc().GetLibraryPath(0), (work / "Parts.nosklibrary").string());
    EXPECT_TRUE(fs::is_directory(work / "Parts.nosklibrary" / kItemsFolderName));
    EXPECT_TRUE(WaitFor([&] { return Tree()->FindNode((work / "Parts.nosklibrary").string()).IsOk(); }));
}

TEST_F(LibraryWindowTest, AnItemDraggedIntoADrawingPlacesItsShapesAndNotIntoItsOwnGrid)
{
    InstallItemTransfer();
    const fs::path shelf = fs::path(defaultLibrary) / "Shelf.nosklibrary";
    MakeDrawingItem(shelf, "a box", NewRect(0, 0, 40, 30));
    OpenDrawing("Target");
    ShowLibrary();
    ShowFolder(shelf.string());
    ASSERT_EQ(Grid().GetLibrary()->GetItem(0)->m_name, "a box");
    const int undoBefore = int(view->GetUndoItems().size());

    // Onto the grid it came from: nothing is added.
    PlayDrag([&] { return CellOnScreen(0); }, [&] { return CellOnScreen(3); });
    ASSERT_TRUE(WaitFor([&] { return !wxGetMouseState().LeftIsDown(); }));
    for (int i = 0; i < 10; ++i)
        wxTheApp->Yield(true);
    EXPECT_EQ(ItemFolders(shelf), 5);
    EXPECT_EQ(Grid().GetLibrary()->GetItemCount(), 5);

    // Into the drawing: its rectangle lands there as one undo step.
    PlayDrag([&] { return CellOnScreen(0); }, [&] { return Centre(viewWindow); });
    ASSERT_TRUE(WaitFor([&] { return Layer().m_shapes.size() == 1; }, std::chrono::seconds(20)));
    EXPECT_EQ(int(view->GetUndoItems().size()), undoBefore + 1);
    EXPECT_EQ(Grid().GetLibrary()->GetItemCount(), 5);
}

TEST_F(LibraryWindowTest, ASelectionDraggedWithAltOntoTheGridBecomesAnItemWithItsPicture)
{
    InstallItemTransfer();
    const fs::path shelf = fs::path(defaultLibrary) / "Shelf.nosklibrary";
    OpenDrawing("Source");
    CQVShape* rect = NewRect(20, 20, 80, 60);
    document->AddShape(rect, nullptr);
    view->SelectShape(rect, false);
    ShowLibrary();
    ShowFolder(shelf.string());

    // Alt held as the button goes down on the selected shape (its left side) starts the drag;
    // it ends over the grid.
    PlayDrag([&] { return ScreenOf(20, 40); }, [&] { return Centre(List()); },
             {When(nullptr, [](wxUIActionSimulator& sim) { sim.KeyDown(WXK_ALT); }),
              When(nullptr, [](wxUIActionSimulator& sim) { sim.MouseDown(); })});
    Play({When(nullptr, [](wxUIActionSimulator& sim) { sim.KeyUp(WXK_ALT); })});
    ASSERT_TRUE(WaitFor([&] { return ItemFolders(shelf) == 5; }, std::chrono::seconds(20)));
    ASSERT_TRUE(WaitFor([&] { return Grid().GetLibrary()->GetItemCount() == 5; }));
    // The new item keeps the rectangle and a picture of it; the drawing keeps its shape.
    CLibraryItem* made = nullptr;
    for (int i = 0; i < Grid().GetLibrary()->GetItemCount(); ++i)
        if (CLibraryItem* item = Grid().GetLibrary()->GetItem(i); fs::exists(fs::path(item->m_folder) / kItemThumbnailFile) &&
                                                                  item->m_name != "anchor" && item->m_name != "bolt" &&
                                                                  item->m_name != "cog" && item->m_name != "dowel")
            made = item;
    ASSERT_NE(made, nullptr);
    ASSERT_NO_THROW(made->LoadDocument());
    ASSERT_NE(made->m_document, nullptr);
    EXPECT_EQ(made->m_document->GetLayer(0).m_shapes.size(), 1u);
    EXPECT_EQ(Layer().m_shapes.size(), 1u);
}

TEST_F(LibraryWindowTest, AnItemDroppedOnAnotherLibraryNodeJoinsThatLibrary)
{
    InstallItemTransfer();
    const fs::path shelf = fs::path(defaultLibrary) / "Shelf.nosklibrary";
    const fs::path other = fs::path(defaultLibrary) / "Other.nosklibrary";
    fs::create_directories(other / kItemsFolderName);
    MakeDrawingItem(shelf, "a box", NewRect(0, 0, 40, 30));
    ShowLibrary();
    ShowFolder(shelf.string());
    const wxTreeItemId target = Tree()->FindNode(other.string());
    ASSERT_TRUE(target.IsOk());
    auto nodeOnScreen = [&] {
        wxRect r;
        Tree()->GetBoundingRect(target, r, true);
        return Tree()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    };
    PlayDrag([&] { return CellOnScreen(0); }, nodeOnScreen);
    ASSERT_TRUE(WaitFor([&] { return ItemFolders(other) == 1 && Grid().IsReadyToPaint(); }, std::chrono::seconds(20)));
    EXPECT_EQ(Grid().GetLibrary()->m_path, other.string());
    EXPECT_EQ(Grid().GetLibrary()->GetItemCount(), 1);
    EXPECT_EQ(Grid().GetLibrary()->GetItem(0)->m_name, "a box");
    EXPECT_EQ(ItemFolders(shelf), 5);
}

// The window that owns the drag-and-drop selection now (a drag running), or 0.
unsigned long DragSelectionOwner()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    const unsigned long owner = XGetSelectionOwner(display, XInternAtom(display, "XdndSelection", False));
    XCloseDisplay(display);
    return owner;
}

// Drags from another program, by real input. One in the private item format carries no item of
// this process: whether it names its own process or forges this one's with a token never kept, a
// drawing and the grid refuse it and nothing is added. A folder dragged from outside onto the
// tree opens as a library; a file does not.
TEST_F(LibraryWindowTest, DragsFromAnotherProgramOpenFoldersAndNeverTakeItems)
{
    const fs::path dropped = temp.Path() / "Dropped.nosklibrary";
    fs::create_directories(dropped / kItemsFolderName);
    const fs::path shelf = fs::path(defaultLibrary) / "Shelf.nosklibrary";
    OpenDrawing("Target");
    ShowLibrary();
    ShowFolder(shelf.string());
    const wxPoint offerAt(40, 600);
    struct Case {
        std::string payload;
        std::function<wxPoint()> target;
    };
    // A drawing file from the file manager is not a folder: the tree leaves it.
    const fs::path drawing = temp.Path() / "Bracket.qv60";
    std::ofstream(drawing) << "not opened";
    const Case cases[] = {{"%p:1", [&] { return Centre(viewWindow); }},
                          {std::to_string(::getpid()) + ":1", [&] { return Centre(List()); }},
                          {"file:" + drawing.string(), [&] { return Centre(Tree()); }},
                          {"file:" + dropped.string(), [&] { return Centre(Tree()); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const unsigned long ownerBefore = DragSelectionOwner();
        testsupport::CChild offer({ZANDREL_LIBRARY_DRAG_OFFER, c.payload, std::to_string(offerAt.x),
                                   std::to_string(offerAt.y)},
                                  {});
        ASSERT_GT(offer.Pid(), 0);
        const std::string search = "xdotool search --onlyvisible --pid " + std::to_string(offer.Pid()) +
                                   " --name '^Drag Offer$' 2>/dev/null";
        ASSERT_TRUE(WaitFor([&] { return !testsupport::RunCommand(search).empty(); }, std::chrono::seconds(20)));
        const wxPoint start = offerAt + wxPoint(80, 60);
        std::vector<Step> steps{When(nullptr, [&](wxUIActionSimulator& sim) { sim.MouseMove(start); }),
                                When(nullptr, [](wxUIActionSimulator& sim) { sim.MouseDown(); }),
                                When(nullptr, [&](wxUIActionSimulator& sim) { sim.MouseMove(start + wxPoint(10, 0)); }),
                                // The other program's drag has begun once it owns the selection.
                                // A busy program may see the press and never the move after it,
                                // so the pointer goes on moving by a few pixels until it has.
                                When(
                                    [&, nudges = 0]() mutable {
                                        if (DragSelectionOwner() != 0 && DragSelectionOwner() != ownerBefore)
                                            return true;
                                        wxUIActionSimulator().MouseMove(start + wxPoint(10 + 4 * (++nudges % 2), 0));
                                        return false;
                                    },
                                    [](wxUIActionSimulator&) {})};
        for (int i = 1; i <= 8; ++i)
            steps.push_back(When(nullptr, [&, i](wxUIActionSimulator& sim) {
                sim.MouseMove(start + (c.target() - start) * i / 8);
            }));
        steps.push_back(When(nullptr, [](wxUIActionSimulator& sim) { sim.MouseUp(); }));
        Play(std::move(steps));
        // The other program's drag ran to its drop (its status is 10 plus the toolkit's
        // answer, which tells only that the data was asked for); what counts is what was added.
        ASSERT_TRUE(WaitFor([&] { return offer.Poll().has_value(); }, std::chrono::seconds(20)));
        ASSERT_TRUE(WIFEXITED(*offer.Poll()));
        EXPECT_GE(WEXITSTATUS(*offer.Poll()), 10);
        for (int i = 0; i < 10; ++i)
            wxTheApp->Yield(true);
        ASSERT_TRUE(WaitFor([&] { return Grid().IsReadyToPaint(); }));
        EXPECT_TRUE(Layer().m_shapes.empty());
        EXPECT_EQ(Grid().GetLibrary()->GetItemCount(), 4);
        EXPECT_EQ(ItemFolders(shelf), 4);
        if (c.payload == "file:" + drawing.string()) {
            EXPECT_EQ(Library()->GetDoc().GetLibraryCount(), 0);
        }
    }
    ASSERT_TRUE(WaitFor([&] { return Tree()->FindNode(dropped.string()).IsOk(); }));
    ASSERT_EQ(Library()->GetDoc().GetLibraryCount(), 1);
    EXPECT_EQ(Library()->GetDoc().GetLibraryPath(0), dropped.string());
}

} // namespace
