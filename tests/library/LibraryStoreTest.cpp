/*
 * Checks the helpers under the item library: path and id tests, JPEG header reading, name files,
 * the application data folder and thumbnail decoding. Most tests feed a table of good and bad
 * input to one function and compare the result, including what is left in the output arguments
 * when it fails. Tests that need files work in a TempDir, and those that depend on the environment
 * change it through a guard that restores it when its scope ends.
 */
#include "library/LibraryStore.h"

#include "platform/drawing/Graphics.h"
#include "platform/images/JpegEncoder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// Sets an environment variable for one test, or removes it (null), and puts it back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied into a string before the change, because the pointer from getenv
        // may no longer be valid after setenv or unsetenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // An empty m_old means the variable did not exist, so it is removed again instead of being
        // set to an empty text.
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    return std::vector<std::uint8_t>(values.begin(), values.end());
}

} // namespace

TEST(LibraryStoreTest, LibraryPathsEndWithTheSuffixInAnyCase)
{
    EXPECT_TRUE(IsLibraryPath("/x/Chairs.nosklibrary"));
    EXPECT_TRUE(IsLibraryPath("/x/Chairs.NOSKLIBRARY"));
    // The check is on the text alone: this path does not exist and still counts as a library path.
    EXPECT_TRUE(IsLibraryPath("not/there.NoskLibrary"));
    EXPECT_FALSE(IsLibraryPath("/x/Chairs.nosklibrary2"));
    // A slash at the end hides the suffix, so a path has to be trimmed before it is tested.
    EXPECT_FALSE(IsLibraryPath("/x/Chairs.nosklibrary/"));
    EXPECT_FALSE(IsLibraryPath("nosklibrary"));
}

TEST(LibraryStoreTest, IdsAreRandomVersionFourUuidsAndOnlyThatFormParses)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string id = NewUuidString();
        ASSERT_TRUE(IsUuidString(id)) << id;
        // In the 8-4-4-4-12 form the version digit is at index 14, the start of the third group.
        // Index 19 starts the fourth group, where the variant bits 10xx leave only 8, 9, a or b.
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
        // New ids must be in lower case already, so lowering them changes nothing. Parsing is
        // wider and takes upper case too, as the check after the loop shows.
        EXPECT_EQ(id, [&] {
            std::string lower = id;
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            return lower;
        }());
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_TRUE(IsUuidString("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    // The ids serve as folder names, so text with "../" in it must not pass. The fourth sample has
    // the right length of 36, with its first hyphen one place too late.
    for (const char* bad : {"notes", "", "{0f8fad5b-d9cb-469f-a165-70867728950e}",
                            "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5bd-9cb-469f-a165-70867728950e",
                            "0f8fad5b-d9cb-469f-a165-70867728950g", "../../../../../../../../../../../etc"})
        EXPECT_FALSE(IsUuidString(bad)) << bad;
}

TEST(LibraryStoreTest, JpegSizeComesFromTheFirstFrameHeader)
{
    const auto soi = Bytes({0xFF, 0xD8});
    const auto app0 = Bytes({0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'});
    // A frame header up to its component count: marker, length 11, precision 8, height 0x0050 =
    // 80, width 0x0078 = 120, 3 components. The component entries that the length covers are left
    // out, so the reader must be content without them.
    auto frame = [](int code) { return Bytes({0xFF, code, 0x00, 0x0B, 0x08, 0x00, 0x50, 0x00, 0x78, 0x03}); };
    // Drops the last byte, which for a frame is the component count; the size stands before it,
    // yet the header must then be rejected.
    auto cut = [](std::vector<std::uint8_t> bytes) {
        bytes.pop_back();
        return bytes;
    };
    auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool found;
    } cases[] = {
        {"baseline", join({soi, app0, frame(0xC0)}), true},
        {"progressive", join({soi, app0, frame(0xC2)}), true},
        {"fill bytes before a marker", join({soi, Bytes({0xFF, 0xFF}), app0, frame(0xC1)}), true},
        {"scan before any frame", join({soi, app0, Bytes({0xFF, 0xDA, 0x00, 0x02}), frame(0xC0)}), false},
        {"end of image", join({soi, Bytes({0xFF, 0xD9}), frame(0xC0)}), false},
        {"stray byte between segments", join({soi, app0, Bytes({0x00}), frame(0xC0)}), false},
        {"segment length below 2", join({soi, Bytes({0xFF, 0xE0, 0x00, 0x01}), frame(0xC0)}), false},
        {"no start of image", join({app0, frame(0xC0)}), false},
        {"frame cut before its component count", join({soi, cut(frame(0xC0))}), false},
        {"segment longer than the file", join({soi, Bytes({0xFF, 0xE1, 0xFF, 0xFF, 1, 2, 3})}), false},
    };
    // Each case runs twice, from memory and from a stream. The two must agree on the result and
    // also on what they leave in the sizes when no frame is found.
    for (const Case& c : cases) {
        std::int32_t w = -1, h = -1;
        EXPECT_EQ(ReadJpegSize(c.bytes, w, h), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(w, 120) << c.what;
            EXPECT_EQ(h, 80) << c.what;
        }
        // The same from a stream.
        std::FILE* stream = tmpfile();
        ASSERT_NE(stream, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), stream);
        // Writing leaves the position at the end, so without the rewind the reader would find no
        // bytes at all.
        std::rewind(stream);
        std::int32_t sw = -1, sh = -1;
        EXPECT_EQ(ReadJpegSize(stream, sw, sh), c.found) << c.what;
        EXPECT_EQ(sw, w);
        EXPECT_EQ(sh, h);
        std::fclose(stream);
    }
}

TEST(LibraryStoreTest, NameFilesHoldTheNameAloneAndReadBackTheirFirstLine)
{
    TempDir dir;
    const std::string path = dir / "NoskLibraryItem_Name.txt";
    ASSERT_TRUE(WriteNameFile(path, "Chair"));
    // The comparison is byte for byte, so a line end or a terminating zero after the name would
    // fail it.
    EXPECT_EQ(testsupport::ReadFileBytes(path), (std::vector<unsigned char>{'C', 'h', 'a', 'i', 'r'}));

    std::ofstream(path, std::ios::binary | std::ios::trunc) << "Sofa\r\nmore\r\nlines";
    std::string name = "old";
    // Only "Sofa" may come back: the CR belongs to the line end here and goes with it, and the
    // later lines are ignored.
    ASSERT_TRUE(ReadNameFile(path, name));
    EXPECT_EQ(name, "Sofa");
    // A CR that ends no line stays in the name: saved and read again, it is the same name.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "Stair\r";
    ASSERT_TRUE(ReadNameFile(path, name));
    EXPECT_EQ(name, "Stair\r");
    fs::remove(path);
    // A failed read must leave the caller's name as it was, which the next line checks.
    EXPECT_FALSE(ReadNameFile(path, name));
    EXPECT_EQ(name, "Stair\r");
}

TEST(LibraryStoreTest, AppDataFolderFollowsTheDataHomeAndIsNeverMadeAtTheRoot)
{
    TempDir dir;
    {
        ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
        EXPECT_EQ(GetDefaultLibraryFolder(), (dir / "data" / "Orlenvik" / "Library").string());
        EXPECT_TRUE(fs::is_directory(dir / "data" / "Orlenvik" / "Library"));
    }
    {
        // A relative data home is ignored, as the XDG base directory rules ask, so the folder is
        // made under .local/share in HOME.
        ScopedEnv data("XDG_DATA_HOME", "relative/data");
        ScopedEnv home("HOME", (dir / "home").c_str());
        EXPECT_EQ(GetAppDataFolder(), (dir / "home" / ".local" / "share" / "Orlenvik").string());
        EXPECT_TRUE(fs::is_directory(dir / "home" / ".local" / "share" / "Orlenvik"));
    }
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    // With neither variable there is no base to build on. The result is then an empty string, not
    // a path that starts at the root.
    EXPECT_EQ(GetAppDataFolder(), "");
    EXPECT_EQ(GetDefaultLibraryFolder(), "");
}

TEST(LibraryStoreTest, ThumbnailsAreDecodedAtTheirShownSizeAndHugeOnesNotAtAll)
{
    TempDir temp;
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = temp.Path() / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.string();
    };
    auto jpeg = [](int width, int height) {
        // Four bytes a pixel without padding, which is why the stride passed on is width * 4.
        const std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4, 200);
        return EncodeJpeg(pixels.data(), width, height, std::size_t(width) * 4, 90);
    };
    // The files are written while this table is built, before the loop reads any. The first two
    // rows write the same picture to the same name, so both still find what they expect. At a side
    // of 144 the 2400 wide picture could be smaller, but 2400 / 8 = 300 is as far as decoding
    // reduces it.
    const struct {
        std::string path;
        int fitSide;
        int width, height; // 0 x 0: shown without a picture
    } cases[] = {
        {write("wide.jpg", jpeg(2400, 1200)), kThumbnailSide, 300, 150},
        {write("wide.jpg", jpeg(2400, 1200)), 144, 300, 150}, // an eighth is the least
        {write("small.jpg", jpeg(120, 90)), 267, 120, 90},    // never enlarged here
        // Above eight times the thumbnail's side each way (and the program's finding: a header of
        // 30000 x 30000 over 96 bytes).
        {write("big.jpg", jpeg(2401, 2400)), kThumbnailSide, 0, 0},
        {testsupport::DataPath("platform/jpeg-30000-grey.jpg").string(), kThumbnailSide, 0, 0},
        {testsupport::DataPath("platform/jpeg-30000-colour.jpg").string(), kThumbnailSide, 0, 0},
        {(temp.Path() / "missing.jpg").string(), kThumbnailSide, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " at " + std::to_string(c.fitSide));
        const std::unique_ptr<CGpBitmap> picture = ReadThumbnailFile(c.path, c.fitSide);
        // A picture that is missing or too large comes back as an empty bitmap of 0 x 0, never as
        // null, so callers need no null check.
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), c.width);
        EXPECT_EQ(picture->Height(), c.height);
    }
}
