// The real program asks before a changed drawing goes: a DXF file opens after the Scale & Units
// and DXF Units dialogs into a changed, untitled drawing; ending the program asks whether to save it, and the
// answers given in the real dialogs decide: Cancel keeps the program, Yes with a cancelled
// Save As keeps it too, Yes with a name writes the drawing and ends it. No, given as a drawing
// window closes, closes it without writing anything.

#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace testsupport;

// One line from (0, 0) to (100, 50) in the file's units.
constexpr const char* kLineDxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n"
                                 "0\nENDSEC\n0\nEOF\n";

class ProgramCloseTest : public ProgramInstanceTest {
protected:
    // The program started on a one-line DXF file, its Scale & Units and DXF Units dialogs
    // confirmed: the drawing window's main window (empty when it did not come).
    std::string StartOnDxf()
    {
        std::ofstream(m_home / "plan.dxf") << kLineDxf;
        program = Start({"plan.dxf"});
        const std::string scale = WaitForTitle(*program, "^Document Scale & Units$");
        EXPECT_FALSE(scale.empty()) << "no Scale & Units dialog";
        if (scale.empty())
            return {};
        TypeKeys(scale, "Return");
        const std::string units = WaitForTitle(*program, "^DXF Units$");
        EXPECT_FALSE(units.empty()) << "no DXF Units dialog";
        if (units.empty())
            return {};
        TypeKeys(units, "Return");
        return WaitForTitle(*program, "^Zandrel - Untitled-1 ");
    }

    // Answers the question about the changed drawing that closing asked (empty when none came).
    bool Answer(const std::string& mainWindow, const std::string& keys)
    {
        const std::string question = WaitForTitle(*program, "^Zandrel$", mainWindow);
        if (question.empty())
            return false;
        TypeKeys(question, keys);
        return WaitUntilGone(*program, question);
    }

    // Answers the Save As dialog that Yes opened.
    bool AnswerSaveAs(const std::string& keys)
    {
        const std::string saveAs = WaitForTitle(*program, "^Save As$");
        if (saveAs.empty())
            return false;
        TypeKeys(saveAs, keys);
        return WaitUntilGone(*program, saveAs);
    }

    std::unique_ptr<CChild> program;
};

TEST_F(ProgramCloseTest, EndingTheProgramAsksAboutAChangedDrawingAndSavesItOnYes)
{
    const std::string window = StartOnDxf();
    ASSERT_FALSE(window.empty()) << "the DXF drawing did not open";

    // Cancel: the program goes on.
    SendDeleteWindow(std::stoul(window));
    ASSERT_TRUE(Answer(window, "Escape")) << "no question before the program ended";
    EXPECT_FALSE(program->Poll()) << "the program ended although the close was cancelled";

    // Yes, then Save As cancelled: the drawing was not saved, so the program goes on.
    SendDeleteWindow(std::stoul(window));
    ASSERT_TRUE(Answer(window, "Return"));
    ASSERT_TRUE(AnswerSaveAs("Escape")) << "Yes did not save through Save As";
    EXPECT_FALSE(program->Poll()) << "the program ended with its drawing unsaved";

    // Yes, and the name Save As offers: written, and the program ends.
    SendDeleteWindow(std::stoul(window));
    ASSERT_TRUE(Answer(window, "Return"));
    ASSERT_TRUE(AnswerSaveAs("Return"));
    ExpectCleanExit(*program);
    CZandrelDoc saved;
    ASSERT_TRUE(saved.OnNewDocument());
    ASSERT_TRUE(saved.LoadZ55((m_home / "Untitled-1.z55").string()));
    EXPECT_EQ(saved.GetActiveLayer()->GetShapeCount(false), 1);
}

TEST_F(ProgramCloseTest, NoClosesTheDrawingWindowWithoutWritingAnything)
{
    const std::string window = StartOnDxf();
    ASSERT_FALSE(window.empty());

    TypeKeys(window, "ctrl+F4");
    ASSERT_TRUE(Answer(window, "alt+n")) << "no question before the drawing window closed";
    // The main window stays, without a drawing; nothing was written.
    EXPECT_EQ(WaitForTitle(*program, "^Zandrel$"), window) << "shown:\n" << ShownWindows(*program);
    EXPECT_FALSE(std::filesystem::exists(m_home / "Untitled-1.z55"));

    // Nothing changed is left: the program ends without asking.
    SendDeleteWindow(std::stoul(window));
    ExpectCleanExit(*program);
}

} // namespace
