// The window program started where it cannot open a display, and asked for
// its usage or version: it answers on the terminal, never with Qt's abort.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace scrubwell::gui {
namespace {

// Starts the window program as a child process and checks how it ended, its exit code and its two
// output streams. RunWindowProgram strips the display settings from a copy of the test's own
// environment, puts back what a case asks for, waits for the end and hands the result to the tests
// in a Finished. StaleDisplay supplies a DISPLAY value with no socket behind it. A start without
// arguments must end with code 1 and a message on stderr; --help and --version must end with 0 and
// answer on stdout.
struct Finished {
    bool Crashed = false;
    int ExitCode = -1;
    QString Stdout;
    QString Stderr;
};

// The program with no desktop session in its environment but what 'display'
// and 'platform' say (empty: not set).
Finished RunWindowProgram(const QStringList& arguments, const QString& display, const QString& platform) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These go before the inserts below: the session that runs the tests may have a working
    // display, and the child would open its window there instead of failing.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
    if (!platform.isEmpty()) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SCRUBWELL_WINDOW_PROGRAM), arguments);
    Finished finished;
    // After thirty seconds the child is killed and waited for again, so the reads below work on an
    // ended process. ADD_FAILURE marks the test as failed but lets it go on.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the program did not end";
    }
    finished.Crashed = process.exitStatus() == QProcess::CrashExit;
    finished.ExitCode = process.exitCode();
    finished.Stdout = QString::fromLocal8Bit(process.readAllStandardOutput());
    finished.Stderr = QString::fromLocal8Bit(process.readAllStandardError());
    return finished;
}

// A display number no X server here listens on.
QString StaleDisplay() {
    // Counts up past the numbers that have a socket file: with X4711 present and X4712 absent the
    // result is ":4712".
    for (int number = 4711;; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) return QStringLiteral(":%1").arg(number);
    }
}

struct NoDisplay {
    const char* Label;
    bool Stale;  // false: DISPLAY not set at all
    const char* Platform;
};

class StartWithoutDisplayTest : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(StartWithoutDisplayTest, OneSentenceNamesTheWaysOutAndTheExitIsOne) {
    // A case that is not stale passes a null QString, which RunWindowProgram takes as DISPLAY not
    // set.
    const Finished finished =
        RunWindowProgram({}, GetParam().Stale ? StaleDisplay() : QString(), QString::fromLatin1(GetParam().Platform));
    EXPECT_FALSE(finished.Crashed) << finished.Stderr.toStdString();
    EXPECT_EQ(finished.ExitCode, 1);
    EXPECT_TRUE(finished.Stdout.isEmpty()) << finished.Stdout.toStdString();
    EXPECT_EQ(finished.Stderr,
              QStringLiteral("scrubwell: no display could be opened, so the window cannot start; clean world files "
                             "with scrubwell-batch instead, or start the window on a virtual display with xvfb-run "
                             "scrubwell.\n"));
}

INSTANTIATE_TEST_SUITE_P(WindowProgram, StartWithoutDisplayTest,
                         ::testing::Values(NoDisplay{"StaleDisplay", true, ""}, NoDisplay{"NoDisplaySet", false, ""},
                                           NoDisplay{"StaleDisplayWithXcbAsked", true, "xcb"}),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST(WindowProgramOnTheTerminal, HelpAndVersionAnswerWithoutADisplay) {
    // Neither DISPLAY nor a platform is set here, so a clean exit shows that the argument is
    // answered without needing a display.
    const Finished help = RunWindowProgram({QStringLiteral("--help")}, QString(), QString());
    EXPECT_FALSE(help.Crashed);
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Stdout.startsWith(QStringLiteral("Usage: scrubwell [--help | --version]\n"))) << help.Stdout.toStdString();
    EXPECT_TRUE(help.Stdout.contains(QStringLiteral("scrubwell-batch")));
    EXPECT_TRUE(help.Stderr.isEmpty()) << help.Stderr.toStdString();

    const Finished version = RunWindowProgram({QStringLiteral("--version")}, QString(), QString());
    EXPECT_FALSE(version.Crashed);
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Stdout, QStringLiteral("scrubwell " SCRUBWELL_PROJECT_VERSION "\n"));
    EXPECT_TRUE(version.Stderr.isEmpty()) << version.Stderr.toStdString();
}

}  // namespace
}  // namespace scrubwell::gui
