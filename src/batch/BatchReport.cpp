/*
 * Delivers the results of a run in two forms: CSV text to a file or stream, and aligned text lines
 * for the codes with the most removals. The file path goes through a temporary neighbour that is
 * written, closed and then renamed over the target, so an earlier report survives a failure in any
 * of those steps. Both functions only read the RunReport and share no state.
 */
#include "BatchReport.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "FileTable.h"
#include "ReportCsv.h"
#include "StandardStreams.h"

namespace scrubwell::batch {

namespace {

namespace fs = std::filesystem;

// Going through u8string makes the library read the bytes as UTF-8, where a plain narrow string on
// Windows would be read in the active code page.
fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// A name beside the report that no file has yet, so nothing of the user's is
// emptied on the way.
std::string PartName(const std::string& path) {
    // For town.csv this tries town.csv.part, then town.csv.part1 and so on up to town.csv.part100.
    for (int attempt = 0;; ++attempt) {
        std::string part = path + ".part" + (attempt ? std::to_string(attempt) : std::string());
        std::error_code error;
        if (!fs::exists(PathOf(part), error) && !error) return part;
        if (attempt >= 100) return part;  // the open then tells what is wrong
    }
}

}  // namespace

Status WriteReportFile(const std::string& path, const RunReport& report, std::FILE* out) {
    const std::string csv = ReportCsv(report);
    if (path == kStandardStreamName) {
        // fwrite may only fill the buffer, so a full disk or closed pipe can first show in the
        // flush.
        if (std::fwrite(csv.data(), 1, csv.size(), out) != csv.size() || std::fflush(out) != 0) {
            return Failure::Make(kDeviceIoError, "the report could not be written to standard output");
        }
        return std::nullopt;
    }
    const std::string part = PartName(path);
    FileTable files;
    Result<int32_t> opened = files.OpenForWrite(part);
    if (!opened) return opened.failure();
    Status written = files.WriteRaw(opened.value(), csv);
    // Closed even after a failed write, and before the rename, because Windows may refuse to
    // rename an open file. An empty Status means success.
    Status closed = files.Close(opened.value());
    std::error_code error;
    if (!written && !closed) {
        fs::rename(PathOf(part), PathOf(path), error);
        if (!error) return std::nullopt;
    }
    // Reached after any failure once the part file is open; a separate error code keeps the
    // rename's reason for the message below.
    std::error_code ignored;
    fs::remove(PathOf(part), ignored);
    if (written) return written;
    if (closed) return closed;
    return Failure::Make(kPathFileAccessError, path + " (" + error.message() + ")");
}

std::vector<std::string> LargestCodesTable(const RunReport& report, size_t shown) {
    const std::vector<CodeRow> codes = CodesByRemoved(report);
    const size_t rows = std::min(shown, codes.size());
    const std::string headers[] = {"code", "removed", "kept", "with holder"};
    size_t widths[] = {headers[0].size(), headers[1].size(), headers[2].size(), headers[3].size()};
    std::vector<std::string> cells;
    for (size_t row = 0; row < rows; ++row) {
        const ReportCounts& counts = codes[row].second;
        for (const std::string& cell : {std::string(codes[row].first), std::to_string(counts.Removed),
                                        std::to_string(counts.Kept), std::to_string(counts.WithHolder)}) {
            // The remainder is the column of the cell about to be added: with 5 cells stored, the
            // next is column 1, "removed".
            widths[cells.size() % 4] = std::max(widths[cells.size() % 4], cell.size());
            cells.push_back(cell);
        }
    }
    // The code to the left, the counts to the right of their columns.
    auto line = [&widths](const std::string* fields) {
        std::string text = fields[0] + std::string(widths[0] - fields[0].size(), ' ');
        for (size_t column = 1; column < 4; ++column) {
            text += "  " + std::string(widths[column] - fields[column].size(), ' ') + fields[column];
        }
        return text;
    };
    std::vector<std::string> lines{line(headers)};
    for (size_t row = 0; row < rows; ++row) lines.push_back(line(&cells[row * 4]));
    // With 23 codes and 20 shown this adds "and 3 more codes"; with no codes the header stands
    // alone.
    if (codes.size() > rows) lines.push_back("and " + std::to_string(codes.size() - rows) + " more codes");
    return lines;
}

}  // namespace scrubwell::batch
