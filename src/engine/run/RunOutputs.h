#pragma once
// What a filter run writes to its output and its removed objects' file
// (RunFiles.h opens them): the byte order mark and the preamble, the objects
// and the plain blocks, and the end. Every failure goes to the run's own
// handling (FilterRun::Fail).

#include <cstdint>
#include <string_view>

#include "EngineContext.h"
#include "Failure.h"
#include "LineWriter.h"
#include "RunFiles.h"
#include "RunFlow.h"
#include "WorldObject.h"

namespace scrubwell {

class FilterRun;

class RunOutputs {
public:
    RunOutputs(EngineContext& engine, const RunFiles& runFiles, FilterRun& run)
        : engine_(engine), runFiles_(runFiles), run_(run) {}

    Flow CopyByteOrderMark();
    Flow CopyPreamble(bool& sawHeaderLine);
    Flow WriteToOutputs(std::string_view line);
    Flow WriteObject(const WorldObject& object, int32_t fileNumber);
    [[gnu::always_inline]] Flow WritePlainBlock(LineWriter* to, std::string_view bytes) {
        if (to == nullptr) return Flow::Continue;
        if (Status failed = to->WriteRaw(bytes)) {
            Fail(*failed);
            return Flow::Stop;
        }
        return Flow::Continue;
    }
    Flow FinishOutputs();

private:
    void Fail(const Failure& failure);

    EngineContext& engine_;
    const RunFiles& runFiles_;
    FilterRun& run_;
};

}  // namespace scrubwell
