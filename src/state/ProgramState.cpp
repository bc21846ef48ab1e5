/*
 * Passes status and info text on to the connected writers, dropping it while none is connected,
 * and converts text and paths between Qt strings and the engine's 8-bit strings.
 */
#include "ProgramState.h"

#include <QFile>

namespace scrubwell::gui {

void ProgramState::AppendStatus(std::string_view text) { AppendStatus(FromEngineText(text)); }

void ProgramState::AppendStatus(const QString& text) {
    if (StatusWriter) StatusWriter(text);
}

void ProgramState::SetInfoLine(const QString& text) {
    if (InfoLineWriter) InfoLineWriter(text);
}

std::string ToEnginePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromEngineText(std::string_view text) {
    // The size is passed along because a string_view need not end in a null.
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace scrubwell::gui
