/*
 * Builds absolute cell references for workbook names from rows and columns counted from 0.
 */
#include "reports/ReportSheet.h"

std::string ColumnLetters(int column)
{
    std::string letters;
    // The letters have no zero digit, hence n - 1: column 27 gives B, then A in front, "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters;
}

std::string SheetCellReference(const std::string& sheet, int row, int column)
{
    std::string reference = "'";
    for (char c : sheet) {
        reference += c;
        if (c == '\'')
            reference += '\'';
    }
    return reference + "'!$" + ColumnLetters(column) + "$" + std::to_string(row + 1);
}
