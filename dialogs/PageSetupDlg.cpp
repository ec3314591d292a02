#include "dialogs/PageSetupDlg.h"

#include <wx/paper.h>
#include <wx/printdlg.h>

#include <iterator>

namespace {

// wx's first 47 papers in its own order, as paper codes; from Letter Extra on both count
// alike, the codes 48 and 49 left out.
constexpr short kCodesOfFirstWxPapers[] = {
    1,  // wxPAPER_LETTER
    5,  // wxPAPER_LEGAL
    9,  // wxPAPER_A4
    24, // wxPAPER_CSHEET
    25, // wxPAPER_DSHEET
    26, // wxPAPER_ESHEET
    2,  // wxPAPER_LETTERSMALL
    3,  // wxPAPER_TABLOID
    4,  // wxPAPER_LEDGER
    6,  // wxPAPER_STATEMENT
    7,  // wxPAPER_EXECUTIVE
    8,  // wxPAPER_A3
    10, // wxPAPER_A4SMALL
    11, // wxPAPER_A5
    12, // wxPAPER_B4
    13, // wxPAPER_B5
    14, // wxPAPER_FOLIO
    15, // wxPAPER_QUARTO
    16, // wxPAPER_10X14
    17, // wxPAPER_11X17
    18, // wxPAPER_NOTE
    19, // wxPAPER_ENV_9
    20, // wxPAPER_ENV_10
    21, // wxPAPER_ENV_11
    22, // wxPAPER_ENV_12
    23, // wxPAPER_ENV_14
    27, // wxPAPER_ENV_DL
    28, // wxPAPER_ENV_C5
    29, // wxPAPER_ENV_C3
    30, // wxPAPER_ENV_C4
    31, // wxPAPER_ENV_C6
    32, // wxPAPER_ENV_C65
    33, // wxPAPER_ENV_B4
    34, // wxPAPER_ENV_B5
    35, // wxPAPER_ENV_B6
    36, // wxPAPER_ENV_ITALY
    37, // wxPAPER_ENV_MONARCH
    38, // wxPAPER_ENV_PERSONAL
    39, // wxPAPER_FANFOLD_US
    40, // wxPAPER_FANFOLD_STD_GERMAN
    41, // wxPAPER_FANFOLD_LGL_GERMAN
    42, // wxPAPER_ISO_B4
    43, // wxPAPER_JAPANESE_POSTCARD
    44, // wxPAPER_9X11
    45, // wxPAPER_10X11
    46, // wxPAPER_15X11
    47, // wxPAPER_ENV_INVITE
};
static_assert(std::size(kCodesOfFirstWxPapers) == wxPAPER_LETTER_EXTRA - 1);
constexpr short kCodeOfLetterExtra = 50;

} // namespace

short PaperCodeFromWx(wxPaperSize paper)
{
    if (paper >= wxPAPER_LETTER && paper < wxPAPER_LETTER_EXTRA)
        return kCodesOfFirstWxPapers[paper - wxPAPER_LETTER];
    if (paper >= wxPAPER_LETTER_EXTRA && paper <= wxPAPER_PENV_10_ROTATED)
        return short(paper - wxPAPER_LETTER_EXTRA + kCodeOfLetterExtra);
    return 0;
}

wxPaperSize WxPaperFromCode(short code)
{
    for (std::size_t i = 0; i < std::size(kCodesOfFirstWxPapers); ++i)
        if (kCodesOfFirstWxPapers[i] == code)
            return wxPaperSize(wxPAPER_LETTER + int(i));
    const int last = wxPAPER_PENV_10_ROTATED - wxPAPER_LETTER_EXTRA + kCodeOfLetterExtra;
    if (code >= kCodeOfLetterExtra && code <= last)
        return wxPaperSize(code - kCodeOfLetterExtra + wxPAPER_LETTER_EXTRA);
    return wxPAPER_NONE;
}

void PageSetupChoiceToData(const PageSetupChoice& choice, wxPageSetupDialogData& data)
{
    wxPrintData& print = data.GetPrintData();
    print.SetPrinterName(wxString::FromUTF8(choice.printer));
    print.SetOrientation(choice.orientation == 2 ? wxLANDSCAPE : wxPORTRAIT);
    const wxPaperSize paper = choice.paper != 0 ? WxPaperFromCode(choice.paper) : wxPAPER_NONE;
    if (paper != wxPAPER_NONE) {
        data.SetPaperSize(paper);
    } else if (choice.paperWidth > 0 && choice.paperLength > 0) {
        // wx takes a paper without a number of its own by its size in millimetres.
        data.SetPaperId(wxPAPER_NONE);
        data.SetPaperSize(wxSize((choice.paperWidth + 5) / 10, (choice.paperLength + 5) / 10));
    } else {
        data.SetPaperSize(wxPAPER_LETTER);
    }
    // GTK's dialog offers no margins, and the drawing keeps none.
    data.EnableMargins(false);
}

void PageSetupChoiceFromData(const wxPageSetupDialogData& data, PageSetupChoice& choice)
{
    const wxPrintData& print = data.GetPrintData();
    if (const wxString printer = print.GetPrinterName(); !printer.empty())
        choice.printer = printer.utf8_string();
    choice.orientation = print.GetOrientation() == wxLANDSCAPE ? short(2) : short(1);
    const wxPaperSize paper = print.GetPaperId();
    if (const short code = PaperCodeFromWx(paper); code != 0) {
        choice.paper = code;
        return;
    }
    // A paper without a code is kept by its size: wx's own papers by their known size,
    // the others by the size the dialog gives.
    wxSize tenths;
    if (paper != wxPAPER_NONE)
        tenths = wxThePrintPaperDatabase->GetSize(paper);
    else
        tenths = data.GetPaperSize() * 10;
    if (tenths.x > 0 && tenths.y > 0) {
        choice.paper = 0;
        choice.paperWidth = tenths.x;
        choice.paperLength = tenths.y;
    }
}

bool RunPageSetupDialog(wxWindow* parent, PageSetupChoice& choice)
{
    wxPageSetupDialogData data;
    PageSetupChoiceToData(choice, data);
    wxPageSetupDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    PageSetupChoiceFromData(dialog.GetPageSetupDialogData(), choice);
    return true;
}
