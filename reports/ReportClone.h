#pragma once

// The copy of a report into a spreadsheet as the report editor's Clone button asks for it:
// what to do with an existing link, how to link the new copy, then the values computed for
// the copy, written, and computed again for the display.

class CQVReport;
class CZandrelDoc;

// Asks the report dialogs; a cancelled question leaves the report as it was and writes
// nothing.
void CloneReport(CZandrelDoc& document, CQVReport& report);
