#pragma once
// A text of the data (a supply's description, a user's name) put into a sentence of ours. A stored
// text may hold a control character or a bidirectional override that another program let in: each
// is shown by its abbreviation ("<RLO>", "<ESC>"), as a cell and a printout show it
// (HiddenControls.h), so that the quote shows what is stored and no override or embedding is left
// in it. Its letters may still run right to left: isolated (U+2068 FIRST STRONG ISOLATE ... U+2069
// POP DIRECTIONAL ISOLATE, Unicode's rule for text that runs both ways), it takes the direction of
// its own first strong letter and the sentence around it reads as written. Each line of a text of
// several lines is isolated on its own (a line break ends every isolate). An empty text stays
// empty. Nothing here throws.

#include <QString>
#include <QStringView>

namespace rt {

QString isolated(QStringView text);

} // namespace rt
