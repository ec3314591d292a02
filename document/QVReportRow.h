#pragma once

// One row of a report: a text row (six texts), a criteria row (the role of each column) or a
// function row (a measure over the shapes the criteria above it select). The shapes match
// themselves against a criteria row and a function row through CReportRowValues.

#include "platform/files/Object.h"
#include "shapes/ReportRowValues.h"

#include <array>
#include <cstdint>
#include <string>

class CQVReportRow : public CObject, public CReportRowValues {
    ZANDREL_SERIAL(CQVReportRow, CObject, 1)

public:
    enum Kind : std::int16_t { kText = 1, kCriteria = 2, kFunction = 3 };
    enum Criteria : std::int16_t { kUndefined = 0, kName = 1, kFxName = 6, kResults = 128 };

    // Kind and function code, then six criteria codes for a criteria row, or for any other
    // kind six cells each as its text and a style byte.
    void Serialize(CArchive& ar) override;

    std::int16_t GetCriterion(int column) const override { return criteria[std::size_t(column)]; }
    const std::string& GetText(int column) const override { return cells[std::size_t(column)]; }

    friend bool operator==(const CQVReportRow& a, const CQVReportRow& b)
    {
        return a.kind == b.kind && a.functionCode == b.functionCode && a.criteria == b.criteria &&
               a.styles == b.styles && a.cells == b.cells;
    }

    std::int16_t kind = kText;
    std::int16_t functionCode = 0;
    std::array<std::int16_t, kColumns> criteria{};
    std::array<std::uint8_t, kColumns> styles{}; // 0 left, 1 centre, 2 right
    std::array<std::string, kColumns> cells;
};
