#pragma once
// The clipboard's text: Clipboard(text) replaces it (a copy or cut with no selection copies
// the control's whole text this way); Clipboard() reads it ("" when none).

#include <QString>

namespace rt {

void Clipboard(const QString& text);
QString Clipboard();

} // namespace rt
