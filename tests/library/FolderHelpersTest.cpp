/*
 * Runs the folder helpers against real files and checks what they list, delete and accept as a
 * name. Each test that needs a disk tree builds it in a TempDir of its own, mostly through Touch,
 * and then compares the helpers' answers or what is left on disk. Listings come in no promised
 * order, so names are sorted before a comparison of several. The descriptor count reads /proc,
 * which ties that test to Linux.
 */
#include "library/FolderHelpers.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// Parent folders are made first because an ofstream creates only the file. The stream is a
// temporary, so the file is written and closed when the statement ends.
void Touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// Works on a copy: the caller's list keeps its order, which the pairing of names with paths by
// index depends on.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// The iterator's own descriptor is counted too, but equally in each call, so two counts can be
// compared.
std::size_t OpenDescriptors()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

} // namespace

TEST(FolderHelpersTest, ListingSeesDotNamesButNeverDotAndDotDot)
{
    TempDir dir;
    // The lists start with an entry to show that a listing appends and leaves what is there, even
    // when the folder is empty.
    std::vector<std::string> paths{"kept"};
    std::vector<std::string> names{"kept"};
    EXPECT_FALSE(HasSubfolders(dir.Path()));
    ListFolderFiles(dir.Path(), paths, names);
    ListFolderSubfolders(dir.Path(), paths, names);
    EXPECT_EQ(paths, std::vector<std::string>{"kept"});

    fs::create_directory(dir / ".cache");
    Touch(dir / ".hidden");
    Touch(dir / "plain.txt");
    EXPECT_TRUE(HasSubfolders(dir.Path()));
    std::vector<std::string> filePaths, fileNames, folderPaths, folderNames;
    ListFolderFiles(dir.Path(), filePaths, fileNames);
    ListFolderSubfolders(dir.Path(), folderPaths, folderNames);
    EXPECT_EQ(Sorted(fileNames), (std::vector<std::string>{".hidden", "plain.txt"}));
    EXPECT_EQ(folderNames, std::vector<std::string>{".cache"});
    EXPECT_EQ(folderPaths, std::vector<std::string>{(dir / ".cache").string()});
    // Path i must belong to name i, whatever order the folder was read in.
    for (std::size_t i = 0; i < fileNames.size(); ++i)
        EXPECT_EQ(filePaths[i], (dir / fileNames[i]).string());
}

TEST(FolderHelpersTest, AFileOrAMissingFolderListsNothing)
{
    TempDir dir;
    Touch(dir / "file");
    // A plain file and a path that does not exist are treated alike: no exception, no change to
    // the lists, and no subfolders.
    for (const fs::path& path : {dir / "file", dir / "missing"}) {
        std::vector<std::string> paths{"a"}, names{"b"};
        ListFolderFiles(path, paths, names);
        ListFolderSubfolders(path, paths, names);
        EXPECT_EQ(paths, std::vector<std::string>{"a"});
        EXPECT_EQ(names, std::vector<std::string>{"b"});
        EXPECT_FALSE(HasSubfolders(path));
    }
}

TEST(FolderHelpersTest, LinksAreFilesThatADeleteRemovesWithoutTouchingTheirTargets)
{
    TempDir dir;
    Touch(dir / "outside" / "precious.txt");
    Touch(dir / "item" / "a" / "b" / "deep.txt");
    Touch(dir / "item" / "top.txt");
    // One link lies deep inside the tree to be deleted and the other is itself the thing deleted;
    // both lead to a folder that must survive.
    fs::create_directory_symlink(dir / "outside", dir / "item" / "a" / "link");
    fs::create_directory_symlink(dir / "outside", dir / "linked-item");

    std::vector<std::string> paths, names;
    ListFolderSubfolders(dir / "item" / "a", paths, names);
    EXPECT_EQ(names, std::vector<std::string>{"b"});
    paths.clear();
    names.clear();
    ListFolderFiles(dir / "item" / "a", paths, names);
    EXPECT_EQ(names, std::vector<std::string>{"link"});

    DeleteFolderTree(dir / "item");
    DeleteFolderTree(dir / "linked-item");
    // symlink_status looks at the link itself; a plain exists would follow it and report a
    // dangling link as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "item")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "linked-item")));
    EXPECT_TRUE(fs::exists(dir / "outside" / "precious.txt"));
}

TEST(FolderHelpersTest, DeleteKeepsOnlyWhatAnUnwritableFolderHolds)
{
    // Root is not held back by permission bits, so the locked folder would be emptied.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may remove entries of any folder";
    TempDir dir;
    const fs::path root = dir / "tree";
    Touch(root / "one.txt");
    Touch(root / "a" / "two.txt");
    Touch(root / "a" / "b" / "three.txt");
    Touch(root / "c" / "locked" / "kept.txt");
    // Mode 0555 allows listing and entering but not removing entries, so kept.txt stays, and with
    // it the folders above it.
    chmod((root / "c" / "locked").c_str(), 0555);
    DeleteFolderTree(root);
    // Write permission comes back before the checks, so the tree can be cleared away however they
    // turn out.
    chmod((root / "c" / "locked").c_str(), 0755);
    EXPECT_TRUE(fs::exists(root / "c" / "locked" / "kept.txt"));
    EXPECT_FALSE(fs::exists(root / "one.txt"));
    // One failure must not stop the rest: the file beside it and the whole of folder a still go.
    EXPECT_FALSE(fs::exists(root / "a"));
}

TEST(FolderHelpersTest, ThreeLevelTreeGoesWhole)
{
    TempDir dir;
    const fs::path root = dir / "tree";
    Touch(root / "one.txt");
    Touch(root / "a" / "two.txt");
    Touch(root / "a" / "b" / "three.txt");
    // A folder with nothing in it, at the deepest level, must go as well.
    fs::create_directories(root / "a" / "b" / "empty");
    DeleteFolderTree(root);
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::exists(dir.Path()));
}

TEST(FolderHelpersTest, RepeatedSearchesLeaveNoDescriptorOpen)
{
    TempDir dir;
    fs::create_directory(dir / "sub");
    const std::size_t before = OpenDescriptors();
    // Even rounds ask about the folder that holds sub and expect true; odd rounds ask about the
    // empty sub and expect false, so both outcomes are checked for leaks.
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(HasSubfolders(i % 2 == 0 ? dir.Path() : dir / "sub"), i % 2 == 0);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(FolderHelpersTest, NamesFromFilesNeverLeaveTheirFolder)
{
    for (const char* bad : {"", ".", "..", "a/b", "/etc", "../x"})
        EXPECT_FALSE(ChildPath("/lib", bad).has_value()) << bad;
    // The explicit length of 3 keeps the zero byte inside the name; built from the literal alone,
    // the view would end after "a".
    EXPECT_FALSE(ChildPath("/lib", std::string_view("a\0b", 3)).has_value());
    EXPECT_EQ(ChildPath("/lib", ".x"), "/lib/.x");
    // Only the exact names "." and ".." are refused, not names that begin with dots, and a slash
    // already at the folder's end is not doubled.
    EXPECT_EQ(ChildPath("/lib/", "..x"), "/lib/..x");
    EXPECT_EQ(RemoveTrailingSeparators("/a/b///"), "/a/b");
    // The root keeps its single slash, as stripping it would leave an empty path.
    EXPECT_EQ(RemoveTrailingSeparators("/"), "/");
}
