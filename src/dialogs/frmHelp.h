#pragma once
// The help window: the help text and a joke button. Never translucent.

#include <QDialog>

#include "Platform.h"

namespace scrubwell::gui {

class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(const Platform& platform, QWidget* parent = nullptr);

private:
    Platform platform_;
};

}  // namespace scrubwell::gui
