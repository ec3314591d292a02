// Files named on the command line open by their extension into fresh drawings; a file that
// cannot be read is reported and gives no drawing.

#include "app/DrawingOpener.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVLineShape.h"

#include "support/MessageRecorder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Saves small drawings into a temporary folder and reads them back through OpenDrawingFile, then
// gives it paths it has to refuse. SetUp routes the program's messages to the recorder `user` and
// TearDown unhooks it, so each test judges an opening by two things together: the drawing returned
// and the messages recorded.
class DrawingOpenerTest : public ::testing::Test {
protected:
    void SetUp() override { SetAppUserInteraction(&user); }
    void TearDown() override { SetAppUserInteraction(nullptr); }

    std::string SavedDrawing(const std::string& name)
    {
        CZandrelDoc doc;
        EXPECT_TRUE(doc.OnNewDocument());
        doc.AddShape(new CQVLineShape({0, 0}, {10 * kFixedOne, 5 * kFixedOne}, 0), nullptr);
        const std::string path = (dir / name).string();
        // The file name picks the writer: plan.z55 and PLAN.Z55 go through SaveZ55, while plan.zst
        // and plan.zdw are written by StoreNativeFile.
        if (name.ends_with(".z55") || name.ends_with(".Z55"))
            EXPECT_TRUE(doc.SaveZ55(path));
        else
            doc.StoreNativeFile(path);
        return path;
    }

    testsupport::TempDir dir;
    testsupport::CMessageRecorder user;
};

TEST_F(DrawingOpenerTest, OpensTheProgramsFormatsByExtensionTitledByTheFile)
{
    for (const char* name : {"plan.z55", "plan.zst", "plan.zdw", "PLAN.Z55"}) {
        const std::string path = SavedDrawing(name);
        std::unique_ptr<CZandrelDoc> doc = OpenDrawingFile(path);
        ASSERT_TRUE(doc) << name;
        EXPECT_EQ(doc->GetTitle(), name);
        EXPECT_EQ(doc->GetPathName(), path);
        EXPECT_FALSE(doc->IsModified());
        ASSERT_NE(doc->GetActiveLayer(), nullptr);
        EXPECT_EQ(doc->GetActiveLayer()->GetShapeCount(false), 1) << name;
    }
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(DrawingOpenerTest, AFileThatCannotBeReadIsReportedAndGivesNoDrawing)
{
    const std::string garbage = (dir / "garbage.zdw").string();
    std::ofstream(garbage) << "not a drawing";
    const std::string truncated = (dir / "short.z55").string();
    std::ofstream(truncated) << "Z55";
    // Wrong content, a file cut off after three characters, and two paths that were never created.
    for (const std::string& path :
         {garbage, truncated, (dir / "missing.z55").string(), (dir / "notes.txt").string()}) {
        // Emptied for each path, so the comparison below demands exactly one message per refused
        // file.
        user.messages.clear();
        EXPECT_FALSE(OpenDrawingFile(path)) << path;
        EXPECT_EQ(user.messages, (std::vector<UINT>{61697})) << path;
    }
}

} // namespace
