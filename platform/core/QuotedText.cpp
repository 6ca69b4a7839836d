#include "platform/core/QuotedText.h"

namespace rt {

namespace {
constexpr char16_t kFirstStrongIsolate = u'\u2068';
constexpr char16_t kPopDirectionalIsolate = u'\u2069';

bool opensIsolate(QChar c)
{
    return c == u'\u2066' || c == u'\u2067' || c == u'\u2068';
}

// A paragraph separator of Unicode's bidirectional algorithm: every embedding, override and
// isolate ends at one, so each line of a text is isolated on its own.
bool endsParagraph(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2029:
        return true;
    default:
        return false;
    }
}
} // namespace

QString isolated(QStringView text)
{
    if (text.isEmpty())
        return {};
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(QChar(kFirstStrongIsolate));
    // Isolates the text opens and has not closed yet: the end closes them, so that the last pop
    // is the one that matches ours. A pop the text has nothing open for would close ours early,
    // and what comes after it would run with the text: it goes.
    qsizetype open = 0;
    const auto close = [&] { quoted.append(QString(open + 1, QChar(kPopDirectionalIsolate))); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (endsParagraph(c)) {
            close();
            quoted.append(c);
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                quoted.append(text[++i]);
            quoted.append(QChar(kFirstStrongIsolate));
            open = 0;
            continue;
        }
        if (c == kPopDirectionalIsolate) {
            if (open == 0)
                continue;
            --open;
        } else if (opensIsolate(c)) {
            ++open;
        }
        quoted.append(c);
    }
    close();
    return quoted;
}

} // namespace rt
