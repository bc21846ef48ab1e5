#pragma once
// A main window on scripted seams, with its options folder in a fresh
// temporary directory, and helpers to reach its controls by name.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <stdexcept>
#include <string>

#include "FakePlatform.h"
#include "ProgramState.h"
#include "StatusTextBox.h"
#include "TestFiles.h"
#include "WorldFiles.h"
#include "frmMain.h"

namespace scrubwell::gui::window_tests {

namespace fakes = scrubwell::gui::testing;
namespace files = scrubwell::testing;

class MainWindowTest : public ::testing::Test {
public:
    files::TempDir folder;
    fakes::FakePlatform platform;
    ProgramState state;
    std::unique_ptr<frmMain> window;

    QString Folder() const { return QString::fromStdString(folder.Path().string()); }
    std::string OptionsPath() const { return folder.File("DSCPOPTS.INI"); }
    void WriteOptions(const std::string& bytes) const { files::WriteBytes(OptionsPath(), bytes); }

    // Loads the window (its load step runs here) and shows it.
    frmMain& Open() {
        window = std::make_unique<frmMain>(state, platform.Seams(), Folder());
        window->show();
        return *window;
    }

    template <typename Control>
    Control* Find(const char* name) const {
        auto* control = window->findChild<Control*>(QLatin1String(name));
        if (control == nullptr) throw std::runtime_error(std::string("no control named ") + name);
        return control;
    }
    QAction* Menu(const char* name) const { return Find<QAction>(name); }

    QString Log() const { return Find<StatusTextBox>("txtInfo")->Text(); }
    // The status log's messages, newest first.
    QStringList Messages() const {
        QStringList messages = Log().split(QStringLiteral("\r\n\r\n"));
        if (!messages.isEmpty() && messages.last().isEmpty()) messages.removeLast();
        return messages;
    }
    RunOutcome LastOutcome() const { return window->LastRunOutcome(); }
    QString InfoLine() const { return Find<QLabel>("lblInfo")->text(); }

    // The timer is driven by hand wherever ticks are counted.
    void StopTimer() const { Find<QTimer>("Timer1")->stop(); }

    void UseFiles(const std::string& input, const std::string& output) {
        state.InputFileName = QString::fromStdString(input);
        state.OutputFileName = QString::fromStdString(output);
    }
    void AddItem(size_t slot, const std::string& name, const std::string& code) {
        state.Engine.Filters.MutableItemList()[slot] = FilterItem{name, code};
    }
};

// A window set to remove i_gold (items filter, "Equal To") from a generated
// world of gold, torches and rocks; the timer is driven by hand.
class GoldRunTest : public MainWindowTest {
public:
    GoldRunTest(size_t objects, const char* inputName, const char* outputName)
        : world(MakeWorld(objects, {"i_gold", "i_torch", "i_rock"})),
          input(folder.File(inputName)),
          output(folder.File(outputName)) {}

    GeneratedWorld world;
    std::string input;
    std::string output;

    // The one-pass run, which decides each object as it reads it; the tests
    // of contents following their holder switch it on themselves.
    void Prepare(bool contentsFollow = false) {
        files::WriteBytes(input, world.Input());
        state.ContentsFollowOn = contentsFollow ? kTrue : kFalse;
        Open();
        StopTimer();
        UseFiles(input, output);
        AddItem(0, "Gold", "i_gold");
        Find<QCheckBox>("chkItems")->click();
    }
    bool IsGold(size_t i) const { return world.Codes[i] == "i_gold"; }
    std::string Output() const { return files::ReadBytes(output); }
    int64_t Processed() const { return window->Run().ProcessedCount; }
};

// The status log as the program writes it: each message, newest first,
// followed by an empty line.
inline QString LogOf(const QStringList& newestFirst) {
    QString text;
    for (const QString& message : newestFirst) text += message + QStringLiteral("\r\n\r\n");
    return text;
}

}  // namespace scrubwell::gui::window_tests
