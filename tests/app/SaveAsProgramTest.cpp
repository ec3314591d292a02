// Save As in the real program replaces no file unasked: a name typed without an extension of the
// list is written with the chosen type's ("plan.old" as "plan.old.z55", "plan" as "plan.z55"),
// and when a file of that name exists the program asks about it, the name it will write, before
// the Save As dialog goes. No leaves the file as it was and the dialog open for another name;
// Yes replaces it; a name of no file is written without a question. A symbol library's Save As
// does the same with ".zsy".

#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

namespace saveAsProgramTest {

namespace {

using namespace testsupport;

class SaveAsProgramTest : public ProgramInstanceTest {
protected:
    void TearDown() override
    {
        program.reset();
        ProgramInstanceTest::TearDown();
    }

    static std::string Bytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The file's inode and modification time in nanoseconds: a save writes a new file and
    // renames it over the old one.
    static std::pair<ino_t, long long> Stamp(const std::filesystem::path& path)
    {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0)
            return {0, 0};
        return {status.st_ino, status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
    }
    // The name typed into the Save As dialog's name box, then Return.
    static void TypeName(const std::string& dialog, const std::string& name)
    {
        TypeKeys(dialog, "ctrl+a");
        RunCommand("xdotool type --delay 20 '" + name + "'");
        TypeKeys(dialog, "Return");
    }
    // The question the program asked (a window titled as the program, other than the main
    // window) before the Save As dialog went; empty when the dialog went without one.
    std::string AskedOrGone(const std::string& mainWindow, const std::string& saveAs)
    {
        std::string question;
        WaitUntil(*program, [&] {
            for (const std::string& shown : Windows(*program, "^Zandrel$"))
                if (shown != mainWindow)
                    question = shown;
            const std::vector<std::string> dialogs = Windows(*program, "^Save As$");
            return !question.empty() || std::find(dialogs.begin(), dialogs.end(), saveAs) == dialogs.end();
        });
        return question;
    }
    // Whether the file is a drawing that opens.
    static bool OpensAsDrawing(const std::filesystem::path& path)
    {
        CZandrelDoc doc;
        return doc.OnNewDocument() && doc.LoadZ55(path.string());
    }

    std::unique_ptr<CChild> program;
};

TEST_F(SaveAsProgramTest, ANameThatTakesTheTypesExtensionIsAskedAboutBeforeItsFileIsReplaced)
{
    // Two files under the names Save As writes for "plan.old" and "plan": an older plan that is
    // not to be lost, and the drawing open in the program itself.
    const std::filesystem::path older = m_home / "plan.old.z55";
    std::ofstream(older, std::ios::binary) << "an older plan, not to be lost\n";
    // The name as typed names a file too, which is never written: nothing asks about it.
    std::ofstream(m_home / "plan.old", std::ios::binary) << "not written\n";
    const std::filesystem::path open = Drawing("plan.z55");
    program = Start({open.string()});
    const std::string window = WaitForTitle(*program, "^Zandrel - plan\\.z55");
    ASSERT_FALSE(window.empty()) << "the drawing did not open\n" << ShownWindows(*program);

    TypeKeys(window, "ctrl+shift+s");
    const std::string saveAs = WaitForTitle(*program, "^Save As$");
    ASSERT_FALSE(saveAs.empty()) << "Ctrl+Shift+S showed no Save As dialog";
    for (const auto& [typed, written] :
         {std::pair{std::string("plan.old"), older}, std::pair{std::string("plan"), open}}) {
        SCOPED_TRACE(typed);
        const std::string bytes = Bytes(written);
        const auto stamp = Stamp(written);
        TypeName(saveAs, typed);
        // The question about the file that would be written comes before the dialog goes.
        const std::string question = AskedOrGone(window, saveAs);
        ASSERT_FALSE(question.empty()) << "the dialog went without a question and the file "
                                       << (Bytes(written) == bytes ? "is still there" : "was replaced");
        TypeKeys(question, "alt+n");
        ASSERT_TRUE(WaitUntilGone(*program, question));
        // No: the file as it was, byte for byte, and the dialog still open for another name.
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(Bytes(written), bytes);
        EXPECT_EQ(Stamp(written), stamp);
        const std::vector<std::string> shown = Windows(*program, "^Save As$");
        ASSERT_NE(std::find(shown.begin(), shown.end(), saveAs), shown.end())
            << "No closed the Save As dialog\n"
            << ShownWindows(*program);
    }

    // A name of no file is written without a question, and the drawing takes it.
    const std::filesystem::path fresh = m_home / "fresh.z55";
    TypeName(saveAs, "fresh");
    ASSERT_TRUE(WaitUntilGone(*program, saveAs)) << ShownWindows(*program);
    EXPECT_TRUE(Windows(*program, "^Zandrel$").empty()) << "a question for a new name";
    ASSERT_TRUE(WaitUntil(*program, [&] { return OpensAsDrawing(fresh); }));
    EXPECT_FALSE(WaitForTitle(*program, "^Zandrel - fresh\\.z55").empty()) << ShownWindows(*program);
    EXPECT_EQ(Bytes(older), "an older plan, not to be lost\n");

    // Yes replaces the file asked about with the drawing.
    TypeKeys(window, "ctrl+shift+s");
    const std::string again = WaitForTitle(*program, "^Save As$");
    ASSERT_FALSE(again.empty());
    TypeName(again, "plan.old");
    const std::string question = AskedOrGone(window, again);
    ASSERT_FALSE(question.empty()) << "the dialog went without a question";
    TypeKeys(question, "alt+y");
    ASSERT_TRUE(WaitUntilGone(*program, again)) << "Yes did not save";
    ASSERT_TRUE(WaitUntil(*program, [&] { return OpensAsDrawing(older); }));
    EXPECT_FALSE(WaitForTitle(*program, "^Zandrel - plan\\.old\\.z55").empty()) << ShownWindows(*program);

    SendDeleteWindow(std::stoul(window));
    ExpectCleanExit(*program);
}

// Two windows never replace each other's file unasked: Save As refuses the file another window
// has open and says so, and a Save asks before it replaces a file written since the window read
// or wrote it (here by another program).
TEST_F(SaveAsProgramTest, TwoWindowsNeverReplaceEachOthersFileWithoutAQuestion)
{
    const std::filesystem::path fresh = Drawing("fresh.z55");
    const std::filesystem::path other = Drawing("other.z55");
    program = Start({fresh.string(), other.string()});
    const std::string window = WaitForTitle(*program, "^Zandrel - other\\.z55");
    ASSERT_FALSE(window.empty()) << "the drawings did not open\n" << ShownWindows(*program);

    const std::string bytes = Bytes(fresh);
    const auto stamp = Stamp(fresh);
    TypeKeys(window, "ctrl+shift+s");
    const std::string saveAs = WaitForTitle(*program, "^Save As$");
    ASSERT_FALSE(saveAs.empty()) << "Ctrl+Shift+S showed no Save As dialog";
    TypeName(saveAs, "fresh");
    // The name Save As writes exists: asked about, and Yes given.
    const std::string question = AskedOrGone(window, saveAs);
    ASSERT_FALSE(question.empty()) << "the dialog went without a question";
    TypeKeys(question, "alt+y");
    ASSERT_TRUE(WaitUntilGone(*program, question));
    // Then the refusal: fresh.z55 is the other window's.
    const std::string refusal = WaitForTitle(*program, "^Zandrel$", window);
    ASSERT_FALSE(refusal.empty()) << "no word that another window has the file; the file "
                                  << (Stamp(fresh) == stamp ? "is still there" : "was replaced");
    TypeKeys(refusal, "Return");
    ASSERT_TRUE(WaitUntilGone(*program, refusal));
    EXPECT_EQ(Bytes(fresh), bytes);
    EXPECT_EQ(Stamp(fresh), stamp);
    EXPECT_FALSE(WaitForTitle(*program, "^Zandrel - other\\.z55").empty()) << ShownWindows(*program);

    // Another program writes other.z55; a Save asks before it replaces that, No keeps it.
    {
        CZandrelDoc elsewhere;
        ASSERT_TRUE(elsewhere.OnNewDocument());
        elsewhere.SetTitle("written elsewhere");
        elsewhere.m_showRulers = !elsewhere.m_showRulers;
        ASSERT_TRUE(elsewhere.SaveZ55(other.string()));
    }
    const std::string written = Bytes(other);
    const auto writtenStamp = Stamp(other);
    TypeKeys(window, "ctrl+s");
    const std::string asked = WaitForTitle(*program, "^Zandrel$", window);
    ASSERT_FALSE(asked.empty()) << "Save gave no question; the file "
                                << (Stamp(other) == writtenStamp ? "is still there" : "was replaced");
    TypeKeys(asked, "alt+n");
    ASSERT_TRUE(WaitUntilGone(*program, asked));
    EXPECT_EQ(Bytes(other), written);
    EXPECT_EQ(Stamp(other), writtenStamp);
    // Yes replaces it, and the next Save asks nothing.
    TypeKeys(window, "ctrl+s");
    const std::string again = WaitForTitle(*program, "^Zandrel$", window);
    ASSERT_FALSE(again.empty()) << "the second Save gave no question";
    TypeKeys(again, "alt+y");
    ASSERT_TRUE(WaitUntilGone(*program, again));
    ASSERT_TRUE(WaitUntil(*program, [&] { return Stamp(other) != writtenStamp && OpensAsDrawing(other); }));
    const auto saved = Stamp(other);
    TypeKeys(window, "ctrl+s");
    ASSERT_TRUE(WaitUntil(*program,
                          [&] { return Stamp(other) != saved || !Windows(*program, "^Zandrel$").empty(); }));
    EXPECT_TRUE(Windows(*program, "^Zandrel$").empty()) << "a question about the window's own save";

    SendDeleteWindow(std::stoul(window));
    ExpectCleanExit(*program);
}

// The same for a symbol library, whose Save As writes a name without ".zsy" with it.
TEST_F(SaveAsProgramTest, ASymbolLibraryNameWithoutItsExtensionIsAskedAboutToo)
{
    const std::filesystem::path older = m_home / "parts.zsy";
    std::ofstream(older, std::ios::binary) << "older parts, not to be lost\n";
    program = Start({Drawing("plan.z55").string()});
    const std::string window = WaitForTitle(*program, "^Zandrel - plan\\.z55");
    ASSERT_FALSE(window.empty()) << "the drawing did not open";
    TypeKeys(window, "ctrl+shift+n");
    ASSERT_EQ(WaitForTitle(*program, "^Zandrel - Untitled"), window) << ShownWindows(*program);

    TypeKeys(window, "ctrl+s");
    const std::string saveAs = WaitForTitle(*program, "^Save As$");
    ASSERT_FALSE(saveAs.empty()) << "Ctrl+S did not ask for a name";
    const auto stamp = Stamp(older);
    TypeName(saveAs, (m_home / "parts").string());
    const std::string question = AskedOrGone(window, saveAs);
    ASSERT_FALSE(question.empty()) << "the dialog went without a question and the file "
                                   << (Bytes(older) == "older parts, not to be lost\n" ? "is still there"
                                                                                       : "was replaced");
    TypeKeys(question, "alt+n");
    ASSERT_TRUE(WaitUntilGone(*program, question));
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Bytes(older), "older parts, not to be lost\n");
    EXPECT_EQ(Stamp(older), stamp);
    const std::vector<std::string> shown = Windows(*program, "^Save As$");
    ASSERT_NE(std::find(shown.begin(), shown.end(), saveAs), shown.end()) << "No closed the Save As dialog";

    const std::filesystem::path fresh = m_home / "fresh.zsy";
    TypeName(saveAs, (m_home / "fresh").string());
    ASSERT_TRUE(WaitUntilGone(*program, saveAs)) << ShownWindows(*program);
    EXPECT_TRUE(Windows(*program, "^Zandrel$").empty()) << "a question for a new name";
    EXPECT_TRUE(WaitUntil(*program, [&] { return std::filesystem::exists(fresh); }));
    EXPECT_EQ(Bytes(older), "older parts, not to be lost\n");
}

} // namespace

} // namespace saveAsProgramTest
