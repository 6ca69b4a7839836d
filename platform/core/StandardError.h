#pragma once
// What a program says on standard error: one line, "<program>: <text>", the text's line breaks
// kept and its other control characters shown by their abbreviations ("<ESC>"), so that a text
// of the data cannot steer the terminal. The program is named as the application object names it (its
// executable's name), or, before there is one or in a program without one, by the name the program gave
// (setProgramName).

#include <QString>

namespace rt {

void setProgramName(const QString& name);
void tellStandardError(const QString& text);

} // namespace rt
