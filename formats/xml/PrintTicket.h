#pragma once

// The page setup of the exchange formats as print tickets: XML property lists of a desktop
// printing system. Reading takes the paper, the scale, the orientation and (7.0) a custom paper
// size from a page-format ticket into the drawing's printer settings; writing fills a ticket
// template from the resources with them. Numbers are read and written in the C locale; nothing
// is reported to the user: a ticket that is missing or does not parse leaves Letter, 100 %,
// portrait.

#include "platform/WinTypes.h"

#include <string>
#include <string_view>

class CPrinterSettings;

// What a page-format ticket says.
struct PageFormatTicket {
    std::string paperCode; // as stored
    int scale = 100;
    int orientation = -1;
    // 7.0 only: the custom paper mark and the adjusted page rectangle's height and width.
    bool custom = false;
    int pageHeight = -1;
    int pageWidth = -1;
};

PageFormatTicket ParsePageFormatTicket(std::string_view text, bool version7);
// The paper-size code of a ticket's paper code, compared in lower case; Letter (1) for
// codes it does not know.
short PaperSizeFromTicketCode(std::string code);
// Applies what the ticket says to the settings: a custom size (7.0, when marked and both
// sides are at least 1), else the paper code; then the scale and the orientation.
void ApplyPageFormatTicket(const PageFormatTicket& ticket, CPrinterSettings& settings, bool version7);
void ReadPageFormatTicket(std::string_view text, CPrinterSettings& settings, bool version7 = false);

// The page-format ticket of a drawing with these settings and printable page (points).
std::string MakePageFormatTicket60(const CPrinterSettings& settings, SIZE printable);
std::string MakePageFormatTicket70(const CPrinterSettings& settings, SIZE printable);
// The print-settings ticket of a 7.0 file.
std::string MakePrintSettingsTicket70();
