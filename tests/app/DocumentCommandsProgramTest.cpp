// Revert in a drawing window with real input: the saved file read again, or the drawing left
// as it was when the file is missing or damaged.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVRectangle.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "../gui/GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <wx/generic/msgdlgg.h>

#include <filesystem>
#include <fstream>

namespace {

using testsupport::CStepPlayer;
using Step = CStepPlayer::Step;

constexpr UINT kRevert = 40104;

wxWindow* OpenMessageBox()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<wxGenericMessageDialog*>(w) != nullptr && w->IsShownOnScreen())
            return w;
    return nullptr;
}

class DocumentCommandsProgramTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        if (IsSkipped())
            return;
        previousInteraction = &AppUserInteraction();
        SetAppUserInteraction(&messages);
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame());
        frame->SetSize(wxRect(40, 40, 700, 500));
        frame->Show();
        auto doc = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        child = frame->CreateChildFrame();
        child->CreateView(std::move(doc));
        wxTheApp->Yield(true);
        document = child->GetDocument();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            wxTheApp->Yield(true);
        }
        SetAppUserInteraction(previousInteraction);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    bool Run(UINT command, std::vector<Step> steps)
    {
        CStepPlayer player(std::move(steps), std::chrono::seconds(20));
        player.Play();
        frame->PostCommand(command);
        wxTheApp->ProcessPendingEvents();
        testsupport::WaitFor([&] { return player.Done() || player.TimedOut(); }, std::chrono::seconds(90));
        player.Stop();
        EXPECT_FALSE(player.TimedOut()) << "step " << player.NextStep() << " never became ready";
        testsupport::WaitFor([] { return OpenMessageBox() == nullptr; },
                             std::chrono::seconds(10));
        return !player.TimedOut();
    }
    testsupport::CMessageRecorder messages;
    CDocUserInteraction* previousInteraction = nullptr;
    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;
    CZandrelDoc* document = nullptr;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "zandrel-document-commands";
};

TEST_F(DocumentCommandsProgramTest, RevertReadsTheSavedFileAgainOrLeavesTheDrawingAsItWas)
{
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "plan.z55").string();
    ASSERT_TRUE(document->SaveZ55(path));
    document->SetPathName(path, false);
    document->SetModifiedFlag(false);
    auto* rect = new CQVRectangle(CQVRectangle::kCornered);
    const LongRect box{IntToFixed(10), IntToFixed(10), IntToFixed(50), IntToFixed(50)};
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = box.GetCorner(i);
    rect->UpdateExtents();
    document->AddShape(rect, nullptr);
    document->SetModifiedFlag(true);
    CZandrelView& view = child->GetViewWindow()->GetView();
    view.SelectAll();
    ASSERT_EQ(view.GetSelection().size(), 1u);

    // A file damaged since the save: the drawing stays as it is.
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size / 2);
    const auto confirm = [] {
        return std::vector<Step>{{[] { return OpenMessageBox() != nullptr; }, [](wxUIActionSimulator&) {}},
                                 {nullptr, [](wxUIActionSimulator& s) { s.Char(WXK_RETURN); }}};
    };
    ASSERT_TRUE(Run(kRevert, confirm()));
    EXPECT_EQ(document->GetActiveLayer()->GetShapeCount(false), 1);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(messages.messages, (std::vector<UINT>{61697}));

    std::filesystem::remove(path);
    messages.messages.clear();
    frame->PostCommand(kRevert);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    EXPECT_EQ(messages.messages, (std::vector<UINT>{1141}));

    // The file as saved without the rectangle.
    auto empty = std::make_unique<CZandrelDoc>();
    ASSERT_TRUE(empty->OnNewDocument());
    ASSERT_TRUE(empty->SaveZ55(path));
    messages.messages.clear();
    ASSERT_TRUE(Run(kRevert, confirm()));
    EXPECT_EQ(document->GetActiveLayer()->GetShapeCount(false), 0);
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_EQ(document->GetPathName(), path);
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
