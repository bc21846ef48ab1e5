/*
 * Prints a message to stderr, then answers Ok to an Ok-only box and Cancel to any other.
 */
#include "ConsoleMessageBoxes.h"

#include <cstdio>

namespace scrubwell::bench {

gui::MessageAnswer ConsoleMessageBoxes::Show(QWidget*, const gui::MessageRequest& request) {
    // The temporary byte arrays live until fprintf returns, so both pointers stay valid.
    std::fprintf(stderr, "%s: %s\n", request.Title.toLocal8Bit().constData(), request.Text.toLocal8Bit().constData());
    return request.Buttons == gui::MessageButtons::Ok ? gui::MessageAnswer::Ok : gui::MessageAnswer::Cancel;
}

}  // namespace scrubwell::bench
