/*
 * Runs CLibraryDoc against settings held in memory and folders in a temporary directory. The
 * fixture installs its store as the application's settings, so whatever a document saves can be
 * read back from the store or loaded by a second document. The tests follow the list of library
 * paths through adding, loading and removing, and check both the stored keys and the folders on
 * disk. A recording observer shows which hints reach the views.
 */
#include "library/LibraryDoc.h"

#include "library/LibraryStore.h"
#include "platform/settings/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// Counts the writes to the settings, so a test can tell that nothing was written.
class CountingStore : public CMemorySettingsStore {
public:
    void WriteProfileInt(const std::string& s, const std::string& k, int v) override
    {
        ++writes;
        CMemorySettingsStore::WriteProfileInt(s, k, v);
    }
    void WriteProfileString(const std::string& s, const std::string& k, const std::string& v) override
    {
        ++writes;
        CMemorySettingsStore::WriteProfileString(s, k, v);
    }
    int writes = 0;
};

class LibraryDocTest : public ::testing::Test {
protected:
    // The settings pointer refers to a member of the fixture, so TearDown has to clear it before
    // the store is destroyed.
    void SetUp() override { SetAppSettings(&store); }
    void TearDown() override { SetAppSettings(nullptr); }

    // Reads the list straight from the settings keys, not through a document. Entries are numbered
    // from 1: a Count of 2 means Path1 and Path2.
    std::vector<std::string> Stored() const
    {
        std::vector<std::string> paths;
        const int count = store.GetProfileInt("Library", "Count", 0);
        for (int i = 1; i <= count; ++i)
            paths.push_back(store.GetProfileString("Library", "Path" + std::to_string(i)));
        return paths;
    }

    CountingStore store;
    TempDir dir;
};

class HintRecorder : public CLibraryDocObserver {
public:
    void OnLibraryDocUpdate(CLibraryDoc&, int hint) override { hints.push_back(hint); }
    std::vector<int> hints;
};

TEST_F(LibraryDocTest, AddingMakesMissingLibrariesAndStoresTheListButNeverTwice)
{
    CLibraryDoc doc;
    const std::string chairs = dir / "Chairs.nosklibrary";
    const std::string plain = dir / "Plain";
    // The trailing slash must not reach the settings: the stored path is compared with chairs,
    // which has none.
    doc.AddLibrary(chairs + "/");
    EXPECT_TRUE(fs::is_directory(fs::path(chairs) / kItemsFolderName));
    doc.AddLibrary(plain);
    EXPECT_FALSE(fs::exists(plain));
    EXPECT_EQ(Stored(), (std::vector<std::string>{chairs, plain}));

    const int writes = store.writes;
    // Three spellings of folders already in the list: extra slashes at the end, a "/./" in the
    // middle, and the very same text. None may cause even one write.
    for (const std::string& same : {chairs + "//", dir.Path().string() + "/./Chairs.nosklibrary", plain})
        doc.AddLibrary(same);
    EXPECT_EQ(store.writes, writes);
    EXPECT_EQ(doc.GetLibraryCount(), 2);

    // Letter case makes another folder here.
    doc.AddLibrary(dir / "chairs.nosklibrary");
    EXPECT_EQ(doc.GetLibraryCount(), 3);
    EXPECT_EQ(Stored().back(), (dir / "chairs.nosklibrary").string());
}

TEST_F(LibraryDocTest, LoadingDropsFoldersThatAreGoneAndTheNextSaveForgetsThem)
{
    const std::string a = dir / "A.nosklibrary";
    const std::string b = dir / "B.nosklibrary";
    const std::string c = dir / "C";
    for (const std::string& path : {a, b, c})
        fs::create_directory(path);
    {
        CLibraryDoc first;
        // Filling m_libraryPaths directly goes past the duplicate check of AddLibrary, so a is
        // stored twice and has to survive loading twice.
        for (const std::string& path : {a, b, c, a})
            first.m_libraryPaths.push_back(path);
        first.SaveLibraryList();
    }
    fs::remove(b);
    CLibraryDoc doc;
    doc.LoadLibraryList();
    EXPECT_EQ(doc.m_libraryPaths, (std::vector<std::string>{a, c, a}));
    const std::string d = dir / "D.nosklibrary";
    doc.AddLibrary(d);
    // Loading dropped b from the list in memory; this save by AddLibrary replaces the stored list,
    // so Path2 is now c.
    EXPECT_EQ(Stored(), (std::vector<std::string>{a, c, a, d}));

    // Count now claims 1073741824 entries while only Path1 to Path4 were saved. Loading has to
    // come back with those four, and to replace the old list: appending would give eight.
    store.WriteProfileInt("Library", "Count", 1 << 30);
    doc.LoadLibraryList();
    EXPECT_EQ(doc.GetLibraryCount(), 4);
}

TEST_F(LibraryDocTest, NamesLeaveOutTheFolderAndTheSuffix)
{
    CLibraryDoc doc;
    doc.m_libraryPaths = {"/x/Chairs.NOSKLIBRARY", "/x/Plain", "Bare.nosklibrary"};
    EXPECT_EQ(doc.GetLibraryName(0), "Chairs");
    EXPECT_EQ(doc.GetLibraryName(1), "Plain");
    EXPECT_EQ(doc.GetLibraryName(2), "Bare");
    // An index outside the list gives a general name here, while GetLibraryPath throws for one.
    EXPECT_EQ(doc.GetLibraryName(-1), "Library");
    EXPECT_THROW(doc.GetLibraryPath(3), CInvalidArgException);
}

TEST_F(LibraryDocTest, RemovingTheSelectedLibraryTellsTheViewsOnceAndKeepsItsFolder)
{
    CLibraryDoc doc;
    HintRecorder views;
    doc.AddObserver(&views);
    const std::string chairs = dir / "Chairs.nosklibrary";
    doc.AddLibrary(chairs);
    doc.AddLibrary(dir / "Tables.nosklibrary");
    // Nothing is selected yet, so this call must change nothing. The empty hints also show that
    // the two adds sent none.
    doc.RemoveSelectedLibrary();
    EXPECT_TRUE(views.hints.empty());
    doc.SetSelectedLibrary(0);
    doc.RemoveSelectedLibrary();
    EXPECT_EQ(views.hints, std::vector<int>{kHintLibraryListChanged});
    EXPECT_EQ(Stored(), std::vector<std::string>{(dir / "Tables.nosklibrary").string()});
    EXPECT_TRUE(fs::is_directory(fs::path(chairs) / kItemsFolderName));
    // The recorder is declared after the document and so destroyed before it; without this call
    // the document would be left with a dangling pointer.
    doc.RemoveObserver(&views);
}

} // namespace
