// The window's one thread must never wait on a file: a named pipe, a socket
// or a device chosen as the input is refused before the run, and a list file
// that is a pipe fails at once instead of freezing the window.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "MainWindowFixture.h"
#include "StuckOpenRescue.h"

namespace scrubwell::gui::window_tests {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 2000ms;

// A listening Unix socket at a path, for as long as it lives.
class SocketAt {
public:
    explicit SocketAt(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(fd_, 1) == 0;
    }
    ~SocketAt() {
        if (fd_ >= 0) ::close(fd_);
    }
    SocketAt(const SocketAt&) = delete;
    SocketAt& operator=(const SocketAt&) = delete;
    bool Bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

struct NotAFile {
    const char* Label;
    const char* Name;  // in the test's folder; an absolute path is used as it is
    const char* What;
    bool NamesTheBatch;
};

class NotAFileInputTest : public MainWindowTest, public ::testing::WithParamInterface<NotAFile> {
public:
    std::string InputPath() const {
        const std::string name = GetParam().Name;
        return name.front() == '/' ? name : folder.File(name);
    }
};

TEST_P(NotAFileInputTest, RefusedWithABoxBeforeAnythingIsOpened) {
    const NotAFile& row = GetParam();
    const std::string input = InputPath();
    std::unique_ptr<files::StuckOpenRescue> rescue;
    std::unique_ptr<SocketAt> socket;
    if (row.Label == std::string("Pipe")) {
        rescue = std::make_unique<files::StuckOpenRescue>(input, kPatience);
        ASSERT_TRUE(rescue->Made());
    } else if (row.Label == std::string("Socket")) {
        socket = std::make_unique<SocketAt>(input);
        ASSERT_TRUE(socket->Bound());
    }
    Open();
    UseFiles(input, folder.File("out.scp"));
    AddItem(0, "Gold", "i_gold");
    Find<QCheckBox>("chkItems")->click();
    state.AppendStatus(QStringLiteral("earlier line"));
    const QString logBefore = Log();
    const auto start = std::chrono::steady_clock::now();

    Find<QPushButton>("cmdRun")->click();

    EXPECT_LT(std::chrono::steady_clock::now() - start, kPatience / 2) << "the window waited";
    if (rescue) {
        EXPECT_FALSE(rescue->Rescued()) << "the pipe was opened";
    }
    EXPECT_EQ(LastOutcome(), RunOutcome::Refused);
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    const MessageRequest& box = platform.MessageBoxes.Asked.front();
    QString text = QStringLiteral("The file to read, %1, is %2: the window reads only files on a disk.")
                       .arg(QString::fromStdString(input), QLatin1String(row.What));
    if (row.NamesTheBatch) text += QStringLiteral(" Read a pipe with scrubwell-batch.");
    EXPECT_EQ(box.Text, text);
    EXPECT_EQ(box.Title, QStringLiteral("Not a File"));
    EXPECT_EQ(box.Style(), 64);
    EXPECT_EQ(Log(), logBefore) << "refused before the run touched the log";
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.scp")));
    EXPECT_EQ(state.IdleFlag, kTrue);
    EXPECT_TRUE(Find<QPushButton>("cmdRun")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, NotAFileInputTest,
                         ::testing::Values(NotAFile{"Pipe", "world pipe", "a named pipe", true},
                                           NotAFile{"Socket", "world.sock", "a socket", false},
                                           NotAFile{"Device", "/dev/null", "a device", false}),
                         [](const auto& info) { return std::string(info.param.Label); });

// Every file the window opens goes through the same table, which opens
// without waiting and refuses what is not a file on a disk: a path that
// became a pipe after the check above cannot freeze the window either.
TEST_F(MainWindowTest, ListFileThatIsAPipeFailsAtOnce) {
    const std::string list = folder.File("list pipe.LST");
    files::StuckOpenRescue rescue(list, kPatience);
    ASSERT_TRUE(rescue.Made());
    Open();
    platform.FileDialogs.Answers = {QString::fromStdString(list)};
    const auto start = std::chrono::steady_clock::now();

    Menu("mnuLoadList")->trigger();

    EXPECT_LT(std::chrono::steady_clock::now() - start, kPatience / 2) << "the window waited";
    EXPECT_FALSE(rescue.Rescued()) << "the open waited for a writer";
    const QStringList messages = Messages();
    ASSERT_GE(messages.size(), 3) << Log().toStdString();
    EXPECT_EQ(messages[2], QStringLiteral("Oops description: Path/File access error: %1 is a pipe or a device, not a "
                                          "file on a disk; reading it could hold the window up (scrubwell-batch "
                                          "reads pipes)")
                               .arg(QString::fromStdString(list)));
    EXPECT_EQ(messages[1], QStringLiteral("Oops number: 75"));
    EXPECT_FALSE(state.Engine.Files.IsOpen(1));
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
