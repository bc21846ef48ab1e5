// A run judges one file. Its handles on the input are opened by name more
// than once (the first pass, the readers ahead), and a save may be rewritten
// by a server while it is read; either way the decisions of one file would be
// applied to another, and a cut or doubled output reported as done.

#include "FilterRun.h"

namespace scrubwell {

void FilterRun::FailInputChanged() { Fail(Failure::Make(kInputChanged, engine_.Files.PathOf(inputFileNumber_))); }

// A size or a last write that moved since the run opened the input: a file
// still being written (a log-like file that keeps growing is no save either).
FilterRun::Flow FilterRun::InputUnchanged(int32_t fileNumber) {
    if (Status changed = engine_.Files.CheckUnchanged(fileNumber)) {
        Fail(*changed);
        return Flow::Stop;
    }
    return Flow::Continue;
}

// The second pass must meet the objects the first one counted, no more and
// no fewer; 'ordinal' objects have been met so far.
FilterRun::Flow FilterRun::SecondPassMet(const ContentsIndex* index, uint32_t ordinal) {
    if (index == nullptr || ordinal == index->ObjectCount()) return Flow::Continue;
    FailInputChanged();
    return Flow::Stop;
}

}  // namespace scrubwell
