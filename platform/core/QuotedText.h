#pragma once
// A text of the data (a supply's description, a user's name) put into a sentence of ours. A stored
// text may hold letters that run right to left, or a bidirectional override or embedding that
// another program let in; quoted as it is, it would carry the rest of the sentence along with it.
// Isolated (U+2068 FIRST STRONG ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE, Unicode's rule for text
// that runs both ways), it takes the direction of its own first strong letter, and every embedding,
// override or isolate it opens ends where it ends: the sentence around it reads as written. So that
// the pop that ends it is the one that matches its start, an isolate the text leaves open is closed
// before it, and a pop the text has nothing open for is dropped; each line of a text of several
// lines is isolated on its own (a line break ends every isolate). An empty text stays empty.
// Nothing here throws.

#include <QString>
#include <QStringView>

namespace rt {

QString isolated(QStringView text);

} // namespace rt
