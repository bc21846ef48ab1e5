/*
 * Declares a dialog that keeps its own copy of the platform services but only refers to the
 * program state.
 */
#pragma once
// The about window: name, version, build, picture, two links, credits.

#include <QDialog>

#include "Platform.h"
#include "ProgramState.h"

class QLabel;
class QPushButton;

namespace scrubwell::gui {

class LinkLabel;

inline const QString kLinkNotOpenedTitle = QStringLiteral("Link not opened");

class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(ProgramState& state, const Platform& platform, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void Form_Load();
    void Command1_Click();
    void Form_Deactivate();
    void lblWebLink_Click();
    void lblSupportMail_Click();
    void TellLinkNotOpened(const QString& address, const QString& reason);

    // A reference, so the state must outlive the window.
    ProgramState& state_;
    Platform platform_;
    // The controls are null until BuildControls runs. Each is a child of the window, which deletes
    // it, so none is deleted by hand.
    QLabel* Image1 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblBuild = nullptr;
    LinkLabel* lblSupportMail = nullptr;
    LinkLabel* lblWebLink = nullptr;
    QPushButton* Command1 = nullptr;
};

}  // namespace scrubwell::gui
