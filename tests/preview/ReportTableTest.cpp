// The "Items" tab: the totals above the table, and the table sorted by each
// column both ways, ties going by code.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include "FakePlatform.h"
#include "frmPreview.h"

namespace scrubwell::gui::preview_tests {
namespace {

namespace fakes = scrubwell::gui::testing;

// Shows small reports with known numbers in the preview window and reads the table back as text,
// along with the label of totals. FourCodes supplies the counts, with a tie in the Removed column;
// the ReportTableTest fixture turns the table's model into lists of strings with Codes and Row.
// The sort cases click on a real header and compare the order of the codes in the first column.
// Rows exist once ShowReport has been called, so each test begins with it.
PreviewReport FourCodes() {
    PreviewReport preview;
    RunReport& report = preview.Report;
    report.Codes["i_gold"] = {.Removed = 5, .Kept = 1, .WithHolder = 2};
    report.Codes["i_torch"] = {.Removed = 0, .Kept = 7, .WithHolder = 0};
    report.Codes["i_rock"] = {.Removed = 5, .Kept = 3, .WithHolder = 1};
    report.Codes["i_apple"] = {.Removed = 2, .Kept = 12, .WithHolder = 3};
    // The totals are written by hand and have to match the rows above: 5 + 0 + 5 + 2 = 12 removed,
    // 1 + 7 + 3 + 12 = 23 kept, 2 + 0 + 1 + 3 = 6 with their holder. The 35 processed in the label
    // is 12 + 23.
    report.Total = {.Removed = 12, .Kept = 23, .WithHolder = 6};
    return preview;
}

class ReportTableTest : public ::testing::Test {
public:
    fakes::FakePlatform platform;
    ProgramState state;
    // Holds on to the platform and the state above it, so it is declared last and destroyed first.
    frmPreview window{state, platform.Seams()};

    QTableView* Table() const { return window.findChild<QTableView*>(QStringLiteral("tblItems")); }
    QStringList Codes() const {
        QStringList codes;
        // The model is asked for through the view, so the rows come in the order the table shows,
        // sorted as it is at that moment.
        const QAbstractItemModel* model = Table()->model();
        for (int row = 0; row < model->rowCount(); ++row) codes << model->index(row, 0).data().toString();
        return codes;
    }
    QStringList Row(int row) const {
        QStringList cells;
        const QAbstractItemModel* model = Table()->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            cells << model->index(row, column).data().toString();
        }
        return cells;
    }
};

TEST_F(ReportTableTest, TotalsAboveAndRowsByRemovedFirst) {
    window.ShowReport(FourCodes());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblTotals"))->text(),
              QStringLiteral("Removed 12 items, kept 23, of 35 processed.\n6 of them went with their holder."));
    const QAbstractItemModel* model = Table()->model();
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column) {
        headers << model->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headers, QStringList({"Code", "Removed", "Kept", "With Holder"}));
    // Most removed first: 5, 5, 2, 0. The two codes with 5 stand in the order of their names.
    EXPECT_EQ(Codes(), QStringList({"i_gold", "i_rock", "i_apple", "i_torch"}));
    EXPECT_EQ(Row(0), QStringList({"i_gold", "5", "1", "2"}));
    EXPECT_EQ(Table()->horizontalHeader()->sortIndicatorSection(), 1);
}

// Codes is the whole first column expected from top to bottom once the table is sorted by Column
// in Order.
struct SortCase {
    const char* Label;
    int Column;
    Qt::SortOrder Order;
    QStringList Codes;
};

class TableSortTest : public ReportTableTest, public ::testing::WithParamInterface<SortCase> {};

// Sorted as a click on the column's header sorts it; numbers sort as
// numbers (12 after 7), not as text.
TEST_P(TableSortTest, ClickOnTheHeaderSortsByThatColumn) {
    window.ShowReport(FourCodes());
    // Two clicks on a column from the other: the first sorts one way, the
    // second the other, as the header shows.
    QHeaderView* header = Table()->horizontalHeader();
    // Puts the indicator on some other column first, so that the click below always lands on a
    // column that is not the sorted one, "Removed" included, which a new report starts with.
    header->setSortIndicator(GetParam().Column == 0 ? 1 : 0, Qt::AscendingOrder);
    // The middle of the section keeps clear of its edges, where a press would start resizing the
    // column. The position is relative to the viewport, and so the click goes to the viewport and
    // not to the header itself.
    const QPoint centre(header->sectionViewportPosition(GetParam().Column) + header->sectionSize(GetParam().Column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    // Which way the first click sorts is left open; a second one on the same column turns the
    // order round if it is not the wanted one.
    if (header->sortIndicatorOrder() != GetParam().Order) QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    ASSERT_EQ(header->sortIndicatorSection(), GetParam().Column);
    ASSERT_EQ(header->sortIndicatorOrder(), GetParam().Order);
    EXPECT_EQ(Codes(), GetParam().Codes);
}

// The tie of i_gold and i_rock at 5 removed keeps the names ascending in both directions, so
// RemovedDown is not RemovedUp read backwards. KeptUp runs 1, 3, 7, 12; compared as text, 12 would
// come right after 1.
INSTANTIATE_TEST_SUITE_P(
    Preview, TableSortTest,
    ::testing::Values(
        SortCase{"CodeUp", 0, Qt::AscendingOrder, {"i_apple", "i_gold", "i_rock", "i_torch"}},
        SortCase{"CodeDown", 0, Qt::DescendingOrder, {"i_torch", "i_rock", "i_gold", "i_apple"}},
        SortCase{"RemovedUp", 1, Qt::AscendingOrder, {"i_torch", "i_apple", "i_gold", "i_rock"}},
        SortCase{"RemovedDown", 1, Qt::DescendingOrder, {"i_gold", "i_rock", "i_apple", "i_torch"}},
        SortCase{"KeptUp", 2, Qt::AscendingOrder, {"i_gold", "i_rock", "i_torch", "i_apple"}},
        SortCase{"KeptDown", 2, Qt::DescendingOrder, {"i_apple", "i_torch", "i_rock", "i_gold"}},
        SortCase{"WithHolderUp", 3, Qt::AscendingOrder, {"i_torch", "i_rock", "i_gold", "i_apple"}},
        SortCase{"WithHolderDown", 3, Qt::DescendingOrder, {"i_apple", "i_gold", "i_rock", "i_torch"}}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(ReportTableTest, ANewReportReplacesTheRowsAndTheOrder) {
    window.ShowReport(FourCodes());
    Table()->sortByColumn(0, Qt::AscendingOrder);
    PreviewReport second;
    second.Report.Codes["i_bone"] = {.Removed = 1, .Kept = 0, .WithHolder = 0};
    second.Report.Codes["i_axe"] = {.Removed = 4, .Kept = 0, .WithHolder = 0};
    second.Report.Total = {.Removed = 5, .Kept = 0, .WithHolder = 0};
    // None of the four earlier codes may remain beside the two new ones.
    window.ShowReport(second);
    EXPECT_EQ(Codes(), QStringList({"i_axe", "i_bone"}));
    // With nothing gone along with a holder, the label is expected to end after its first
    // sentence, without the second line seen with FourCodes.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblTotals"))->text(),
              QStringLiteral("Removed 5 items, kept 0, of 5 processed."));
}

}  // namespace
}  // namespace scrubwell::gui::preview_tests
