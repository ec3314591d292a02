// The application record, the recent-file list and what New Document Defaults stores.

#include "app/AppDefaults.h"
#include "dialogs/DefaultsDlg.h"
#include "document/ZandrelDoc.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/settings/RecentFileList.h"
#include "platform/settings/SettingsStore.h"

#include "support/MessageRecorder.h"
#include "support/ScopedAppRecord.h"

#include "platform/wx/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>

namespace {

// Runs each test against an in-memory settings store and a recorder in place of the user, both
// registered globally before the document is made, since a new document takes its defaults from
// the store. TearDown unregisters them because they are members that end with the fixture.
class AppDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppSettings(&store);
        SetAppUserInteraction(&user);
        EXPECT_TRUE(doc.OnNewDocument());
    }
    void TearDown() override
    {
        SetAppUserInteraction(nullptr);
        SetAppSettings(nullptr);
    }

    // The default of -1 tells a flag that was never stored from one stored as 0.
    int Flag(const char* name) { return store.GetProfileInt("DocumentDefaults", name, -1); }
    bool HasData(const char* name)
    {
        return store.GetProfileBinary("DocumentDefaults", std::string(name) + "Data").has_value();
    }

    ScopedAppRecord record;
    CMemorySettingsStore store;
    testsupport::CMessageRecorder user;
    CZandrelDoc doc;
};

// Only three values are in the store, so the other expected values must come from the built-ins.
TEST_F(AppDefaultsTest, TheRecordReadsAndWritesItsValuesByNameWithBuiltInsForMissingOnes)
{
    store.WriteProfileInt("ApplicationDefaults", "WindowAtStartUp", 2);
    store.WriteProfileInt("ApplicationDefaults", "ZoomLineWeights", 1);
    store.WriteProfileInt("DocumentDefaults", "ShowRulers", 0);
    AppRecord().ReadApplicationDefaults(store);
    AppRecord().ReadDocumentDefaultFlags(store);
    EXPECT_EQ(AppRecord().app.windowAtStartUp, 2);
    EXPECT_EQ(AppRecord().app.zoomLineWeights, 1);
    EXPECT_EQ(AppRecord().app.crossCursor, 1);
    EXPECT_EQ(AppRecord().app.linkedDimensions, 1);
    EXPECT_EQ(AppRecord().doc.showRulers, 0);
    EXPECT_EQ(AppRecord().doc.snapToObject, 1);

    AppRecord().app.clickToStartPoly = 1;
    CMemorySettingsStore other;
    // Writing into an empty store and reading into a fresh record leaves nothing but the stored
    // values to carry the result.
    AppRecord().WriteApplicationDefaults(other);
    CApplicationRecord back;
    back.ReadApplicationDefaults(other);
    EXPECT_EQ(back.app, AppRecord().app);
    // Values still at their built-in setting must be written too, not just changed ones.
    for (const auto& value : CApplicationRecord::kApplicationValues)
        EXPECT_NE(other.GetProfileInt("ApplicationDefaults", value.name, -1), -1) << value.name;
}

TEST_F(AppDefaultsTest, OkNeedsATickedCategoryOrAChangedDisplayValue)
{
    CDocDefaultsChoice choice(AppRecord());
    EXPECT_FALSE(choice.IsOkEnabled());
    EXPECT_TRUE(choice.showRulers);
    choice.SetCategory(6, true);
    EXPECT_TRUE(choice.IsOkEnabled());
    // Clearing the tick takes OK away again, so the state follows the current ticks and not the
    // fact that something was clicked.
    choice.SetCategory(6, false);
    EXPECT_FALSE(choice.IsOkEnabled());
    // The mark alone is enough; no value has been altered here.
    choice.MarkChanged();
    EXPECT_TRUE(choice.IsOkEnabled());
}

// Applies two choices in turn to show that a category once stored stays in use even when a later
// choice leaves it unticked.
TEST_F(AppDefaultsTest, ATickedCategoryIsStoredWithItsDataAndStaysInUseOnceCleared)
{
    CDocDefaultsChoice lines(AppRecord());
    lines.SetCategory(6, true); // Line Settings
    lines.Apply(doc, AppRecord(), store);
    EXPECT_EQ(Flag("LineSettings"), 1);
    EXPECT_TRUE(HasData("LineSettings"));
    EXPECT_EQ(AppRecord().doc.lineSettings, 1);
    // Every other flag is rewritten with its value; no other category's data.
    for (const char* name : {"DimEndMarks", "TextSettings", "HideGridLines", "OpenAtCenter"})
        EXPECT_EQ(Flag(name), 0) << name;
    EXPECT_EQ(Flag("ShowRulers"), 1);
    EXPECT_FALSE(HasData("TextSettings"));
    EXPECT_EQ(Flag("SnapToObject"), -1); // unticked: neither memory nor store

    // Confirmed later with Line Settings cleared and only Show Rulers changed.
    doc.m_dashStyles[1] = 0x77;
    // A new choice starts with no category ticked, so Line Settings is not requested this time.
    CDocDefaultsChoice rulers(AppRecord());
    rulers.showRulers = false;
    rulers.MarkChanged();
    rulers.Apply(doc, AppRecord(), store);
    EXPECT_EQ(Flag("LineSettings"), 1);
    EXPECT_EQ(Flag("ShowRulers"), 0);
    EXPECT_EQ(AppRecord().doc.showRulers, 0);
    EXPECT_EQ(Flag("TextSettings"), 0);
    // The dash style was changed after the first Apply, so finding 0x77 in a new document proves
    // that the second Apply stored the line data again from the drawing.
    CZandrelDoc next;
    ASSERT_TRUE(next.OnNewDocument());
    EXPECT_EQ(next.m_dashStyles[1], 0x77);
    EXPECT_FALSE(next.m_showRulers);
}

TEST_F(AppDefaultsTest, ATickedSnapToObjectTakesTheDrawingsSetting)
{
    // Differs from the built-in 1, so the 0 expected below can only come from the drawing.
    doc.m_snapToObject = false;
    CDocDefaultsChoice snap(AppRecord());
    snap.SetCategory(CDocDefaultsChoice::kSnapToObject, true);
    snap.Apply(doc, AppRecord(), store);
    EXPECT_EQ(Flag("SnapToObject"), 0);
    EXPECT_EQ(AppRecord().doc.snapToObject, 0);
    // This category is a bare flag without a data entry.
    EXPECT_FALSE(HasData("SnapToObject"));
}

// After a, b and c, the second a moves to the front (a, c, b); d makes it d, a, c, b, and e pushes
// out b, leaving e, d, a, c.
TEST(RecentFileList, KeepsTheNewestFourOnceEachAndStoresThem)
{
    CMemorySettingsStore store;
    CRecentFileList list(store, 4);
    for (const char* path : {"/a.z55", "/b.z55", "/c.z55", "/a.z55", "/d.z55", "/e.z55"})
        list.Add(path);
    const std::vector<std::string> expected{"/e.z55", "/d.z55", "/a.z55", "/c.z55"};
    EXPECT_EQ(list.Entries(), expected);
    // A second list on the same store shows what was saved; it is filled only by ReadList.
    CRecentFileList reread(store, 4);
    reread.ReadList();
    EXPECT_EQ(reread.Entries(), expected);
    // Position 1 counts from 0 and is /d.z55. The third list sees the removal without any separate
    // save.
    reread.Remove(1);
    CRecentFileList third(store, 4);
    third.ReadList();
    EXPECT_EQ(third.Entries(), (std::vector<std::string>{"/e.z55", "/a.z55", "/c.z55"}));
}

TEST(RecentFileList, DocumentsReportThePathsTheyTake)
{
    std::vector<std::string> reported;
    CZandrelDoc::SetRecentFileHook([&](const std::string& path) { reported.push_back(path); });
    CZandrelDoc doc;
    doc.SetPathName("/x/plan.z55");
    // The false argument keeps this path from being reported.
    doc.SetPathName("/x/quiet.z55", false);
    // The hook is static and refers to a local vector, so it has to be cleared before the test
    // ends. The path set afterwards shows that an empty hook is accepted.
    CZandrelDoc::SetRecentFileHook({});
    doc.SetPathName("/x/after.z55");
    EXPECT_EQ(reported, std::vector<std::string>{"/x/plan.z55"});
}

// The dialogs' windows: clicks as the controls send them.
class DefaultsDlgTest : public testsupport::CWxTest {
protected:
    // A missing control fails the assertion and leaves only this helper; the calling test goes on.
    static void Click(wxWindow& dialog, int id)
    {
        wxWindow* control = dialog.FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
            // SetValue sends no event in wxWidgets, so the box is toggled first and the event a
            // real click would cause is sent by hand.
            box->SetValue(!box->GetValue());
            wxCommandEvent event(wxEVT_CHECKBOX, id);
            event.SetInt(box->GetValue() ? 1 : 0);
            event.SetEventObject(box);
            box->ProcessWindowEvent(event);
        } else {
            wxCommandEvent event(wxEVT_BUTTON, id);
            event.SetEventObject(control);
            control->ProcessWindowEvent(event);
        }
    }
    static bool OkEnabled(wxWindow& dialog) { return dialog.FindWindow(wxID_OK)->IsEnabled(); }

    ScopedAppRecord record;
};

TEST_F(DefaultsDlgTest, NewDocumentDefaultsEnablesOkForATickedCategoryOrAChange)
{
    CDocDefaultsChoice choice(AppRecord());
    bool confirm = false;
    int applicationRuns = 0;
    // The callback takes the place of the Application Defaults dialog: it counts its runs and
    // returns whether that dialog was confirmed.
    CDocDefaultsDlg dlg(nullptr, choice, [&] {
        ++applicationRuns;
        return confirm;
    });
    EXPECT_FALSE(OkEnabled(dlg));
    EXPECT_TRUE(static_cast<wxCheckBox*>(dlg.FindWindow(1114))->GetValue()); // Show Rulers
    Click(dlg, 1107);                                                         // Line Settings
    EXPECT_TRUE(OkEnabled(dlg));
    Click(dlg, 1107);
    EXPECT_FALSE(OkEnabled(dlg));
    Click(dlg, 1115); // Application Defaults, cancelled
    EXPECT_EQ(applicationRuns, 1);
    // A cancelled run does not count as a change; the confirmed one below does.
    EXPECT_FALSE(OkEnabled(dlg));
    confirm = true;
    Click(dlg, 1115);
    EXPECT_TRUE(OkEnabled(dlg));

    // Show Rulers goes from ticked to cleared, and 1101 ticks category 0. Category 6 was clicked
    // twice above and must end up unticked.
    Click(dlg, 1114);
    Click(dlg, 1101);
    ASSERT_TRUE(dlg.TransferDataFromWindow());
    EXPECT_FALSE(choice.showRulers);
    EXPECT_TRUE(choice.GetCategory(0));
    EXPECT_FALSE(choice.GetCategory(6));
}

TEST_F(DefaultsDlgTest, ApplicationDefaultsEditsNineValuesAndKeepsTheTenth)
{
    ApplicationDefaults values;
    values.windowAtStartUp = 2;
    values.clickToStartPoly = 1;
    CApplicationDefaultsDlg dlg(nullptr, values);
    // The start-up value 2 belongs to button 103, and button 102 stands for 1.
    EXPECT_TRUE(static_cast<wxRadioButton*>(dlg.FindWindow(103))->GetValue());
    EXPECT_TRUE(static_cast<wxCheckBox*>(dlg.FindWindow(1105))->GetValue()); // cross cursor
    // Set without an event, so the dialog has to pick the choice up from the control when data is
    // transferred.
    static_cast<wxRadioButton*>(dlg.FindWindow(102))->SetValue(true);
    Click(dlg, 1106); // Zoom Line Weights
    Click(dlg, 1105);
    Click(dlg, 1186);
    ASSERT_TRUE(dlg.TransferDataFromWindow());
    EXPECT_EQ(values.windowAtStartUp, 1);
    EXPECT_EQ(values.zoomLineWeights, 1);
    EXPECT_EQ(values.crossCursor, 0);
    EXPECT_EQ(values.removeLinks, 1);
    // No control was touched for this value; it must come through the transfer as it went in.
    EXPECT_EQ(values.clickToStartPoly, 1);
}

} // namespace
