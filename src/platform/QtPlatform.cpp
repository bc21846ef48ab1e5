/*
 * Carries out the platform seams with Qt. Message and file boxes are built afresh per request, run
 * modally with exec(), and their result is translated into the program's own answer or path. The
 * event pump keeps state between calls, a call counter and a timer, which decide whether a call
 * runs events at all. Seams() hands out references to members, so the QtPlatform must outlive
 * whatever holds the Platform.
 */
#include "QtPlatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace scrubwell::gui {

namespace {

constexpr qint64 kPumpIntervalMs = 15;

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::Information: break;
    }
    return QMessageBox::Information;
}

}  // namespace

MessageAnswer QtMessageBoxes::Show(QWidget* parent, const MessageRequest& request) {
    QMessageBox box(ToQtIcon(request.Icon), request.Title, request.Text, QMessageBox::NoButton, parent);
    if (request.Buttons == MessageButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return MessageAnswer::Ok;
    }
    if (request.Buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Escape or the title bar's close button now counts as pressing No, so exec() returns a
        // button the switch below knows.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        default: return request.Buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }
}

QStringList NameFiltersFromFilterText(const QString& filterText) {
    QStringList parts = filterText.split('|');
    QStringList filters;
    // Descriptions and patterns alternate, so the loop steps by pairs. A last part without a
    // partner is dropped, and an empty text splits into one empty part and gives no filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        // Qt reads the patterns from the parentheses of a name filter.
        filters << (description.contains('(' + pattern + ')') ? description : description + " (" + pattern + ")");
    }
    return filters;
}

QString QtFileDialogs::Show(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent, request.Title);
    dialog.setAcceptMode(request.Kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Kind == FileDialogKind::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFiltersFromFilterText(request.Filter));
    QString suffix = request.DefaultExtension;
    // Qt takes a bare suffix, so "*.png" becomes "png".
    suffix.remove(QStringLiteral("*."));
    dialog.setDefaultSuffix(suffix);
    if (!(request.Options & kPromptBeforeOverwrite)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A file name takes precedence; the folder counts only without one.
    if (!request.FileName.isEmpty()) {
        dialog.selectFile(request.FileName);
    } else if (!request.Folder.isEmpty()) {
        dialog.setDirectory(request.Folder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void QtModals::ShowModal(QDialog& window) { window.exec(); }

void QtProgramEnd::EndProgram() {
    QApplication::closeAllWindows();
    // Runs even when a window refused to close, and makes the main event loop return 0.
    QCoreApplication::exit(0);
}

QtEventPump::QtEventPump() { sinceLastRun_.start(); }

void QtEventPump::ProcessEvents() {
    // Calls 1 to 31 end here; the 32nd resets the counter and reads the clock. If that is too
    // early, the next look comes 32 calls later.
    if (++callsSinceClockCheck_ < kCallsPerClockCheck) return;
    callsSinceClockCheck_ = 0;
    if (sinceLastRun_.elapsed() < kPumpIntervalMs) return;
    QCoreApplication::processEvents();
    // Restarted after the events have run, so time spent in their handlers does not count towards
    // the interval.
    sinceLastRun_.restart();
}

void QtEventPump::ProcessEventsNow() {
    // Resetting both counter and timer makes the next ProcessEvents() measure from this run.
    callsSinceClockCheck_ = 0;
    QCoreApplication::processEvents();
    sinceLastRun_.restart();
}

bool QtOpacity::PerWindowOpacityAvailable() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("windows") || name == QLatin1String("xcb") || name == QLatin1String("cocoa");
}

bool QtUrls::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

Platform QtPlatform::Seams() {
    return Platform{messageBoxes_, fileDialogs_, modals_, programEnd_, eventPump_, opacity_, urls_};
}

}  // namespace scrubwell::gui
