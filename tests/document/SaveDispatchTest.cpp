// Save and Save As by file type, with a scripted Save As dialog: which saves ask, which writer
// runs, what the drawing's name and state become, and that no failed save loses the old file.

#include "DocTestSupport.h"

#include "document/ForeignFormats.h"
#include "document/SaveDispatch.h"
#include "document/ZandrelDoc.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/files/FileReplacing.h"
#include "shapes/attributes/ShapeAttributes.h"

#include "support/DrawingShapes.h"
#include "support/MessageRecorder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace saveDispatchTest {

namespace {

using testsupport::ReadFileBytes;

// The Save As dialog, answered from a script; remembers the names it was opened with.
class ScriptedSaveAs : public testsupport::CMessageRecorder {
public:
    std::optional<SaveAsAnswer> AskSaveAs(const std::string& folder, const std::string& initialName) override
    {
        folders.push_back(folder);
        asked.push_back(initialName);
        return answer;
    }
    bool AskYesNo(UINT messageId, bool defaultYes) override
    {
        questions.push_back(messageId);
        return yes;
    }

    std::optional<SaveAsAnswer> answer;
    std::vector<std::string> asked;
    std::vector<std::string> folders;
    std::vector<UINT> questions;
    bool yes = true;
};

// A sister-format writer of the test's own, put in and taken out with the test.
class ScopedForeignWriters {
public:
    ScopedForeignWriters() : m_saved(ForeignFormats()) {}
    ~ScopedForeignWriters() { ForeignFormats() = m_saved; }

private:
    CForeignFormats m_saved;
};

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Text(const std::filesystem::path& path)
{
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class SaveDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EXPECT_TRUE(doc.OnNewDocument());
        doc.AddShape(testsupport::NewLine({0, 0}, {10 * kFixedOne, 5 * kFixedOne}), nullptr);
        doc.SetUserInteraction(&user);
        doc.m_saveByExtension = true;
    }

    // The drawing as if opened from the file.
    void OpenedFrom(const std::string& name, const std::string& contents = "old")
    {
        WriteFile(dir / name, contents);
        doc.SetPathName((dir / name).string(), false);
        doc.SetModifiedFlag(true);
    }

    void Answer(const std::string& name, int type) { user.answer = {{(dir / name).string(), type}}; }

    testsupport::TempDir dir;
    ScriptedSaveAs user;
    CZandrelDoc doc;
    ScopedForeignWriters writers;
};

TEST_F(SaveDispatchTest, AQvdOrZdwDrawingAsksWithItsNameAsZ55)
{
    for (const char* name : {"plan.qvd", "plan.zdw"}) {
        OpenedFrom(name);
        Answer("plan.z55", 1);
        user.asked.clear();
        EXPECT_TRUE(doc.OnFileSave()) << name;
        EXPECT_EQ(user.asked, std::vector<std::string>{"plan.z55"}) << name;
        EXPECT_EQ(user.folders.back(), dir.Path().string()) << name; // the drawing's own folder
        EXPECT_EQ(doc.GetPathName(), (dir / "plan.z55").string());
        EXPECT_EQ(doc.GetTitle(), "plan.z55");
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(Text(dir / name), "old");
        CZandrelDoc read;
        ASSERT_TRUE(read.OnNewDocument());
        EXPECT_TRUE(read.LoadZ55((dir / "plan.z55").string()));
    }
}

TEST_F(SaveDispatchTest, DirectSaveWritesOnlyWhatItsExtensionNames)
{
    // The 6.0 writer, by the upper-case extension, without a dialog; missing here: said so,
    // the file and the modified flag stay.
    OpenedFrom("PLAN.QV60");
    EXPECT_FALSE(doc.OnFileSave());
    EXPECT_TRUE(user.asked.empty());
    EXPECT_EQ(user.messages, std::vector<UINT>{61698});
    EXPECT_EQ(Text(dir / "PLAN.QV60"), "old");
    EXPECT_TRUE(doc.IsModified());

    std::string written;
    ForeignFormats().saveQV60 = [&](CZandrelDoc&, const std::string& path) {
        written = path;
        return true;
    };
    EXPECT_TRUE(doc.OnFileSave());
    EXPECT_EQ(written, (dir / "PLAN.QV60").string());
    EXPECT_FALSE(doc.IsModified());

    // A file of another program is never overwritten with this one's format.
    OpenedFrom("plan.dxf", "0\nEOF\n");
    user.answer.reset();
    EXPECT_FALSE(doc.OnFileSave());
    EXPECT_EQ(user.asked, std::vector<std::string>{"plan.z55"});
    EXPECT_EQ(Text(dir / "plan.dxf"), "0\nEOF\n");

    // A file that is gone or may not be written asks for a name.
    OpenedFrom("gone.z55");
    std::filesystem::remove(dir / "gone.z55");
    user.asked.clear();
    EXPECT_FALSE(doc.OnFileSave());
    EXPECT_EQ(user.asked.size(), 1u);
}

TEST_F(SaveDispatchTest, ExportsKeepTheDrawingsNameAndState)
{
    OpenedFrom("plan.z55");
    std::string exported;
    ForeignFormats().exportDWG = [&](CZandrelDoc&, const std::string& path) {
        exported = path;
        return true;
    };
    Answer("site", 7);
    EXPECT_TRUE(doc.OnFileSaveAs());
    EXPECT_EQ(exported, (dir / "site.dwg").string());
    EXPECT_EQ(doc.GetTitle(), "plan.z55");
    EXPECT_EQ(doc.GetPathName(), (dir / "plan.z55").string());
    EXPECT_TRUE(doc.IsModified());

    // Type 4 on an untitled drawing: still untitled and modified, the next Save asks again.
    CZandrelDoc untitled;
    ASSERT_TRUE(untitled.OnNewDocument());
    untitled.SetUserInteraction(&user);
    untitled.SetModifiedFlag(true);
    const std::string title = untitled.GetTitle();
    Answer("copy.qvd", 4);
    EXPECT_TRUE(untitled.OnFileSave());
    EXPECT_TRUE(std::filesystem::exists(dir / "copy.qvd"));
    EXPECT_EQ(untitled.GetTitle(), title);
    EXPECT_TRUE(untitled.GetPathName().empty());
    EXPECT_TRUE(untitled.IsModified());
    user.asked.clear();
    user.answer.reset();
    EXPECT_FALSE(untitled.OnFileSave());
    EXPECT_EQ(user.asked.size(), 1u);
}

TEST_F(SaveDispatchTest, ATypedExtensionPicksItsTypeAndOtherNamesGetTheListedTypesExtension)
{
    std::filesystem::create_directory(dir / "v1.2");
    Answer("v1.2/site", 1);
    EXPECT_TRUE(doc.OnFileSaveAs());
    EXPECT_TRUE(std::filesystem::exists(dir / "v1.2/site.z55"));
    EXPECT_EQ(doc.GetPathName(), (dir / "v1.2/site.z55").string());

    // A typed extension of a type the program writes picks that type, in either case; any other
    // name keeps what was typed and gets the listed type's extension.
    const struct {
        const char* typed;
        int listed;
        const char* path;
        int type;
    } choices[] = {
        {"/d/dims10.dxf", 1, "/d/dims10.dxf", 6}, {"/d/plan.DWG", 1, "/d/plan.DWG", 7},
        {"/d/plan.zst", 1, "/d/plan.zst", 5},     {"/d/plan.z55", 8, "/d/plan.z55", 1},
        {"/d/plan.old", 1, "/d/plan.old.z55", 1}, {"/d/v1.2/plan", 2, "/d/v1.2/plan.qv70", 2},
        {"/d.dxf/plan", 6, "/d.dxf/plan.dxf", 6}, {"/d/plan.pdf", 4, "/d/plan.pdf.qvd", 4},
    };
    for (const auto& c : choices) {
        const SaveAsChoice choice = ChooseSaveAsType(c.typed, c.listed);
        EXPECT_EQ(choice.path, c.path) << c.typed;
        EXPECT_EQ(choice.type, c.type) << c.typed;
    }

    EXPECT_EQ(NameForSaveAsType("plan.z55", 3), "plan.qv60");
    EXPECT_EQ(NameForSaveAsType("plan", 5), "plan.zst");
    EXPECT_EQ(NameForSaveAsType("plan.z55", 9), "plan.z55");
    EXPECT_EQ(SaveAsInitialName("plan.qv60", false, true), "plan.z55");
    EXPECT_EQ(SaveAsInitialName("plan.old.zst", true, true), "plan.z55");
    EXPECT_EQ(SaveAsInitialName("Untitled-1", false, true), "Untitled-1.z55");
}

TEST_F(SaveDispatchTest, StationerySavesAgainWithoutAskingAndLeavesTheDrawingAsItWas)
{
    const std::vector<std::uint8_t> before = doctest::StoreDocument(doc);
    Answer("form", 5);
    ASSERT_TRUE(doc.OnFileSaveAs());
    EXPECT_EQ(doctest::StoreDocument(doc), before);
    EXPECT_EQ(doc.GetPathName(), (dir / "form.zst").string());
    EXPECT_TRUE(doc.m_savedAsStationery);
    EXPECT_FALSE(doc.IsModified());

    std::filesystem::remove(dir / "form.zst");
    WriteFile(dir / "form.zst", "old");
    doc.SetModifiedFlag(true);
    user.asked.clear();
    EXPECT_TRUE(doc.OnFileSave());
    EXPECT_TRUE(user.asked.empty());
    CZandrelDoc read;
    read.LoadNativeFile((dir / "form.zst").string());
    EXPECT_EQ(read.GetActiveLayer()->GetShapeCount(false), 1);
}

TEST_F(SaveDispatchTest, ALossyQvdSaveAsksFirst)
{
    CQVShape* line = doc.GetActiveLayer()->m_shapes[0];
    testsupport::ShapePen(*line).opacity = 128;
    Answer("plan.qvd", 4);
    user.yes = false;
    EXPECT_FALSE(doc.OnFileSaveAs());
    EXPECT_EQ(user.questions, std::vector<UINT>{1058});
    EXPECT_FALSE(std::filesystem::exists(dir / "plan.qvd"));
    user.yes = true;
    EXPECT_TRUE(doc.OnFileSaveAs());
    EXPECT_TRUE(std::filesystem::exists(dir / "plan.qvd"));
}

TEST_F(SaveDispatchTest, AFailingWriterKeepsThePreviousFile)
{
    WriteFile(dir / "plan.qv70", "previous");
    ForeignFormats().saveQV70 = [](CZandrelDoc&, const std::string& path) {
        WriteFileReplacing(path, [](CFile& file) {
            file.Write("part", 4);
            throw CFileException(CFileException::diskFull, ENOSPC, "");
        });
        return true;
    };
    Answer("plan.qv70", 2);
    EXPECT_FALSE(doc.OnFileSaveAs());
    EXPECT_EQ(user.messages, std::vector<UINT>{61698});
    EXPECT_EQ(Text(dir / "plan.qv70"), "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    EXPECT_TRUE(doc.GetPathName().empty());
}

TEST_F(SaveDispatchTest, AChangedDrawingAsksBeforeClosingAndClosesOnlyWhenSavedOrDeclined)
{
    const struct {
        SaveChangesAnswer answer;
        bool closes;
        bool written;
    } cases[] = {
        {SaveChangesAnswer::Cancel, false, false},
        {SaveChangesAnswer::No, true, false},
        {SaveChangesAnswer::Yes, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        OpenedFrom("plan.z55");
        user.saveAnswer = c.answer;
        user.saveQuestions.clear();
        EXPECT_EQ(doc.SaveModified(), c.closes);
        // By its name, as an untitled drawing is by its title.
        EXPECT_EQ(user.saveQuestions, std::vector<std::string>{"Save changes to plan.z55?"});
        EXPECT_TRUE(user.asked.empty()); // its own file: saved without a dialog
        EXPECT_EQ(Text(dir / "plan.z55") != "old", c.written);
        EXPECT_EQ(doc.IsModified(), !c.written);
    }

    // Nothing changed: nothing asked.
    user.saveQuestions.clear();
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(user.saveQuestions.empty());
}

TEST_F(SaveDispatchTest, AnUntitledDrawingStaysOpenWhenItsSaveAsIsCancelledOrFails)
{
    CZandrelDoc untitled;
    ASSERT_TRUE(untitled.OnNewDocument());
    untitled.SetUserInteraction(&user);
    untitled.SetModifiedFlag(true);
    user.saveAnswer = SaveChangesAnswer::Yes;

    // Cancelled in the Save As dialog.
    EXPECT_FALSE(untitled.SaveModified());
    EXPECT_EQ(user.saveQuestions, std::vector<std::string>{"Save changes to " + untitled.GetTitle() + "?"});
    EXPECT_EQ(user.asked, std::vector<std::string>{untitled.GetTitle() + ".z55"});
    EXPECT_TRUE(untitled.IsModified());

    // The writer fails.
    Answer("plan.qv70", 2);
    EXPECT_FALSE(untitled.SaveModified());
    EXPECT_EQ(user.messages, std::vector<UINT>{61698});
    EXPECT_TRUE(untitled.IsModified());

    Answer("plan.z55", 1);
    EXPECT_TRUE(untitled.SaveModified());
    EXPECT_FALSE(untitled.IsModified());
    EXPECT_EQ(untitled.GetPathName(), (dir / "plan.z55").string());
}

// A view that ends its text editing when told to: the text typed changes the drawing.
class CTextEditingView : public CDocObserver {
public:
    void OnDocumentUpdate(CZandrelDoc& document, CDocObserver*, int hint, const DocHintPayload&) override
    {
        if (hint == kHintEndTextEdit)
            document.SetModifiedFlag(true);
    }
};

TEST_F(SaveDispatchTest, TextBeingTypedCountsAsAChangeAndEveryDrawingIsAskedInTurn)
{
    CTextEditingView view;
    doc.SetModifiedFlag(false);
    doc.AddObserver(&view);
    user.saveAnswer = SaveChangesAnswer::Cancel;
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(user.saveQuestions.size(), 1u);
    doc.RemoveObserver(&view);

    // Close All and the program's end: asked in turn, stopped by the first one kept.
    CZandrelDoc second, third;
    for (CZandrelDoc* other : {&second, &third}) {
        ASSERT_TRUE(other->OnNewDocument());
        other->SetUserInteraction(&user);
        other->SetModifiedFlag(true);
    }
    user.saveQuestions.clear();
    user.saveAnswer = SaveChangesAnswer::No;
    EXPECT_TRUE(SaveAllModified({&doc, &second, &third}));
    EXPECT_EQ(user.saveQuestions.size(), 3u);
    user.saveQuestions.clear();
    user.saveAnswer = SaveChangesAnswer::Cancel;
    EXPECT_FALSE(SaveAllModified({&doc, &second, &third}));
    EXPECT_EQ(user.saveQuestions.size(), 1u);
}

TEST(WriteFileReplacing, NeitherFollowsAPlantedFileNorLosesTheTargetsLinkOrPermissions)
{
    testsupport::TempDir dir;
    const auto write = [](const std::string& text) {
        return [text](CFile& file) { file.Write(text.data(), text.size()); };
    };
    // Something planted under a predictable temporary name is neither written nor removed.
    WriteFile(dir / "victim", "victim");
    std::filesystem::create_symlink(dir / "victim", dir / "plan.z55.saving");
    WriteFileReplacing((dir / "plan.z55").string(), write("new"));
    EXPECT_EQ(Text(dir / "victim"), "victim");
    EXPECT_EQ(Text(dir / "plan.z55"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "plan.z55.saving"));

    // Owner-only stays owner-only.
    ASSERT_EQ(::chmod((dir / "plan.z55").c_str(), 0600), 0);
    WriteFileReplacing((dir / "plan.z55").string(), write("newer"));
    struct stat status {};
    ASSERT_EQ(::stat((dir / "plan.z55").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    // A link to the drawing stays a link; the file it names is replaced.
    std::filesystem::create_directory(dir / "real");
    WriteFile(dir / "real/site.z55", "old");
    std::filesystem::create_symlink("real/site.z55", dir / "site.z55");
    WriteFileReplacing((dir / "site.z55").string(), write("saved"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "site.z55"));
    EXPECT_EQ(Text(dir / "real/site.z55"), "saved");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 1);
}

} // namespace

} // namespace saveDispatchTest
