#pragma once

// The worksheet a report's cells are copied into: a new workbook's only sheet, or the sheet of
// a linked workbook that an update writes into again.

#include <string>

class CReportSheet {
public:
    virtual ~CReportSheet() = default;
    // Text (UTF-8) as a text cell (number format "@") in the cell the workbook name `name`
    // stands for; where the workbook has no such name yet, in row, column (from 0) of this
    // sheet, which then gets the name. An empty text leaves a formatted blank. False when the
    // workbook refused it.
    virtual bool WriteNamedText(const std::string& name, int row, int column, const std::string& text) = 0;
};

// "A" for column 0, "Z" for 25, "AA" for 26.
std::string ColumnLetters(int column);
// How a workbook name refers to a cell (row, column from 0) of a sheet: "'Doors'!$B$3", the
// sheet quoted with its apostrophes doubled.
std::string SheetCellReference(const std::string& sheet, int row, int column);
