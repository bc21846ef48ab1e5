#pragma once
// The lists as a filter run tests them: its own copies of the filter tables,
// and what a list loaded while it runs changes.

#include <cstdint>

#include "FilterTables.h"
#include "ObjectJudge.h"
#include "RunHost.h"
#include "RunOptions.h"
#include "WorldObject.h"

namespace scrubwell {

class RunLists {
public:
    RunLists(const FilterTables& filters, RunHost& host) : filters_(filters), host_(host) {}

    // The lists as the run tests them, taken again when a list is loaded
    // (which changes the generation) and at the start of every run.
    JudgeLists Lists() const {
        if (filters_.Generation() != listsGeneration_) TakeListCopies();
        return lists_.View(filters_.FacetNumber);
    }
    void TakeListCopies() const {
        lists_.Take(filters_);
        listsGeneration_ = filters_.Generation();
    }
    const ListCopies& Copies() const { return lists_; }

    // Whether the run removes the object by its own lines, given the tables as
    // they are now: every enabled filter must select it.
    bool SelectsForRemoval(const RunOptions& options, const WorldObject& object) const;
    // Inline: the plain scan asks it for nearly every object of a file.
    bool SelectsForRemoval(const RunOptions& options, const ObjectFacts& facts) const {
        return SelectedByEveryFilter(options, Lists(), facts);
    }
    // For the first pass of a run whose contents follow, which wants every
    // object's place verdicts. 'positionSet': a position line of the object
    // set the position (its record's PositionSet); else the place verdicts
    // are not kept.
    OwnVerdicts VerdictsOn(const RunOptions& options, const ObjectFacts& facts, bool positionSet) const;

    // From the start of the pass that writes; 'decided': every decision was
    // made before it.
    void StartJudging(bool decided) {
        generationJudged_ = filters_.Generation();
        lateLoadNoted_ = !decided;
    }
    // Inline: it is asked before every object.
    void NoteLateListLoad() {
        if (!lateLoadNoted_ && filters_.Generation() != generationJudged_) TellLateListLoad();
    }

private:
    void TellLateListLoad();

    const FilterTables& filters_;
    RunHost& host_;
    mutable ListCopies lists_;
    mutable uint64_t listsGeneration_ = 0;
    // The list generation at the start of the pass that writes, and whether
    // a later load has been told about (see NoteLateListLoad).
    uint64_t generationJudged_ = 0;
    bool lateLoadNoted_ = true;
};

}  // namespace scrubwell
