#include "platform/wx/ReplaceQuestion.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Before a save dialog closes: an existing file is asked about by its name, a folder of that
// name is called a folder (it cannot be replaced), a new name goes without a word.
TEST(ReplaceQuestion, AFileIsAskedAboutAFolderIsCalledOneANewNameGoesUnasked)
{
    testsupport::TempDir dir;
    std::ofstream(dir / "plan.z55") << "a plan\n";
    std::filesystem::create_directory(dir / "drawings.z55");

    const WrittenFileQuestion file = QuestionAboutWrittenFile((dir / "plan.z55").string());
    EXPECT_EQ(file.id, 1063u);
    EXPECT_EQ(file.text, "plan.z55 already exists.\nDo you want to replace it?");
    const WrittenFileQuestion folder = QuestionAboutWrittenFile((dir / "drawings.z55").string());
    EXPECT_EQ(folder.id, 1066u);
    EXPECT_EQ(folder.text, "drawings.z55 is a folder.\nChoose another name.");
    EXPECT_EQ(QuestionAboutWrittenFile((dir / "fresh.z55").string()).id, 0u);
    EXPECT_EQ(QuestionAboutWrittenFile("").id, 0u);
}

} // namespace
