// The preview window under a real X server: a preview of a small world with
// two towns to clear, its map shown and saved as a screenshot for the README,
// and its table beside it.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>
#include <random>

#include "MainWindowFixture.h"
#include "MapPixels.h"
#include "frmPreview.h"

namespace scrubwell::gui::preview_tests {
namespace {

using namespace scrubwell::gui::window_tests;

// Objects scattered over a 1024 by 768 facet, thicker around a few places
// as a world's towns are, and a handful on facet 1.
std::string ScatteredWorld() {
    // A fixed seed makes the generator yield the same numbers on each run, so the screenshot does
    // not change from run to run with the same standard library.
    std::mt19937 random(17);
    std::normal_distribution<double> spread(0.0, 70.0);
    std::uniform_int_distribution<int> anywhereX(0, 1023), anywhereY(0, 767), pick(0, 9);
    const int towns[][2] = {{300, 250}, {700, 500}, {820, 180}, {200, 600}};
    const char* codes[] = {"i_torch", "i_gold", "i_chair", "i_rock", "i_tree"};
    std::string text = "// generated world\r\n\r\n";
    for (int i = 0; i < 20000; ++i) {
        int x = anywhereX(random);
        int y = anywhereY(random);
        // pick yields 0 to 9, so about nine objects in ten move to a town and the tenth stays
        // where it was thrown.
        if (pick(random) < 9) {
            const int* town = towns[i % 4];
            // The spread has no bounds, so a far throw is pulled back to the edge: 820 + 230 =
            // 1050 becomes 1023.
            x = std::clamp(town[0] + static_cast<int>(spread(random)), 0, 1023);
            y = std::clamp(town[1] + static_cast<int>(spread(random)), 0, 767);
        }
        // One object in 50 goes to facet 1, which makes 400 of the 20000.
        const int facet = i % 50 == 0 ? 1 : 0;
        text += std::string("[WORLDITEM ") + codes[i % 5] + "]\r\nSERIAL=" + std::to_string(100000 + i) + "\r\nP=" +
                std::to_string(x) + "," + std::to_string(y) + ",0," + std::to_string(facet) + "\r\n\r\n";
    }
    return text + "[EOF]\r\n";
}

TEST(PreviewOnX11, ShowsTheMapAndLeavesAScreenshot) {
    // Under another platform plugin the test would prove nothing about X11, so it stops here.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    files::TempDir folder;
    const std::string input = folder.File("britain.scp");
    files::WriteBytes(input, ScatteredWorld());
    testing::FakePlatform platform;
    ProgramState state;
    frmMain window(state, platform.Seams(), QString::fromStdString(folder.Path().string()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    state.InputFileName = QString::fromStdString(input);
    // The rectangles lie around the towns at (300, 250) and (700, 500). The other two towns stay
    // untouched, which gives the map its grey to set against the red.
    state.Engine.Filters.MutableRectangleList()[0] = FilterRectangle{"New town", 240, 176, 399, 327};
    state.Engine.Filters.MutableRectangleList()[1] = FilterRectangle{"Harbour", 640, 440, 759, 559};
    window.findChild<QCheckBox*>(QStringLiteral("chkRectangles"))->click();
    window.findChild<QAction*>(QStringLiteral("mnuPreview"))->trigger();
    ASSERT_EQ(window.LastRunOutcome(), RunOutcome::Completed);

    frmPreview* preview = window.Preview();
    ASSERT_NE(preview, nullptr);
    // Size and tab are set before the map is measured, as the mouse position below is a third of
    // its width and height.
    preview->resize(760, 560);
    preview->findChild<QTabWidget*>(QStringLiteral("tabPreview"))->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    QWidget* map = preview->findChild<QWidget*>(QStringLiteral("picMap"));
    QTest::mouseMove(map, QPoint(map->width() / 3, map->height() / 3));
    // Runs the event loop for a moment, so that the mouse move arrives and the window is repainted
    // before the label is read and the picture taken.
    QTest::qWait(200);
    EXPECT_TRUE(preview->findChild<QLabel*>(QStringLiteral("lblMapStatus"))->text().startsWith(QStringLiteral("X ")));
    const QPixmap shot = preview->grab();
    EXPECT_EQ(shot.size(), preview->size());
    const QImage image = shot.toImage();
    int red = 0;
    int grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            red += IsRed(image.pixel(x, y));
            grey += IsGrey(image.pixel(x, y));
        }
    }
    EXPECT_GT(red, 0);
    // Two of the four towns and most of the scattered objects are kept, so grey has to outweigh
    // red.
    EXPECT_GT(grey, red);
    const QString path = QStringLiteral(SCRUBWELL_SCREENSHOT_PATH);
    // mkpath also succeeds if the folder exists already; without the folder the save below would
    // fail.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(shot.save(path, "PNG"));
    EXPECT_GT(QFileInfo(path).size(), 0);

    // The table's picture goes into the same folder, which the step above has made sure of.
    preview->findChild<QTabWidget*>(QStringLiteral("tabPreview"))->setCurrentIndex(0);
    QTest::qWait(100);
    const QString items = QFileInfo(path).absolutePath() + QStringLiteral("/preview-items.png");
    ASSERT_TRUE(preview->grab().save(items, "PNG"));
}

}  // namespace
}  // namespace scrubwell::gui::preview_tests
