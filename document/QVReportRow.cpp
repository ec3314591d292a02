/*
 * Stores and loads one report row, whose kind decides whether criteria codes or cells with styles
 * follow.
 */
#include "document/QVReportRow.h"

#include "platform/files/Archive.h"

void CQVReportRow::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kind << functionCode;
        if (kind == kCriteria) {
            for (std::int16_t c : criteria)
                ar << c;
        } else {
            for (int i = 0; i < kColumns; ++i)
                ar << cells[std::size_t(i)] << styles[std::size_t(i)];
        }
        return;
    }
    ar >> kind >> functionCode;
    if (kind == kCriteria) {
        for (std::int16_t& c : criteria)
            ar >> c;
        // The half that the record does not hold is cleared, so a reused row keeps no old values,
        // which operator== would compare.
        cells = {};
        styles = {};
    } else {
        for (int i = 0; i < kColumns; ++i)
            ar >> cells[std::size_t(i)] >> styles[std::size_t(i)];
        criteria = {};
    }
}
