/*
 * Builds a fixed-size modal window in its constructor and from then on only reacts to events.
 * BuildControls creates and connects the children, then Form_Load applies the translucency and
 * fills in the version and build labels. A click on a link goes to the platform's URL opener, and
 * a refusal ends in a message box that shows the address. A loss of activation passes from
 * changeEvent to Form_Deactivate, which closes the window if another window of the program took
 * over.
 */
#include "frmAbout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

#include "AboutSettings.h"
#include "DialogResources.h"
#include "LinkLabel.h"
#include "Translucency.h"
#include "WindowLayout.h"

namespace scrubwell::gui {

namespace {


// In twips: at 15 to the pixel, 4860 by 2205 is 324 by 147 pixels.
constexpr int kClientWidth = 4860;
constexpr int kClientHeight = 2205;

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& at) {
    return Place(new QLabel(text, parent), QString::fromLatin1(name), at);
}

}  // namespace

frmAbout::frmAbout(ProgramState& state, const Platform& platform, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About...."));
    setModal(true);
    setFont(DialogFont());
    BuildControls();
    MakeFixedDialog(*this, kClientWidth, kClientHeight);
    // Comes after BuildControls because it writes to lblVersion and lblBuild, which are null until
    // then.
    Form_Load();
}

void frmAbout::BuildControls() {
    EnsureDialogResources();
    // 1650 by 510 twips is 110 by 34 pixels, the picture's own size, so it needs no scaling.
    Image1 = AddLabel(this, "Image1", {}, TwipsRect(120, 120, 1650, 510));
    Image1->setPixmap(QPixmap(QString::fromLatin1(kAboutPicturePath)));
    AddLabel(this, "Label1", QStringLiteral("Scrubwell Version"), TwipsRect(1920, 120, 2175, 255));
    lblVersion = AddLabel(this, "lblVersion", {}, TwipsRect(4080, 120, 615, 255));
    AddLabel(this, "Label3", QStringLiteral("Build:"), TwipsRect(1920, 360, 495, 255));
    lblBuild = AddLabel(this, "lblBuild", {}, TwipsRect(2400, 360, 1815, 255));
    AddLabel(this, "Label5", QStringLiteral("Support:"), TwipsRect(1920, 600, 735, 255));
    lblSupportMail = Place(new LinkLabel(about::kSupportMailAddress, this), QStringLiteral("lblSupportMail"),
                           TwipsRect(2640, 600, 2055, 255));
    QLabel* acknowledgement = AddLabel(this, "Label4", about::kAcknowledgement, TwipsRect(120, 960, 4335, 495));
    acknowledgement->setWordWrap(true);
    acknowledgement->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AddLabel(this, "Label2", about::kAuthorCredit, TwipsRect(240, 1560, 1455, 255));
    lblWebLink = Place(new LinkLabel(about::kMakerWebAddress, this), QStringLiteral("lblWebLink"),
                       TwipsRect(240, 1800, 2295, 255));
    // The fallback for the links' design font is wider than it.
    FitLabelWidth(*lblSupportMail);
    FitLabelWidth(*lblWebLink);
    Command1 = Place(new QPushButton(QStringLiteral("&Ok"), this), QStringLiteral("Command1"),
                     TwipsRect(3360, 1560, 1215, 495));
    // The links refuse the keyboard focus, so the button is where the keyboard works from the
    // start.
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &frmAbout::Command1_Click);
    connect(lblWebLink, &LinkLabel::clicked, this, &frmAbout::lblWebLink_Click);
    connect(lblSupportMail, &LinkLabel::clicked, this, &frmAbout::lblSupportMail_Click);
}

void frmAbout::Form_Load() {
    ApplyTranslucency(*this, state_, platform_.Opacity);
    lblVersion->setText(about::kVersion);
    lblBuild->setText(about::BuildText());
}

void frmAbout::Command1_Click() { close(); }

// Another window of the program became the active one. When the program as
// a whole loses the focus (a link opened a browser) no window of it is
// active, and the about window stays open.
void frmAbout::Form_Deactivate() {
    QWidget* nowActive = QApplication::activeWindow();
    if (nowActive != nullptr && nowActive != this) close();
}

void frmAbout::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // ActivationChange arrives on gaining activation as well as on losing it, so isActiveWindow
    // filters out the gain. The visibility test keeps a window that is already hidden, as after
    // its own close, from being closed again.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) Form_Deactivate();
}

void frmAbout::lblWebLink_Click() {
    if (platform_.Urls.OpenUrl(QUrl(about::kMakerWebAddress))) return;
    TellLinkNotOpened(about::kMakerWebAddress, QStringLiteral("No web browser is set up to open it."));
}

void frmAbout::lblSupportMail_Click() {
    // The prefix makes the bare address a mail link; the message below shows the address without
    // it.
    if (platform_.Urls.OpenUrl(QUrl(QStringLiteral("mailto:") + about::kSupportMailAddress))) return;
    TellLinkNotOpened(about::kSupportMailAddress, QStringLiteral("No mail program is set up to write to it."));
}

// Without this the click would seem to do nothing; the address is shown so
// it can be used by hand.
void frmAbout::TellLinkNotOpened(const QString& address, const QString& reason) {
    // The two-argument form of arg fills both places in one pass, so a percent sequence inside the
    // address is not taken for a placeholder.
    platform_.MessageBoxes.Show(this, MessageRequest{QStringLiteral("Could not open %1.\n%2").arg(address, reason),
                                                     kLinkNotOpenedTitle, MessageIcon::Error, MessageButtons::Ok});
}

}  // namespace scrubwell::gui
