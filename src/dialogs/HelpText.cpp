#include "HelpText.h"

#include <QFile>

#include "DialogResources.h"

namespace scrubwell::gui {

// The resource keeps the text with plain line feeds; the window shows lines
// ended the way every text of the program is.
QString HelpText() {
    EnsureDialogResources();
    QFile file(QString::fromLatin1(kHelpTextPath));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

}  // namespace scrubwell::gui
