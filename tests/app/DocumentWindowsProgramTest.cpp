// The program's Save commands reach the window that is active, with real keys and clicks: a
// symbol library saves from Ctrl+S, the caption's Save icon and File > Save As in the program
// icon's menu, a new empty one too; with a report editor active, Ctrl+S saves the report's
// drawing.

#include "ProgramTestSupport.h"

#include "document/QVReport.h"
#include "library/SymbolLibraryDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include <sys/stat.h>

namespace documentWindowsProgramTest {

namespace {

using namespace testsupport;

class DocumentWindowsProgramTest : public ProgramInstanceTest {
protected:
    void TearDown() override
    {
        program.reset();
        ProgramInstanceTest::TearDown();
    }

    // The file's inode, 0 when it is not there: a save writes a new file and renames it over the
    // old one.
    static ino_t FileId(const std::filesystem::path& path)
    {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
    }
    // Waits until the condition holds; false when it did not in time or the program ended.
    bool WaitUntil(const std::function<bool()>& done)
    {
        return ProgramInstanceTest::WaitUntil(*program, done);
    }
    // Waits until the file exists and is not the one of inode `old`.
    bool WaitForFile(const std::filesystem::path& path, ino_t old = 0)
    {
        return WaitUntil([&] {
            const ino_t id = FileId(path);
            return id != 0 && id != old;
        });
    }
    // The number of symbols in the library file, -1 when it does not open.
    static int SymbolsIn(const std::filesystem::path& path)
    {
        CSymbolLibraryDoc library;
        return library.OnOpenDocument(path.string()) ? library.GetSymbolCount() : -1;
    }
    // Clicks at a point of the main window's client area (the caption band is its top).
    static void ClickAt(const std::string& window, int x, int y)
    {
        RunCommand("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                   std::to_string(y) + " click 1");
    }
    // Chooses an item of the program icon's menu by its mnemonics, one key a level. The icon's
    // button is held until the keys are typed: a release that comes late after the press (a
    // loaded machine) and off the menu's items would close it.
    bool ChooseFromMenu(const std::string& window, const std::vector<std::string>& mnemonics)
    {
        std::size_t shown = Windows(*program, ".*").size();
        RunCommand("xdotool mousemove --window " + window + " 16 18 mousedown 1");
        bool chosen = true;
        for (const std::string& key : mnemonics) {
            // The menu (or its submenu) is up once the program shows one more window.
            if (!WaitUntil([&] { return Windows(*program, ".*").size() > shown; })) {
                chosen = false;
                break;
            }
            shown = Windows(*program, ".*").size();
            RunCommand("xdotool key " + key);
        }
        RunCommand("xdotool mouseup 1");
        return chosen;
    }
    // Answers a Save As dialog with the path.
    bool SaveAsTo(const std::filesystem::path& path)
    {
        const std::string saveAs = WaitForTitle(*program, "^Save As$");
        if (saveAs.empty())
            return false;
        TypeKeys(saveAs, "ctrl+a");
        RunCommand("xdotool type --delay 20 '" + path.string() + "'");
        TypeKeys(saveAs, "Return");
        return WaitUntilGone(*program, saveAs);
    }

    std::unique_ptr<CChild> program;
};

TEST_F(DocumentWindowsProgramTest, ASymbolLibrarySavesFromCtrlSTheCaptionIconAndSaveAs)
{
    ASSERT_EQ(RunCommand("command -v xclip >/dev/null && echo ok"), "ok") << "xclip is missing";
    program = Start({Drawing("plan.z55").string()});
    const std::string window = WaitForTitle(*program, "^Zandrel - plan");
    ASSERT_FALSE(window.empty()) << "the drawing did not open";

    // A new library, and a text from the clipboard pasted as its symbol.
    TypeKeys(window, "ctrl+shift+n");
    ASSERT_EQ(WaitForTitle(*program, "^Zandrel - Untitled"), window) << ShownWindows(*program);
    RunCommand("printf Valve | xclip -i -selection clipboard >/dev/null 2>&1");
    TypeKeys(window, "ctrl+v");

    // Ctrl+S on a library without a file asks where to save it.
    const std::filesystem::path first = m_home.Path() / "parts.zsy";
    TypeKeys(window, "ctrl+s");
    ASSERT_TRUE(SaveAsTo(first)) << "Ctrl+S did not ask for a name";
    ASSERT_TRUE(WaitForFile(first));
    EXPECT_EQ(SymbolsIn(first), 1);

    // The caption's Save icon writes it to its file again.
    const ino_t written = FileId(first);
    ClickAt(window, 62, 16);
    ASSERT_TRUE(WaitForFile(first, written)) << "the Save icon wrote nothing";
    EXPECT_EQ(SymbolsIn(first), 1);

    // File > Save As, from the program icon's menu.
    const std::filesystem::path second = m_home.Path() / "copy.zsy";
    ASSERT_TRUE(ChooseFromMenu(window, {"f", "a"}));
    ASSERT_TRUE(SaveAsTo(second)) << "File > Save As showed no dialog";
    ASSERT_TRUE(WaitForFile(second));
    EXPECT_EQ(SymbolsIn(second), 1);
}

// A new library has no field to take the keyboard: the keys still reach its window, so Ctrl+S
// and Shift+Ctrl+S ask where to save it, as its Save button does.
TEST_F(DocumentWindowsProgramTest, CtrlSInANewEmptySymbolLibraryAsksWhereToSaveIt)
{
    program = Start({Drawing("plan.z55").string()});
    const std::string window = WaitForTitle(*program, "^Zandrel - plan");
    ASSERT_FALSE(window.empty()) << "the drawing did not open";
    TypeKeys(window, "ctrl+shift+n");
    ASSERT_EQ(WaitForTitle(*program, "^Zandrel - Untitled"), window) << ShownWindows(*program);

    const std::filesystem::path first = m_home.Path() / "empty.zsy";
    TypeKeys(window, "ctrl+s");
    ASSERT_TRUE(SaveAsTo(first)) << "Ctrl+S did not ask for a name";
    ASSERT_TRUE(WaitForFile(first));
    EXPECT_EQ(SymbolsIn(first), 0);

    const std::filesystem::path second = m_home.Path() / "again.zsy";
    TypeKeys(window, "ctrl+shift+s");
    ASSERT_TRUE(SaveAsTo(second)) << "Shift+Ctrl+S did not ask for a name";
    ASSERT_TRUE(WaitForFile(second));
    EXPECT_EQ(SymbolsIn(second), 0);
}

TEST_F(DocumentWindowsProgramTest, CtrlSInAReportEditorSavesItsDrawing)
{
    const std::filesystem::path path = m_home.Path() / "doors.z55";
    {
        CZandrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AddReport()->title = "Doors";
        ASSERT_TRUE(doc.SaveZ55(path.string()));
    }
    program = Start({path.string()});
    const std::string window = WaitForTitle(*program, "^Zandrel - doors");
    ASSERT_FALSE(window.empty()) << "the drawing did not open";

    // Data > Report Formats, and Edit on its one report.
    ASSERT_TRUE(ChooseFromMenu(window, {"d", "r"}));
    const std::string formats = WaitForTitle(*program, "^Report Formats$");
    ASSERT_FALSE(formats.empty()) << ShownWindows(*program);
    TypeKeys(formats, "Return");
    ASSERT_EQ(WaitForTitle(*program, "^Zandrel - Doors"), window) << ShownWindows(*program);

    const ino_t opened = FileId(path);
    TypeKeys(window, "ctrl+s");
    ASSERT_TRUE(WaitForFile(path, opened)) << "Ctrl+S did not save the drawing";
    CZandrelDoc saved;
    ASSERT_TRUE(saved.OnNewDocument());
    // The file is whole once it is renamed into place.
    ASSERT_TRUE(saved.LoadZ55(path.string()));
    ASSERT_EQ(saved.m_reports.size(), 1u);
    EXPECT_EQ(saved.m_reports.front()->title, "Doors");
}

} // namespace

} // namespace documentWindowsProgramTest
