#include "frmEditor.h"

namespace scrubwell::gui {

frmEditor::frmEditor(ProgramState& state, const Platform& platform, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform) {
    setObjectName(QStringLiteral("frmEditor"));
}

}  // namespace scrubwell::gui
