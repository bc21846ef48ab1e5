#include "OptionsFileLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "ProgramIcon.h"

namespace scrubwell::gui {

namespace {

const QString kOptionsFileName = QStringLiteral("/DSCPOPTS.INI");

// Permission bits do not tell (root writes anywhere, a file system may be
// mounted read-only), so this tries to create a file there.
bool CanCreateFilesIn(const QString& folder) {
    QTemporaryFile probe(folder + QStringLiteral("/DSCPOPTS-XXXXXX.tmp"));
    return probe.open();
}

}  // namespace

QString InstalledDesktopEntry(const QString& programFolder) {
    return programFolder + QStringLiteral("/" SCRUBWELL_DATA_FROM_PROGRAM "/applications/") +
           QLatin1String(kDesktopFileName) + QStringLiteral(".desktop");
}

QString ChooseOptionsFilePath(const QString& programFolder) {
    const bool installed = QFileInfo::exists(InstalledDesktopEntry(programFolder));
    // The folder exactly as reported, with no test for a trailing separator.
    if (!installed && CanCreateFilesIn(programFolder)) return programFolder + kOptionsFileName;
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // With no home folder at all there is nowhere better than the program's.
    if (configFolder.isEmpty()) return programFolder + kOptionsFileName;
    QDir().mkpath(configFolder);
    return configFolder + kOptionsFileName;
}

}  // namespace scrubwell::gui
