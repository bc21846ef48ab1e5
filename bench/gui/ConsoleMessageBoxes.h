#pragma once
// Message boxes of a benchmark run: written to standard error and answered at
// once, so a refusal never waits for a person.

#include "MessageBox.h"

namespace scrubwell::bench {

class ConsoleMessageBoxes : public gui::MessageBoxSeam {
public:
    gui::MessageAnswer Show(QWidget* parent, const gui::MessageRequest& request) override;
};

}  // namespace scrubwell::bench
