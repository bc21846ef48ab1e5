// The real seams on Qt: what the dialogs are set up with, the answers the
// boxes give, the throttled event pump, the capability answer and the end of
// the program. Every modal is answered by a poller, never by a person.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "QtPlatform.h"
#include "TestFiles.h"

namespace scrubwell::gui {
namespace {

// Acts on the first visible top-level window of that kind once it is shown.
template <typename Window>
void WhenShown(std::function<void(Window&)> act) {
    // Call this before the call that blocks. The timer then fires inside the modal window's own
    // event loop, where the test has no other way to act. The application owns the poller, so it
    // is also freed if no window ever appears.
    auto* poller = new QTimer(qApp);
    poller->setInterval(5);
    // act is copied, because this function returns long before the timer fires. Whatever act
    // itself captures by reference must live until the modal call has returned.
    QObject::connect(poller, &QTimer::timeout, [poller, act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The cast also accepts subclasses, so asking for QDialog would match a file dialog or
            // a message box as well.
            auto* window = qobject_cast<Window*>(widget);
            if (window == nullptr || !window->isVisible()) continue;
            // Stopped before act runs, since act may start event handling of its own and must not
            // be called twice. deleteLater is needed because the timer is still sending its signal
            // here.
            poller->stop();
            poller->deleteLater();
            act(*window);
            return;
        }
    });
    poller->start();
}

struct FilterText {
    const char* Text;
    QStringList Filters;
};

class NameFiltersTest : public ::testing::TestWithParam<FilterText> {};

TEST_P(NameFiltersTest, PairsBecomeQtNameFilters) {
    EXPECT_EQ(NameFiltersFromFilterText(QString::fromLatin1(GetParam().Text)), GetParam().Filters);
}

// A label that already names its pattern stays as it is, one without gets it added: "Lists|*.LST"
// becomes "Lists (*.LST)". A last label without a pattern is dropped, and an empty text gives no
// filters.
INSTANTIATE_TEST_SUITE_P(
    QtFileDialogs, NameFiltersTest,
    ::testing::Values(FilterText{"Script Files (*.scp)|*.scp|All Files (*.*)|*.*",
                                 {"Script Files (*.scp)", "All Files (*.*)"}},
                      FilterText{"Lists|*.LST", {"Lists (*.LST)"}},
                      FilterText{"Lists|*.LST|Dangling", {"Lists (*.LST)"}}, FilterText{"", {}}));

TEST(QtFileDialogs, SaveDialogIsSetUpFromTheRequestAndGivesTheFullPath) {
    scrubwell::testing::TempDir folder;
    // Only the path is made up and no such file is created, so accepting the dialog raises no
    // question about overwriting.
    const QString chosen = QString::fromStdString(folder.File("clean world.scp"));
    FileDialogRequest request;
    request.Kind = FileDialogKind::Save;
    request.Title = QStringLiteral("Select a file to save the output to");
    request.Filter = QStringLiteral("Script Files (*.SCP)|*.SCP|All Files (*.*)|*.*");
    request.DefaultExtension = QStringLiteral("*.SCP");
    request.Options = kPromptBeforeOverwrite;
    request.FileName = chosen;

    // The dialog exists only while Show runs, so its settings are copied out here and compared
    // afterwards. The zero value of the mode is AcceptOpen, so the check for AcceptSave cannot
    // pass by default.
    QFileDialog::AcceptMode mode{};
    QStringList filters;
    QString suffix;
    bool confirmsOverwrite = false;
    QStringList preselected;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        mode = dialog.acceptMode();
        filters = dialog.nameFilters();
        suffix = dialog.defaultSuffix();
        // Qt's option is a negative, so it is turned round here.
        confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        preselected = dialog.selectedFiles();
        EXPECT_EQ(dialog.windowTitle(), request.Title);
        static_cast<QDialog&>(dialog).accept();  // the file dialog's own accept checks the name
    });

    QtFileDialogs dialogs;
    EXPECT_EQ(dialogs.Show(nullptr, request), chosen);
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_EQ(filters, QStringList({"Script Files (*.SCP)", "All Files (*.*)"}));
    // The request gives a pattern, "*.SCP", while Qt wants the bare suffix.
    EXPECT_EQ(suffix, QStringLiteral("SCP"));
    EXPECT_TRUE(confirmsOverwrite);
    EXPECT_EQ(preselected, QStringList({chosen}));
}

TEST(QtFileDialogs, CancelledOpenDialogGivesAnEmptyName) {
    FileDialogRequest request;
    request.Kind = FileDialogKind::Open;
    request.Title = QStringLiteral("Select a script file to shread");
    // Starts as the opposite of the expected value, so the check fails if the hook never ran.
    bool confirmsOverwrite = true;
    QFileDialog::FileMode fileMode{};
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        fileMode = dialog.fileMode();
        dialog.reject();
    });
    QtFileDialogs dialogs;
    EXPECT_EQ(dialogs.Show(nullptr, request), QString());
    EXPECT_FALSE(confirmsOverwrite) << "only option 2 asks before overwriting";
    EXPECT_EQ(fileMode, QFileDialog::ExistingFile);
}

// A command with no file of its own yet opens in the folder of the last
// file chosen; a name of its own wins over that folder.
TEST(QtFileDialogs, OpensInTheFolderGivenWhenNoNameIs) {
    // Two separate folders, so that the folder opened tells which of the two settings was used.
    scrubwell::testing::TempDir last;
    scrubwell::testing::TempDir own;
    FileDialogRequest request;
    request.Kind = FileDialogKind::Open;
    request.Folder = QString::fromStdString(last.Path().string());
    QtFileDialogs dialogs;
    QString openedIn;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        openedIn = dialog.directory().absolutePath();
        dialog.reject();
    });
    EXPECT_EQ(dialogs.Show(nullptr, request), QString());
    EXPECT_EQ(openedIn, request.Folder);

    // Folder is still set from the first part, so the request now carries both and the name has to
    // win.
    request.FileName = QString::fromStdString(own.File("own.scp"));
    // A poller acts once and is then gone, so the second dialog needs its own.
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        openedIn = dialog.directory().absolutePath();
        dialog.reject();
    });
    dialogs.Show(nullptr, request);
    EXPECT_EQ(openedIn, QString::fromStdString(own.Path().string()));
}

// One row: which buttons the box has, how the user answers it, and the answer that must come back.
struct BoxAnswer {
    const char* Label;
    MessageButtons Buttons;
    std::function<void(QMessageBox&)> Press;
    MessageAnswer Expected;
};

class QtMessageBoxesTest : public ::testing::TestWithParam<BoxAnswer> {};

TEST_P(QtMessageBoxesTest, ButtonPressedIsTheAnswer) {
    const BoxAnswer& row = GetParam();
    QString text;
    QString title;
    // Show blocks until the box closes, so texts are read and the button is pressed from within
    // its event loop.
    WhenShown<QMessageBox>([&](QMessageBox& box) {
        text = box.text();
        title = box.windowTitle();
        row.Press(box);
    });
    MessageRequest request{QStringLiteral("Save changes?"), QStringLiteral("Scrubwell"), MessageIcon::Question,
                           row.Buttons};
    QtMessageBoxes boxes;
    EXPECT_EQ(boxes.Show(nullptr, request), row.Expected);
    EXPECT_EQ(text, request.Text);
    EXPECT_EQ(title, request.Title);
}

// Escape and closing the box count as Cancel when there is such a button. With Yes and No alone,
// Escape gives No, so leaving the question has the same effect as declining it.
INSTANTIATE_TEST_SUITE_P(
    QtMessageBoxes, QtMessageBoxesTest,
    ::testing::Values(
        BoxAnswer{"Ok", MessageButtons::Ok, [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); },
                  MessageAnswer::Ok},
        BoxAnswer{"Yes", MessageButtons::YesNoCancel, [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); },
                  MessageAnswer::Yes},
        BoxAnswer{"No", MessageButtons::YesNoCancel, [](QMessageBox& box) { box.button(QMessageBox::No)->click(); },
                  MessageAnswer::No},
        BoxAnswer{"Escape", MessageButtons::YesNoCancel, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
                  MessageAnswer::Cancel},
        BoxAnswer{"ClosedBox", MessageButtons::YesNoCancel, [](QMessageBox& box) { box.close(); },
                  MessageAnswer::Cancel},
        BoxAnswer{"YesOfTwo", MessageButtons::YesNo, [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); },
                  MessageAnswer::Yes},
        BoxAnswer{"EscapeOfTwo", MessageButtons::YesNo, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
                  MessageAnswer::No},
        BoxAnswer{"TwoButtonsOnly", MessageButtons::YesNo,
                  [](QMessageBox& box) {
                      // button() gives null for a standard button that the box does not have.
                      EXPECT_EQ(box.button(QMessageBox::Cancel), nullptr);
                      box.button(QMessageBox::No)->click();
                  },
                  MessageAnswer::No}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(QtModals, ShowModalReturnsWhenTheWindowCloses) {
    QDialog window;
    WhenShown<QDialog>([](QDialog& shown) { shown.accept(); });
    QtModals modals;
    // Coming back from this call is the main check, as a modal loop that did not end would hang
    // here.
    modals.ShowModal(window);
    EXPECT_FALSE(window.isVisible());
}

TEST(QtEventPump, QueuedEventsRunOnlyWhen15MillisecondsHavePassed) {
    QtEventPump pump;
    QObject receiver;
    int delivered = 0;
    // A queued call runs only when events are processed, so delivered counts how often the pump
    // really let them through.
    auto post = [&] { QMetaObject::invokeMethod(&receiver, [&] { ++delivered; }, Qt::QueuedConnection); };
    // The clock is looked at on every kCallsPerClockCheck-th call only.
    auto pumpUntilClockCheck = [&] {
        // A full round holds exactly one look at the clock, wherever in the count it starts.
        for (int call = 0; call < QtEventPump::kCallsPerClockCheck; ++call) pump.ProcessEvents();
    };

    // Longer than the 15 milliseconds, so only the count of calls can hold the event back in the
    // next loop.
    QThread::msleep(20);
    post();
    // Starts at 1 and so makes one call fewer than a full round; the single call after the checks
    // completes it.
    for (int call = 1; call < QtEventPump::kCallsPerClockCheck; ++call) pump.ProcessEvents();
    EXPECT_EQ(delivered, 0) << "the clock is not read before the " << QtEventPump::kCallsPerClockCheck << "th call";
    pump.ProcessEvents();
    EXPECT_EQ(delivered, 1);
    post();
    pumpUntilClockCheck();
    EXPECT_EQ(delivered, 1) << "a check right after the last run lets nothing through";
    QThread::msleep(20);
    // No third event was posted. The one held back by the last check is still in the queue and is
    // delivered now.
    pumpUntilClockCheck();
    EXPECT_EQ(delivered, 2);
}

// A caller that waits lets the events through at once, whatever the count.
TEST(QtEventPump, EventsRunAtOnceWhenTheCallerWaits) {
    // A new pump without a pause: neither the count nor the time would let an event through by way
    // of ProcessEvents.
    QtEventPump pump;
    QObject receiver;
    int delivered = 0;
    QMetaObject::invokeMethod(&receiver, [&] { ++delivered; }, Qt::QueuedConnection);
    pump.ProcessEventsNow();
    EXPECT_EQ(delivered, 1);
}

TEST(QtOpacity, OffscreenHasNoPerWindowOpacity) {
    // The answer depends on the platform plugin, so the test stops here when it is not run on the
    // offscreen one.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QtOpacity opacity;
    EXPECT_FALSE(opacity.PerWindowOpacityAvailable());
}

TEST(QtProgramEnd, EndsTheEventLoopAndClosesTheWindows) {
    QWidget window;
    window.show();
    QTimer guard;  // fails the test instead of hanging it
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    QtProgramEnd end;
    // Runs once exec() has started its loop, since an exit asked for before that has no effect in
    // Qt.
    QTimer::singleShot(0, [&] { end.EndProgram(); });
    // The guard leaves the loop with 1, so 0 shows that EndProgram ended it.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace scrubwell::gui
