#pragma once
// What the window program answers on the terminal, before any window or
// display is touched: its usage, its version, and why it cannot start
// without a display.

namespace scrubwell::app {

// Answers --help or --version on standard output; false when neither was
// asked, and the window is to start.
bool AnswerOnTerminal(int argc, char** argv);

// Told on standard error when no display could be opened.
extern const char* const kNoDisplaySentence;

}  // namespace scrubwell::app
