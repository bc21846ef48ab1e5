// Each pass on the one loop (RunLoopSteps.h): the one file that runs them,
// and so the one that sees every step of the loop and of both passes.

#include "IndexPass.h"
#include "RunLoopSteps.h"
#include "RunSequence.h"
#include "WritePass.h"

namespace scrubwell {

// For a report of places, the index also keeps where each object was read.
RunOutcome FilterRun::RunSequence::IndexObjects(const RunOptions& options, ContentsIndex& index, ParseAhead* ahead) {
    if (index.KeepsPlaces()) {
        IndexPass<true> pass{Run, options, index, ahead};
        return Run.loop_.PassLoop(pass);
    }
    IndexPass<false> pass{Run, options, index, ahead};
    return Run.loop_.PassLoop(pass);
}

// Passes of one text each: a run that writes and keeps no report runs the
// loop it always ran, untouched by what the others do.
RunOutcome FilterRun::RunSequence::WriteObjects(const RunOptions& options, const ContentsIndex* index,
                                                RunCounts& counts, ParseAhead* ahead) {
    const bool writing = Run.files_.Output() != 0;
    if (Run.tally_.Counting() && writing) {
        WritePass<true, true> pass{Run, options, index, counts, ahead};
        return Run.loop_.PassLoop(pass);
    }
    if (Run.tally_.Counting()) {
        WritePass<true, false> pass{Run, options, index, counts, ahead};
        return Run.loop_.PassLoop(pass);
    }
    if (writing) {
        WritePass<false, true> pass{Run, options, index, counts, ahead};
        return Run.loop_.PassLoop(pass);
    }
    WritePass<false, false> pass{Run, options, index, counts, ahead};
    return Run.loop_.PassLoop(pass);
}

}  // namespace scrubwell
