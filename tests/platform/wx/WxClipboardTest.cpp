// The in-place editor's copy and paste through the system clipboard under a real display: text
// goes out as UTF-8, the private format byte for byte, and text another program put there
// pastes in the edition's code page.

#include "platform/wx/WxClipboard.h"

#include "WxTestApp.h"

#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "text/InplaceEditTestSupport.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

using namespace testsupport;

namespace {

class CWxClipboardHost : public CFakeEditHost {
public:
    CClipboard& GetClipboard() override { return system; }
    CWxClipboard system;
};

class WxClipboardTest : public CInplaceEditTestBase {
protected:
    static void SetUpTestSuite() { CWxTestApp::Start(); }
    static void TearDownTestSuite() { CWxTestApp::Stop(); }
    void SetUp() override
    {
        if (!CWxTestApp::IsReady())
            GTEST_SKIP() << "needs a display (scripts/test provides one)";
        CInplaceEditTestBase::SetUp();
    }
    void BeginOnSystemClipboard(const std::string& bytes)
    {
        BeginFrame(bytes, {0, 0, 300, 200}, Params());
        edit.SetView(&wxHost);
    }

    CWxClipboardHost wxHost;
};

// One test: the tests of a run share one display, so two could take the clipboard from
// each other.
TEST_F(WxClipboardTest, CopyAndPasteGoThroughTheSystemClipboard)
{
    BeginOnSystemClipboard("caf\xE9\nline");
    Select(0, 9, 9);
    ASSERT_TRUE(edit.CopyToClipboard());

    CStyledText copied = MakeText("caf\xE9\nline");
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        copied.Serialize(archive);
        archive.Close();
    }
    const std::vector<std::uint8_t> expected(file.GetData(), file.GetData() + file.GetLength());

    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    ASSERT_TRUE(wxTheClipboard->GetData(text));
    EXPECT_EQ(std::string(text.GetText().utf8_str()), "caf\xC3\xA9\nline");
    wxCustomDataObject custom{wxDataFormat(kInplaceEditClipboardFormat)};
    ASSERT_TRUE(wxTheClipboard->GetData(custom));
    const auto* data = static_cast<const std::uint8_t*>(custom.GetData());
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + custom.GetSize()), expected);
    wxTheClipboard->Close();

    // Pasting it back takes the private format.
    Select(9, 9, 9);
    EXPECT_TRUE(edit.CanPaste());
    edit.Paste();
    EXPECT_EQ(Bytes(), "caf\xE9\nlinecaf\xE9\nline");

    // Text another program put there pastes in the edition's code page.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("na\xC3\xAFve\r\n\xE2\x82\xAC")));
    wxTheClipboard->Close();

    BeginOnSystemClipboard("[]");
    Select(1, 1, 1);
    EXPECT_TRUE(edit.CanPaste());
    edit.Paste();
    EXPECT_EQ(Bytes(), "[na\xEFve\n\x80]");
}

} // namespace
