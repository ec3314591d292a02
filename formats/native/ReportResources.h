#pragma once

// The report resources of the drawing files. Report r (its position + 1) is "qvrp" id r: a
// 416-byte record with the title, the font as a text attribute record, the six column widths,
// the document's field names 2 to 5 and the row count. Its rows go, by kind, into "qrt#"
// (text), "qrc#" (criteria) and "qrf#" (function) resources of at most 20 rows each, with ids
// r, 100 + r, 200 + r, ...; "qvrl" id r lists the kind of every row in order. Cell texts go
// through the file character tables both ways.
//
// A report's spreadsheet link (its mode, flag and workbook name) has no field in those records:
// a linked report also has a "qvlk" resource id r of its own, {i32 mode, i32 flag, u32 name
// length, the name's bytes as the report holds them}. Files without it read as unlinked
// reports, and readers that do not know the type pass it by.

#include "shapes/records/ListResourceHeader.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFile;
class CQVReport;
class CResourceBlock;
class CRecordContext;
class CZ55Context;

constexpr std::uint32_t kReportResourceType = ResourceType("qvrp");
constexpr std::uint32_t kReportRowListType = ResourceType("qvrl");
constexpr std::uint32_t kTextRowsType = ResourceType("qrt#");
constexpr std::uint32_t kCriteriaRowsType = ResourceType("qrc#");
constexpr std::uint32_t kFunctionRowsType = ResourceType("qrf#");
constexpr std::uint32_t kReportLinkType = ResourceType("qvlk");
constexpr std::size_t kReportRecordLength = 416;
constexpr int kRowsPerResource = 20;

// Writes every report's resources. The fonts join the context's font list, so the reports
// are written before the font resource. A report whose row count or resource ids do not fit
// the format's 16 bits raises CQvdLimitException before anything of it is written.
void WriteReportResources(CFile& file, std::uint32_t& total,
                          const std::vector<std::unique_ptr<CQVReport>>& reports,
                          const std::array<std::string, 5>& fieldNames, CRecordContext& context);

// Reads reports 1, 2, ... until a "qvrp" is missing. Fonts are looked up in the context's
// font map, so the font resource is read first. A report record, row list or row record that
// runs past its data raises CArchiveException badFormat; a missing row resource gives empty
// rows. A link resource shorter than its name is refused the same way.
std::vector<std::unique_ptr<CQVReport>> ReadReportResources(const CResourceBlock& block,
                                                            CZ55Context& context);
