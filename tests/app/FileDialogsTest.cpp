// The Save As and DWG Units dialogs as windows: choosing another file type gives the typed name
// that type's extension; the units edit follows the per-foot and per-metre buttons and OK takes
// only a number above zero.

#include "app/SaveAsDialog.h"
#include "dialogs/DwgUnitsDlg.h"
#include "document/DocUserInteraction.h"

#include "platform/wx/WxTestApp.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

class FileDialogsTest : public testsupport::CWxTest {};

TEST_F(FileDialogsTest, ChoosingAnotherTypeGivesTheTypedNameItsExtension)
{
    CSaveAsDialog dialog(nullptr, "", "plan.z55");
    EXPECT_EQ(dialog.GetSaveAsType(), 1);
    EXPECT_EQ(dialog.GetTypedName(), "plan.z55");
    const struct {
        const char* typed;
        int type;
        const char* shown;
    } cases[] = {
        {"plan.z55", 3, "plan.qv60"}, {"site", 7, "site.dwg"}, {"v1.2 plan.qvd", 5, "v1.2 plan.zst"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.SetFilename(c.typed);
        dialog.SetFilterIndex(c.type - 1);
        EXPECT_EQ(dialog.GetSaveAsType(), c.type);
        EXPECT_EQ(dialog.GetTypedName(), c.shown);
    }
}

TEST_F(FileDialogsTest, DwgUnitsFollowTheChoiceAndOkTakesOnlyANumberAboveZero)
{
    testsupport::CMessageRecorder user;
    SetAppUserInteraction(&user);
    CDwgUnitsDlg dialog(nullptr, true);
    EXPECT_EQ(dialog.GetValueEdit()->GetValue(), "12");
    EXPECT_TRUE(dialog.GetChoiceButton(0)->GetValue());

    // The other choice's default becomes this one's; a value of the user's own stays.
    const auto choose = [&](int choice) {
        dialog.GetChoiceButton(choice)->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, dialog.GetChoiceButton(choice)->GetId());
        click.SetEventObject(dialog.GetChoiceButton(choice));
        dialog.GetChoiceButton(choice)->ProcessWindowEvent(click);
    };
    choose(1);
    EXPECT_EQ(dialog.GetValueEdit()->GetValue(), "1000");
    dialog.GetValueEdit()->ChangeValue(" 39.37 ");
    choose(0);
    EXPECT_EQ(dialog.GetValueEdit()->GetValue(), " 39.37 ");
    choose(1);

    const struct {
        const char* text;
        UINT message; // 0: accepted
    } cases[] = {{"abc", 61713}, {"0", 41210}, {"-3", 41210}, {"39.37", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        user.messages.clear();
        dialog.GetValueEdit()->ChangeValue(c.text);
        EXPECT_EQ(dialog.TransferDataFromWindow(), c.message == 0);
        EXPECT_EQ(user.messages, c.message == 0 ? std::vector<UINT>{} : std::vector<UINT>{c.message});
    }
    ASSERT_TRUE(dialog.GetUnits());
    EXPECT_DOUBLE_EQ(dialog.GetUnits()->unitsValue, 39.37);
    EXPECT_TRUE(dialog.GetUnits()->perMetre);
    SetAppUserInteraction(nullptr);
}

} // namespace
