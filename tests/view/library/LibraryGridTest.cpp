#include "view/library/LibraryGrid.h"

#include "document/DocUserInteraction.h"
#include "library/LibraryItem.h"
#include "library/LibraryStore.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Graphics.h"
#include "support/TestSupport.h"
#include "view/controls/ControlPaint.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// The grid's window: records what the grid asks of it; closures posted from the loader's worker
// wait in a queue until the test runs them on its own thread.
class CRecordingGridHost : public CLibraryGridHost {
public:
    void Redraw() override { ++redraws; }
    SIZE GetClientSize() const override { return client; }
    POINT GetScrollPosition() const override { return scroll; }
    void SetScrollSizes(SIZE total, SIZE, SIZE) override { totalSize = total; }
    void SetCountText(const std::string& text) override { countText = text; }
    void ShowEditor(const RECT& r, const std::string& text) override
    {
        editorRect = r;
        editorText = text;
        editorVisible = true;
    }
    void HideEditor() override { editorVisible = false; }
    bool IsEditorVisible() const override { return editorVisible; }
    std::string GetEditorText() const override { return editorText; }
    void EnableTree(bool enable) override { treeEnabled = enable; }
    void Post(std::function<void()> closure) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(closure));
        arrived.notify_all();
    }
    // Runs posted closures until the condition holds (false after a minute).
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            std::function<void()> next;
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (!arrived.wait_until(lock, deadline, [&] { return !queue.empty(); }))
                    return false;
                next = std::move(queue.front());
                queue.pop_front();
            }
            next();
        }
        return true;
    }
    bool WaitForLibrary(CLibraryGrid& grid)
    {
        return RunUntil([&] { return grid.HasLibrary() && !grid.IsLoading(); });
    }
    // Runs posted closures until every picture on the screen has arrived.
    bool WaitForThumbnails(CLibraryGrid& grid)
    {
        return RunUntil([&] { return grid.IsScreenComplete(); });
    }
    bool QueueEmpty()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return queue.empty();
    }

    SIZE client{500, 400};
    POINT scroll{0, 0};
    SIZE totalSize{-1, -1};
    std::string countText;
    RECT editorRect{};
    std::string editorText;
    bool editorVisible = false;
    bool treeEnabled = true;
    int redraws = 0;
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::function<void()>> queue;
};

// A folder nobody may change while the object lives, not even root (whom permissions do not
// stop): the file system's immutable flag. Locked() is false where the file system or the
// process's capabilities do not allow the flag.
class CImmutableFolder {
public:
    explicit CImmutableFolder(const fs::path& folder) : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY))
    {
        int flags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_locked = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~CImmutableFolder()
    {
        int flags = 0;
        if (m_locked && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CImmutableFolder(const CImmutableFolder&) = delete;
    CImmutableFolder& operator=(const CImmutableFolder&) = delete;
    bool Locked() const { return m_locked; }

private:
    int m_fd;
    bool m_locked = false;
};

class CScriptedAnswers : public CSilentUserInteraction {
public:
    bool AskYesNo(UINT id, bool) override
    {
        questions.push_back(id);
        return yes;
    }
    void ShowMessage(UINT, const std::string& text) override { messages.push_back(text); }
    bool yes = false;
    std::vector<UINT> questions;
    std::vector<std::string> messages;
};

// An item folder with its name and a thumbnail of the size (none for 0 x 0).
fs::path MakeItem(const fs::path& library, const std::string& name, int width = 60, int height = 40)
{
    const fs::path folder = library / kItemsFolderName / NewUuidString();
    fs::create_directories(folder);
    std::ofstream(folder / kItemNameFile, std::ios::binary) << name;
    if (width > 0 && height > 0) {
        CGpBitmap picture(width, height);
        CGraphics(picture.Surface()).FillRectangle(CGpSolidBrush(0xFFFF0000), 0, 0, float(width), float(height));
        cairo_surface_flush(picture.Surface());
        EXPECT_TRUE(WriteThumbnailFile((folder / kItemThumbnailFile).string(), picture));
    }
    return folder;
}

fs::path MakeLibrary(const fs::path& parent, const std::string& name, const std::vector<std::string>& items)
{
    const fs::path library = parent / (name + kLibrarySuffix);
    fs::create_directories(library / kItemsFolderName);
    for (const std::string& item : items)
        MakeItem(library, item);
    return library;
}

std::vector<std::string> Names(const CLibraryGrid& grid)
{
    std::vector<std::string> names;
    for (int i = 0; grid.GetLibrary() && i < grid.GetLibrary()->GetItemCount(); ++i)
        names.push_back(grid.GetLibrary()->GetItem(i)->m_name);
    return names;
}

class LibraryGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = &AppUserInteraction();
        SetAppUserInteraction(&answers);
    }
    void TearDown() override { SetAppUserInteraction(previous); }

    // The grid showing the library, loaded.
    void Show(const fs::path& library)
    {
        grid.SelectLibrary(library.string());
        ASSERT_TRUE(host.WaitForLibrary(grid));
    }
    POINT CellCentre(int position) const
    {
        const RECT r = grid.GetLibrary()->GetItem(position)->m_cellRect;
        return POINT{(r.left + r.right) / 2 - host.scroll.x, (r.top + r.bottom) / 2 - host.scroll.y};
    }
    POINT LabelPoint(int position) const
    {
        const RECT r = grid.GetLibrary()->GetItem(position)->m_labelRect;
        return POINT{(r.left + r.right) / 2, r.top + 5};
    }

    // The client point in the middle of the item's picture.
    POINT ImageCentre(int position) const
    {
        const RECT r = grid.GetLibrary()->GetItem(position)->m_imageRect;
        return POINT{(r.left + r.right) / 2 - host.scroll.x, (r.top + r.bottom) / 2 - host.scroll.y};
    }
    // The colour (0xRRGGBB) at the client point after the grid painted its window.
    std::uint32_t PaintedAt(POINT p)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, host.client.cx, host.client.cy);
        {
            CDC dc;
            dc.AttachSurface(surface);
            grid.Draw(dc);
        }
        cairo_surface_flush(surface);
        const auto* row = cairo_image_surface_get_data(surface) + p.y * cairo_image_surface_get_stride(surface);
        const std::uint32_t colour = reinterpret_cast<const std::uint32_t*>(row)[p.x] & 0xFFFFFF;
        cairo_surface_destroy(surface);
        return colour;
    }
    // The thumbnails went through JPEG: red within a few steps.
    static bool IsRed(std::uint32_t colour)
    {
        return (colour >> 16) >= 0xF0 && ((colour >> 8) & 0xFF) <= 0x10 && (colour & 0xFF) <= 0x10;
    }

    TempDir temp;
    CScriptedAnswers answers;
    CDocUserInteraction* previous = nullptr;
    CRecordingGridHost host;
    CLibraryGrid grid{host};
};

TEST_F(LibraryGridTest, ALibraryLoadsOnTheWorkerWhileTheTreeWaits)
{
    const fs::path library = MakeLibrary(temp.Path(), "Parts", {"bolt", "Anchor", "cog"});
    grid.SelectLibrary(library.string());
    EXPECT_FALSE(grid.HasLibrary());
    EXPECT_FALSE(grid.IsReadyToPaint());
    EXPECT_FALSE(host.treeEnabled);
    ASSERT_TRUE(host.WaitForLibrary(grid));
    EXPECT_TRUE(host.treeEnabled);
    EXPECT_TRUE(grid.IsReadyToPaint());
    EXPECT_EQ(Names(grid), (std::vector<std::string>{"Anchor", "bolt", "cog"}));
    EXPECT_EQ(host.countText, "3 Items");

    // The same folder in another letter case is the library shown: nothing is built again.
    std::string upper = library.string();
    upper.replace(upper.size() - 12, 12, ".NOSKLIBRARY");
    CLibrary* shown = grid.GetLibrary();
    grid.SelectLibrary(upper);
    EXPECT_EQ(grid.GetLibrary(), shown);
    EXPECT_FALSE(grid.IsLoading());
}

TEST_F(LibraryGridTest, QuickChoicesShowOnlyTheNewestLibrary)
{
    const fs::path a = MakeLibrary(temp.Path(), "A", {"a1"});
    const fs::path b = MakeLibrary(temp.Path(), "B", {"b1", "b2"});
    const fs::path c = MakeLibrary(temp.Path(), "C", {"c1", "c2", "c3"});
    grid.SelectLibrary(a.string());
    grid.SelectLibrary(b.string());
    grid.SelectLibrary(c.string());
    ASSERT_TRUE(host.WaitForLibrary(grid));
    EXPECT_EQ(grid.GetLibrary()->m_path, c.string());
    EXPECT_EQ(Names(grid), (std::vector<std::string>{"c1", "c2", "c3"}));
    // Nothing else arrives afterwards but the pictures, and the library stays.
    CLibrary* shown = grid.GetLibrary();
    ASSERT_TRUE(host.WaitForThumbnails(grid));
    EXPECT_TRUE(host.QueueEmpty());
    EXPECT_EQ(grid.GetLibrary(), shown);
}

TEST_F(LibraryGridTest, CellsFollowTheSliderAndSpreadOverTheWidth)
{
    struct Case {
        double factor;
        SIZE cell;
    };
    for (const Case& c : {Case{0.0, {89, 43}}, Case{0.5, {178, 86}}, Case{1.0, {267, 130}}}) {
        grid.SetCellScale(c.factor, false);
        EXPECT_EQ(grid.GetCellSize().cx, c.cell.cx) << c.factor;
        EXPECT_EQ(grid.GetCellSize().cy, c.cell.cy) << c.factor;
    }
    grid.SetCellScale(0, false);

    // Three items where five columns fit: left margin, middle, right margin.
    host.client = SIZE{5 * 89 + 6 + 20, 300};
    Show(MakeLibrary(temp.Path(), "Three", {"a", "b", "c"}));
    const int gap = (host.client.cx - 3 * 89 - 6) / 2;
    EXPECT_EQ(grid.GetLibrary()->GetItem(0)->m_cellRect.left, 3);
    EXPECT_EQ(grid.GetLibrary()->GetItem(1)->m_cellRect.left, 3 + 89 + gap);
    EXPECT_EQ(grid.GetLibrary()->GetItem(2)->m_cellRect.left, 3 + 2 * (89 + gap));
    EXPECT_EQ(host.totalSize.cy, 3 + 43 + 20);
    EXPECT_EQ(host.totalSize.cx, host.client.cx);

    // Too narrow for one cell: the layout stays as it was.
    host.client = SIZE{90, 300};
    host.totalSize = SIZE{-1, -1};
    grid.LayoutItems();
    EXPECT_EQ(host.totalSize.cy, -1);
}

TEST_F(LibraryGridTest, AnEmptyLibraryLaysOutNothingAndCountsZero)
{
    Show(MakeLibrary(temp.Path(), "Empty", {}));
    EXPECT_EQ(host.totalSize.cy, 0);
    EXPECT_EQ(host.countText, "0 Items");
    EXPECT_TRUE(grid.IsReadyToPaint());
}

TEST_F(LibraryGridTest, ThumbnailsAreFittedIntoTheirCellsEvenWhenSmaller)
{
    const fs::path library = MakeLibrary(temp.Path(), "Fit", {});
    MakeItem(library, "a tall", 100, 200);
    MakeItem(library, "b tiny", 10, 5);
    MakeItem(library, "c none", 0, 0);
    Show(library);
    const RECT tall = grid.GetLibrary()->GetItem(0)->m_imageRect;
    const RECT cell = grid.GetLibrary()->GetItem(0)->m_cellRect;
    EXPECT_EQ(tall.left - cell.left, 34);
    EXPECT_EQ(tall.top - cell.top, 0);
    EXPECT_EQ(tall.right - tall.left, 21);
    EXPECT_EQ(tall.bottom - tall.top, 43);
    const RECT tiny = grid.GetLibrary()->GetItem(1)->m_imageRect;
    EXPECT_EQ(tiny.right - tiny.left, 86); // enlarged: 43 / 5 = 8.6 times
    EXPECT_EQ(tiny.bottom - tiny.top, 43);
    const RECT none = grid.GetLibrary()->GetItem(2)->m_imageRect;
    EXPECT_EQ(none.right - none.left, 0);

    // Painting: the red thumbnails show, the missing one draws no picture, the names show.
    ASSERT_TRUE(host.WaitForThumbnails(grid));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, host.client.cx, host.client.cy);
    {
        CDC dc;
        dc.AttachSurface(surface);
        grid.Draw(dc);
    }
    cairo_surface_flush(surface);
    auto pixel = [&](int x, int y) {
        const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    };
    // The thumbnail went through JPEG: red within a few steps.
    const std::uint32_t red = pixel((tall.left + tall.right) / 2, (tall.top + tall.bottom) / 2);
    EXPECT_GE(red >> 16, 0xF0u);
    EXPECT_LE((red >> 8) & 0xFF, 0x10u);
    EXPECT_LE(red & 0xFF, 0x10u);
    const RECT noneCell = grid.GetLibrary()->GetItem(2)->m_cellRect;
    EXPECT_EQ(pixel((noneCell.left + noneCell.right) / 2, (noneCell.top + noneCell.bottom) / 2), 0xFFFFFFu);
    cairo_surface_destroy(surface);
}

TEST_F(LibraryGridTest, PaintingShowsOnlyPicturesTheWorkerScaledForTheCells)
{
    const fs::path library = MakeLibrary(temp.Path(), "Scaled", {});
    for (int i = 0; i < 100; ++i)
        MakeItem(library, "item " + std::to_string(100 + i));
    Show(library);
    // Laid out, but nothing has come back from the worker: painting decodes no file itself.
    EXPECT_FALSE(grid.IsScreenComplete());
    EXPECT_EQ(PaintedAt(ImageCentre(0)), 0xFFFFFFu);
    ASSERT_TRUE(host.WaitForThumbnails(grid));
    EXPECT_TRUE(IsRed(PaintedAt(ImageCentre(0))));

    // Painted from memory: the file may go.
    const std::string firstFolder = grid.GetLibrary()->GetItem(0)->m_folder;
    fs::remove(fs::path(firstFolder) / kItemThumbnailFile);
    EXPECT_TRUE(IsRed(PaintedAt(ImageCentre(0))));

    // Larger cells (one column, six rows a screen): the small pictures stand in, stretched,
    // until the worker has scaled the files again; the one whose file went has none now.
    grid.SetCellScale(1.0, true);
    EXPECT_FALSE(grid.IsScreenComplete());
    EXPECT_TRUE(IsRed(PaintedAt(ImageCentre(1))));
    ASSERT_TRUE(host.WaitForThumbnails(grid));
    const RECT image = grid.GetLibrary()->GetItem(1)->m_imageRect;
    EXPECT_EQ(image.bottom - image.top, 130);
    EXPECT_TRUE(IsRed(PaintedAt(ImageCentre(1))));
    EXPECT_EQ(PaintedAt(ImageCentre(0)), 0xFFFFFFu);

    // Far down the list, beyond what was ever near the screen: the pictures come once the rows
    // are shown.
    host.scroll.y = 88 * 150;
    EXPECT_FALSE(grid.IsScreenComplete());
    EXPECT_EQ(PaintedAt(ImageCentre(89)), 0xFFFFFFu);
    ASSERT_TRUE(host.WaitForThumbnails(grid));
    EXPECT_TRUE(IsRed(PaintedAt(ImageCentre(89))));
}

TEST_F(LibraryGridTest, ClicksSelectAsShiftAndCtrlSay)
{
    Show(MakeLibrary(temp.Path(), "Clicks", {"a", "b", "c", "d"}));
    // Shift without an anchor selects nothing but sets the anchor.
    EXPECT_FALSE(grid.OnLButtonDown(CellCentre(1), true, false));
    EXPECT_TRUE(grid.GetSelection().empty());
    EXPECT_EQ(grid.GetAnchor(), 1);
    grid.OnLButtonDown(CellCentre(3), true, false);
    EXPECT_EQ(grid.GetSelection(), (std::vector<int>{1, 2, 3}));
    // Ctrl on a selected item appends it again: it stays selected.
    grid.OnLButtonDown(CellCentre(2), false, true);
    EXPECT_EQ(grid.GetSelection(), (std::vector<int>{1, 2, 3, 2}));
    // Ctrl on empty space keeps the selection and drops the anchor; a plain click there clears.
    const POINT empty{host.client.cx - 2, host.client.cy - 2};
    grid.OnLButtonDown(empty, false, true);
    EXPECT_EQ(grid.GetSelection().size(), 4u);
    EXPECT_EQ(grid.GetAnchor(), -1);
    grid.OnLButtonDown(empty, false, false);
    EXPECT_TRUE(grid.GetSelection().empty());
    EXPECT_EQ(grid.GetSingleSelection(), -1);
}

TEST_F(LibraryGridTest, AClickOnANameRenamesTheItemOnDisk)
{
    const fs::path library = MakeLibrary(temp.Path(), "Names", {"alpha", "beta"});
    Show(library);
    EXPECT_TRUE(grid.OnLButtonDown(LabelPoint(1), false, false));
    EXPECT_EQ(grid.GetSelection(), (std::vector<int>{1}));
    EXPECT_TRUE(host.editorVisible);
    EXPECT_EQ(host.editorText, "beta");
    EXPECT_EQ(host.editorRect.top, grid.GetLibrary()->GetItem(1)->m_labelRect.top);
    // A click into the name being edited leaves the editor alone.
    EXPECT_TRUE(grid.OnLButtonDown(LabelPoint(1), false, false));
    EXPECT_TRUE(host.editorVisible);

    host.editorText = "gamma";
    grid.OnLButtonDown(CellCentre(0), false, false); // a click elsewhere keeps the text
    EXPECT_FALSE(host.editorVisible);
    CLibraryItem* renamed = grid.GetLibrary()->GetItem(1);
    EXPECT_EQ(renamed->m_name, "gamma");
    std::string stored;
    ASSERT_TRUE(ReadNameFile(renamed->m_folder + "/" + kItemNameFile, stored));
    EXPECT_EQ(stored, "gamma");

    // An item folder removed outside the program: the user is told, the old name stays.
    grid.OnLButtonDown(LabelPoint(0), false, false);
    fs::remove_all(grid.GetLibrary()->GetItem(0)->m_folder);
    host.editorText = "lost";
    grid.CommitRename();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0], CLibraryException::kInvalidPath);
    EXPECT_EQ(grid.GetLibrary()->GetItem(0)->m_name, "alpha");
}

TEST_F(LibraryGridTest, DeleteAsksAndRemovesTheSelectedItemsThroughTheFilter)
{
    const fs::path library = MakeLibrary(temp.Path(), "Del", {"apple", "banana", "cherry", "grape"});
    Show(library);
    grid.DeleteSelection(); // nothing selected: no question
    EXPECT_TRUE(answers.questions.empty());

    grid.SetSearchText("AP"); // apple, grape
    ASSERT_EQ(grid.GetLibrary()->GetItemCount(), 2);
    EXPECT_EQ(host.countText, "2 Items");
    grid.OnLButtonDown(CellCentre(1), false, false);
    const std::string grapeFolder = grid.GetLibrary()->GetItem(1)->m_folder;
    answers.yes = false;
    grid.DeleteSelection();
    EXPECT_EQ(answers.questions, (std::vector<UINT>{64510}));
    EXPECT_TRUE(fs::exists(grapeFolder));

    answers.yes = true;
    grid.DeleteSelection();
    EXPECT_FALSE(fs::exists(grapeFolder));
    EXPECT_TRUE(grid.GetSelection().empty());
    EXPECT_EQ(Names(grid), (std::vector<std::string>{"apple"}));
    grid.SetSearchText("");
    EXPECT_EQ(Names(grid), (std::vector<std::string>{"apple", "banana", "cherry"}));
}

TEST_F(LibraryGridTest, DroppedItemsJoinALibraryEvenWhileItLoads)
{
    auto picture = [](const std::string& name) {
        auto item = std::make_unique<CLibraryItem>();
        item->m_name = name;
        item->m_thumbnail = std::make_unique<CGpBitmap>(640, 320);
        return item;
    };
    const fs::path library = MakeLibrary(temp.Path(), "Drops", {"old"});
    grid.SelectLibrary(library.string());
    grid.OnItemDropped(picture("early")); // no library object yet: kept for the loaded one
    ASSERT_TRUE(host.WaitForLibrary(grid));
    grid.SetSearchText("e");
    grid.OnLButtonDown(CellCentre(0), false, false);
    grid.OnItemDropped(picture("later"));
    EXPECT_TRUE(grid.GetSelection().empty());
    EXPECT_EQ(grid.GetLibrary()->GetItemCount(), 2); // "early" and "later" match, "old" not
    EXPECT_EQ(std::distance(fs::directory_iterator(library / kItemsFolderName), fs::directory_iterator()), 3);

    // A library folder gone (a file in its place): the user is told, the grid is unchanged.
    grid.SetSearchText("");
    const int shown = grid.GetLibrary()->GetItemCount();
    fs::remove_all(library);
    std::ofstream(library.string()) << "not a folder";
    grid.OnItemDropped(picture("lost"));
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0], CLibraryException::kCannotCreateFolder);
    EXPECT_EQ(grid.GetLibrary()->GetItemCount(), shown);

    // A container takes no items: the grid is unchanged.
    Show(temp.Path());
    const int before = grid.GetLibrary()->GetItemCount();
    EXPECT_FALSE(grid.AddItemToShownLibrary(picture("nowhere")));
    EXPECT_EQ(grid.GetLibrary()->GetItemCount(), before);
}

TEST_F(LibraryGridTest, AReadOnlyLibraryTellsTheUserAndKeepsTheGridAsItWas)
{
    const fs::path library = MakeLibrary(temp.Path(), "Locked", {"alpha", "beta"});
    Show(library);
    const std::string alphaFolder = grid.GetLibrary()->GetItem(0)->m_folder;
    const CImmutableFolder items(library / kItemsFolderName);
    const CImmutableFolder alpha(alphaFolder);
    if (!items.Locked() || !alpha.Locked())
        GTEST_SKIP() << "this file system cannot make a folder read-only for root";

    // A rename that cannot be stored is refused, not lost on the next load.
    grid.OnLButtonDown(LabelPoint(0), false, false);
    host.editorText = "omega";
    grid.CommitRename();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_NE(answers.messages[0].find(kItemNameFile), std::string::npos) << answers.messages[0];
    EXPECT_EQ(grid.GetLibrary()->GetItem(0)->m_name, "alpha");
    std::string stored;
    ASSERT_TRUE(ReadNameFile(alphaFolder + "/" + kItemNameFile, stored));
    EXPECT_EQ(stored, "alpha");

    // A dropped item finds no room: the user is told, the grid shows what the disk holds.
    auto item = std::make_unique<CLibraryItem>();
    item->m_name = "gamma";
    item->m_thumbnail = std::make_unique<CGpBitmap>(50, 50);
    grid.OnItemDropped(std::move(item));
    ASSERT_EQ(answers.messages.size(), 2u);
    EXPECT_EQ(answers.messages[1], CLibraryException::kInvalidPath); // its folder could not be made
    EXPECT_EQ(Names(grid), (std::vector<std::string>{"alpha", "beta"}));

    // Delete cannot remove the folders: the items stay shown, the grid keeps working.
    answers.yes = true;
    grid.OnLButtonDown(CellCentre(1), false, false);
    grid.DeleteSelection();
    EXPECT_EQ(Names(grid), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_TRUE(grid.GetSelection().empty());
    EXPECT_TRUE(host.WaitForThumbnails(grid));
}

TEST_F(LibraryGridTest, ADestroyedGridWaitsForItsWorker)
{
    const fs::path library = MakeLibrary(temp.Path(), "Gone", {"a", "b"});
    {
        CRecordingGridHost shortLived;
        CLibraryGrid doomed(shortLived);
        doomed.SelectLibrary(library.string());
    }
    // The worker posted into the host that went with it; nothing dangles (the sanitizers say).
    SUCCEED();
}

} // namespace
