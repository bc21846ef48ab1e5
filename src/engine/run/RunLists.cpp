#include "RunLists.h"

namespace scrubwell {

bool RunLists::SelectsForRemoval(const RunOptions& options, const WorldObject& object) const {
    return SelectsForRemoval(options, FactsOf(object));
}

OwnVerdicts RunLists::VerdictsOn(const RunOptions& options, const ObjectFacts& facts, bool positionSet) const {
    return OwnVerdictsOf(options, Lists(), facts, positionSet, true);
}

// With contents following, every decision was made in the first pass, so a
// list loaded now cannot change this run; the user is told so once.
void RunLists::TellLateListLoad() {
    host_.AppendStatus("The list loaded during this run applies from the next run on.");
    lateLoadNoted_ = true;
}

}  // namespace scrubwell
