#include "DisplayGuard.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "TerminalAnswers.h"

namespace scrubwell::app {

namespace {

struct HeldMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};

// The handler is a plain function, so what it keeps is file-wide; only one
// guard stands at a time, in main.
std::vector<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;

void HoldOrGiveUp(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Nothing half-made may be torn down on the way out: no destructors.
        std::fputs(kNoDisplaySentence, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages.push_back({type, QByteArray(context.category ? context.category : "default"), text});
}

}  // namespace

DisplayGuard::DisplayGuard() { previousHandler = qInstallMessageHandler(HoldOrGiveUp); }

DisplayGuard::~DisplayGuard() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : heldMessages) {
        qt_message_output(message.Type, QMessageLogContext(nullptr, 0, nullptr, message.Category.constData()),
                          message.Text);
    }
    heldMessages.clear();
}

}  // namespace scrubwell::app
