#pragma once
// A text of the data (a supply's description, a user's name) put into a sentence of ours. A stored
// text may hold letters that run right to left, or a bidirectional override or embedding that
// another program let in; quoted as it is, it would carry the rest of the sentence along with it.
// Isolated (U+2068 FIRST STRONG ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE, Unicode's rule for text
// that runs both ways), it takes the direction of its own first strong letter, and every embedding,
// override or isolate it opens ends where it ends: the sentence around it reads as written. An
// empty text stays empty. Nothing here throws.

#include <QString>
#include <QStringView>

namespace rt {

QString isolated(QStringView text);

} // namespace rt
