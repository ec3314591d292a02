// Pictures and layers brought into a drawing window, and the drawing exported, with real input
// on the test display: a file dragged from another window of the test and dropped on the view,
// and the desktop's file dialogs and the layer chooser answered by typing and clicking. The name
// a file dialog proposes (Export File, a symbol library's Save As) is taken as it stands.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/WxImportDialogs.h"
#include "app/symbols/SymbolFrame.h"
#include "dialogs/LoadLayerDlg.h"
#include "document/Layer.h"
#include "library/SymbolLibraryDoc.h"
#include "platform/images/Dib.h"
#include "platform/images/ImageConversion.h"
#include "platform/wx/WxConfigSettingsStore.h"
#include "support/DrawingShapes.h"
#include "support/TestSupport.h"
#include "view/ImportCommands.h"

#include "ViewWindowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/panel.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Last: the X11 header it brings defines names the program's headers use.
#include "support/ChildProcess.h"

namespace {

using testsupport::CModalDialogs;
using testsupport::CStepPlayer;
using testsupport::Pt;
using testsupport::RunCommand;
using testsupport::TakesKeys;
using testsupport::WaitFor;
using Step = CStepPlayer::Step;

void WriteBmp(const std::filesystem::path& path, LONG width, LONG height)
{
    const std::vector<std::uint8_t> bytes = BitmapFileBytes(CDib(width, height, 24));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// The visible window of this process with the title; empty while there is none.
std::string WindowTitled(const std::string& title)
{
    std::string found = RunCommand("xdotool search --onlyvisible --name " + Quoted("^" + title + "$") +
                                   " 2>/dev/null | head -n 1");
    while (!found.empty() && (found.back() == '\n' || found.back() == ' '))
        found.pop_back();
    return found;
}

// Steps that answer the desktop's file dialog of that title: the keyboard goes to it, then the
// keys (xdotool key names, or text to type) are sent one step each, each once the dialog takes
// keys (typed any sooner, they would be lost).
Step FocusDialog(const CModalDialogs& dialogs, const std::string& title)
{
    return {[&dialogs, title] { return dialogs.Titled(title) != nullptr && !WindowTitled(title).empty(); },
            [title](wxUIActionSimulator&) { RunCommand("xdotool windowfocus --sync " + WindowTitled(title)); }};
}
Step Keys(const CModalDialogs& dialogs, const std::string& keys)
{
    return {[&dialogs] { return TakesKeys(dialogs.Innermost()); },
            [keys](wxUIActionSimulator&) { RunCommand("xdotool key --clearmodifiers " + keys); }};
}
Step Type(const CModalDialogs& dialogs, const std::string& text)
{
    return {[&dialogs] { return TakesKeys(dialogs.Innermost()); },
            [text](wxUIActionSimulator&) { RunCommand("xdotool type --delay 20 " + Quoted(text)); }};
}

// Return until the dialog of that title is gone: the first one may only take the completion
// the location entry offers for the typed path.
Step ReturnUntilClosed(const std::string& title)
{
    auto ticks = std::make_shared<int>(0);
    return {[title, ticks] {
                if (WindowTitled(title).empty())
                    return true;
                if ((*ticks)++ % 10 == 0)
                    RunCommand("xdotool key --clearmodifiers Return");
                return false;
            },
            [](wxUIActionSimulator&) {}};
}

template <class D> D* Modal()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<D*>(w); dialog != nullptr && dialog->IsModal())
            return dialog;
    return nullptr;
}

class ImportExportWindowsTest : public testsupport::CViewWindowTest {
protected:
    void SetUp() override
    {
        CViewWindowTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(RunCommand("command -v xdotool >/dev/null && echo ok"), "ok") << "xdotool is missing";
        // The settings file lives in the test's folder, as the program's does in the user's.
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        // The file chooser keeps its own settings in memory.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        settings = std::make_unique<CWxConfigSettingsStore>("ZandrelImportTest");
        SetAppSettings(settings.get());
        InstallImportDialogs();

        main = new CMainFrame;
        frame = main;
        ASSERT_TRUE(main->LoadFrame());
        main->SetSize(wxRect(150, 60, 760, 620));
        main->Show();
        ASSERT_TRUE(WaitFor([&] { return main->IsShownOnScreen(); }));
        auto drawing = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(drawing->OnNewDocument());
        doc = drawing.get();
        doc->m_showRulers = false;
        doc->m_snapToObject = false;
        doc->SetModifiedFlag(false);
        window = main->CreateChildFrame()->CreateView(std::move(drawing));
        ASSERT_TRUE(WaitFor([&] { return window->IsShownOnScreen(); }));
        View().SetSnapGrid(10, 1);
        main->Raise();
        window->SetFocus();
        Settle();
    }
    void TearDown() override
    {
        CViewWindowTest::TearDown();
        SetImportDialogs(nullptr);
        SetAppSettings(nullptr);
        settings.reset();
    }
    CLayer& Active() { return *doc->GetActiveLayer(); }
    // Runs the command while the steps play.
    void RunWithSteps(const std::function<void()>& command, std::vector<Step> steps)
    {
        CStepPlayer player(std::move(steps));
        player.Play();
        command();
        EXPECT_TRUE(player.Finish()) << "waiting at step " << player.NextStep();
        Settle();
    }

    testsupport::TempDir home;
    CModalDialogs dialogs;
    std::unique_ptr<CWxConfigSettingsStore> settings;
    CMainFrame* main = nullptr;
    CZandrelDoc* doc = nullptr;
};

// A window of the test that starts dragging a file list when pressed.
class CSourceFrame : public wxFrame {
public:
    explicit CSourceFrame(const std::string& path)
        : wxFrame(nullptr, wxID_ANY, "drag source", wxPoint(940, 100), wxSize(160, 160))
    {
        auto* panel = new wxPanel(this);
        panel->Bind(wxEVT_LEFT_DOWN, [this, panel, path](wxMouseEvent&) {
            wxFileDataObject files;
            files.AddFile(wxString::FromUTF8(path));
            wxDropSource source(files, panel);
            result = source.DoDragDrop(wxDrag_CopyOnly);
            done = true;
        });
    }
    wxDragResult result = wxDragNone;
    bool done = false;
};

TEST_F(ImportExportWindowsTest, AFileDraggedFromAnotherWindowLandsAtTheSnappedDropPoint)
{
    // A name that is long and not ASCII travels as a URI of UTF-8.
    const std::filesystem::path bmp = home / (std::string(120, 'n') + " \xC3\xA9t\xC3\xA9.bmp");
    WriteBmp(bmp, 20, 10);
    auto* source = new CSourceFrame(bmp.string());
    source->Show();
    ASSERT_TRUE(WaitFor([&] { return source->IsShownOnScreen(); }));
    const wxPoint from = source->GetScreenPosition() + source->GetSize() / 2;
    const wxPoint to = ScreenOf(Pt(101, 149));

    CStepPlayer player({
        {nullptr, [from](wxUIActionSimulator& s) { s.MouseMove(from); }},
        {nullptr, [](wxUIActionSimulator& s) { s.MouseDown(); }},
        {nullptr, [from](wxUIActionSimulator& s) { s.MouseMove(from + wxPoint(-30, 0)); }},
        {nullptr, [to](wxUIActionSimulator& s) { s.MouseMove(to + wxPoint(20, 20)); }},
        {nullptr, [to](wxUIActionSimulator& s) { s.MouseMove(to + wxPoint(5, 5)); }},
        {nullptr, [to](wxUIActionSimulator& s) { s.MouseMove(to); }},
        {nullptr, [to](wxUIActionSimulator& s) { s.MouseMove(to); }},
        {nullptr, [](wxUIActionSimulator& s) { s.MouseUp(); }},
    });
    player.Play(120);
    EXPECT_TRUE(WaitFor([&] { return source->done && Active().GetShapeCount(false) > 0; }));
    EXPECT_FALSE(player.TimedOut()) << "waiting at step " << player.NextStep();
    source->Destroy();

    ASSERT_EQ(1, Active().GetShapeCount(false));
    const std::optional<testsupport::BitmapPlacement> placed = testsupport::PlacementOfBitmap(*Active().m_shapes[0]);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(Pt(100, 150).x, placed->placement.left);
    EXPECT_EQ(Pt(100, 150).y, placed->placement.top);
    EXPECT_EQ(1u, View().GetSelection().size());
}

TEST_F(ImportExportWindowsTest, ExportFileWritesThePngNamedInTheSaveDialogAndTheNextOpensThere)
{
    doc->AddShape(testsupport::NewRect(20, 20, 120, 70), nullptr);
    std::filesystem::create_directory(home / "first");
    std::filesystem::create_directory(home / "second");
    settings->WriteProfileString("Settings", kImageExportFolderKey, (home / "first").string());

    RunWithSteps([this] { ExportFile(*doc); },
                 {FocusDialog(dialogs, "Export File"), Keys(dialogs, "ctrl+a"), Type(dialogs, (home / "second" / "plan.PNG").string()),
                  Keys(dialogs, "Return")});
    const std::vector<unsigned char> png = testsupport::ReadFileBytes(home / "second" / "plan.PNG");
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(0, std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8));

    // As after a restart: the settings read again from their file; only a name is typed.
    SetAppSettings(nullptr);
    settings = std::make_unique<CWxConfigSettingsStore>("ZandrelImportTest");
    SetAppSettings(settings.get());
    RunWithSteps([this] { ExportFile(*doc); },
                 {FocusDialog(dialogs, "Export File"), Keys(dialogs, "ctrl+a"), Type(dialogs, "again.png"), Keys(dialogs, "Return")});
    EXPECT_TRUE(std::filesystem::exists(home / "second" / "again.png"));
}

// With JPEG listed, a name typed without an extension is written as JPEG data under that type's
// extension, asked about as such; nothing is written under the PNG name. The type is listed
// through the dialog, the name typed.
TEST_F(ImportExportWindowsTest, ExportFileWritesABareNameAsTheListedType)
{
    doc->AddShape(testsupport::NewRect(20, 20, 120, 70), nullptr);
    settings->WriteProfileString("Settings", kImageExportFolderKey, home.Path().string());
    const auto listJpeg = [this](wxUIActionSimulator&) {
        static_cast<wxFileDialog*>(dialogs.Titled("Export File"))->SetFilterIndex(1);
    };
    RunWithSteps([this] { ExportFile(*doc); }, {FocusDialog(dialogs, "Export File"),
                                                {nullptr, listJpeg},
                                                Keys(dialogs, "ctrl+a"),
                                                Type(dialogs, "photo"),
                                                ReturnUntilClosed("Export File")});
    const std::vector<unsigned char> jpeg = testsupport::ReadFileBytes(home / "photo.jpg");
    ASSERT_GE(jpeg.size(), 3u) << "photo.jpg not written";
    EXPECT_EQ(0, std::memcmp(jpeg.data(), "\xFF\xD8\xFF", 3));
    EXPECT_FALSE(std::filesystem::exists(home / "photo.png"));
    EXPECT_FALSE(std::filesystem::exists(home / "photo"));
}

// A drawing with a file: the dialog opens in its folder with its name and the picture's
// extension, once; Return alone writes there.
TEST_F(ImportExportWindowsTest, ExportFileProposesTheDrawingsNameOnceInItsFolder)
{
    doc->AddShape(testsupport::NewRect(20, 20, 120, 70), nullptr);
    std::filesystem::create_directory(home / "site");
    doc->SetPathName((home / "site" / "floor5.z55").string(), false);
    settings->WriteProfileString("Settings", kImageExportFolderKey, home.Path().string());

    RunWithSteps([this] { ExportFile(*doc); }, {FocusDialog(dialogs, "Export File"), ReturnUntilClosed("Export File")});
    EXPECT_TRUE(std::filesystem::exists(home / "site" / "floor5.png"));
    EXPECT_FALSE(std::filesystem::exists(home / "site" / "floor5.z55.png"));
    EXPECT_FALSE(std::filesystem::exists(home / "floor5.png"));
}

// A library opened from doors1.zsy: Save As proposes doors1.zsy in the library's folder.
TEST_F(ImportExportWindowsTest, SaveAsOfASymbolLibraryProposesItsNameOnceInItsFolder)
{
    std::filesystem::create_directory(home / "parts");
    const std::filesystem::path path = home / "parts" / "doors1.zsy";
    {
        CSymbolLibraryDoc made;
        ASSERT_TRUE(made.OnNewDocument());
        ASSERT_TRUE(made.OnSaveDocument(path.string()));
    }
    CSymbolLibraryDoc library;
    ASSERT_TRUE(library.OnOpenDocument(path.string()));
    ASSERT_EQ(library.GetTitle(), "doors1.zsy");
    // Gone, so that the proposal is written without the question whether to replace it.
    std::filesystem::remove(path);

    bool saved = false;
    RunWithSteps([&] { saved = SaveLibraryAs(library, main); },
                 {FocusDialog(dialogs, "Save As"), ReturnUntilClosed("Save As")});
    EXPECT_TRUE(saved);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(home / "parts" / "doors1.zsy.zsy"));
    EXPECT_EQ(library.GetPathName(), path.string());
}

TEST_F(ImportExportWindowsTest, ImportImageThroughTheOpenDialogPlacesThePictureAtTheLastClick)
{
    const wxPoint at = ScreenOf(Pt(73, 57));
    CStepPlayer click({{nullptr, [at](wxUIActionSimulator& s) { s.MouseMove(at); }},
                       {nullptr, [](wxUIActionSimulator& s) { s.MouseClick(); }}});
    click.Play();
    ASSERT_TRUE(click.Finish());
    Settle();
    const LongPoint press = View().ClientToDoc(View().GetLastPress());

    const std::string tga = testsupport::DataPath("platform/rgb3x2.tga").string();
    RunWithSteps([this] { ImportImage(View()); },
                 {FocusDialog(dialogs, "Import Image"), Keys(dialogs, "ctrl+l"), Type(dialogs, tga), ReturnUntilClosed("Import Image")});
    ASSERT_EQ(1, Active().GetShapeCount(false));
    const std::optional<testsupport::BitmapPlacement> placed = testsupport::PlacementOfBitmap(*Active().m_shapes[0]);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(press.x, placed->placement.left);
    EXPECT_EQ(press.y, placed->placement.top);
    EXPECT_NEAR(73.0, FixedToDouble(press.x), 1.0);
    EXPECT_EQ(testsupport::DataPath("platform").string(),
              settings->GetProfileString("Settings", kImageImportFolderKey, ""));
}

TEST_F(ImportExportWindowsTest, LoadLayerThroughTheFileDialogAndTheLayerChooser)
{
    CZandrelDoc source;
    ASSERT_TRUE(source.OnNewDocument());
    source.GetLayer(0).m_name = "Survey";
    source.GetLayer(0).InsertShape(0, testsupport::NewRect(10, 10, 60, 40));
    const std::string path = (home / "survey.z55").string();
    ASSERT_TRUE(source.SaveZ55(path));

    const auto rowPoint = [] {
        wxListBox* list = Modal<CLoadLayerDlg>()->GetList();
        return list->GetScreenPosition() + wxPoint(20, 8);
    };
    const auto loadPoint = [] {
        wxWindow* load = Modal<CLoadLayerDlg>()->GetLoadButton();
        return load->GetScreenPosition() + load->GetSize() / 2;
    };
    RunWithSteps([this] { LoadLayer(View()); },
                 {FocusDialog(dialogs, "Load Layer"),
                  Keys(dialogs, "ctrl+l"),
                  Type(dialogs, path),
                  ReturnUntilClosed("Load Layer"),
                  {[] { return Modal<CLoadLayerDlg>() != nullptr; },
                   [rowPoint](wxUIActionSimulator& s) { s.MouseMove(rowPoint()); }},
                  {nullptr, [](wxUIActionSimulator& s) { s.MouseClick(); }},
                  {[] {
                       CLoadLayerDlg* chooser = Modal<CLoadLayerDlg>();
                       return chooser != nullptr && chooser->GetPickedRow() == 0;
                   },
                   [loadPoint](wxUIActionSimulator& s) { s.MouseMove(loadPoint()); }},
                  {nullptr, [](wxUIActionSimulator& s) { s.MouseClick(); }}});
    ASSERT_EQ(2, doc->GetLayerCount());
    EXPECT_EQ(1, doc->GetActiveLayerIndex());
    EXPECT_EQ("Survey", Active().m_name);
    EXPECT_TRUE(Active().m_greyed);
    EXPECT_EQ(1, Active().GetShapeCount(false));
}

} // namespace
