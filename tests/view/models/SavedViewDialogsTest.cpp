// The saved-view dialogs: the shortcut offered, when OK may be pressed, and the answers; the
// windows follow their models.

#include "document/SavedView.h"
#include "document/ZandrelDoc.h"
#include "view/models/SaveViewDlg.h"
#include "view/models/SelectViewDlg.h"

#include "platform/wx/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <initializer_list>

namespace {

// Adds one view per shortcut, where 0 stands for a view without one. Names count on from the views
// already there, so a second call does not repeat them.
void AddViews(CZandrelDoc& doc, std::initializer_list<int> shortcuts)
{
    for (int shortcut : shortcuts) {
        auto view = std::make_unique<CSavedView>();
        view->name = "view " + std::to_string(doc.m_savedViews.size());
        view->shortcut = shortcut;
        doc.m_savedViews.push_back(std::move(view));
    }
}

TEST(SaveViewDlgModel, OffersTheFirstFreeShortcutCheckedAndHidesTheBoxWhenAllAreTaken)
{
    // Shortcuts run from 1 to 5 and are shown as Ctrl plus the number and 4, so 3 reads Ctrl+7.
    // Zeros take up nothing, and the order of the views does not matter.
    const struct {
        std::initializer_list<int> used;
        int offered;
        const char* text;
    } cases[] = {
        {{}, 1, "Use Ctrl+5"},         {{1, 2, 4}, 3, "Use Ctrl+7"},
        {{0, 0, 5}, 1, "Use Ctrl+5"},  {{2, 3, 4, 5, 0}, 1, "Use Ctrl+5"},
        {{1, 2, 3, 4, 5}, 0, nullptr}, {{1, 2, 3, 4, 5, 0}, 0, nullptr},
    };
    for (const auto& c : cases) {
        CZandrelDoc doc;
        AddViews(doc, c.used);
        CSaveViewDlgModel model(doc);
        EXPECT_EQ(model.GetOfferedShortcut(), c.offered);
        EXPECT_EQ(model.ShowsCheckBox(), c.offered != 0);
        EXPECT_EQ(model.GetUseShortcut(), c.offered != 0);
        if (c.text) {
            EXPECT_EQ(model.GetCheckBoxText(), c.text);
        }
        model.SetName("Plan");
        // The box starts checked, so giving only a name is enough to get the offered shortcut.
        EXPECT_EQ(model.GetChoice().shortcut, c.offered);
    }
}

TEST(SaveViewDlgModel, OkNeedsANameAndAnUncheckedBoxGivesNoShortcut)
{
    CZandrelDoc doc;
    AddViews(doc, {1});
    CSaveViewDlgModel model(doc);
    EXPECT_FALSE(model.IsOkEnabled());
    model.SetName("x");
    EXPECT_TRUE(model.IsOkEnabled());
    model.SetName("");
    EXPECT_FALSE(model.IsOkEnabled());

    model.SetName("Caf\xC3\xA9"); // typed as UTF-8, kept in the drawing's code page
    model.SetUseShortcut(false);
    const SaveViewChoice choice = model.GetChoice();
    EXPECT_EQ(choice.name, "Caf\xE9");
    // Shortcut 2 was free and on offer; unchecking the box alone turns the answer into 0.
    EXPECT_EQ(choice.shortcut, 0);
}

TEST(SelectViewDlgModel, ListsTheViewsInOrderAndEnablesOkOnlyForAPickedRow)
{
    CZandrelDoc empty;
    CSelectViewDlgModel none(empty);
    EXPECT_TRUE(none.GetRows().empty());
    // Picking a row that does not exist must leave nothing picked.
    none.Pick(0);
    EXPECT_FALSE(none.IsOkEnabled());
    EXPECT_FALSE(none.GetChoice());

    CZandrelDoc doc;
    AddViews(doc, {1, 0, 0});
    CSelectViewDlgModel model(doc);
    ASSERT_EQ(model.GetRows().size(), 3u);
    EXPECT_EQ(model.GetRows()[2], "view 2");
    model.Pick(2);
    // The choice is the row's index, which matches the view's place in the drawing.
    EXPECT_EQ(model.GetChoice(), 2);
    // -1 clears the pick, and OK goes back to disabled.
    model.Pick(-1);
    EXPECT_FALSE(model.IsOkEnabled());
}

class SavedViewDialogWindows : public testsupport::CWxTest {};

TEST_F(SavedViewDialogWindows, TypingANameEnablesOkAndTheBoxAndAnEmptyListKeepsOkDisabled)
{
    CZandrelDoc doc;
    AddViews(doc, {1, 2, 4});
    {
        CSaveViewDlg dlg(nullptr, doc);
        EXPECT_EQ(dlg.GetCheckBox()->GetLabel(), "Use Ctrl+7");
        EXPECT_TRUE(dlg.GetCheckBox()->GetValue());
        EXPECT_FALSE(dlg.GetOkButton()->IsEnabled());
        // The box is already checked but stays disabled until there is a name to save.
        EXPECT_FALSE(dlg.GetCheckBox()->IsEnabled());
        // SetValue sends the same text event as typing, so this runs the dialog's own handler.
        dlg.GetNameEdit()->SetValue("a");
        EXPECT_TRUE(dlg.GetOkButton()->IsEnabled());
        EXPECT_TRUE(dlg.GetCheckBox()->IsEnabled());
        dlg.GetNameEdit()->SetValue("");
        EXPECT_FALSE(dlg.GetOkButton()->IsEnabled());
    }
    // With 1, 2 and 4 in use, adding 3 and 5 takes the last free shortcuts. A new dialog is needed
    // to see it.
    AddViews(doc, {3, 5});
    {
        CSaveViewDlg dlg(nullptr, doc);
        EXPECT_FALSE(dlg.GetCheckBox()->IsShown());
    }
    CZandrelDoc empty;
    CSelectViewDlg select(nullptr, empty);
    EXPECT_EQ(select.GetList()->GetCount(), 0u);
    EXPECT_FALSE(select.GetOkButton()->IsEnabled());
}

} // namespace
