#include "frmAbout.h"

namespace scrubwell::gui {

frmAbout::frmAbout(ProgramState& state, const Platform& platform, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform) {
    setObjectName(QStringLiteral("frmAbout"));
}

}  // namespace scrubwell::gui
