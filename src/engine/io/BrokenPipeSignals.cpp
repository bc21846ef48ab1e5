/*
 * Ignores two signals process-wide, each only where the platform's headers define it.
 */
#include "BrokenPipeSignals.h"

#include <csignal>

namespace scrubwell {

void IgnoreBrokenPipeSignals() {
#if defined(SIGPIPE)
    std::signal(SIGPIPE, SIG_IGN);
#endif
#if defined(SIGXFSZ)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace scrubwell
