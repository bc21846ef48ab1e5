/*
 * Turns a run's counts into CSV text, built up in one string. The code rows are sorted first, then
 * each group is appended in turn, with names passed through the quoting step and numbers written
 * as they are.
 */
#include "ReportCsv.h"

#include <algorithm>

namespace scrubwell {

std::vector<CodeRow> CodesByRemoved(const RunReport& report) {
    std::vector<CodeRow> rows(report.Codes.begin(), report.Codes.end());
    std::sort(rows.begin(), rows.end(), [](const CodeRow& a, const CodeRow& b) {
        if (a.second.Removed != b.second.Removed) return a.second.Removed > b.second.Removed;
        // Codes are unique keys of an unordered map, so this tie-break leaves no two rows equal
        // and the output doesn't depend on hash order.
        return a.first < b.first;
    });
    return rows;
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        // A quote goes in twice: a"b comes out as "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

namespace {

void AddRow(std::string& csv, std::string_view kind, std::string_view name, const ReportCounts& counts) {
    csv.append(kind).append(",").append(CsvField(name)).append(",");
    csv.append(std::to_string(counts.Removed)).append(",").append(std::to_string(counts.Kept)).append(",");
    csv.append(std::to_string(counts.WithHolder)).append("\r\n");
}

}  // namespace

std::string ReportCsv(const RunReport& report) {
    std::string csv = "kind,name,removed,kept,with_holder\r\n";
    for (const auto& [code, counts] : CodesByRemoved(report)) AddRow(csv, "code", code, counts);
    for (const RectangleCount& rectangle : report.Rectangles) {
        csv.append("rectangle,").append(CsvField(rectangle.Name)).append(",");
        // Two empty fields keep the row at five columns, as in rectangle,Town,5,,
        csv.append(std::to_string(rectangle.Removed)).append(",,\r\n");
    }
    for (const auto& [facet, counts] : report.Facets) AddRow(csv, "facet", std::to_string(facet), counts);
    AddRow(csv, "total", "", report.Total);
    return csv;
}

}  // namespace scrubwell
