/*
 * Copies a report's per-code counts into rows and serves them to a table view. CountOf is the one
 * mapping from column to count, shared by data() and sort(), so the numbers shown and the order
 * agree. Sorting rearranges rows_ itself, which lets a view's row number index it directly.
 */
#include "ReportTableModel.h"

#include <algorithm>

#include "ProgramState.h"

namespace scrubwell::gui {

namespace {

// The default case answers for WithHolderColumn, so callers must deal with CodeColumn first or
// they would get the holder count for it.
int64_t CountOf(const ReportCounts& counts, int column) {
    switch (column) {
        case ReportTableModel::RemovedColumn: return counts.Removed;
        case ReportTableModel::KeptColumn: return counts.Kept;
        default: return counts.WithHolder;
    }
}

}  // namespace

void ReportTableModel::SetReport(const RunReport& report) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(report.Codes.size());
    for (const auto& [code, counts] : report.Codes) rows_.push_back(Row{code, counts});
    endResetModel();
    // Comes after the reset has ended, because sort() emits layout signals of its own.
    sort(RemovedColumn, Qt::DescendingOrder);
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has rows; a cell has no children in a table model.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const Row& row = rows_[static_cast<size_t>(index.row())];
    if (role == Qt::TextAlignmentRole) {
        return index.column() == CodeColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                            : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    if (index.column() == CodeColumn) return FromEngineText(row.Code);
    // int64_t may be long, which QVariant's constructors leave ambiguous, so the type is named.
    return QVariant::fromValue<qlonglong>(CountOf(row.Counts, index.column()));
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case CodeColumn: return QStringLiteral("Code");
        case RemovedColumn: return QStringLiteral("Removed");
        case KeptColumn: return QStringLiteral("Kept");
        case WithHolderColumn: return QStringLiteral("With Holder");
        default: return {};
    }
}

void ReportTableModel::sort(int column, Qt::SortOrder order) {
    // Qt uses column -1 for "unsorted"; the rows then stay as they are.
    if (column < 0 || column >= ColumnCount) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const bool descending = order == Qt::DescendingOrder;
    std::sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        if (column != CodeColumn) {
            const int64_t countA = CountOf(a.Counts, column);
            const int64_t countB = CountOf(b.Counts, column);
            if (countA != countB) return descending ? countA > countB : countA < countB;
            // Ties go by ascending code in both directions, so of two codes with 5 removals "A"
            // precedes "B" even when the counts descend.
            return a.Code < b.Code;
        }
        return descending ? a.Code > b.Code : a.Code < b.Code;
    });
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace scrubwell::gui
