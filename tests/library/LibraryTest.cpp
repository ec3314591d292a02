/*
 * Exercises CLibrary and CLibraryItem in memory and on disk. Pictures are added as items, turned
 * into thumbnails, filtered and sorted, then saved into one folder per item under a library and
 * read back through Load or LoadLibrariesInFolder. The disk tests check exactly which files are
 * written, rewritten or deleted, using contents, times and links. Item drawings pass through
 * replaceable reader and writer functions in ForeignFormats, which a guard swaps for the length of
 * a scope.
 */
#include "library/Library.h"

#include "document/ForeignFormats.h"
#include "document/ZandrelDoc.h"
#include "formats/qv60/QV60Reader.h"
#include "library/LibraryStore.h"
#include "platform/drawing/Graphics.h"
#include "support/DrawingShapes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// The item has no id and no folder yet; adding it gives it the id, and saving the library gives it
// the folder. Nothing is drawn into the bitmap, so it stays transparent.
std::unique_ptr<CLibraryItem> PictureItem(const std::string& name, int width, int height)
{
    auto item = std::make_unique<CLibraryItem>();
    item->m_name = name;
    item->m_thumbnail = std::make_unique<CGpBitmap>(width, height);
    return item;
}

// An item folder on disk, with a name file when the name is given.
fs::path MakeItemFolder(const fs::path& library, const std::string& id, const char* name = nullptr)
{
    // The layout on disk is library, items folder, then one folder per item named by its id.
    const fs::path folder = library / kItemsFolderName / id;
    fs::create_directories(folder);
    if (name != nullptr)
        std::ofstream(folder / kItemNameFile, std::ios::binary) << name;
    return folder;
}

// Goes through GetItemCount and GetItem, so it lists what the current filter shows, in that order,
// and not all of m_items.
std::vector<std::string> Names(const CLibrary& library)
{
    std::vector<std::string> names;
    for (int i = 0; i < library.GetItemCount(); ++i)
        names.push_back(library.GetItem(i)->m_name);
    return names;
}

// Puts an entry of the foreign formats back after a test replaced it.
template <class Function> class ScopedFormat {
public:
    // Without a replacement the slot becomes an empty function, which stands for a format that has
    // no reader or writer. The old function is copied in the initializer list, before the body
    // overwrites the slot.
    explicit ScopedFormat(Function& slot, Function replacement = {}) : m_slot(slot), m_old(slot)
    {
        m_slot = std::move(replacement);
    }
    ~ScopedFormat() { m_slot = m_old; }

private:
    // Held by reference, so the slot has to outlive the guard.
    Function& m_slot;
    Function m_old;
};

} // namespace

TEST(LibraryTest, AddedPicturesBecomeThumbnailsOfAtMostThreeHundredPixelsOnWhite)
{
    // The given size, then the thumbnail's. The longer side is brought down to 300 and the other
    // is cut to a whole number: 333 x 1000 gives 333 * 300 / 1000 = 99.9, so 99. For 1 x 2000 that
    // would be 0, and the width is held at 1. The 7 x 3 picture is not enlarged.
    struct Case {
        int w, h, tw, th;
    } cases[] = {
        {1000, 500, 300, 150}, {600, 400, 300, 200}, {333, 1000, 99, 300}, {7, 3, 7, 3}, {1, 2000, 1, 300}};
    CLibrary library;
    for (const Case& c : cases) {
        library.AddItem(PictureItem("x", c.w, c.h));
        const CLibraryItem& item = *library.m_items.back();
        ASSERT_TRUE(item.m_thumbnail);
        EXPECT_EQ(item.m_thumbnail->Width(), c.tw) << c.w << " x " << c.h;
        EXPECT_EQ(item.m_thumbnail->Height(), c.th) << c.w << " x " << c.h;
        EXPECT_TRUE(IsUuidString(item.m_id));
        // The transparent picture leaves the white under it, opaque.
        cairo_surface_flush(item.m_thumbnail->Surface());
        // Cairo has to be flushed before its pixels are read directly, or drawing still pending
        // might not be in them.
        const auto* pixel =
            reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(item.m_thumbnail->Surface()));
        EXPECT_EQ(pixel[0], 0xFFFFFFFFu);
    }
    EXPECT_EQ(library.GetItemCount(), 5);

    // A side of 0 leaves nothing to scale. The add must throw, and so must the one for an item
    // without any picture; the count of 5 at the end shows that neither left an item behind.
    auto empty = std::make_unique<CLibraryItem>();
    empty->m_thumbnail = std::make_unique<CGpBitmap>(0, 10);
    try {
        library.AddItem(std::move(empty));
        FAIL() << "a picture without pixels was taken";
    } catch (const CLibraryException& e) {
        EXPECT_STREQ(e.what(), "invalid bitmap");
    }
    EXPECT_THROW(library.AddItem(std::make_unique<CLibraryItem>()), CLibraryException);
    EXPECT_EQ(library.GetItemCount(), 5);
}

TEST(LibraryTest, NamesSortWithoutRegardToCase)
{
    CLibrary library;
    for (const char* name : {"b", "A", "a", "B2", ""}) {
        library.m_items.push_back(std::make_unique<CLibraryItem>());
        library.m_items.back()->m_name = name;
    }
    library.Sort();
    const std::vector<std::string> names = Names(library);
    EXPECT_EQ(names[0], "");
    // "A" and "a" are equal to the sort, so their order is left open and the two are compared as a
    // set.
    EXPECT_EQ((std::set<std::string>{names[1], names[2]}), (std::set<std::string>{"A", "a"}));
    EXPECT_EQ(names[3], "b");
    // Comparing plain bytes would put "B2" before "b", since capitals come first in ASCII.
    EXPECT_EQ(names[4], "B2");
}

TEST(LibraryTest, FilterKeepsTheVisibleListRightThroughAddsAndRemovals)
{
    CLibrary library;
    for (const char* name : {"Chair", "Table"}) {
        library.AddItem(PictureItem(name, 10, 10));
    }
    library.SetFilter("CH");
    ASSERT_EQ(library.GetItemCount(), 1);
    EXPECT_EQ(library.GetItem(0)->m_name, "Chair");
    // Indexes count the visible items: Table is still in the library, but index 1 does not exist
    // under this filter.
    EXPECT_THROW(library.GetItem(1), CInvalidArgException);
    library.SetFilter("");
    EXPECT_EQ(library.GetItemCount(), 2);

    library.SetFilter("ch");
    // An item added under a filter must show at once if it matches, and "ch" also matches at the
    // end of "Couch".
    library.AddItem(PictureItem("Couch", 10, 10));
    EXPECT_EQ(Names(library), (std::vector<std::string>{"Chair", "Couch"}));
    std::vector<std::string> ids;
    // Turns visible indexes into ids, since indexes shift as soon as an item goes. Here index 0 is
    // Chair.
    library.GetItemIds(ids, {0});
    // RemoveItems returns the ids it could not remove, so an empty result means success. The items
    // were never saved and have no folder to delete.
    EXPECT_TRUE(library.RemoveItems(ids).empty());
    EXPECT_EQ(Names(library), std::vector<std::string>{"Couch"});
    library.SetFilter("");
    EXPECT_EQ(Names(library), (std::vector<std::string>{"Table", "Couch"}));
}

TEST(LibraryTest, OnlyALibraryPathIsEverWritten)
{
    TempDir dir;
    CLibrary library;
    // Without the library suffix Save does nothing and does not throw, even though there is an
    // item to save.
    library.m_path = dir / "plain";
    library.AddItem(PictureItem("Chair", 10, 10));
    library.Save();
    EXPECT_FALSE(fs::exists(dir / "plain"));

    // The suffix is right but the parent folder is missing. Save has to report that, not create
    // the whole chain.
    library.m_path = dir / "missing" / "deeper.nosklibrary";
    EXPECT_THROW(library.Save(), CLibraryException);
}

TEST(LibraryTest, LoadTakesIdFoldersOnlyAndReadsWhatThereIs)
{
    TempDir dir;
    const fs::path lib = dir / "Chairs.nosklibrary";
    // "notes" is not in the form of an id, so Load must skip it and find one item.
    fs::create_directories(lib / kItemsFolderName / "notes");
    const std::string id = NewUuidString();
    const fs::path folder = MakeItemFolder(lib, id);

    CLibrary library;
    library.Load(lib.string() + "/");
    ASSERT_EQ(library.GetItemCount(), 1);
    CLibraryItem& item = *library.GetItem(0);
    EXPECT_EQ(item.m_id, id);
    EXPECT_EQ(item.m_name, "");
    std::int32_t w = 0, h = 0;
    item.GetThumbnailSize(w, h);
    // A size of -1 means unknown, since there is no thumbnail file yet.
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);

    // The size is asked of the file again while it is unknown.
    CGpBitmap picture(40, 30);
    ASSERT_TRUE(WriteThumbnailFile(folder / kItemThumbnailFile, picture));
    item.GetThumbnailSize(w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    ASSERT_NE(item.GetThumbnail(), nullptr);
    EXPECT_EQ(item.GetThumbnail()->Width(), 40);

    // A missing folder makes LoadName throw, unlike a missing name file, which only gave an empty
    // name above.
    CLibraryItem missing;
    missing.m_folder = folder / "no-thumbnail-here";
    EXPECT_THROW(missing.LoadName(), CLibraryException);
    fs::create_directory(missing.m_folder);
    // With the folder there but no thumbnail in it, the result is an empty bitmap, not null.
    ASSERT_NE(missing.GetThumbnail(), nullptr);
    EXPECT_EQ(missing.GetThumbnail()->Width(), 0);
}

TEST(LibraryTest, SavedItemsReadBackAndTheirThumbnailIsWrittenOnlyWhenMissing)
{
    TempDir dir;
    const fs::path lib = dir / "Chairs.nosklibrary";
    CLibrary library;
    library.m_path = lib;
    library.AddItem(PictureItem("Chair", 1000, 500));
    // The id becomes a folder name, so Save has to replace one that is not a UUID. That is why the
    // id is read only after saving.
    library.m_items.back()->m_id = "not an id";
    library.Save();
    const std::string id = library.m_items.back()->m_id;
    ASSERT_TRUE(IsUuidString(id));
    const fs::path folder = lib / kItemsFolderName / id;
    EXPECT_EQ(library.m_items.back()->m_folder, folder.string());
    EXPECT_EQ(testsupport::ReadFileBytes(folder / kItemNameFile),
              (std::vector<unsigned char>{'C', 'h', 'a', 'i', 'r'}));

    CLibrary reread;
    // The folder given may itself be a library, not only a container of libraries.
    LoadLibrariesInFolder(reread, lib);
    ASSERT_EQ(reread.GetItemCount(), 1);
    EXPECT_EQ(reread.GetItem(0)->m_name, "Chair");
    std::int32_t w = 0, h = 0;
    reread.GetItem(0)->GetThumbnailSize(w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 150);

    // An unchanged name is not written again.
    const auto named = fs::last_write_time(folder / kItemNameFile);
    library.Save();
    EXPECT_EQ(fs::last_write_time(folder / kItemNameFile), named);

    const fs::path thumbnail = folder / kItemThumbnailFile;
    // Contents, time and permissions are recorded so that any touch of the thumbnail shows.
    // Renaming the item may only change the name file, now the 8 bytes of "Armchair".
    const std::vector<unsigned char> bytes = testsupport::ReadFileBytes(thumbnail);
    const auto written = fs::last_write_time(thumbnail);
    const auto permissions = fs::status(thumbnail).permissions();
    library.m_items.back()->m_name = "Armchair";
    library.Save();
    library.Save();
    EXPECT_EQ(fs::last_write_time(thumbnail), written);
    EXPECT_EQ(fs::status(thumbnail).permissions(), permissions);
    EXPECT_EQ(testsupport::ReadFileBytes(thumbnail), bytes);
    EXPECT_EQ(testsupport::ReadFileBytes(folder / kItemNameFile).size(), 8u);

    // The item still holds its picture, so saving can make the file again.
    fs::remove(thumbnail);
    library.Save();
    EXPECT_TRUE(fs::exists(thumbnail));
}

TEST(LibraryTest, AContainerGathersTheLibrariesBelowItOnceAndWithoutFollowingLinks)
{
    TempDir dir;
    const fs::path container = dir / "Container";
    const fs::path a = container / "A.nosklibrary";
    MakeItemFolder(a, NewUuidString(), "one");
    const std::string second = NewUuidString();
    MakeItemFolder(a, second, "two");
    MakeItemFolder(container / "sub" / "B.nosklibrary", NewUuidString(), "three");
    // A library folder is not searched for further libraries, and links are not followed.
    MakeItemFolder(a / "Inner.nosklibrary", NewUuidString(), "inner");
    // The first link leads back to the container and would make a search that follows links go
    // round in circles; the second would offer library A a second time.
    fs::create_directory_symlink(container, container / "sub" / "loop");
    fs::create_directory_symlink(a, container / "linked.nosklibrary");

    CLibrary library;
    LoadLibrariesInFolder(library, container);
    EXPECT_EQ(library.GetItemCount(), 3);
    // The second load meets ids the library already holds. It must update those items in place, so
    // there are still three and one has its new name.
    std::ofstream(a / kItemsFolderName / second / kItemNameFile, std::ios::trunc) << "renamed";
    LoadLibrariesInFolder(library, container);
    library.Sort();
    EXPECT_EQ(Names(library), (std::vector<std::string>{"one", "renamed", "three"}));
}

TEST(LibraryTest, RemovingDeletesOnlyItemFoldersAndKeepsWhatDidNotGo)
{
    TempDir dir;
    const fs::path lib = dir / "Chairs.nosklibrary";
    CLibrary library;
    library.m_path = lib;
    library.AddItem(PictureItem("Chair", 10, 10));
    library.AddItem(PictureItem("Stool", 10, 10));
    library.Save();
    fs::create_directories(dir / "outside");
    std::ofstream(dir / "outside" / "precious.txt") << "keep";
    // The link lies inside a folder that is about to be deleted. Removal has to delete the link
    // and leave the folder it points to.
    fs::create_directory_symlink(dir / "outside", fs::path(library.m_items[0]->m_folder) / "link");
    const std::string chair = library.m_items[0]->m_id;
    const std::string chairFolder = library.m_items[0]->m_folder;
    // An item that claims a folder outside any items folder.
    library.m_items[1]->m_folder = dir / "outside";
    const std::string stool = library.m_items[1]->m_id;

    // Three cases in one call: chair goes with its folder, stool stays because its folder is
    // outside any items folder, and the unknown id is passed over. Only stool is returned.
    const std::vector<std::string> kept = library.RemoveItems({chair, stool, "unknown"});
    EXPECT_EQ(kept, std::vector<std::string>{stool});
    EXPECT_FALSE(fs::exists(chairFolder));
    EXPECT_TRUE(fs::exists(dir / "outside" / "precious.txt"));
    EXPECT_EQ(Names(library), std::vector<std::string>{"Stool"});
}

TEST(LibraryTest, ItemDrawingsNeedTheirReaderAndWriter)
{
    TempDir dir;
    const fs::path folder = dir / "item";
    fs::create_directory(folder);
    CLibraryItem item;
    item.m_folder = folder.string() + "/";
    item.m_document = std::make_unique<CZandrelDoc>();
    ASSERT_TRUE(item.m_document->OnNewDocument());
    CQVShape* line = testsupport::NewLine({0, 0}, {10 * kFixedOne, 5 * kFixedOne});
    // The item has no name of its own; saving takes this first value of the shape as its name.
    testsupport::SetValueStrings(*line, {"Sofa"});
    item.m_document->AddShape(line, nullptr);

    {
        // The missing writer must be noticed before anything is written: the folder stays empty,
        // without even a name file.
        ScopedFormat noWriter(ForeignFormats().saveQV60);
        EXPECT_THROW(item.Save(), CUnsupportedFileException);
        EXPECT_TRUE(fs::is_empty(folder));
    }
    int writes = 0;
    ScopedFormat writer(ForeignFormats().saveQV60,
                        CForeignFormats::SaveFunction([&](CZandrelDoc&, const std::string& path) {
                            ++writes;
                            std::ofstream(path, std::ios::binary) << "drawing";
                            return true;
                        }));
    item.Save();
    // The second save must not call the writer again, as the drawing has not changed since the
    // first; the count of 1 checks it.
    item.Save();
    EXPECT_EQ(item.m_name, "Sofa");
    EXPECT_EQ(testsupport::ReadFileBytes(folder / kItemNameFile),
              (std::vector<unsigned char>{'S', 'o', 'f', 'a'}));
    EXPECT_EQ(writes, 1);

    // Reading: no reader, then a reader that finds no drawing. Neither leaves a document.
    CLibraryItem other;
    other.m_folder = folder;
    {
        ScopedFormat noReader(ForeignFormats().loadQV60);
        EXPECT_THROW(other.LoadDocument(), CUnsupportedFileException);
        EXPECT_FALSE(other.m_document);
    }
    // The guard comes before the installation, so it remembers the earlier entry and puts that
    // back at the end of the test.
    ScopedFormat reader(ForeignFormats().loadQV60);
    InstallQV60Reader();
    try {
        other.LoadDocument();
        FAIL() << "a file that is not a drawing was read";
    } catch (const CLibraryException& e) {
        EXPECT_STREQ(e.what(), "invalid file");
    }
    // A failed read must not leave a half-read document in the item.
    EXPECT_FALSE(other.m_document);
}
