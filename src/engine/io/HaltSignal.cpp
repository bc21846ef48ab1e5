/*
 * Sets, reads and clears the one shared halt number.
 */
#include "HaltSignal.h"

namespace scrubwell {

void RaiseHaltSignal(int signalNumber) {
    int none = 0;
    // Swaps only from 0: after 2, a 15 changes nothing.
    halt_signal::raised.compare_exchange_strong(none, signalNumber);
}

int HaltSignalNumber() { return halt_signal::raised.load(); }

void LowerHaltSignal() { halt_signal::raised.store(0); }

}  // namespace scrubwell
