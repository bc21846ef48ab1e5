#include "HaltSignal.h"

#include <atomic>

namespace scrubwell {

namespace {

std::atomic<int> haltSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "raised from a signal handler");

}  // namespace

void RaiseHaltSignal(int signalNumber) {
    int none = 0;
    haltSignal.compare_exchange_strong(none, signalNumber);
}

int HaltSignalNumber() { return haltSignal.load(); }

bool HaltSignalRaised() { return haltSignal.load() != 0; }

void LowerHaltSignal() { haltSignal.store(0); }

}  // namespace scrubwell
