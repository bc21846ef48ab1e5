#pragma once
// The preview window: modeless and resizable, one per main window. "Items"
// holds the report as a table under its totals, "Map" a picture of one
// facet at a time. The main window hands it a report to show; the window
// tells its size when it is hidden, for the options file to keep.

#include <QDialog>
#include <functional>
#include <map>

#include "FileDialog.h"
#include "FacetPicture.h"
#include "Platform.h"
#include "PreviewReport.h"
#include "ProgramState.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace scrubwell::gui {

class MapView;
class ReportTableModel;

inline constexpr QSize kPreviewDefaultSize(720, 520);

class frmPreview : public QDialog {
    Q_OBJECT
public:
    // Opens at the state's PreviewSize, or at the default size while that is
    // unset; it is translucent whenever the state says so as it is shown.
    frmPreview(const ProgramState& state, const Platform& platform, QWidget* parent = nullptr);
    ~frmPreview() override;

    // Replaces what the window shows, then shows it and brings it up.
    void ShowReport(PreviewReport report);
    const PreviewReport& Shown() const { return shown_; }

    // Called with the window's size whenever it is hidden or closed.
    std::function<void(QSize)> SizeKept;

public slots:
    void cboFacet_Change(int index);
    void cmdSavePicture_Click();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void BuildItemsTab();
    void BuildMapTab();
    QString TotalsText() const;
    std::vector<MapRectangle> LabelledRectangles() const;
    void ShowTile(QPoint tile);

    const ProgramState& state_;
    Platform platform_;
    CommonDialog cdlgPreview;
    PreviewReport shown_;
    std::map<int32_t, FacetPicture> pictures_;  // built when a facet is first chosen

    QTabWidget* tabPreview = nullptr;
    QLabel* lblTotals = nullptr;
    QTableView* tblItems = nullptr;
    ReportTableModel* items_ = nullptr;
    QComboBox* cboFacet = nullptr;
    QPushButton* cmdSavePicture = nullptr;
    MapView* picMap = nullptr;
    QLabel* lblMapStatus = nullptr;
};

}  // namespace scrubwell::gui
