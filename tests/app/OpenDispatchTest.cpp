// Opening files by type: every failure is reported, leaves no drawing behind and never
// touches a drawing that is already open; a file open under any name is only activated.

#include "app/OpenDispatch.h"
#include "document/ForeignFormats.h"
#include "document/SaveDispatch.h"
#include "document/ZandrelDoc.h"
#include "exchange/OpenDWGio.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/images/Dib.h"

#include "support/DrawingShapes.h"
#include "support/MessageRecorder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The windows of the program as the dispatch sees them: the drawings shown, the activations.
class WindowsHost : public COpenHost {
public:
    // The pointers are borrowed: shown keeps ownership, so they stay valid as long as the host
    // holds its drawings.
    std::vector<CZandrelDoc*> OpenDocuments() const override
    {
        std::vector<CZandrelDoc*> open;
        for (const auto& doc : shown)
            open.push_back(doc.get());
        return open;
    }
    void ActivateDocument(CZandrelDoc& document) override { activated.push_back(&document); }
    // Takes ownership and hands back a plain pointer, which survives later growth of the vector
    // because only the unique_ptr moves and not the drawing.
    CZandrelDoc* ShowDocument(std::unique_ptr<CZandrelDoc> document) override
    {
        shown.push_back(std::move(document));
        return shown.back().get();
    }

    std::vector<std::unique_ptr<CZandrelDoc>> shown;
    std::vector<CZandrelDoc*> activated;
};

// The drawing as its own serialisation writes it, in memory. Two results compared byte for byte
// tell whether a drawing changed in anything it stores.
std::vector<std::uint8_t> ArchiveBytes(CZandrelDoc& doc)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
    return file.Detach();
}

// Replaces a file that already exists, which is how a saved drawing is damaged below. The stream
// is a temporary, so the file is closed when the statement ends.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A bitmap file: the 14-byte file header, then the packed bitmap.
std::vector<std::uint8_t> BitmapFile(LONG width, LONG height)
{
    const std::vector<BYTE> packed = CDib(width, height, 24).ToPacked();
    std::vector<std::uint8_t> bytes{'B', 'M'};
    // The size goes in low byte first. For 640 x 480 at 24 bits it is 14 + 40 + 921600 = 921654,
    // or 0x0E1036, written as 36 10 0E 00.
    const std::uint32_t size = std::uint32_t(14 + packed.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(std::uint8_t(size >> (8 * i)));
    // Four reserved bytes, then the offset of the pixels: 54 is the 14-byte file header plus a
    // 40-byte info header, which holds because a 24-bit bitmap has no palette.
    bytes.insert(bytes.end(), {0, 0, 0, 0, 54, 0, 0, 0});
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    return bytes;
}

class OpenDispatchTest : public ::testing::Test {
protected:
    void SetUp() override { SetAppUserInteraction(&user); }
    // The recorder is a member, so the program must let go of it before the fixture is destroyed.
    void TearDown() override { SetAppUserInteraction(nullptr); }

    // Writes a drawing of one line under the folder and returns its full path. The extension picks
    // the writer, whatever its case: DRAWING.Z55 goes through SaveZ55, while .zdw and .zst fall
    // through to StoreNativeFile. The drawing is local and never enters the host, so a later open
    // has to read the file.
    std::string Saved(const std::string& name)
    {
        CZandrelDoc doc;
        EXPECT_TRUE(doc.OnNewDocument());
        doc.AddShape(testsupport::NewLine(0, 0, 10, 5), nullptr);
        const std::filesystem::path path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        const std::string ext = FileExtensionLower(path.string());
        if (ext == ".z55")
            EXPECT_TRUE(doc.SaveZ55(path.string()));
        else if (ext == ".qvd")
            EXPECT_TRUE(doc.SaveQvd(path.string()));
        else
            doc.StoreNativeFile(path.string());
        return path.string();
    }

    testsupport::TempDir dir;
    testsupport::CMessageRecorder user;
    WindowsHost host;
};

TEST_F(OpenDispatchTest, DrawingFilesOpenTitledByTheirFileAndSaveByExtension)
{
    // The host is not emptied between names, so the drawings pile up in this order and shown[0] is
    // the one from plan.z55.
    for (const char* name : {"plan.z55", "DRAWING.Z55", "plan.qvd", "old.zdw"}) {
        const std::string path = Saved(name);
        CZandrelDoc* doc = OpenDocumentFile(host, path);
        ASSERT_NE(doc, nullptr) << name;
        EXPECT_EQ(doc, host.shown.back().get());
        EXPECT_EQ(doc->GetTitle(), name);
        EXPECT_EQ(doc->GetPathName(), path);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->GetActiveLayer()->GetShapeCount(false), 1) << name;
    }
    EXPECT_TRUE(host.shown[0]->m_saveByExtension);
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(OpenDispatchTest, AnOpenFileIsActivatedUnderAnyOfItsNames)
{
    const std::string path = Saved("a.b/plan.z55");
    CZandrelDoc* doc = OpenDocumentFile(host, path);
    ASSERT_NE(doc, nullptr);
    std::filesystem::create_symlink(path, dir / "link.z55");
    // A symbolic link and a path through a parent folder both differ as text from the path first
    // opened, so comparing strings alone would load the drawing again.
    for (const std::string& other : {(dir / "link.z55").string(), (dir / "a.b/../a.b/plan.z55").string()})
        EXPECT_EQ(OpenDocumentFile(host, other), doc) << other;
    EXPECT_EQ(host.shown.size(), 1u);
    // One activation for each of the two reopenings; the first open shows the drawing without
    // activating it.
    EXPECT_EQ(host.activated, (std::vector<CZandrelDoc*>{doc, doc}));
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(OpenDispatchTest, FailuresAreReportedAndLeaveTheOpenDrawingUntouched)
{
    CZandrelDoc* open = OpenDocumentFile(host, Saved("open.z55"));
    ASSERT_NE(open, nullptr);
    // Taken before the failures, to be compared with the drawing's bytes after them.
    const std::vector<std::uint8_t> before = ArchiveBytes(*open);

    // A .z55 whose records are damaged past the header.
    const std::string damagedPath = Saved("damaged.z55");
    std::vector<std::uint8_t> damaged = testsupport::ReadFileBytes(damagedPath);
    // The first third stays as saved and the rest is overwritten with values that change with the
    // position: at i = 256 the low byte of 0xA5 ^ i is 0xA5, at 257 it is 0xA4.
    for (std::size_t i = damaged.size() / 3; i < damaged.size(); ++i)
        damaged[i] = std::uint8_t(0xA5 ^ i);
    WriteFile(damagedPath, damaged);
    WriteFile(dir / "empty.z55", {});
    WriteFile(dir / "garbage.qvd", {'n', 'o', 't', ' ', 'a', ' ', 'd', 'r', 'a', 'w', 'i', 'n', 'g'});
    WriteFile(dir / "photo.tiff", {'I', 'I', 42, 0});
    WriteFile(dir / "photo.tif", {'I', 'I', 42, 0, 8, 0, 0, 0});
    WriteFile(dir / "README", {'t', 'e', 'x', 't'});
    WriteFile(dir / "notes.txt", {'t', 'e', 'x', 't'});
    WriteFile(dir / "picture.bmp", {'B', 'M', 1, 2, 3});
    WriteFile(dir / "stationery.zst", {1, 2, 3, 4, 5});

    // Each file with the one message it must give. missing.z55 is not written at all, so it stands
    // for a path that does not exist. The two TIFF spellings differ: .tif gives 1029 and .tiff the
    // general 61697.
    const struct {
        const char* name;
        UINT message;
    } cases[] = {
        {"missing.z55", 61697}, {"empty.z55", 61697},   {"damaged.z55", 61697}, {"garbage.qvd", 61697},
        {"photo.tiff", 61697},  {"photo.tif", 1029},    {"README", 61697},      {"notes.txt", 61697},
        {"picture.bmp", 61697}, {"stationery.zst", 61697}, {"site.dwg", 61697},
    };
    // Only the six-character version mark that starts a DWG file, with nothing behind it.
    WriteFile(dir / "site.dwg", {'A', 'C', '1', '0', '1', '5'});
    for (const auto& c : cases) {
        // Cleared for each file, so that the comparison below also catches a second message for
        // the same failure.
        user.messages.clear();
        EXPECT_EQ(OpenDocumentFile(host, (dir / c.name).string()), nullptr) << c.name;
        EXPECT_EQ(user.messages, std::vector<UINT>{c.message}) << c.name;
    }
    EXPECT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(ArchiveBytes(*open), before);
    EXPECT_FALSE(open->IsModified());
}

TEST_F(OpenDispatchTest, ADxfFileOpensAfterItsUnitsAreGivenAndNothingStaysWhenCancelledOrUnreadable)
{
    // The format hooks are shared by the whole program, so a copy is kept and put back at the end.
    // The dialogs set below refer to local variables and must not outlive the test.
    const CForeignFormats saved = ForeignFormats();
    InstallDxfImport();
    // Empty stands for a cancelled dialog; it is filled in further down to let the import go on.
    std::optional<DwgUnits> answer;
    int unitsAsked = 0;
    ForeignFormats().dwgUnitsDialog = [&](bool, const std::string& kind, const std::optional<DwgFileUnit>&) {
        ++unitsAsked;
        EXPECT_EQ(kind, "DXF") << "the dialog names the file's kind";
        return answer;
    };
    // Pairs of a group code and its value, a line each: one LINE on layer 0 from (0, 0) to (100,
    // 50).
    const std::string line = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n";
    WriteFile(dir / "PLAN.DXF", std::vector<std::uint8_t>(line.begin(), line.end()));
    // Stops after group code 2, before the section name it announces.
    WriteFile(dir / "broken.dxf", {'0', '\n', 'S', 'E', 'C', 'T', 'I', 'O', 'N', '\n', '2', '\n'});

    // Cancelled in the units dialog: nothing shown, nothing said.
    EXPECT_EQ(OpenDocumentFile(host, (dir / "PLAN.DXF").string()), nullptr);
    EXPECT_TRUE(user.messages.empty());
    EXPECT_TRUE(host.shown.empty());

    // Cancelled in the scale dialog, which comes first: the units are not asked for.
    int scaleAsked = 0;
    ForeignFormats().importScaleDialog = [&](CZandrelDoc&) {
        ++scaleAsked;
        return false;
    };
    EXPECT_EQ(OpenDocumentFile(host, (dir / "PLAN.DXF").string()), nullptr);
    EXPECT_EQ(scaleAsked, 1);
    EXPECT_EQ(unitsAsked, 1);
    EXPECT_TRUE(host.shown.empty());
    ForeignFormats().importScaleDialog = nullptr;

    // Twelve units to the foot, so a unit of the file is an inch.
    answer = DwgUnits{12.0, false};
    CZandrelDoc* opened = OpenDocumentFile(host, (dir / "PLAN.DXF").string());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(host.shown.size(), 1u);
    // Unlike a native drawing, an import does not take the path or name of the file it was read
    // from.
    EXPECT_TRUE(opened->GetPathName().empty());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the number open.
    EXPECT_EQ(opened->GetTitle().rfind("Untitled-", 0), 0u);
    EXPECT_EQ(opened->GetActiveLayer()->GetShapeCount(false), 1);

    // The units are asked for a third time here, after the first cancelled try and the import that
    // succeeded; the try stopped at the scale dialog added none.
    EXPECT_EQ(OpenDocumentFile(host, (dir / "broken.dxf").string()), nullptr);
    ASSERT_FALSE(user.messages.empty());
    EXPECT_EQ(user.messages.back(), 61697u);
    EXPECT_EQ(host.shown.size(), 1u);
    // The units were asked for each time, before the file was read.
    EXPECT_EQ(unitsAsked, 3);
    ForeignFormats() = saved;
}

// The DWG Units dialog is given the unit the DWG's header names, as a DXF's is.
TEST_F(OpenDispatchTest, TheDwgUnitsDialogIsGivenTheUnitTheHeaderNames)
{
    const CForeignFormats saved = ForeignFormats();
    InstallDxfImport();
    std::optional<DwgFileUnit> given;
    ForeignFormats().dwgUnitsDialog = [&](bool, const std::string& kind,
                                          const std::optional<DwgFileUnit>& unit) {
        EXPECT_EQ(kind, "DWG");
        given = unit;
        // The unit is noted and the dialog cancelled, so the open ends with no drawing.
        return std::optional<DwgUnits>();
    };
    EXPECT_EQ(OpenDocumentFile(host, testsupport::DataPath("dwg/sample_AC1018.dwg").string()), nullptr);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->name, "inch");
    EXPECT_EQ(given->units.unitsValue, 12);
    ForeignFormats() = saved;
}

// A copy of a sample with its protection flag set: one message that names the file and says why,
// no password asked, nothing opened.
TEST_F(OpenDispatchTest, AProtectedDwgDrawingIsReportedByNameAndNothingOpens)
{
    const CForeignFormats saved = ForeignFormats();
    InstallDxfImport();
    // Answers instead of cancelling, so a null result below comes from the protection and not from
    // the dialog.
    ForeignFormats().dwgUnitsDialog = [](bool, const std::string& kind, const std::optional<DwgFileUnit>&) {
        EXPECT_EQ(kind, "DWG");
        return std::optional<DwgUnits>(DwgUnits{12.0, false});
    };
    std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(testsupport::DataPath("dwg/sample_AC1018.dwg"));
    bytes[0x18] = 0x01; // the security flags: data encrypted
    const std::string path = (dir / "locked plan.dwg").string();
    WriteFile(path, bytes);

    EXPECT_EQ(OpenDocumentFile(host, path), nullptr);
    EXPECT_TRUE(host.shown.empty());
    ASSERT_EQ(user.messages, std::vector<UINT>{61697});
    EXPECT_EQ(user.texts[0], "Failed to open document.\n" + path +
                                 "\nThis drawing is protected by a password. Protected drawings cannot be "
                                 "opened in this version.");
    ForeignFormats() = saved;
}

TEST_F(OpenDispatchTest, ABitmapBecomesOneBitmapShapeOfOnePointPerPixelInAnUntitledDrawing)
{
    WriteFile(dir / "Photo.BMP", BitmapFile(640, 480));
    CZandrelDoc* doc = OpenDocumentFile(host, (dir / "Photo.BMP").string());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->GetPathName().empty());
    ASSERT_EQ(doc->GetActiveLayer()->GetShapeCount(false), 1);
    const std::optional<testsupport::BitmapPlacement> bitmap =
        testsupport::PlacementOfBitmap(*doc->GetActiveLayer()->m_shapes[0]);
    ASSERT_TRUE(bitmap.has_value());
    // One point per pixel in fixed-point drawing units, while the source rectangle below stays in
    // pixels.
    EXPECT_EQ(bitmap->placement, (LongRect{0, 0, IntToFixed(640), IntToFixed(480)}));
    EXPECT_EQ(bitmap->source.right, 640);
    EXPECT_EQ(bitmap->source.bottom, 480);
}

TEST_F(OpenDispatchTest, StationeryOpensAsANewUntitledDrawing)
{
    const std::string path = Saved("form.zst");
    // The host keeps this drawing alive, so its pointer can still be compared after the second
    // open.
    CZandrelDoc* doc = OpenDocumentFile(host, path);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_NE(doc->GetTitle(), "form.zst");
    EXPECT_EQ(doc->GetActiveLayer()->GetShapeCount(false), 1);
    // A second open is another new drawing, not the first one again.
    EXPECT_NE(OpenDocumentFile(host, path), doc);
}

TEST_F(OpenDispatchTest, LongPathsOpenWhole)
{
    std::string folder;
    // Each pass adds 61 characters, so five nested folders make 305; a single folder name stays at
    // 60, within the 255 bytes common file systems allow for one name.
    while (folder.size() < 300)
        folder += std::string(60, 'd') + "/";
    const std::string path = Saved(folder + "plan.z55");
    ASSERT_GT(path.size(), 300u);
    CZandrelDoc* doc = OpenDocumentFile(host, path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), path);
}

TEST(OpenPaths, TheOpenDialogListsTheBinaryDrawingsFirstInBothCases)
{
    const std::vector<FileFilter> filters = OpenDialogFilters();
    ASSERT_EQ(filters.size(), 9u);
    EXPECT_EQ(filters[0].name, "Zandrel/Quorvane Drawing (*.z55;*.qvd,*.qv60,*.qv70)");
    EXPECT_EQ(filters[0].patterns, "*.z55;*.Z55;*.qvd;*.QVD;*.qv60;*.QV60;*.qv70;*.QV70");
    EXPECT_EQ(filters[1].name, "Zandrel v.4.x Drawing (*.zdw)");
    EXPECT_EQ(filters[2].name, "Zandrel Symbol Library (*.zsy)");
    EXPECT_EQ(filters[3].patterns, "*.zst;*.ZST");
    EXPECT_EQ(filters[8].patterns, "*");
}

TEST(OpenPaths, ExtensionsAreTakenFromTheFileNameAndQuotesAreDropped)
{
    // The dot in the folder name must not count: /a.b/plan has no extension.
    EXPECT_EQ(FileExtensionLower("/a.b/DRAWING.Z55"), ".z55");
    EXPECT_EQ(FileExtensionLower("/a.b/plan"), "");
    EXPECT_EQ(FileExtensionLower("plan.Tif"), ".tif");
    // What follows the closing quote is dropped along with the quotes.
    EXPECT_EQ(NormaliseOpenPath("\"/tmp/x/plan.z55\" extra"), "/tmp/x/plan.z55");
    EXPECT_EQ(NormaliseOpenPath("/tmp/x/../y/plan.z55"), "/tmp/y/plan.z55");
    EXPECT_TRUE(std::filesystem::path(NormaliseOpenPath("plan.z55")).is_absolute());
}

// Save As answered with a name and a type, as its dialog answers; the file written then opens
// again through File > Open. A typed extension of a type the program writes decides the type;
// any other name gets the listed type's extension.
TEST_F(OpenDispatchTest, ASavedAsFileIsWrittenInTheTypeItsNameSaysAndOpensAgain)
{
    const CForeignFormats saved = ForeignFormats();
    InstallDxfImport();
    ForeignFormats().dwgUnitsDialog = [](bool, const std::string&, const std::optional<DwgFileUnit>&) {
        return std::optional<DwgUnits>(DwgUnits{12.0, false});
    };
    struct SaveAsAnswerer : testsupport::CMessageRecorder {
        std::optional<SaveAsAnswer> AskSaveAs(const std::string&, const std::string&) override
        {
            return answer;
        }
        std::optional<SaveAsAnswer> answer;
    };
    // The name typed, the type listed, the file expected and whether it is DXF. The first two rows
    // set a typed extension against the listed type; site gets .dxf added, and plan.old gets .z55
    // added, since .old is no type the program writes.
    const struct {
        const char* typed;
        int listed;
        const char* written;
        bool dxf;
    } cases[] = {
        {"dims10.dxf", int(SaveAsType::Z55), "dims10.dxf", true},
        {"plan.Z55", int(SaveAsType::Dxf), "plan.Z55", false},
        {"site", int(SaveAsType::Dxf), "site.dxf", true},
        {"plan.old", int(SaveAsType::Z55), "plan.old.z55", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Declared before the drawing that points to it, so it is destroyed after it.
        SaveAsAnswerer answerer;
        answerer.answer = {{(dir / c.typed).string(), c.listed}};
        CZandrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.SetUserInteraction(&answerer);
        doc.AddShape(testsupport::NewLine(0, 0, 100, 50), nullptr);
        ASSERT_TRUE(doc.OnFileSaveAs());
        EXPECT_TRUE(answerer.messages.empty());
        const std::filesystem::path written = dir / c.written;
        ASSERT_TRUE(std::filesystem::exists(written));
        const std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(written);
        // Sixteen bytes are enough to reach the first section mark of a DXF file, and the minimum
        // keeps a shorter file from being read past its end.
        const std::string start(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 16));
        EXPECT_EQ(start.find("SECTION") != std::string::npos, c.dxf)
            << "the file is not of the type its name says";

        user.messages.clear();
        // The drawing just saved is not among the host's, so this reads the file instead of
        // activating it.
        CZandrelDoc* opened = OpenDocumentFile(host, written.string());
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(user.messages.empty());
        EXPECT_EQ(opened->GetActiveLayer()->GetShapeCount(false), 1);
        std::filesystem::remove(written);
    }
    ForeignFormats() = saved;
}

} // namespace
