#pragma once

// The drawing and report the report benchmarks share: rectangles of varied sizes named in turn
// "door", "window", "wall", "Door", "column", and a report of a criteria row (name, results)
// followed by rows counting and measuring by name.

#include "dimensions/units/DimUnit.h"
#include "document/Layer.h"
#include "document/QVReport.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVRectangle.h"

#include <memory>
#include <string>

namespace reportbench {

inline const char* const kNames[] = {"door", "window", "wall", "Door", "column"};

// A layer of `count` named rectangles, in decimal inches.
inline void AddNamedRectangles(CZandrelDoc& doc, int count)
{
    doc.m_dimUnit.SetUnits(CDimUnit::kUnitsDecimalInches, false, 2, 72, 0, 0);
    auto layer = std::make_unique<CLayer>();
    layer->m_kind = 3;
    layer->m_scaleIndex = 4;
    for (int i = 0; i < count; ++i) {
        auto* shape = new CQVRectangle();
        const Fixed w = (10 + i % 50) * kFixedOne;
        const Fixed h = (5 + i % 20) * kFixedOne;
        const LongPoint corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (int c = 0; c < 4; ++c)
            shape->corners[c] = corners[c];
        shape->UpdateExtents();
        shape->SetValueStrings({kNames[i % 5], std::to_string(i % 7), std::to_string(i % 13)});
        layer->InsertShape(int(layer->m_shapes.size()), shape);
    }
    doc.AppendLayer(std::move(layer));
}

// The criteria row, then `rows` rows: function rows selecting by name (counts, totals and
// measures in turn), every `textEvery`-th a text row instead (0: none).
inline void FillReport(CQVReport& report, int rows, int textEvery = 0)
{
    report.rows.clear();
    auto criteria = std::make_unique<CQVReportRow>();
    criteria->kind = CQVReportRow::kCriteria;
    criteria->criteria = {CQVReportRow::kName, 0, CQVReportRow::kResults, 0, 0, 0};
    report.rows.push_back(std::move(criteria));
    const int codes[] = {2, 10, 11, 1, 6, 7, 8};
    for (int i = 0; i < rows; ++i) {
        auto row = std::make_unique<CQVReportRow>();
        if (textEvery > 0 && (i + 1) % textEvery == 0) {
            row->cells = {"Checked by", "hand", "", "on site", "", ""};
        } else {
            row->kind = CQVReportRow::kFunction;
            row->functionCode = std::int16_t(codes[i % 7]);
            row->cells[0] = kNames[i % 5];
        }
        report.rows.push_back(std::move(row));
    }
}

} // namespace reportbench
