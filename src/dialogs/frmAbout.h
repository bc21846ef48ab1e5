#pragma once
// The about window: name, version, build, picture, two links, credits.

#include <QDialog>

#include "Platform.h"
#include "ProgramState.h"

namespace scrubwell::gui {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(ProgramState& state, const Platform& platform, QWidget* parent = nullptr);

private:
    ProgramState& state_;
    Platform platform_;
};

}  // namespace scrubwell::gui
