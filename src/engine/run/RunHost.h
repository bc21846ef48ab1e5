#pragma once
// All a filter run needs from the program around it: the window, the batch
// front end and the tests each give it one of these.

#include "StatusSink.h"

namespace scrubwell {

class RunHost : public StatusSink {
public:
    // Let queued events run (a halt click, a list load, the timer, Exit).
    // Called once per object and once per line passed over between objects.
    virtual void PumpEvents() = 0;
    // Let events run while the run waits for one of its own threads (the
    // reading ahead): a halt or Exit must not wait until the wait ends.
    virtual void PumpEventsWhileWaiting() { PumpEvents(); }
    virtual void SetEditorEnabled(bool enabled) = 0;
    virtual void SetHaltEnabled(bool enabled) = 0;
    virtual void SetIdleFlag(bool idle) = 0;
    // Seconds with fractions on a monotonic clock.
    virtual double ClockSeconds() = 0;
};

}  // namespace scrubwell
