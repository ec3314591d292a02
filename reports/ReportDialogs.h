#pragma once

// The questions a copy of a report into a spreadsheet asks: the clone options, the units of a
// fractional drawing, and what to do with an existing link. The report windows answer them;
// until they are installed every question counts as cancelled.

#include <optional>
#include <string>

class CReportDialogs {
public:
    virtual ~CReportDialogs() = default;

    // "Copy Only" 0, "Copy & Link Results" 1, "Copy & Link All" 2, with initial checked;
    // nothing for Cancel.
    virtual std::optional<int> AskCloneOptions(int initial) = 0;
    // A drawing in fractional inches: "Use Fractional Units for Clone" 0, "Use Decimal Units
    // for Clone" 1; nothing for Cancel.
    virtual std::optional<int> AskCloneUnits() = 0;
    // A drawing in feet and fractional inches: "Use Fractional Feet-Inch Units" 0, "Use
    // Decimal Inch Units" 1, "Use Decimal Feet Units" 2; nothing for Cancel.
    virtual std::optional<int> AskCloneFeetInchUnits() = 0;
    // A linked report cloned again, with the explanation text: "Break Link and clone again" 0,
    // "Retain current Link but update entire cloned document." 1; nothing for Cancel.
    virtual std::optional<int> AskCloneAgain(const std::string& text, int initial) = 0;
};

// The installed answers (not owned), or null.
CReportDialogs* GetReportDialogs();
void SetReportDialogs(CReportDialogs* dialogs);
