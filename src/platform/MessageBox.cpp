/*
 * Sums an icon part (16, 32 or 64) and a button part (0, 3 or 4) into one number.
 */
#include "MessageBox.h"

namespace scrubwell::gui {

int MessageStyle(MessageIcon icon, MessageButtons buttons) {
    int iconValue = icon == MessageIcon::Error ? 16 : icon == MessageIcon::Question ? 32 : 64;
    int buttonsValue = buttons == MessageButtons::YesNoCancel ? 3 : buttons == MessageButtons::YesNo ? 4 : 0;
    return iconValue + buttonsValue;
}

}  // namespace scrubwell::gui
