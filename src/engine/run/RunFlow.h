#pragma once
// What the pieces of a filter run (FilterRun.h) tell each other: how a run
// or a pass ended, whether a step lets the run go on, how the plain blocks'
// loop ended, which pass reads ahead and what it reads, and what the pass
// that writes counts.

#include <cstdint>

namespace scrubwell {

enum class RunOutcome { Completed, Halted, Failed, Refused, Abandoned };

enum class Flow { Continue, Stop };

struct RunCounts {
    int64_t Removed = 0;
    int64_t WentWithHolder = 0;
};

// General: the next object is for the general reader (not a plain block
// buffered whole, not decided when it should be, or the end).
enum class PlainStep { General, Halted, Abandoned, Failed };

// What a pass reads ahead: the first pass serials and verdicts, the
// second nothing but the blocks, a run by own lines the verdicts.
enum class AheadPass { Index, Decided, OwnLines };

// Whether a pass's reader reads each object's item code, and with it the
// place the object stands at. The first pass's index decided every object of
// the second, which is read without either, unless a report counts the
// objects by the code this reader gives them ('countsReadersCode').
constexpr bool ReadsItemCodes(AheadPass pass, bool countsReadersCode) {
    return pass != AheadPass::Decided || countsReadersCode;
}

}  // namespace scrubwell
