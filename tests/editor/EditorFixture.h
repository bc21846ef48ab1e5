#pragma once
// An editor on scripted seams, with the program-wide state it copies from
// and hands back to, a captured status log, and helpers to reach its
// controls by name and to fill its tables and list files.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FilterTables.h"
#include "ProgramState.h"
#include "TestFiles.h"
#include "frmEditor.h"

namespace scrubwell {
inline void PrintTo(const FilterRectangle& r, std::ostream* out) {
    *out << '{' << r.Name << ' ' << r.X1 << ',' << r.Y1 << ',' << r.X2 << ',' << r.Y2 << '}';
}
inline void PrintTo(const FilterItem& item, std::ostream* out) { *out << '{' << item.Name << ' ' << item.Code << '}'; }
inline void PrintTo(const FilterProperty& property, std::ostream* out) {
    *out << '{' << property.Name << ' ' << property.Entry << '}';
}
}  // namespace scrubwell

namespace scrubwell::gui::editor_tests {

namespace fakes = scrubwell::gui::testing;
namespace files = scrubwell::testing;

inline const QString kPlainCaption = QStringLiteral("Rectangle and Item List Editor");
inline const QString kChangedCaption = QStringLiteral("Rectangle and Item List Editor*");

inline FilterRectangle Rect(const std::string& name, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return FilterRectangle{name, x1, y1, x2, y2};
}
inline FilterItem Item(const std::string& name, const std::string& code) { return FilterItem{name, code}; }
inline FilterProperty Prop(const std::string& name, const std::string& entry) { return FilterProperty{name, entry}; }

// A list file as the writer lays it out; the properties section only when
// there are properties.
inline std::string ListFileText(const std::vector<FilterItem>& items, const std::vector<FilterRectangle>& rectangles,
                                const std::vector<FilterProperty>& properties = {}) {
    std::string text = "<ITEMS>\r\n";
    for (const FilterItem& item : items) text += item.Name + "\r\n" + item.Code + "\r\n";
    text += "</ITEMS>\r\n<RECTANGLES>\r\n";
    for (const FilterRectangle& r : rectangles) {
        text += r.Name + "\r\n" + std::to_string(r.X1) + "\r\n" + std::to_string(r.X2) + "\r\n" +
                std::to_string(r.Y1) + "\r\n" + std::to_string(r.Y2) + "\r\n";
    }
    text += "</RECTANGLES>\r\n";
    if (properties.empty()) return text;
    text += "<PROPERTIES>\r\n";
    for (const FilterProperty& property : properties) text += property.Name + "\r\n" + property.Entry + "\r\n";
    return text + "</PROPERTIES>\r\n";
}

inline std::vector<FilterRectangle> NumberedRectangles(int count) {
    std::vector<FilterRectangle> rectangles;
    // Entry i depends on i alone, so a shorter list is the start of a longer one. Entry 3 is R3
    // with 3, -3, 13, 17.
    for (int i = 0; i < count; ++i) rectangles.push_back(Rect("R" + std::to_string(i), i, -i, i + 10, 20 - i));
    return rectangles;
}

inline std::vector<FilterItem> NumberedItems(int count) {
    std::vector<FilterItem> items;
    for (int i = 0; i < count; ++i) items.push_back(Item("I" + std::to_string(i), "i_code_" + std::to_string(i)));
    return items;
}

inline std::vector<FilterProperty> NumberedProperties(int count) {
    std::vector<FilterProperty> properties;
    for (int i = 0; i < count; ++i) properties.push_back(Prop("P" + std::to_string(i), "KEY" + std::to_string(i) + "=v*"));
    return properties;
}

class EditorTest : public ::testing::Test {
protected:
    EditorTest() {
        state.StatusWriter = [this](const QString& text) { statusLog.push_back(text); };
    }

    files::TempDir folder;
    fakes::FakePlatform platform;
    ProgramState state;
    QStringList statusLog;  // oldest first
    // Declared last and so destroyed first, while the state and platform it was built on still
    // exist.
    std::unique_ptr<frmEditor> editor;

    // Opening the window runs its load step.
    frmEditor& Open() {
        // A second call replaces the window. Program tables have to be set before this.
        editor = std::make_unique<frmEditor>(state, platform.Seams());
        editor->show();
        return *editor;
    }

    template <typename Control>
    Control* Find(const char* name) const {
        auto* control = editor->findChild<Control*>(QLatin1String(name));
        // A wrong name fails the test with that name in the message, instead of crashing on a null
        // pointer later. Open() must have run, since the search starts at the editor.
        if (control == nullptr) throw std::runtime_error(std::string("no control named ") + name);
        return control;
    }
    QListWidget* List(const char* name) const { return Find<QListWidget>(name); }
    QLineEdit* Box(const char* name) const { return Find<QLineEdit>(name); }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
    QAction* Menu(const char* name) const { return Find<QAction>(name); }

    QStringList Rows(const char* list) const {
        QStringList rows;
        for (int i = 0; i < List(list)->count(); ++i) rows << List(list)->item(i)->text();
        return rows;
    }
    void Select(const char* list, int row) const { List(list)->setCurrentRow(row); }
    int SelectedRow(const char* list) const {
        // Reads the selection and not the current row, because a list can have a current row while
        // nothing is selected.
        const auto selected = List(list)->selectedItems();
        return selected.isEmpty() ? -1 : List(list)->row(selected.first());
    }

    void TypeRectangle(const QString& name, const QString& x1, const QString& y1, const QString& x2,
                       const QString& y2) const {
        Box("txtRectangleName")->setText(name);
        Box("txtX1")->setText(x1);
        Box("txtY1")->setText(y1);
        Box("txtX2")->setText(x2);
        Box("txtY2")->setText(y2);
    }
    void TypeItem(const QString& name, const QString& code) const {
        Box("txtItemName")->setText(name);
        Box("txtItem")->setText(code);
    }
    void TypeProperty(const QString& name, const QString& entry) const {
        Box("txtPropertyName")->setText(name);
        Box("txtProperty")->setText(entry);
    }

    // Program-wide tables holding these entries from slot 0 on.
    void SetProgramList(const std::vector<FilterRectangle>& rectangles, const std::vector<FilterItem>& items) {
        EmptyTable(state.Engine.Filters.MutableRectangleList());
        EmptyTable(state.Engine.Filters.MutableItemList());
        for (size_t i = 0; i < rectangles.size(); ++i) state.Engine.Filters.MutableRectangleList()[i] = rectangles[i];
        for (size_t i = 0; i < items.size(); ++i) state.Engine.Filters.MutableItemList()[i] = items[i];
    }
    void SetProgramProperties(const std::vector<FilterProperty>& properties) {
        PropertyTable& table = state.Engine.Filters.MutablePropertyList();
        EmptyTable(table);
        for (size_t i = 0; i < properties.size(); ++i) table[i] = properties[i];
    }

    std::string WriteListFile(const std::string& name, const std::string& bytes) const {
        const std::string path = folder.File(name);
        files::WriteBytes(path, bytes);
        return path;
    }

    void AnswerDialog(const std::string& path) { platform.FileDialogs.Answers.push_back(QString::fromStdString(path)); }
    void CancelDialog() { platform.FileDialogs.Answers.push_back(QString()); }
    void Answer(MessageAnswer answer) { platform.MessageBoxes.Answers.push_back(answer); }

    // Marks the list as changed by adding one rectangle.
    void MakeAChange() {
        // Goes through the real Add button, so the boxes end up empty, the change mark is on and
        // one more slot is used. The table must have a free slot.
        TypeRectangle("Added", "1", "2", "3", "4");
        Button("mnuAddRect")->click();
    }
};

// The editor's table as records up to its last filled slot, for comparing.
template <typename Table>
auto UsedPart(const Table& table) {
    // Only empty slots at the end are cut. With the names A, empty, B, empty, empty, end falls
    // from 5 to 3, so the gap stays in the result and a comparison with a packed list fails.
    size_t end = table.size();
    while (end > 0 && table[end - 1].Name.empty()) --end;
    return std::vector<typename Table::value_type>(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace scrubwell::gui::editor_tests
