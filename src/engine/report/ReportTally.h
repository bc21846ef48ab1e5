#pragma once
// Counts a run's decisions into a RunReport: every loop of the run that
// decides an object calls Count once for it. Without a report the loops
// skip the call.
//
// On a big world the counting (TallyTables.h) costs the run's thread a
// third of its time, mostly in cache misses; where the run has processors
// to spare, a thread of its own counts (CountingThread.h) and Count only
// copies the object's facts into a batch.

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "CountingThread.h"
#include "FilterTables.h"
#include "RunReport.h"
#include "TallyTables.h"

namespace scrubwell {

class ReportTally {
public:
    // Whether the runs from the next Begin count on a thread of their own
    // (off by default); the report comes out the same either way.
    void SetCountingThread(bool on) { countingThread_ = on; }
    // Empties 'report' (null: nothing is counted) and names its rectangles
    // after the list the run starts with; the parts 'detail' leaves out stay
    // empty.
    void Begin(RunReport* report, const RectangleTable& rectangles, ReportDetail detail);
    bool Counting() const { return report_ != nullptr; }
    // Whether Count looks at the position it is given.
    bool NeedsPlaces() const { return report_ != nullptr && detail_ != ReportDetail::Codes; }
    // Whether the run in progress counts on the thread (it could be had).
    bool CountsOnThread() const { return filling_ != nullptr; }
    // One object's decision, at the position it was judged by (its top
    // holder's when contents follow).
    void Count(std::string_view itemCode, int32_t x, int32_t y, int32_t facet, bool removed, bool withHolder) {
        if (!filling_) {
            tables_.Count(itemCode, x, y, facet, removed, withHolder);
        } else if (filling_->Add(itemCode, x, y, facet, removed, withHolder)) {
            thread_.HandOver(filling_);
        }
    }
    void CountSettingsBlock() { ++report_->SettingsBlocks; }
    // Hands everything counted to the report; due when the run ends, and
    // nothing more until the next Begin. Then throws what the counting
    // thread met and no Count threw yet, as counting inline would have.
    void Finish();

    // Tests hold the counting thread back, or make it fail, before it counts
    // a batch of TallyBatch::kEntries objects.
    void SetBatchHook(std::function<void(uint64_t batch)> hook) { thread_.SetBatchHook(std::move(hook)); }

private:
    RunReport* report_ = nullptr;
    ReportDetail detail_ = ReportDetail::Full;
    bool countingThread_ = false;
    TallyBatch* filling_ = nullptr;  // null: counting inline
    TallyTables tables_;
    CountingThread thread_;  // after tables_, which it counts into until it ends
};

}  // namespace scrubwell
