#pragma once
// The help window's text: 88 lines, each ended by a carriage return and a
// line feed, none longer than 58 characters.

#include <QString>

namespace scrubwell::gui {

QString HelpText();

}  // namespace scrubwell::gui
