// The "Map" tab: the picture of a small world under a rectangle filter (red
// only inside the rectangle, grey outside), fitted, zoomed and moved; the
// facet drop-down; the coordinates under the mouse; "Save Picture...".

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "FakePlatform.h"
#include "MapPixels.h"
#include "MapView.h"
#include "TestFiles.h"
#include "frmPreview.h"

namespace scrubwell::gui::preview_tests {
namespace {

namespace fakes = scrubwell::gui::testing;
namespace files = scrubwell::testing;

// Feeds a hand-built report to the preview window and checks its map tab by reading pixels, the
// status line and the saved file. TownReport makes the counts, using CellKey to address the map
// cells; the MapPictureTest fixture owns a fake platform, the state and the window, and ShowMap
// brings the report onto the visible map. From there the tests turn tiles into screen points with
// the map's own Transform, so they hold for whatever scale the fit arrives at. ShowMap has to run
// before a test reads the picture or the transform.
uint64_t CellKey(int32_t column, int32_t row) {
    // The column fills the upper 32 bits and the row the lower. Both pass through uint32_t first,
    // because a negative row widened directly would carry its sign bits over the column.
    // CellKey(-2, 5) gives 0xFFFFFFFE00000005.
    return (static_cast<uint64_t>(static_cast<uint32_t>(column)) << 32) | static_cast<uint32_t>(row);
}

// Objects every 4 tiles over 0..255 on facet 0 and a few on facet 3; those in
// "Town" (64,64)-(127,127) removed, as an "In Rectangle" run counts them.
PreviewReport TownReport() {
    PreviewReport preview;
    preview.Rectangles = {FilterRectangle{"Town", 64, 64, 127, 127}};
    RunReport& report = preview.Report;
    for (int32_t x = 0; x < 256; x += 4) {
        for (int32_t y = 0; y < 256; y += 4) {
            // Both bounds belong to the rectangle. On a grid of 4 the values 64, 68 ... 124 fit,
            // 16 on each axis, so 16 * 16 = 256 of the 64 * 64 = 4096 objects are removed and 3840
            // kept, the numbers the drop-down test expects.
            const bool removed = x >= 64 && x <= 127 && y >= 64 && y <= 127;
            MapCell& cell = report.Maps[0].Cells[CellKey(x / kMapCellTiles, y / kMapCellTiles)];
            (removed ? cell.Removed : cell.Kept) += 1;
            (removed ? report.Facets[0].Removed : report.Facets[0].Kept) += 1;
        }
    }
    // A cell left of the origin: column -2 covers x -16..-9 and row 5 covers y 40..47, so a
    // negative column has to survive the key. Facets 1 and 2 get no counts.
    report.Maps[3].Cells[CellKey(-2, 5)].Kept = 4;
    report.Facets[3].Kept = 4;
    report.Rectangles = {RectangleCount{"Town", report.Facets[0].Removed}};
    return preview;
}

// Returns the same state it was given, so the size can be set inside the initialiser of the
// window, before the window's constructor reads it.
ProgramState& WithPreviewSize(ProgramState& state, QSize size) {
    state.PreviewSize = size;
    return state;
}

// The members are built in this order and destroyed in reverse: the window uses the platform and
// the state and so has to stay below them.
class MapPictureTest : public ::testing::Test {
public:
    fakes::FakePlatform platform;
    ProgramState state;
    frmPreview window{WithPreviewSize(state, QSize(640, 480)), platform.Seams()};

    MapView* Map() const { return window.findChild<MapView*>(QStringLiteral("picMap")); }
    QComboBox* Facets() const { return window.findChild<QComboBox*>(QStringLiteral("cboFacet")); }
    QString Status() const { return window.findChild<QLabel*>(QStringLiteral("lblMapStatus"))->text(); }
    // The report goes in first, then the map tab comes to the front. The pending events are
    // handled last, so that the map has its laid-out size before a test measures it.
    void ShowMap() {
        window.ShowReport(TownReport());
        window.findChild<QTabWidget*>(QStringLiteral("tabPreview"))->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }
};

struct ViewCase {
    const char* Label;
    std::function<void(MapView&)> Change;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from MapPictureTest.
class MapViewTest : public MapPictureTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(MapViewTest, RedOnlyInsideTheRectangleGreyAroundIt) {
    ShowMap();
    GetParam().Change(*Map());
    const QImage picture = Map()->Picture();
    // The outline below is in widget coordinates and is used to look up pixels, which works if
    // picture and widget have the same size.
    ASSERT_EQ(picture.size(), Map()->size());
    const QRectF outline = Map()->Transform().ToScreen(TilesOf(64, 64, 127, 127));
    const PixelCounts counts = CountPixels(picture, outline);
    EXPECT_GT(counts.RedInside, 0);
    EXPECT_EQ(counts.RedOutside, 0);
    EXPECT_GT(counts.GreyOutside, 0);
    const QPointF middle = outline.center();
    // A zoom or a drag may push the middle of the town out of view, and pixel() must not be asked
    // for a point outside the image.
    if (picture.rect().contains(middle.toPoint())) {
        EXPECT_TRUE(IsRed(picture.pixel(middle.toPoint())));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Preview, MapViewTest,
    ::testing::Values(ViewCase{"Fitted", [](MapView&) {}},
                      ViewCase{"ZoomedInAtTheCorner",
                               [](MapView& map) { map.Zoom(4, map.Transform().ToScreen(QPointF(64, 64))); }},
                      ViewCase{"ZoomedOut", [](MapView& map) { map.Zoom(-3, QPointF(10, 10)); }},
                      ViewCase{"Dragged",
                               [](MapView& map) {
                                   // Press, move and release together make one drag, by 63 pixels
                                   // to the right and 29 up.
                                   QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(100, 100));
                                   QTest::mouseMove(&map, QPoint(163, 71));
                                   QTest::mouseRelease(&map, Qt::LeftButton, {}, QPoint(163, 71));
                               }}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(MapPictureTest, FittedToTheWindowAndTheWheelZoomsAboutTheMouse) {
    ShowMap();
    const QRectF world = Map()->Transform().ToScreen(QRectF(0, 0, 256, 256));
    EXPECT_GE(world.left(), 0);
    EXPECT_GE(world.top(), 0);
    EXPECT_LE(world.right(), Map()->width());
    EXPECT_LE(world.bottom(), Map()->height());
    // The larger of the two ratios counts: the world is square and the view need not be, so the
    // fit is bound by one side and may leave room along the other.
    EXPECT_GT(std::max(world.width() / Map()->width(), world.height() / Map()->height()), 0.9) << "fills the view";

    const QPointF mouse(120, 90);
    const QPointF tile = Map()->Transform().ToWorld(mouse);
    const double scale = Map()->Transform().Scale;
    // An angle delta of 120 is one notch of the wheel, so 240 is two, and the scale is expected to
    // grow by 1.25 twice, to 1.5625 times the old one.
    QWheelEvent wheel(mouse, Map()->mapToGlobal(mouse), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Map(), &wheel);
    EXPECT_NEAR(Map()->Transform().Scale, scale * 1.25 * 1.25, 1e-9);
    // Zooming about the mouse means that the tile under it stays put; the tile was noted before
    // the wheel event for this comparison.
    EXPECT_NEAR(Map()->Transform().ToWorld(mouse).x(), tile.x(), 1e-9);
    EXPECT_NEAR(Map()->Transform().ToWorld(mouse).y(), tile.y(), 1e-9);

    // A zoomed view stays as it is when the window changes size.
    window.resize(700, 520);
    QCoreApplication::processEvents();
    EXPECT_NEAR(Map()->Transform().Scale, scale * 1.25 * 1.25, 1e-9);
}

TEST_F(MapPictureTest, StatusLineShowsTheTileUnderTheMouseAndItsCell) {
    ShowMap();
    const QPoint inTown = Map()->Transform().ToScreen(QPointF(100.5, 70.5)).toPoint();
    QTest::mouseMove(Map(), inTown);
    // toPoint() rounded the position to a whole pixel, so the expected tile is worked out again
    // from that pixel instead of being taken as 100, 70. The cell around it holds the objects at x
    // 96 and 100, y 64 and 68, all in the town: 4 removed, 0 kept.
    const QPointF tile = Map()->Transform().ToWorld(QPointF(inTown));
    const QString expected = QStringLiteral("X %1, Y %2: 4 removed, 0 kept in this cell")
                                 .arg(static_cast<int>(std::floor(tile.x())))
                                 .arg(static_cast<int>(std::floor(tile.y())));
    EXPECT_EQ(Status(), expected);
    // Tile 300 lies beyond the last object column at 252, where the report has no cell, so the
    // coordinates stand alone.
    QTest::mouseMove(Map(), Map()->Transform().ToScreen(QPointF(300.5, 10.5)).toPoint());
    EXPECT_TRUE(Status().startsWith(QStringLiteral("X 300, Y 10"))) << Status().toStdString();
    EXPECT_FALSE(Status().contains(QStringLiteral("cell")));
}

TEST_F(MapPictureTest, DropDownHoldsTheFacetsOfTheReport) {
    ShowMap();
    ASSERT_EQ(Facets()->count(), 2);
    EXPECT_EQ(Facets()->itemText(0), QStringLiteral("0 (256 removed, 3840 kept)"));
    EXPECT_EQ(Facets()->itemText(1), QStringLiteral("3 (0 removed, 4 kept)"));
    // Index 1 is the second entry of the list, which is facet 3, not facet 1.
    Facets()->setCurrentIndex(1);
    const QImage picture = Map()->Picture();
    int red = 0;
    int grey = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            red += IsRed(picture.pixel(x, y));
            grey += IsGrey(picture.pixel(x, y));
        }
    }
    EXPECT_EQ(red, 0) << "nothing was removed on facet 3";
    EXPECT_GT(grey, 0);
    // The cell of facet 3 lies at x -16..-9: the rectangle's outline is
    // drawn on every facet, so the picture spans both.
    const QRectF cell = Map()->Transform().ToScreen(QRectF(-16, 40, 8, 8));
    EXPECT_TRUE(IsGrey(picture.pixel(cell.center().toPoint())));
}

TEST_F(MapPictureTest, SavePictureWritesWhatTheMapShowsAsPng) {
    files::TempDir folder;
    const QString path = QString::fromStdString(folder.File("town map.png"));
    ShowMap();
    platform.FileDialogs.Answers = {path};
    window.findChild<QPushButton*>(QStringLiteral("cmdSavePicture"))->click();
    ASSERT_EQ(platform.FileDialogs.Asked.size(), 1u);
    const FileDialogRequest& asked = platform.FileDialogs.Asked[0];
    EXPECT_EQ(asked.Kind, FileDialogKind::Save);
    EXPECT_EQ(asked.Options, kPromptBeforeOverwrite);
    EXPECT_TRUE(asked.Filter.startsWith(QStringLiteral("PNG Pictures (*.png)|*.png")));
    EXPECT_EQ(files::ReadBytes(path.toStdString()).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    // Comparing two QImages takes their format into account, and a loaded PNG may come in another
    // one, so it is converted first.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), Map()->Picture());
    EXPECT_EQ(Status(), QStringLiteral("Picture saved to ") + path);

    // A cancel writes nothing; a folder that cannot take the file is told.
    QFile::remove(path);
    window.findChild<QPushButton*>(QStringLiteral("cmdSavePicture"))->click();
    EXPECT_FALSE(QFile::exists(path));
    const QString nowhere = QString::fromStdString(folder.File("no such folder/map.png"));
    platform.FileDialogs.Answers = {nowhere};
    window.findChild<QPushButton*>(QStringLiteral("cmdSavePicture"))->click();
    EXPECT_EQ(Status(), QStringLiteral("Could not write the picture to ") + nowhere);
}

TEST_F(MapPictureTest, ItsSizeIsToldWhenItCloses) {
    QSize told;
    window.SizeKept = [&](QSize size) { told = size; };
    window.ShowReport(TownReport());
    // The size put into the state by the fixture is the one the window opens with. It is checked
    // before the resize, so that the size told at closing is clearly the new one.
    EXPECT_EQ(window.size(), QSize(640, 480));
    window.resize(700, 500);
    window.close();
    EXPECT_EQ(told, QSize(700, 500));
}

}  // namespace
}  // namespace scrubwell::gui::preview_tests
