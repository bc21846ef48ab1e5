#include "DialogResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be named outside any namespace.
static void InitDialogResources() { Q_INIT_RESOURCE(dialogs); }

namespace scrubwell::gui {

void EnsureDialogResources() {
    static const bool initialised = (InitDialogResources(), true);
    (void)initialised;
}

}  // namespace scrubwell::gui
