// The page-setup dialog's data: wx's paper numbers against the printer's paper codes, and a
// choice carried into the dialog's data and back.

#include "dialogs/PageSetupDlg.h"

#include "platform/wx/WxTestApp.h"

#include <gtest/gtest.h>

namespace {

TEST(PageSetupDlgTest, WxPapersAndPaperCodesMapBothWays)
{
    for (short code = 1; code <= 118; ++code) {
        if (code == 48 || code == 49) {
            EXPECT_EQ(WxPaperFromCode(code), wxPAPER_NONE); // codes no paper has
            continue;
        }
        EXPECT_EQ(PaperCodeFromWx(WxPaperFromCode(code)), code) << code;
    }
    const std::pair<wxPaperSize, short> known[] = {
        {wxPAPER_LETTER, 1},
        {wxPAPER_LEGAL, 5},
        {wxPAPER_A4, 9},
        {wxPAPER_A3, 8},
        {wxPAPER_TABLOID, 3},
        {wxPAPER_ENV_DL, 27},
        {wxPAPER_TABLOID_EXTRA, 52},
        {wxPAPER_B_PLUS, 58},
        {wxPAPER_JENV_CHOU3, 73},
        {wxPAPER_PENV_10_ROTATED, 118},
        {wxPAPER_A0, 0},
        {wxPAPER_NONE, 0},
    };
    for (const auto& [paper, code] : known)
        EXPECT_EQ(PaperCodeFromWx(paper), code) << int(paper);
    EXPECT_EQ(WxPaperFromCode(0), wxPAPER_NONE);
    EXPECT_EQ(WxPaperFromCode(300), wxPAPER_NONE);
}

class PageSetupDataTest : public testsupport::CWxTest {};

TEST_F(PageSetupDataTest, AChoiceComesBackFromTheDialogsData)
{
    const PageSetupChoice choices[] = {
        {"Office", 8, 2970, 4200, 2},  // A3 landscape
        {"Office", 52, 3048, 4572, 1}, // Arch B, past wx's reordered papers
        {"Plotter", 0, 1000, 1500, 1}, // a paper known only by its size
    };
    for (const PageSetupChoice& choice : choices) {
        wxPageSetupDialogData data;
        PageSetupChoiceToData(choice, data);
        EXPECT_EQ(data.GetPrintData().GetOrientation(), choice.orientation == 2 ? wxLANDSCAPE : wxPORTRAIT);
        EXPECT_FALSE(data.GetEnableMargins());
        PageSetupChoice back{"", 1, 0, 0, 1};
        back.paperWidth = choice.paper != 0 ? 0 : -1;
        PageSetupChoiceFromData(data, back);
        EXPECT_EQ(back.printer, choice.printer);
        EXPECT_EQ(back.paper, choice.paper);
        EXPECT_EQ(back.orientation, choice.orientation);
        if (choice.paper == 0) {
            EXPECT_EQ(back.paperWidth, choice.paperWidth);
            EXPECT_EQ(back.paperLength, choice.paperLength);
        }
    }

    // A dialog that names no printer leaves the choice's.
    wxPageSetupDialogData data;
    PageSetupChoiceToData({"", 9, 2100, 2970, 1}, data);
    PageSetupChoice back{"Office", 1, 0, 0, 1};
    PageSetupChoiceFromData(data, back);
    EXPECT_EQ(back.printer, "Office");
    EXPECT_EQ(back.paper, 9);
}

} // namespace
