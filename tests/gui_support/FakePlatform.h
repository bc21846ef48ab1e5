#pragma once
// Scripted seams for window tests: answer the next box with this button, hand
// the next dialog this path (or a cancel), record everything that was asked.
// Nothing here ever opens a real modal.

#include <QCoreApplication>
#include <QDialog>
#include <QString>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "Platform.h"

namespace scrubwell::gui::testing {

class FakeMessageBoxes : public MessageBoxSeam {
public:
    MessageAnswer Show(QWidget*, const MessageRequest& request) override {
        Asked.push_back(request);
        if (OnShow) OnShow(request);
        if (Answers.empty()) return Unscripted(request.Buttons);
        MessageAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    std::deque<MessageAnswer> Answers;  // unscripted: as a box closed without a button answers
    std::vector<MessageRequest> Asked;
    std::function<void(const MessageRequest&)> OnShow;

private:
    static MessageAnswer Unscripted(MessageButtons buttons) {
        switch (buttons) {
            case MessageButtons::Ok: return MessageAnswer::Ok;
            case MessageButtons::YesNo: return MessageAnswer::No;
            case MessageButtons::YesNoCancel: break;
        }
        return MessageAnswer::Cancel;
    }
};

class FakeFileDialogs : public FileDialogSeam {
public:
    QString Show(QWidget*, const FileDialogRequest& request) override {
        Asked.push_back(request);
        if (Answers.empty()) return {};
        QString answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    std::deque<QString> Answers;  // an empty string is a cancel; unscripted is a cancel
    std::vector<FileDialogRequest> Asked;
};

// Instead of a modal loop, runs the test's script with the window shown,
// then closes it the way its close box would.
class FakeModals : public ModalSeam {
public:
    void ShowModal(QDialog& window) override {
        Shown.push_back(window.objectName());
        window.show();
        QCoreApplication::processEvents();
        if (Script) Script(window);
        if (window.isVisible()) window.close();
    }
    std::function<void(QDialog&)> Script;
    std::vector<QString> Shown;
};

class FakeProgramEnd : public ProgramEndSeam {
public:
    void EndProgram() override { ++Ended; }
    int Ended = 0;
};

class FakeEventPump : public EventPumpSeam {
public:
    void ProcessEvents() override {
        ++Pumps;
        if (OnPump) OnPump();
        QCoreApplication::processEvents();
    }
    // A run waiting for its own threads pumps as often as they are slow;
    // the tests act on the pumps per object alone.
    void ProcessEventsNow() override { ++WaitingPumps; }
    std::function<void()> OnPump;
    int Pumps = 0;
    int WaitingPumps = 0;
};

class FakeOpacity : public OpacitySeam {
public:
    bool PerWindowOpacityAvailable() override { return Available; }
    bool Available = true;
};

class FakeUrls : public UrlSeam {
public:
    bool OpenUrl(const QUrl& url) override {
        Opened.push_back(url);
        return Opens;
    }
    std::vector<QUrl> Opened;
    bool Opens = true;  // false: no program on the system takes the link
};

struct FakePlatform {
    FakeMessageBoxes MessageBoxes;
    FakeFileDialogs FileDialogs;
    FakeModals Modals;
    FakeProgramEnd ProgramEnd;
    FakeEventPump EventPump;
    FakeOpacity Opacity;
    FakeUrls Urls;

    Platform Seams() { return Platform{MessageBoxes, FileDialogs, Modals, ProgramEnd, EventPump, Opacity, Urls}; }
};

}  // namespace scrubwell::gui::testing
