#include "frmHelp.h"

namespace scrubwell::gui {

frmHelp::frmHelp(const Platform& platform, QWidget* parent) : QDialog(parent), platform_(platform) {
    setObjectName(QStringLiteral("frmHelp"));
}

}  // namespace scrubwell::gui
