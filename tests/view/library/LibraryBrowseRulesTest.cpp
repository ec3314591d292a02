/*
 * Checks the path rules behind creating and opening a library against real folders in a temporary
 * directory. The first test feeds typed names to ChooseNewLibraryPath and compares both the
 * refusal and the resulting path. The second builds a small tree and asks ShowInOpenLibraryBrowser
 * which folders belong in the list. Each test makes its own tree first, since the expected answers
 * depend on what is on disk.
 */
#include "view/library/LibraryBrowseRules.h"

#include "library/LibraryStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

TEST(LibraryBrowseRulesTest, NewLibraryNamesGetTheSuffixOnceAndRefuseWhatExistsOrLeavesTheFolder)
{
    TempDir temp;
    const fs::path work = temp.Path() / "Work";
    fs::create_directories(work / "Taken.nosklibrary");
    fs::create_directories(work / "Plain");
    std::ofstream(work / "file.NOSKLIBRARY") << "x";
    using Refusal = NewLibraryChoice::Refusal;
    struct Case {
        const char* typed;
        std::string path; // empty when refused
        Refusal refusal;
    };
    const std::string w = work.string();
    const Case cases[] = {
        {"Parts", w + "/Parts.nosklibrary", Refusal::None},
        {"Parts.nosklibrary", w + "/Parts.nosklibrary", Refusal::None},
        {"Parts.NoskLibrary", w + "/Parts.NoskLibrary", Refusal::None},
        {"Plain", w + "/Plain.nosklibrary", Refusal::None}, // a folder there: it becomes the library
        {"Taken", "", Refusal::Exists},
        {"file.NOSKLIBRARY", "", Refusal::Exists}, // a file of that name counts
        {"a/b", "", Refusal::UnusableName},
        {"a\\b", "", Refusal::UnusableName},
        {"..", "", Refusal::UnusableName},
        {"", w + ".nosklibrary", Refusal::None}, // nothing typed: the chosen folder itself
    };
    for (const Case& c : cases) {
        // The parent is passed with a trailing slash, which must not reach the result: with
        // nothing typed, "Work/" has to give "Work.nosklibrary" beside the folder, not
        // ".nosklibrary" inside it.
        const NewLibraryChoice choice = ChooseNewLibraryPath(w + "/", c.typed);
        EXPECT_EQ(choice.refusal, c.refusal) << c.typed;
        EXPECT_EQ(choice.path, c.path) << c.typed;
    }
    // A folder that already carries the suffix comes back unchanged, even though it exists;
    // refusing existing names is left to ChooseNewLibraryPath.
    EXPECT_EQ(LibraryPathForFolder(w + "/Taken.nosklibrary"), w + "/Taken.nosklibrary");
}

TEST(LibraryBrowseRulesTest, OpenLibraryListsOnlyFoldersThatCanHoldLibraries)
{
    TempDir temp;
    const fs::path root = temp.Path();
    // The inner folder gives the items folder a child, so its refusal below cannot be put down to
    // being empty.
    fs::create_directories(root / "Shelf.nosklibrary" / kItemsFolderName / "inner");
    fs::create_directories(root / "Container" / "Lib.nosklibrary" / kItemsFolderName);
    fs::create_directories(root / "Empty");
    EXPECT_TRUE(ShowInOpenLibraryBrowser((root / "Shelf.nosklibrary").string()));
    EXPECT_TRUE(ShowInOpenLibraryBrowser((root / "Container").string()));
    EXPECT_FALSE(ShowInOpenLibraryBrowser((root / "Empty").string()));
    EXPECT_FALSE(ShowInOpenLibraryBrowser((root / "Shelf.nosklibrary" / kItemsFolderName).string()));
    // This path was never created, so a path missing from disk must also give false.
    EXPECT_FALSE(ShowInOpenLibraryBrowser((root / "SHELF.NOSKLIBRARY" / "x" / "y").string()));
}

} // namespace
