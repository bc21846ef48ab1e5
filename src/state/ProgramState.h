#pragma once
// The program-wide state: one instance, made by main() and handed to every
// window, so tests can make fresh ones.

#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "EngineContext.h"
#include "StatusSink.h"

namespace scrubwell::gui {

// Booleans the program keeps are 16-bit: true is -1, false is 0.
using Boolean16 = int16_t;
constexpr Boolean16 kTrue = -1;
constexpr Boolean16 kFalse = 0;

class ProgramState : public StatusSink {
public:
    // Every file the window opens is opened on its one thread, which must
    // never wait on a pipe.
    ProgramState() { Engine.Files.SetNeverWait(true); }

    QString InputFileName;
    QString OutputFileName;
    // Where a run also writes the objects it removes; empty: nowhere.
    QString RemovedFileName;
    QString OptionsFilePath;
    Boolean16 IdleFlag = kTrue;
    Boolean16 TranslucencyOn = kFalse;
    // Held objects (CONT=) are judged with their holder; the Run command
    // passes it on.
    Boolean16 ContentsFollowOn = kTrue;
    // The preview window's last size; invalid until it has been shown.
    QSize PreviewSize;

    // Files, ReadHandler, WriteHandler, and the filter list
    // (Filters.RectangleList(), Filters.ItemList(), Filters.FacetNumber).
    EngineContext Engine;

    // The main window connects these to txtInfo and lblInfo.
    std::function<void(const QString&)> StatusWriter;
    std::function<void(const QString&)> InfoLineWriter;

    // Puts the text at the top of the status log, followed by an empty line.
    void AppendStatus(std::string_view text) override;
    void AppendStatus(const QString& text);
    void SetInfoLine(const QString& text);
};

// Paths cross to the engine as the system's 8-bit file names.
std::string ToEnginePath(const QString& path);
QString FromEngineText(std::string_view text);

}  // namespace scrubwell::gui
