#pragma once
// The help window: the help text and a joke button. Never translucent.

#include <QDialog>

#include "Platform.h"

class QPlainTextEdit;
class QPushButton;

namespace scrubwell::gui {

// The three lines "????" shows, joined by carriage return and line feed.
QString WtfMessage();

class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(const Platform& platform, QWidget* parent = nullptr);

private:
    void BuildControls();
    void cmdExit_Click();
    void cmdWtf_Click();

    Platform platform_;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdWtf = nullptr;
};

}  // namespace scrubwell::gui
