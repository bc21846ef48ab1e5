// scrubwell-gui-bench: takes the arguments of scrubwell-batch, sets the main
// window's controls, file names and filter list from them, and runs the Run
// command through the window on the offscreen platform with the real seams
// (message boxes excepted). Exits 0 when the run completed, and as the batch
// front end does otherwise. With --preview first, "Pre&view" is timed
// instead, until the preview window has drawn its map.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <string_view>
#include <variant>

#include "BatchOptions.h"
#include "ConsoleMessageBoxes.h"
#include "ListFile.h"
#include "QtPlatform.h"
#include "ExitCodes.h"
#include "StatusTextBox.h"
#include "frmMain.h"
#include "frmPreview.h"

namespace {

using scrubwell::RunOutcome;
using scrubwell::batch::BatchOptions;
using scrubwell::batch::ExitCodeOf;
using scrubwell::batch::kExitDone;
using scrubwell::batch::kExitFailure;
using scrubwell::batch::kExitRefused;
using namespace scrubwell::gui;

// Checks a filter group the way a click does, then picks its sense.
void ChooseGroup(frmMain& window, const char* box, const char* second, bool firstSense) {
    window.findChild<QCheckBox*>(QLatin1String(box))->setChecked(true);
    if (!firstSense) window.findChild<QRadioButton*>(QLatin1String(second))->setChecked(true);
}

void SetControls(frmMain& window, const BatchOptions& options) {
    if (options.FacetText) {
        ChooseGroup(window, "chkFacet", "optFacetNotIn", options.FacetEqual);
        window.findChild<QLineEdit*>(QStringLiteral("txtFacet"))->setText(QString::fromLocal8Bit(*options.FacetText));
    }
    if (options.RectanglesIn) ChooseGroup(window, "chkRectangles", "optRectangleNotIn", *options.RectanglesIn);
    if (options.ItemsEqual) ChooseGroup(window, "chkItems", "optItemNotIn", *options.ItemsEqual);
    // The menu starts checked, as a window without an options file does.
    if (!options.ContentsFollow) window.findChild<QAction*>(QStringLiteral("mnuContentsFollow"))->trigger();
}

// The status log oldest first, as the batch front end prints it.
void PrintLog(const frmMain& window) {
    QStringList messages =
        window.findChild<StatusTextBox*>(QStringLiteral("txtInfo"))->Text().split(QStringLiteral("\r\n\r\n"));
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (!messages[i].isEmpty()) std::printf("%s\n", messages[i].toLocal8Bit().constData());
    }
}

// From the click until the window shows the map of the first facet, drawn.
void RunPreview(frmMain& window) {
    window.mnuPreview_Click();
    frmPreview* preview = window.Preview();
    if (preview == nullptr) return;
    preview->findChild<QTabWidget*>(QStringLiteral("tabPreview"))->setCurrentIndex(1);
    QApplication::processEvents();
    preview->repaint();
}

}  // namespace

int main(int argc, char** argv) {
    const bool preview = argc > 1 && std::string_view(argv[1]) == "--preview";
    if (preview) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    // Parsed before Qt sees the arguments, exactly as scrubwell-batch parses them.
    auto parsed = scrubwell::batch::ParseBatchOptions(argc, argv);
    if (auto* usage = std::get_if<scrubwell::batch::UsageError>(&parsed)) {
        std::fprintf(stderr, "scrubwell-gui-bench: %s\n\n%s", usage->Message.c_str(), scrubwell::batch::kBatchUsage);
        return kExitRefused;
    }
    const BatchOptions options = std::get<BatchOptions>(parsed);
    if (options.ShowHelp) {
        std::fputs(scrubwell::batch::kBatchUsage, stdout);
        return kExitDone;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);

    QtPlatform real;
    Platform seams = real.Seams();
    scrubwell::bench::ConsoleMessageBoxes boxes;
    Platform platform{boxes,           seams.FileDialogs, seams.Modals, seams.ProgramEnd,
                      seams.EventPump, seams.Opacity,     seams.Urls};

    QTemporaryDir optionsFolder;  // no options file: the run uses what the arguments say
    ProgramState state;
    frmMain window(state, platform, optionsFolder.path());
    window.show();
    // A user clicks "&Run" in a window that has been drawn already.
    QApplication::processEvents();
    window.repaint();

    if (options.ListFileName) {
        scrubwell::FilterTables& filters = state.Engine.Filters;
        if (scrubwell::ReadListFile(*options.ListFileName, filters.MutableRectangleList(), filters.MutableItemList(),
                                    filters.MutablePropertyList(), state.Engine.ReadHandler, state)) {
            PrintLog(window);
            return kExitFailure;
        }
    }
    state.InputFileName = QString::fromLocal8Bit(options.InputFileName);
    state.OutputFileName = QString::fromLocal8Bit(options.OutputFileName);
    SetControls(window, options);

    QElapsedTimer runTime;
    runTime.start();
    if (preview) {
        RunPreview(window);
    } else {
        window.cmdRun_Click();
    }
    const double seconds = static_cast<double>(runTime.nsecsElapsed()) / 1e9;
    PrintLog(window);
    std::fprintf(stderr, "scrubwell-gui-bench: the %s took %.3f s\n", preview ? "preview" : "Run command", seconds);
    return ExitCodeOf(window.LastRunOutcome());
}
