#pragma once
// The small world file and list files the end-to-end tests run on, and the
// bytes a run of them must write.

#include <array>
#include <string>
#include <vector>

namespace scrubwell::testing {

// A preamble, then three objects:
//   i_torch at 10,10 on facet 1 (inside Town, item in the list)
//   i_gold  at 50,50, two-piece position, facet 0 (inside Town)
//   c_man   at 500,500 on facet 1 (outside Town); one of its lines holds a lone CR
// then "[EOF]".
enum WorldObjectIndex { kTorch, kGold, kMan, kObjectCount };
using KeptObjects = std::array<bool, kObjectCount>;

enum class LineEnds { Lf, CrLf, Mixed };

// The world file with the given line ends (Mixed alternates LF and CR LF).
std::string WorldFileText(LineEnds ends = LineEnds::Lf);

// What a run writes for that world file when it keeps the given objects.
std::string WorldOutputKeeping(const KeptObjects& kept);

// Lines joined with CR LF after each, as every written line ends.
std::string CrLfLines(const std::vector<std::string>& lines);

// Item Torch (i_torch) and rectangle Town (0..100, 0..100).
extern const char* const kTorchAndTownList;
extern const char* const kItemsOnlyList;
extern const char* const kRectanglesOnlyList;

}  // namespace scrubwell::testing
