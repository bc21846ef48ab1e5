#pragma once
// Every message box of the program goes through here, so tests can answer
// them without a real modal loop.

#include <QString>

class QWidget;

namespace scrubwell::gui {

enum class MessageIcon { Information, Question, Error };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

// The style value the program speaks of: 64 information + OK, 16 error + OK,
// 35 question + Yes/No/Cancel, 36 question + Yes/No.
int MessageStyle(MessageIcon icon, MessageButtons buttons);

struct MessageRequest {
    QString Text;
    QString Title;
    MessageIcon Icon = MessageIcon::Information;
    MessageButtons Buttons = MessageButtons::Ok;
    int Style() const { return MessageStyle(Icon, Buttons); }
};

class MessageBoxSeam {
public:
    virtual ~MessageBoxSeam() = default;
    // A box closed without a button answers Cancel (Ok for an OK-only box,
    // No for a Yes/No box).
    virtual MessageAnswer Show(QWidget* parent, const MessageRequest& request) = 0;
};

}  // namespace scrubwell::gui
