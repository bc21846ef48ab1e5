#include "FileDialog.h"

namespace scrubwell::gui {

QString CommonDialog::Show(QWidget* parent, FileDialogKind kind) {
    FileDialogRequest request;
    request.Kind = kind;
    request.Title = DialogTitle;
    request.Filter = Filter;
    request.DefaultExtension = DefaultExt;
    request.Options = Flags;
    request.FileName = FileName;
    request.Folder = InitDir;
    // A cancel clears the name, so no caller ever gets an earlier choice back.
    FileName = seam_.Show(parent, request);
    return FileName;
}

}  // namespace scrubwell::gui
