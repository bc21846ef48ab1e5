// "Pre&view" and "View the &Last Report" from the main window: the preview
// judges as a run and writes nothing, logs so and opens the window, whose
// map of a rectangle filter is red inside the rectangle only; the last
// report is that of the last completed real run; the window's size goes to
// the options file.

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <filesystem>

#include "MainWindowFixture.h"
#include "MapPixels.h"
#include "MapView.h"
#include "Translucency.h"
#include "frmPreview.h"

namespace scrubwell::gui::preview_tests {
namespace {

using namespace scrubwell::gui::window_tests;

// Drives the preview through the main window's menu, on a generated world written to a temporary
// folder, and compares the outcome, log, files and preview window with counts worked out
// separately. Prepare writes the world, opens the main window and sets a rectangle filter on the
// town; a test then triggers a menu entry or clicks Run and looks at what came of it. InTown
// repeats the filter's decision for one object, and TownCount and the expected output file are
// built on it. PreviewWindow fetches the window that a preview or a last report has opened.
constexpr size_t kObjects = 3500;
// Cell-aligned, so that whole cells are removed or kept.
const FilterRectangle kTown{"Town", 256, 256, 511, 511};

class PreviewCommandTest : public MainWindowTest {
public:
    GeneratedWorld world = MakeWorld(kObjects, {"i_gold", "i_torch", "i_rock"});
    std::string input = folder.File("britain.scp");
    std::string output = folder.File("britain clean.scp");
    std::string removed = folder.File("britain removed.scp");

    // Objects lie at (100 + i % 700, 200 + i % 500).
    static bool InTown(size_t i) {
        // Object 156 lies at (256, 356), in the town; object 155 at (255, 355) is one column short
        // of it, and object 400 at (500, 600) is too far down. The formula has to match the
        // positions MakeWorld gives, or the expected counts drift from the real ones.
        const int32_t x = 100 + static_cast<int32_t>(i % 700);
        const int32_t y = 200 + static_cast<int32_t>(i % 500);
        return x >= kTown.X1 && x <= kTown.X2 && y >= kTown.Y1 && y <= kTown.Y2;
    }
    // The positions repeat after 3500 objects, the least common multiple of 700 and 500, so
    // kObjects covers the pattern exactly once. That puts 680 objects in the town and leaves 2820
    // outside.
    static int64_t TownCount() {
        int64_t count = 0;
        for (size_t i = 0; i < kObjects; ++i) count += InTown(i);
        return count;
    }

    // Rectangle filter "In Rectangle" on Town, both files chosen.
    void Prepare() {
        files::WriteBytes(input, world.Input());
        Open();
        StopTimer();
        UseFiles(input, output);
        state.RemovedFileName = QString::fromStdString(removed);
        // Replaces the first entry of the list in place, so that entry has to exist already. The
        // check box below then switches the rectangle filter on.
        state.Engine.Filters.MutableRectangleList()[0] = kTown;
        // click() toggles the box and emits the signals a user's click would. A second click
        // therefore takes the filter away again, which the test of the refused preview relies on.
        Find<QCheckBox>("chkRectangles")->click();
    }
    frmPreview& PreviewWindow() const {
        // Throwing ends the test with a failure that googletest reports, where following the null
        // pointer would take the whole test program down.
        if (window->Preview() == nullptr) throw std::runtime_error("no preview window");
        return *window->Preview();
    }
};

TEST_F(PreviewCommandTest, JudgesAsARunWritesNothingAndOpensTheWindow) {
    Prepare();
    Menu("mnuPreview")->trigger();

    EXPECT_EQ(LastOutcome(), RunOutcome::Completed);
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
    EXPECT_FALSE(std::filesystem::exists(files::PathOf(output)));
    EXPECT_FALSE(std::filesystem::exists(files::PathOf(removed)));
    const QStringList messages = Messages();
    // An ASSERT, because the lines below index into the list and must not run on a shorter one.
    ASSERT_GE(messages.size(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("Preview: nothing written."));
    EXPECT_EQ(messages[1], QStringLiteral("Processed %1 items.").arg(kObjects));
    EXPECT_TRUE(messages.contains(QStringLiteral("Removed %1 items.").arg(TownCount()))) << Log().toStdString();

    frmPreview& preview = PreviewWindow();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_FALSE(preview.isModal());
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Preview of britain.scp"));
    EXPECT_EQ(preview.Shown().Report.Total.Removed, TownCount());
    // Removed and kept have to add up to all 3500 objects: 680 and 2820.
    EXPECT_EQ(preview.Shown().Report.Total.Kept, static_cast<int64_t>(kObjects) - TownCount());
    EXPECT_FALSE(Menu("mnuLastReport")->isEnabled()) << "a preview is not a run's report";
    EXPECT_TRUE(Menu("mnuPreview")->isEnabled());
}

TEST_F(PreviewCommandTest, TheMapOfTheRunIsRedInsideTheRectangleOnly) {
    Prepare();
    Menu("mnuPreview")->trigger();
    frmPreview& preview = PreviewWindow();
    preview.findChild<QTabWidget*>(QStringLiteral("tabPreview"))->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const MapView* map = preview.findChild<MapView*>(QStringLiteral("picMap"));
    const QImage picture = map->Picture();
    const QRectF outline = map->Transform().ToScreen(TilesOf(kTown.X1, kTown.Y1, kTown.X2, kTown.Y2));
    const PixelCounts counts = CountPixels(picture, outline);
    EXPECT_GT(counts.RedInside, 0);
    EXPECT_EQ(counts.RedOutside, 0);
    EXPECT_GT(counts.GreyOutside, 0);
}

TEST_F(PreviewCommandTest, NeedsNoOutputFile) {
    Prepare();
    // Cleared after Prepare, which had chosen an output file; the input file stays set.
    state.OutputFileName.clear();
    Menu("mnuPreview")->trigger();
    EXPECT_EQ(LastOutcome(), RunOutcome::Completed);
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
    EXPECT_EQ(Messages().value(0), QStringLiteral("Preview: nothing written."));
}

TEST_F(PreviewCommandTest, ARefusedPreviewOpensNothing) {
    Prepare();
    Find<QCheckBox>("chkRectangles")->click();  // no filter left
    Menu("mnuPreview")->trigger();
    EXPECT_EQ(LastOutcome(), RunOutcome::Refused);
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    EXPECT_EQ(platform.MessageBoxes.Asked[0].Title, QStringLiteral("Is teh duh...."));
    EXPECT_EQ(window->Preview(), nullptr);
    EXPECT_FALSE(Log().contains(QStringLiteral("Preview:")));
}

// A halted preview counted part of the world only: it says nothing was
// written and shows no picture of the part.
TEST_F(PreviewCommandTest, AHaltedPreviewOpensNoWindow) {
    Prepare();
    // The handler is in place before the preview starts. It waits until something has been
    // processed, so that the halt falls in the middle of the work, and looks at HaltRequested so
    // that later pumps do not click again.
    platform.EventPump.OnPump = [&] {
        if (window->Run().ProcessedCount > 0 && !window->Run().HaltRequested) Find<QPushButton>("cmdHalt")->click();
    };
    Menu("mnuPreview")->trigger();
    EXPECT_EQ(LastOutcome(), RunOutcome::Halted);
    EXPECT_EQ(Messages().value(0), QStringLiteral("Preview: nothing written."));
    EXPECT_FALSE(Log().contains(QStringLiteral("The output stops at the halt"))) << "there is no output";
    EXPECT_EQ(window->Preview(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(files::PathOf(output)));
}

TEST_F(PreviewCommandTest, TranslucentAsTheOtherWindowsAre) {
    Prepare();
    Menu("mnuTranslucent")->trigger();
    Menu("mnuPreview")->trigger();
    // The preview is triggered again after each switch and its window read anew. The tolerance of
    // 0.01 leaves room for opacity kept in steps of 1/255, about 0.004.
    EXPECT_NEAR(PreviewWindow().windowOpacity(), kTranslucentAlpha / 255.0, 0.01);
    Menu("mnuTranslucent")->trigger();
    Menu("mnuPreview")->trigger();
    EXPECT_NEAR(PreviewWindow().windowOpacity(), 1.0, 0.01);
}

TEST_F(PreviewCommandTest, WaitsWhileARunWorks) {
    Prepare();
    bool previewEnabledDuringRun = true;
    platform.EventPump.OnPump = [&] { previewEnabledDuringRun = previewEnabledDuringRun && Menu("mnuPreview")->isEnabled(); };
    Find<QPushButton>("cmdRun")->click();
    ASSERT_GT(platform.EventPump.Pumps, 0);
    EXPECT_FALSE(previewEnabledDuringRun);
    EXPECT_TRUE(Menu("mnuPreview")->isEnabled());
}

TEST_F(PreviewCommandTest, ViewTheLastReportShowsTheLastCompletedRun) {
    Prepare();
    EXPECT_FALSE(Menu("mnuLastReport")->isEnabled());
    Find<QPushButton>("cmdRun")->click();
    ASSERT_EQ(LastOutcome(), RunOutcome::Completed);
    // The file proves that this was a real run: it has to equal the world without the town's
    // objects before the report is looked at.
    EXPECT_EQ(files::ReadBytes(output), world.Output(kObjects, InTown, true));
    ASSERT_TRUE(Menu("mnuLastReport")->isEnabled());
    EXPECT_EQ(window->Preview(), nullptr) << "a run opens no window of its own";

    Menu("mnuLastReport")->trigger();
    frmPreview& preview = PreviewWindow();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Report of the run on britain.scp"));
    EXPECT_EQ(preview.Shown().Report.Total.Removed, TownCount());
    ASSERT_EQ(preview.Shown().Rectangles.size(), 1u);
    // The report carries the rectangles it was made with, so the map can draw them later even if
    // the filter has changed.
    EXPECT_EQ(preview.Shown().Rectangles[0], kTown);

    // A preview in between shows its own report in the same window and
    // leaves the last run's alone.
    Find<QRadioButton>("optRectangleNotIn")->click();
    // With the filter turned round, the 2820 objects outside the town are removed instead of the
    // 680 inside, so the two reports cannot be mistaken for each other.
    Menu("mnuPreview")->trigger();
    // The same address means the window was reused, and so the reference taken above still holds
    // for the checks below.
    EXPECT_EQ(window->Preview(), &preview);
    EXPECT_EQ(preview.Shown().Report.Total.Removed, static_cast<int64_t>(kObjects) - TownCount());
    Menu("mnuLastReport")->trigger();
    EXPECT_EQ(preview.Shown().Report.Total.Removed, TownCount());
}

TEST_F(PreviewCommandTest, TheWindowsSizeIsKeptInTheOptionsFile) {
    Prepare();
    Menu("mnuPreview")->trigger();
    EXPECT_EQ(PreviewWindow().size(), kPreviewDefaultSize);
    PreviewWindow().resize(650, 430);
    // Closing comes before the file is read: the new size is expected there as the last line,
    // width and height parted by a comma.
    PreviewWindow().close();
    EXPECT_EQ(files::ReadBytes(OptionsPath()), "False\r\n" + input + "\r\n" + output + "\r\n-1\r\n650,430\r\n");

    // The next start of the program opens it at that size.
    window.reset();
    ProgramState next;
    frmMain again(next, platform.Seams(), Folder());
    EXPECT_EQ(next.PreviewSize, QSize(650, 430));
    // The new state starts without the rectangle, so the filter is set up once more. The input
    // file is not chosen again here; its path stands in the options file.
    next.Engine.Filters.MutableRectangleList()[0] = kTown;
    again.findChild<QCheckBox*>(QStringLiteral("chkRectangles"))->click();
    again.findChild<QAction*>(QStringLiteral("mnuPreview"))->trigger();
    ASSERT_NE(again.Preview(), nullptr);
    EXPECT_EQ(again.Preview()->size(), QSize(650, 430));
}

// Alt and a letter opens one entry of the File menu, never a choice between two.
TEST_F(PreviewCommandTest, FileMenuEntriesHaveAccessKeysOfTheirOwn) {
    Open();
    QStringList keys;
    for (const QAction* entry : Find<QMenu>("mnuFileRoot")->actions()) {
        // The letter after the ampersand is the access key: in "Pre&view" it is found at 3 and
        // mid(4, 1) gives "v". Separators and entries without an ampersand have no key to compare.
        const qsizetype at = entry->text().indexOf(QLatin1Char('&'));
        if (entry->isSeparator() || at < 0) continue;
        // Alt does not tell capitals from small letters, so "L" and "l" have to count as the same
        // key.
        const QString key = entry->text().mid(at + 1, 1).toLower();
        EXPECT_FALSE(keys.contains(key)) << entry->text().toStdString();
        keys << key;
    }
    EXPECT_TRUE(keys.contains(QStringLiteral("v")));
    EXPECT_TRUE(keys.contains(QStringLiteral("l")));
}

}  // namespace
}  // namespace scrubwell::gui::preview_tests
