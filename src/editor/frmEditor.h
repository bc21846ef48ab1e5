#pragma once
// The list editor: rectangles on the left, item entries on the right, working
// on its own copy of the filter list until it closes.

#include <QDialog>

#include "Platform.h"
#include "ProgramState.h"

namespace scrubwell::gui {

class frmEditor : public QDialog {
    Q_OBJECT
public:
    frmEditor(ProgramState& state, const Platform& platform, QWidget* parent = nullptr);

private:
    ProgramState& state_;
    Platform platform_;
};

}  // namespace scrubwell::gui
