#pragma once
// The list editor: rectangles on the left, item entries in the middle and
// property entries on the right, working on its own copy of the filter list
// until it closes.

#include <QDialog>
#include <optional>

#include "EditorControls.h"
#include "EditorHalf.h"
#include "FileDialog.h"
#include "FilterTables.h"
#include "MessageBox.h"
#include "Platform.h"
#include "ProgramState.h"

class QCloseEvent;
class QKeyEvent;

namespace scrubwell::gui {

inline const QString kEditorCaption = QStringLiteral("Rectangle and Item List Editor");

class frmEditor : public QDialog {
    Q_OBJECT
public:
    // Opening the window: translucency, the program-wide tables copied in,
    // the list boxes filled. Each opening is a new window.
    frmEditor(ProgramState& state, const Platform& platform, QWidget* parent = nullptr);

    // Open a list file into the editor's tables; true once a file was chosen
    // (the tables then hold what was read, also after a read failure).
    bool LoadList();
    // Write the editor's tables to a chosen file; true only when written.
    bool SaveList();

    const RectangleTable& EditorRectangleList() const { return editorRectangleList_; }
    const ItemTable& EditorItemList() const { return editorItemList_; }
    const PropertyTable& EditorPropertyList() const { return editorPropertyList_; }
    bool ListChanged() const { return listChanged_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    // Every way of dismissing the dialog runs the close sequence.
    void reject() override;

private:
    void Form_Load();
    void FillListBoxes();
    void SetListChanged(bool changed);
    void ConnectEvents();

    void lstRectangle_Click();
    void lstItem_Click();
    void lstProperty_Click();

    void mnuAddRect_Click();
    void mnuEditRect_Click();
    void mnuRemoveRect_Click();
    void mnuAddItem_Click();
    void mnuEditItem_Click();
    void mnuRemoveItem_Click();
    void mnuAddProperty_Click();
    void mnuEditProperty_Click();
    void mnuRemoveProperty_Click();

    template <typename Record>
    using Table = std::array<Record, kTableSlots>;
    template <typename Record>
    using FromFields = std::optional<Record> (*)(const QStringList&);
    // refusedText tells why filled fields make no record.
    template <typename Record>
    std::optional<Record> RecordOfFields(const EditorHalf& half, FromFields<Record> fromFields,
                                         const QString& refusedText);
    template <typename Record>
    void AddEntry(const EditorHalf& half, Table<Record>& table, FromFields<Record> fromFields,
                  const QString& refusedText);
    template <typename Record>
    void EditEntry(const EditorHalf& half, Table<Record>& table, FromFields<Record> fromFields,
                   const QString& refusedText);
    template <typename Record>
    void RemoveEntry(const EditorHalf& half, Table<Record>& table);
    template <typename Record>
    void ShowSelectedEntry(const EditorHalf& half, const Table<Record>& table);
    void ShowNotice(const QString& text);

    void mnuLoad_Click();
    void mnuSave_Click();
    void mnuClose_Click();
    // Sets 'cancel' to keep the window open; otherwise hands the tables over.
    void Form_Unload(bool& cancel);
    MessageAnswer AskToSave(const QString& text, const QString& title);
    void HandOverTables();

    ProgramState& state_;
    Platform platform_;
    EditorControls controls_;
    CommonDialog cdlgEdit_;
    RectangleTable editorRectangleList_;
    ItemTable editorItemList_;
    PropertyTable editorPropertyList_;
    bool listChanged_ = false;
};

}  // namespace scrubwell::gui
