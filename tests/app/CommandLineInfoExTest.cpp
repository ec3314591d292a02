/*
 * Checks how an argument list becomes a shell command, a list of files and the printer, embedding
 * and splash fields. A table of cases covers the command and the files; two shorter tests cover
 * the fields the table leaves out. The lists start at the first real argument, with no program
 * name before it.
 */
#include "app/CommandLineInfoEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

struct Case {
    const char* name;
    Args args;
    // A command switch wins over the open that a file implies, whether it stands before or after
    // the file.
    CCommandLineInfo::ShellCommand command;
    // With -pt, the three words after the first file go to the printer: a.zdw, Laser, drv, lpt1,
    // b.zdw leaves a.zdw and b.zdw.
    Args files;
    // The first of the files, or empty when there are none.
    std::string fileName;
};

TEST(CommandLineInfoEx, CollectsFilesAndKeepsFrameworkSwitches)
{
    using C = CCommandLineInfo;
    const Case cases[] = {
        {"nothing named", {}, C::FileNew, {}, ""},
        {"one file", {"a.zdw"}, C::FileOpen, {"a.zdw"}, "a.zdw"},
        {"files in order",
         {"b.qvd", "/abs/a.zdw", "c.z55"},
         C::FileOpen,
         {"b.qvd", "/abs/a.zdw", "c.z55"},
         "b.qvd"},
        {"unknown switches skipped",
         {"-x", "a.zdw", "--verbose", "b.zdw"},
         C::FileOpen,
         {"a.zdw", "b.zdw"},
         "a.zdw"},
        {"empty arguments name nothing", {"", "a.zdw", ""}, C::FileOpen, {"a.zdw"}, "a.zdw"},
        {"only switches", {"-nologo"}, C::FileNew, {}, ""},
        {"print", {"-p", "a.zdw"}, C::FilePrint, {"a.zdw"}, "a.zdw"},
        {"print after the file", {"a.zdw", "-P"}, C::FilePrint, {"a.zdw"}, "a.zdw"},
        {"print-to takes printer, driver, port",
         {"-pt", "a.zdw", "Laser", "drv", "lpt1", "b.zdw"},
         C::FilePrintTo,
         {"a.zdw", "b.zdw"},
         "a.zdw"},
        {"dde", {"-dde"}, C::FileDDE, {}, ""},
        {"register", {"-RegServer"}, C::AppRegister, {}, ""},
        {"unregister", {"-unregister"}, C::AppUnregister, {}, ""},
        {"embedding keeps open", {"-Embedding", "a.zdw"}, C::FileOpen, {"a.zdw"}, "a.zdw"},
        {"utf-8 names pass unchanged",
         {"Zeichnung \xC3\xA4.zdw"},
         C::FileOpen,
         {"Zeichnung \xC3\xA4.zdw"},
         "Zeichnung \xC3\xA4.zdw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, so no files or command carry over.
        CCommandLineInfoEx info;
        ParseCommandLine(info, c.args);
        EXPECT_EQ(info.m_shellCommand, c.command);
        EXPECT_EQ(info.m_fileNames, c.files);
        EXPECT_EQ(info.m_fileName, c.fileName);
    }
}

TEST(CommandLineInfoEx, PrintToFillsPrinterFields)
{
    CCommandLineInfoEx info;
    // Here the file comes before -pt, so the three words directly after the switch are the
    // printer's.
    ParseCommandLine(info, {"a.zdw", "-pt", "Laser", "drv", "lpt1"});
    EXPECT_EQ(info.m_shellCommand, CCommandLineInfo::FilePrintTo);
    EXPECT_EQ(info.m_printerName, "Laser");
    EXPECT_EQ(info.m_driverName, "drv");
    EXPECT_EQ(info.m_portName, "lpt1");
}

TEST(CommandLineInfoEx, EmbeddingAndAutomationHideTheSplash)
{
    CCommandLineInfoEx info;
    ParseCommandLine(info, {"-embedding", "-AUTOMATION"});
    EXPECT_TRUE(info.m_runEmbedded);
    EXPECT_TRUE(info.m_runAutomated);
    EXPECT_FALSE(info.m_showSplash);
    // Neither switch names a file, so the command stays at FileNew.
    EXPECT_EQ(info.m_shellCommand, CCommandLineInfo::FileNew);
}

} // namespace
