#include "frmHelp.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>

#include "HelpText.h"
#include "WindowLayout.h"

namespace scrubwell::gui {

namespace {


// In twips: 4890 by 4785 is 326 by 319 pixels at 15 twips to the pixel.
constexpr int kClientWidth = 4890;
constexpr int kClientHeight = 4785;
// A percentage of the font's normal glyph width, so 80 asks for letters a fifth narrower.
constexpr int kHelpTextStretch = 80;

}  // namespace

QString WtfMessage() {
    return QStringLiteral("Why in gods name would you click on this?  What if it did something horrible like\r\n"
                          "blow your computer up?  you dont know if this button could have done\r\n"
                          "that and you STILL clicked on it!  Wtf!  You are a crazy person!!!");
}

frmHelp::frmHelp(const Platform& platform, QWidget* parent) : QDialog(parent), platform_(platform) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Help!  I'm lost in a sea of llamas!"));
    setModal(true);
    setFont(DialogFont());
    BuildControls();
    MakeFixedDialog(*this, kClientWidth, kClientHeight);
}

void frmHelp::BuildControls() {
    Text1 = Place(new QPlainTextEdit(this), QStringLiteral("Text1"), TwipsRect(0, 0, 4815, 4215));
    // The editor takes a carriage return and line feed together as one line break, so no blank
    // lines appear between the lines.
    Text1->setPlainText(HelpText());
    Text1->setReadOnly(true);
    // Must follow setReadOnly, which resets these flags to its own choice; in the other order
    // selecting by keyboard would be lost.
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With wrapping at the widget's width no line runs past the edge, so there is nothing to
    // scroll sideways.
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The text's lines were measured for the design font; a little narrower
    // glyphs keep the longest of them on one line.
    QFont narrower = Text1->font();
    narrower.setStretch(kHelpTextStretch);
    Text1->setFont(narrower);
    // The default margin is 4; the smaller one leaves more width for the longest lines.
    Text1->document()->setDocumentMargin(2);
    cmdExit = Place(new QPushButton(QStringLiteral("&Ok"), this), QStringLiteral("cmdExit"),
                    TwipsRect(960, 4320, 1095, 375));
    cmdWtf = Place(new QPushButton(QStringLiteral("????"), this), QStringLiteral("cmdWtf"),
                   TwipsRect(2760, 4320, 1095, 375));
    QWidget::setTabOrder(Text1, cmdExit);
    QWidget::setTabOrder(cmdExit, cmdWtf);
    Text1->setFocus();

    connect(cmdExit, &QPushButton::clicked, this, &frmHelp::cmdExit_Click);
    connect(cmdWtf, &QPushButton::clicked, this, &frmHelp::cmdWtf_Click);
}

void frmHelp::cmdExit_Click() { close(); }

void frmHelp::cmdWtf_Click() {
    platform_.MessageBoxes.Show(this,
                                MessageRequest{WtfMessage(), QStringLiteral("WTF?!?"), MessageIcon::Error, MessageButtons::Ok});
}

}  // namespace scrubwell::gui
