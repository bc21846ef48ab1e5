#pragma once
// A run's report as rows: the codes in the order the report lists them, and
// the whole report as CSV (RFC 4180: lines end with CR LF; a field holding a
// comma, a double quote, CR or LF is put in double quotes, each double quote
// in it doubled).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RunReport.h"

namespace scrubwell {

using CodeRow = std::pair<std::string_view, ReportCounts>;

// Most removed first; equal counts by code, byte by byte. The views point
// into the report.
std::vector<CodeRow> CodesByRemoved(const RunReport& report);

std::string CsvField(std::string_view text);

// "kind,name,removed,kept,with_holder", then a "code" row per item code (in
// CodesByRemoved order), a "rectangle" row per rectangle in list order (kept
// and with_holder empty), a "facet" row per facet (by number), and one
// "total" row with an empty name.
std::string ReportCsv(const RunReport& report);

}  // namespace scrubwell
