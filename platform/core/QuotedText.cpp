#include "platform/core/QuotedText.h"

#include "platform/core/HiddenControls.h"

namespace rt {

namespace {
constexpr char16_t kFirstStrongIsolate = u'\u2068';
constexpr char16_t kPopDirectionalIsolate = u'\u2069';

// A line break that ends a paragraph of Unicode's bidirectional algorithm and that a quote keeps
// (NEL shows by its name): every isolate ends at one, so each line of a text is isolated on its
// own.
bool endsLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2029';
}
} // namespace

QString isolated(QStringView text)
{
    if (text.isEmpty())
        return {};
    const QString shown = withHiddenControlsShown(text.toString());
    QString quoted;
    quoted.reserve(shown.size() + 2);
    quoted.append(QChar(kFirstStrongIsolate));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (!endsLine(c)) {
            quoted.append(c);
            continue;
        }
        quoted.append(QChar(kPopDirectionalIsolate)).append(c);
        if (c == u'\r' && i + 1 < shown.size() && shown[i + 1] == u'\n')
            quoted.append(shown[++i]);
        quoted.append(QChar(kFirstStrongIsolate));
    }
    quoted.append(QChar(kPopDirectionalIsolate));
    return quoted;
}

} // namespace rt
