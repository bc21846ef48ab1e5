// Where the options file goes: beside the program while files can be made in
// its folder, otherwise in the user's configuration folder, which is created
// when missing; and "Translucency" saves there in such a copy. An installed
// copy (its desktop entry under the same prefix) always uses the
// configuration folder.
//
// The folders that cannot be written must be so for root too (tests run as
// root here): a folder under a plain file, and /proc. A folder of mode 0555
// would not do, root writes into it.

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>
#include <filesystem>
#include <functional>

#include "MainWindowFixture.h"
#include "OptionsFileLocation.h"

namespace scrubwell::gui::window_tests {
namespace {

// The user's configuration folders point into the test's temporary folder.
class OptionsLocationTest : public MainWindowTest {
public:
    void SetUp() override {
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigHome()));
    }
    void TearDown() override {
        if (hadConfigHome_) {
            qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

    // Not made beforehand: the choice must create what it needs.
    QString ConfigHome() const { return Folder() + QStringLiteral("/config"); }
    QString AppConfigFolder() const { return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation); }
    // A folder inside a plain file: it does not exist and cannot be made.
    QString FolderUnderAFile() const {
        files::WriteBytes(folder.File("plain-file"), "not a folder");
        return Folder() + QStringLiteral("/plain-file/bin");
    }

private:
    QByteArray savedConfigHome_;
    bool hadConfigHome_ = false;
};

TEST_F(OptionsLocationTest, WritableProgramFolderKeepsTheFileBesideTheProgram) {
    EXPECT_EQ(ChooseOptionsFilePath(Folder()), Folder() + QStringLiteral("/DSCPOPTS.INI"));
    EXPECT_FALSE(QFileInfo::exists(ConfigHome())) << "nothing is made in the configuration folder";
    EXPECT_EQ(QDir(Folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList())
        << "the test for writing leaves nothing behind";
}

struct ReadOnlyFolder {
    const char* Label;
    std::function<QString(const OptionsLocationTest&)> Folder;
};

void PrintTo(const ReadOnlyFolder& row, std::ostream* out) { *out << row.Label; }

class ReadOnlyFolderTest : public OptionsLocationTest, public ::testing::WithParamInterface<ReadOnlyFolder> {};

TEST_P(ReadOnlyFolderTest, FileMovesToTheConfigurationFolderWhichIsCreated) {
    const QString programFolder = GetParam().Folder(*this);
    const QString path = ChooseOptionsFilePath(programFolder);
    ASSERT_TRUE(AppConfigFolder().startsWith(ConfigHome() + QLatin1Char('/'))) << AppConfigFolder().toStdString();
    EXPECT_EQ(path, AppConfigFolder() + QStringLiteral("/DSCPOPTS.INI"));
    EXPECT_TRUE(QFileInfo(AppConfigFolder()).isDir());
}

// Root can write into /usr/bin: what tells is the install around the program.
TEST_F(OptionsLocationTest, InstalledCopyUsesTheConfigurationFolderThoughItsFolderCanBeWritten) {
    EXPECT_EQ(QDir::cleanPath(InstalledDesktopEntry(QStringLiteral("/usr/bin"))),
              QStringLiteral("/usr/share/applications/io.github.scrubwell.Scrubwell.desktop"))
        << "where the Debian package puts the desktop entry";
    const QString programFolder = Folder() + QStringLiteral("/prefix/bin");
    ASSERT_TRUE(QDir().mkpath(programFolder));
    const QString desktopEntry = InstalledDesktopEntry(programFolder);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(desktopEntry).path()));
    files::WriteBytes(desktopEntry.toStdString(), "[Desktop Entry]\n");

    EXPECT_EQ(ChooseOptionsFilePath(programFolder).toStdString(),
              (AppConfigFolder() + QStringLiteral("/DSCPOPTS.INI")).toStdString());
    EXPECT_TRUE(QFileInfo(AppConfigFolder()).isDir());
    EXPECT_EQ(QDir(programFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList())
        << "nothing is made beside an installed program";
}

INSTANTIATE_TEST_SUITE_P(
    OptionsLocation, ReadOnlyFolderTest,
    ::testing::Values(ReadOnlyFolder{"FolderUnderAFile", [](const OptionsLocationTest& t) { return t.FolderUnderAFile(); }},
                      ReadOnlyFolder{"ProcFileSystem", [](const OptionsLocationTest&) { return QStringLiteral("/proc"); }}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(OptionsLocationTest, InstalledCopyLoadsAndSavesInTheConfigurationFolder) {
    const QString programFolder = FolderUnderAFile();
    platform.Opacity.Available = true;
    window = std::make_unique<frmMain>(state, platform.Seams(), programFolder);
    window->show();
    const std::string optionsPath = (AppConfigFolder() + QStringLiteral("/DSCPOPTS.INI")).toStdString();
    EXPECT_EQ(state.OptionsFilePath.toStdString(), optionsPath);
    EXPECT_EQ(Log(), QStringLiteral("No options found, using defaults.\r\n\r\n"));

    Menu("mnuTranslucent")->trigger();
    EXPECT_EQ(files::ReadBytes(optionsPath), "True\r\n\r\n\r\n-1\r\n");
    window.reset();

    // The next start finds what was saved.
    state.TranslucencyOn = kFalse;
    window = std::make_unique<frmMain>(state, platform.Seams(), programFolder);
    EXPECT_EQ(state.TranslucencyOn, kTrue);
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
