/*
 * Builds the test world and the bytes expected after filtering from one preamble and one object
 * table, so the two cannot drift apart. WorldFileText joins every line with the requested ends;
 * WorldOutputKeeping takes the kept objects and goes through CrLfLines, because a run writes CR LF
 * whatever ends it read.
 */
#include "WorldFixture.h"

namespace scrubwell::testing {

namespace {

// Blank before the "[": still preamble. The empty line is not copied.
const std::vector<std::string> kPreamble = {"; saved by the world server", "  [not a header]", ""};

// The order must match WorldObjectIndex, since KeptObjects flags are applied by position.
const std::array<std::vector<std::string>, kObjectCount> kObjects = {{
    {"[WORLDITEM i_torch]", "SERIAL=01", "P=10,10,0,1"},
    {"[WORLDITEM i_gold]", "P=50,50", "AMOUNT=5"},
    {"[WORLDCHAR c_man]", "P=500,500,0,1", "NAME=Bob\rJr"},
}};

}  // namespace

const char* const kTorchAndTownList =
    "<ITEMS>\nTorch\ni_torch\n</ITEMS>\n<RECTANGLES>\nTown\n0\n100\n0\n100\n</RECTANGLES>\n";
const char* const kItemsOnlyList = "<ITEMS>\nTorch\ni_torch\n</ITEMS>\n<RECTANGLES>\n</RECTANGLES>\n";
const char* const kRectanglesOnlyList = "<ITEMS>\n</ITEMS>\n<RECTANGLES>\nTown\n0\n100\n0\n100\n</RECTANGLES>\n";

std::string WorldFileText(LineEnds ends) {
    std::vector<std::string> lines = kPreamble;
    for (const auto& object : kObjects) {
        lines.insert(lines.end(), object.begin(), object.end());
        lines.emplace_back();
    }
    lines.emplace_back("[EOF]");
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        bool crLf = ends == LineEnds::CrLf || (ends == LineEnds::Mixed && i % 2 == 1);
        text += lines[i] + (crLf ? "\r\n" : "\n");
    }
    return text;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string WorldOutputKeeping(const KeptObjects& kept) {
    // The third preamble line is not reused: a run writes this empty line itself, even for a world
    // without a preamble.
    std::vector<std::string> lines = {kPreamble[0], kPreamble[1], ""};
    for (size_t i = 0; i < kObjects.size(); ++i) {
        if (!kept[i]) continue;
        lines.insert(lines.end(), kObjects[i].begin(), kObjects[i].end());
        lines.emplace_back();
    }
    lines.emplace_back("[EOF]");
    return CrLfLines(lines);
}

}  // namespace scrubwell::testing
