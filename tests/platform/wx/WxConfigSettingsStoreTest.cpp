/*
 * Checks that settings written through CWxConfigSettingsStore survive the object that wrote them,
 * by reading them back through another store of the same name. wx runs for the whole suite, while
 * each test gets its own folder through XDG_CONFIG_HOME, set before the test makes a store. The
 * last test writes the file by hand instead, to feed in malformed values.
 */
#include "platform/wx/WxConfigSettingsStore.h"

#include "WxAssertReporter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

// Points XDG_CONFIG_HOME at a fresh folder for one test and restores it afterwards.
class WxConfigSettingsStoreTest : public ::testing::Test {
protected:
    // wxFileConfig asks wx for standard paths, which needs wx initialised (no display).
    static void SetUpTestSuite()
    {
        testsupport::ReportWxAssertsAsFailures();
        s_wx = new wxInitializer;
    }
    static void TearDownTestSuite()
    {
        delete s_wx;
        s_wx = nullptr;
    }
    static inline wxInitializer* s_wx = nullptr;

    void SetUp() override
    {
        // The value is copied because setenv may invalidate the pointer getenv gave. m_old stays
        // without a value if the variable was unset, so TearDown knows to unset it again.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_old)
            setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    testsupport::TempDir m_dir;
    std::optional<std::string> m_old;
};

TEST_F(WxConfigSettingsStoreTest, EveryKindOfValueSurvivesReopening)
{
    // Leading blanks, a variable name, quotes, a backslash, control characters and non-ASCII text
    // could each be trimmed, expanded or split in a file of key=value lines.
    const std::string tricky = "  $HOME \"quoted\" back\\slash\ttab\nline  \u00B2\u65E5";
    std::vector<unsigned char> bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<unsigned char>(b));
    {
        CWxConfigSettingsStore store("Zandrel");
        store.WriteProfileInt("ApplicationDefaults", "ZoomLineWeights", 1);
        // Written as a subtraction because 2147483648 does not fit a 32-bit int; the result is the
        // lowest such int.
        store.WriteProfileInt("ApplicationDefaults", "Negative", -2147483647 - 1);
        store.WriteProfileString("Settings", "ImageImportFolder", "/home/u/Pictures");
        store.WriteProfileString("Settings", "Tricky", tricky);
        store.WriteProfileString("Settings", "Empty", "");
        store.WriteProfileBinary("DocumentDefaults", "LineSettingsData", bytes);
        store.WriteProfileBinary("DocumentDefaults", "EmptyData", {});
        // Slashes and dots are path syntax to wxConfig, and = ends a key in the file, yet these
        // must stay plain names.
        store.WriteProfileInt("Recent File List", "a/b = .c", 7);
        store.WriteProfileInt(".hidden", "..", 8);
    }
    EXPECT_TRUE(std::filesystem::exists(m_dir / "Orlenvik" / "Zandrel.conf"));

    CWxConfigSettingsStore store("Zandrel");
    EXPECT_EQ(store.GetProfileInt("ApplicationDefaults", "ZoomLineWeights", 0), 1);
    EXPECT_EQ(store.GetProfileInt("ApplicationDefaults", "Negative", 0), -2147483647 - 1);
    EXPECT_EQ(store.GetProfileInt("ApplicationDefaults", "Missing", 5), 5);
    EXPECT_EQ(store.GetProfileString("Settings", "ImageImportFolder"), "/home/u/Pictures");
    EXPECT_EQ(store.GetProfileString("Settings", "Tricky"), tricky);
    // The stored value must win over the default, which comes back only for an entry never
    // written, as on the next line.
    EXPECT_EQ(store.GetProfileString("Settings", "Empty", "default"), "");
    EXPECT_EQ(store.GetProfileString("Settings", "Missing", "default"), "default");
    EXPECT_EQ(store.GetProfileBinary("DocumentDefaults", "LineSettingsData"), bytes);
    EXPECT_EQ(store.GetProfileBinary("DocumentDefaults", "EmptyData"), std::vector<unsigned char>());
    EXPECT_FALSE(store.GetProfileBinary("DocumentDefaults", "Missing").has_value());
    EXPECT_EQ(store.GetProfileInt("Recent File List", "a/b = .c", 0), 7);
    EXPECT_EQ(store.GetProfileInt(".hidden", "..", 0), 8);
    EXPECT_EQ(store.GetProfileInt("a", "b = .c", 0), 0);
}

TEST_F(WxConfigSettingsStoreTest, WritesReachTheFileAtOnceAndDeletesToo)
{
    CWxConfigSettingsStore writer("Zandrel");
    writer.WriteProfileInt("MainWindow", "Shown", 1);
    writer.WriteProfileString("Settings", "A", "x");
    writer.WriteProfileString("Settings", "B", "y");
    writer.DeleteProfileEntry("Settings", "A");
    {
        // A second store reads the file while the first is still open.
        CWxConfigSettingsStore reader("Zandrel");
        EXPECT_EQ(reader.GetProfileInt("MainWindow", "Shown", 0), 1);
        EXPECT_EQ(reader.GetProfileString("Settings", "A", "gone"), "gone");
        EXPECT_EQ(reader.GetProfileString("Settings", "B"), "y");
    }
    // After this delete B reads as missing too, while Shown keeps its 1, so the delete stays
    // within its section.
    writer.DeleteProfileEntry("Settings", "");
    CWxConfigSettingsStore reader("Zandrel");
    EXPECT_EQ(reader.GetProfileString("Settings", "B", "gone"), "gone");
    EXPECT_EQ(reader.GetProfileInt("MainWindow", "Shown", 0), 1);
}

TEST_F(WxConfigSettingsStoreTest, ValuesOfTheWrongFormReadAsMissing)
{
    std::filesystem::create_directories(m_dir / "Orlenvik");
    // The temporary stream closes at the end of this statement, so the whole text is written
    // before the store opens the file.
    std::ofstream(m_dir / "Orlenvik" / "Zandrel.conf")
        << "[S]\nBig=99999999999\nWord=12abc\nOdd=ABC\nNotHex=zz\n";
    CWxConfigSettingsStore store("Zandrel");
    // 99999999999 is beyond a 32-bit int and 12abc has letters after its digits; neither may come
    // back clipped or as 12.
    EXPECT_EQ(store.GetProfileInt("S", "Big", -1), -1);
    EXPECT_EQ(store.GetProfileInt("S", "Word", -1), -1);
    // Three hex digits make a byte and a half, and zz has none, so neither yields partial data.
    EXPECT_FALSE(store.GetProfileBinary("S", "Odd").has_value());
    EXPECT_FALSE(store.GetProfileBinary("S", "NotHex").has_value());
}

} // namespace
