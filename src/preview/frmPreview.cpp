/*
 * Builds a modeless window with an items table and a facet map, and refills both whenever
 * ShowReport is called. shown_ owns the report, pictures_ caches one FacetPicture per facet
 * pointing into that report, and picMap borrows one picture from the cache. Choosing a facet finds
 * or builds its picture; hovering over the map looks up the cell's counts in the same picture and
 * writes them to the status label.
 */
#include "frmPreview.h"

#include <QComboBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "MapView.h"
#include "ProgramState.h"
#include "ReportTableModel.h"
#include "Translucency.h"

namespace scrubwell::gui {

namespace {

// Must last as long as the pictures do, since a FacetPicture keeps the address of the map it is
// given.
const FacetMap kNoCells;

template <typename Control>
Control* Named(Control* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

}  // namespace

frmPreview::frmPreview(const ProgramState& state, const Platform& platform, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), cdlgPreview(platform.FileDialogs) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    setModal(false);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    tabPreview = Named(new QTabWidget(this), "tabPreview");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabPreview);
    BuildItemsTab();
    BuildMapTab();
    const QSize kept = state_.PreviewSize;
    // A size with a zero or negative side, such as 0 x 400, falls back to the default.
    resize(kept.isValid() && !kept.isEmpty() ? kept : kPreviewDefaultSize);
}

frmPreview::~frmPreview() = default;

void frmPreview::BuildItemsTab() {
    auto* page = new QWidget(tabPreview);
    auto* layout = new QVBoxLayout(page);
    lblTotals = Named(new QLabel(page), "lblTotals");
    lblTotals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    items_ = new ReportTableModel(this);
    tblItems = Named(new QTableView(page), "tblItems");
    tblItems->setModel(items_);
    // Turning sorting on sorts at once by the header's current indicator, so the wanted column is
    // set right after it.
    tblItems->setSortingEnabled(true);
    tblItems->sortByColumn(ReportTableModel::RemovedColumn, Qt::DescendingOrder);
    tblItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblItems->verticalHeader()->setVisible(false);
    // Row height follows the font, with 6 pixels to spare.
    tblItems->verticalHeader()->setDefaultSectionSize(tblItems->fontMetrics().height() + 6);
    tblItems->horizontalHeader()->setSectionResizeMode(ReportTableModel::CodeColumn, QHeaderView::Stretch);
    layout->addWidget(lblTotals);
    layout->addWidget(tblItems);
    tabPreview->addTab(page, QStringLiteral("Items"));
}

void frmPreview::BuildMapTab() {
    auto* page = new QWidget(tabPreview);
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    auto* facetLabel = Named(new QLabel(QStringLiteral("&Facet:"), page), "lblFacet");
    cboFacet = Named(new QComboBox(page), "cboFacet");
    facetLabel->setBuddy(cboFacet);
    cmdSavePicture = Named(new QPushButton(QStringLiteral("Save Picture..."), page), "cmdSavePicture");
    // Push buttons in a QDialog are auto-default, so Enter pressed elsewhere in the window could
    // otherwise open the save dialog.
    cmdSavePicture->setAutoDefault(false);
    bar->addWidget(facetLabel);
    bar->addWidget(cboFacet, 1);
    bar->addStretch(2);
    bar->addWidget(cmdSavePicture);
    picMap = Named(new MapView(page), "picMap");
    lblMapStatus = Named(new QLabel(page), "lblMapStatus");
    layout->addLayout(bar);
    layout->addWidget(picMap, 1);
    layout->addWidget(lblMapStatus);
    tabPreview->addTab(page, QStringLiteral("Map"));

    // Connected once picMap and lblMapStatus exist, because the slots use them.
    connect(cboFacet, &QComboBox::currentIndexChanged, this, &frmPreview::cboFacet_Change);
    connect(cmdSavePicture, &QPushButton::clicked, this, &frmPreview::cmdSavePicture_Click);
    connect(picMap, &MapView::TileHovered, this, &frmPreview::ShowTile);
}

void frmPreview::ShowReport(PreviewReport report) {
    // The order matters: replacing shown_ destroys the maps the old pictures point to, and
    // clearing pictures_ destroys the one the view points to. The view therefore lets go first,
    // then the cache, then the data; otherwise a dangling pointer could be read.
    picMap->SetPicture(nullptr);
    pictures_.clear();
    shown_ = std::move(report);
    setWindowTitle(shown_.Caption.isEmpty() ? QStringLiteral("Preview") : shown_.Caption);
    lblTotals->setText(TotalsText());
    items_->SetReport(shown_.Report);
    // Brings the header's arrow back after the user sorted by another column. Qt sorts here only
    // if the indicator changes, so this cannot stand in for the sort inside SetReport.
    tblItems->horizontalHeader()->setSortIndicator(ReportTableModel::RemovedColumn, Qt::DescendingOrder);
    lblMapStatus->clear();

    // clear() and the first addItem() change the current index, and each change would run
    // cboFacet_Change on a half-filled list. The blocker lasts to the end of the method.
    const QSignalBlocker quiet(cboFacet);
    cboFacet->clear();
    for (int32_t facet : FacetsOf(shown_.Report)) {
        const auto counts = shown_.Report.Facets.find(facet);
        // A facet that was mapped but not counted is listed with the counts of an empty
        // ReportCounts.
        const ReportCounts facetCounts = counts == shown_.Report.Facets.end() ? ReportCounts{} : counts->second;
        cboFacet->addItem(QStringLiteral("%1 (%2 removed, %3 kept)")
                              .arg(facet)
                              .arg(facetCounts.Removed)
                              .arg(facetCounts.Kept),
                          facet);
    }
    // Called by hand because the combo box is still silenced. A report without facets gives index
    // -1, which leaves the map blank.
    cboFacet_Change(cboFacet->currentIndex());
    ApplyTranslucency(*this, state_, platform_.Opacity);
    show();
    raise();
    activateWindow();
}

// WithHolder is not added to the processed sum: 5 removed, 20 kept and 2 with holder read as 25
// processed, followed by a second line for the 2.
QString frmPreview::TotalsText() const {
    const ReportCounts& total = shown_.Report.Total;
    QString text = QStringLiteral("Removed %1 items, kept %2, of %3 processed.")
                       .arg(total.Removed)
                       .arg(total.Kept)
                       .arg(total.Removed + total.Kept);
    if (total.WithHolder > 0) text += QStringLiteral("\n%1 of them went with their holder.").arg(total.WithHolder);
    return text;
}

// Each rectangle is labelled with its name and how many objects were
// removed in it; the rectangles hold on every facet.
std::vector<MapRectangle> frmPreview::LabelledRectangles() const {
    std::vector<MapRectangle> labelled;
    const std::vector<RectangleCount>& counts = shown_.Report.Rectangles;
    for (size_t i = 0; i < shown_.Rectangles.size(); ++i) {
        const FilterRectangle& rectangle = shown_.Rectangles[i];
        QString label = FromEngineText(rectangle.Name);
        // Counts are matched by position and confirmed by name. Where the report has fewer entries
        // or another name at that place, the rectangle keeps its plain label rather than showing a
        // number that belongs elsewhere.
        if (i < counts.size() && counts[i].Name == rectangle.Name) {
            label += QStringLiteral(": %1 removed").arg(counts[i].Removed);
        }
        labelled.push_back(MapRectangle{TilesOf(rectangle.X1, rectangle.Y1, rectangle.X2, rectangle.Y2), label});
    }
    return labelled;
}

void frmPreview::cboFacet_Change(int index) {
    if (index < 0) {
        picMap->SetPicture(nullptr);
        return;
    }
    const int32_t facet = cboFacet->itemData(index).toInt();
    auto picture = pictures_.find(facet);
    // Built on the first visit to a facet and reused until the next ShowReport, so switching back
    // and forth does not go over the cells again.
    if (picture == pictures_.end()) {
        const auto map = shown_.Report.Maps.find(facet);
        // Has to be a reference: a copy would end with this block while the picture still held its
        // address.
        const FacetMap& cells = map == shown_.Report.Maps.end() ? kNoCells : map->second;
        picture = pictures_.emplace(facet, FacetPicture(cells, LabelledRectangles())).first;
    }
    // SetPicture fits the map anew, so changing the facet gives up the user's zoom and position.
    picMap->SetPicture(&picture->second);
}

void frmPreview::ShowTile(QPoint tile) {
    QString text = QStringLiteral("X %1, Y %2").arg(tile.x()).arg(tile.y());
    // With no facet chosen the data reads as 0, but pictures_ is empty then, so only the position
    // is shown.
    const auto picture = pictures_.find(cboFacet->currentData().toInt());
    if (picture != pictures_.end()) {
        // Asks for the middle of the tile, well away from its edges: tile -1 becomes -0.5, which
        // CellAt floors back to -1.
        const MapCell cell = picture->second.CellAt(QPointF(tile) + QPointF(0.5, 0.5));
        if (cell.Kept > 0 || cell.Removed > 0) {
            text += QStringLiteral(": %1 removed, %2 kept in this cell").arg(cell.Removed).arg(cell.Kept);
        }
    }
    lblMapStatus->setText(text);
}

void frmPreview::cmdSavePicture_Click() {
    cdlgPreview.DialogTitle = QStringLiteral("Save the map as a picture");
    cdlgPreview.Filter = QStringLiteral("PNG Pictures (*.png)|*.png|All Files (*.*)|*.*");
    cdlgPreview.DefaultExt = QStringLiteral("*.png");
    cdlgPreview.Flags = kPromptBeforeOverwrite;
    const QString path = cdlgPreview.ShowSave(this);
    // An empty path means the dialog was cancelled, and the status label keeps its text.
    if (path.isEmpty()) return;
    // Saves the map as it is on screen, at the widget's size and with the current zoom, not the
    // whole facet. The data is PNG whatever extension the user typed.
    if (picMap->Picture().save(path, "PNG")) {
        lblMapStatus->setText(QStringLiteral("Picture saved to %1").arg(path));
    } else {
        lblMapStatus->setText(QStringLiteral("Could not write the picture to %1").arg(path));
    }
}

void frmPreview::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Spontaneous hides come from the window system, such as minimising; only a hide by the
    // program itself, as on closing, reports the size. SizeKept may be unset, hence the test
    // before the call.
    if (SizeKept && !event->spontaneous()) SizeKept(size());
}

}  // namespace scrubwell::gui
