#pragma once
// The report of a batch run: the CSV file of --report, and the table of the
// largest codes a dry run prints.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "Result.h"
#include "RunReport.h"

namespace scrubwell::batch {

// Writes the CSV whole or not at all: into a new file beside 'path', which
// then replaces it. "-" writes to 'out' instead.
Status WriteReportFile(const std::string& path, const RunReport& report, std::FILE* out);

// The lines of a table of the 'shown' codes most removed (aligned columns:
// code, removed, kept, with holder), and "and K more codes" when there are.
std::vector<std::string> LargestCodesTable(const RunReport& report, size_t shown);

}  // namespace scrubwell::batch
