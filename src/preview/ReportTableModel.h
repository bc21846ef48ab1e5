#pragma once
// The per-code rows of a report for the "Items" table: code, removed, kept,
// with holder. Sorting by a count breaks ties by code, so equal rows keep one
// order whichever way the user sorted before.

#include <QAbstractTableModel>
#include <vector>

#include "RunReport.h"

namespace scrubwell::gui {

class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { CodeColumn, RemovedColumn, KeptColumn, WithHolderColumn, ColumnCount };

    explicit ReportTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Rows by removed count, largest first, then by code.
    void SetReport(const RunReport& report);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    struct Row {
        std::string Code;
        ReportCounts Counts;
    };
    std::vector<Row> rows_;
};

}  // namespace scrubwell::gui
