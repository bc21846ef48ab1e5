#pragma once
// A file dialog object in the manner of the common dialog control: its title,
// filter text ("desc|pattern|desc|pattern"), default extension and options
// are set before each use, and it keeps the name last chosen in it.

#include <QString>

class QWidget;

namespace scrubwell::gui {

enum class FileDialogKind { Open, Save };

constexpr int kPromptBeforeOverwrite = 2;

struct FileDialogRequest {
    FileDialogKind Kind = FileDialogKind::Open;
    QString Title;
    QString Filter;            // "List Files (*.LST)|*.LST|All Files (*.*)|*.*"
    QString DefaultExtension;  // "*.LST"
    int Options = 0;           // kPromptBeforeOverwrite
    QString FileName;          // shown when the dialog opens
    QString Folder;            // where it opens when FileName is empty
};

class FileDialogSeam {
public:
    virtual ~FileDialogSeam() = default;
    // The full path chosen, or an empty string on cancel.
    virtual QString Show(QWidget* parent, const FileDialogRequest& request) = 0;
};

// One dialog object of a window: settings and the last name persist between
// uses, as the windows rely on.
class CommonDialog {
public:
    explicit CommonDialog(FileDialogSeam& seam) : seam_(seam) {}

    QString DialogTitle;
    QString Filter;
    QString DefaultExt;
    int Flags = 0;
    QString FileName;
    QString InitDir;

    // Shows the dialog; FileName becomes the chosen path, or empty on cancel.
    QString ShowOpen(QWidget* parent) { return Show(parent, FileDialogKind::Open); }
    QString ShowSave(QWidget* parent) { return Show(parent, FileDialogKind::Save); }

private:
    QString Show(QWidget* parent, FileDialogKind kind);
    FileDialogSeam& seam_;
};

}  // namespace scrubwell::gui
