#include "ProgramIcon.h"

#include <QSize>
#include <QString>

// The resource file is compiled into a static library, where nothing would
// pull it into a program by itself; Q_INIT_RESOURCE must be named outside
// any namespace.
static void InitProgramIconResources() { Q_INIT_RESOURCE(ProgramIcon); }

namespace scrubwell::gui {

QIcon ProgramIcon() {
    static const bool initialised = (InitProgramIconResources(), true);
    (void)initialised;
    // Without the SVG icon engine this adds nothing and the sizes below serve.
    QIcon icon(QStringLiteral(":/icons/scrubwell.svg"));
    for (int size : {48, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/scrubwell-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace scrubwell::gui
