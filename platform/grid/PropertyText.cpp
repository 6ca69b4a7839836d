/*
 * Splits the Describe and Modify texts into lower-cased object/property paths and assignments.
 * describePaths cuts blank-separated tokens and hands each to splitPath. assignments walks the
 * text with one index: a target up to "=", then a quoted or bare value. It stops at the first
 * malformed item with error set. Both refuse texts over kMaxTextLength and stop after kMaxItems
 * items.
 */
#include "platform/grid/PropertyText_p.h"

namespace grid {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

PropertyText::Path PropertyText::splitPath(QStringView path)
{
    // Only the first dot splits, so "DW.Col.Width" gives object "dw" and property "col.width", and
    // "Width" gives an empty object.
    const QString p = path.trimmed().toString().toLower();
    const qsizetype dot = p.indexOf(u'.');
    if (dot < 0)
        return { QString(), p };
    return { p.left(dot), p.mid(dot + 1) };
}

std::vector<PropertyText::Path> PropertyText::describePaths(QStringView text)
{
    std::vector<Path> out;
    if (text.size() > kMaxTextLength)
        return out;
    qsizetype i = 0;
    while (i < text.size() && int(out.size()) < kMaxItems) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        const qsizetype s = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        if (i > s)
            out.push_back(splitPath(text.mid(s, qMin<qsizetype>(i - s, kMaxPathLength))));
    }
    return out;
}

std::vector<PropertyText::Assignment> PropertyText::assignments(QStringView text, QString& error)
{
    std::vector<Assignment> out;
    error.clear();
    if (text.size() > kMaxTextLength) {
        error = QStringLiteral("modify text too long");
        return out;
    }
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skip = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    while (true) {
        skip();
        if (i >= n)
            return out;
        // Checked only after skipping blanks, so blanks after the last allowed assignment end the
        // text without error.
        if (int(out.size()) >= kMaxItems) {
            error = QStringLiteral("too many assignments");
            return out;
        }
        const qsizetype s = i;
        while (i < n && !isBlank(text[i]) && text[i] != u'=')
            ++i;
        const QStringView target = text.mid(s, i - s);
        skip();
        // The error shows at most 40 characters, starting at the target.
        if (i >= n || text[i] != u'=' || target.size() > kMaxPathLength || !target.contains(u'.')) {
            error = QStringLiteral("assignment expected at \"%1\"").arg(text.mid(s, 40).toString());
            return out;
        }
        ++i; // "="
        Assignment a;
        a.target = splitPath(target);
        skip();
        // When "=" ends the text, neither branch runs and the value stays empty.
        if (i < n && (text[i] == u'\'' || text[i] == u'"')) {
            const QChar q = text[i++];
            bool closed = false;
            while (i < n) {
                const QChar c = text[i];
                if (c == q) {
                    closed = true;
                    ++i;
                    break;
                }
                // A "~" just before the closing quote takes the quote as a character, so 'a~' is
                // unterminated.
                if (c == u'~' && i + 1 < n) {
                    const QChar e = text[i + 1];
                    a.value.append(e == u't' ? QChar(u'\t')
                            : e == u'r'      ? QChar(u'\r')
                            : e == u'n'      ? QChar(u'\n')
                                             : e);
                    i += 2;
                    continue;
                }
                a.value.append(c);
                ++i;
            }
            if (!closed) {
                error = QStringLiteral("unterminated quoted value for %1.%2")
                            .arg(a.target.object, a.target.property);
                return out;
            }
        } else if (i < n) {
            const qsizetype vs = i;
            while (i < n && !isBlank(text[i]))
                ++i;
            // "a.x= b.y=1": the token after the blanks is the next target, so this value is empty.
            qsizetype j = i;
            while (j < n && isBlank(text[j]))
                ++j;
            // In "a.x= b.y=1" the token "b.y" follows a blank, holds a dot and is followed by "=",
            // so i goes back to it and a.x gets an empty value. "a.x=b.y=1" gives a.x the value
            // "b.y=1".
            const bool nextIsTarget = vs > 0 && isBlank(text[vs - 1]) && j < n && text[j] == u'='
                && text.mid(vs, i - vs).contains(u'.');
            if (nextIsTarget)
                i = vs;
            else
                a.value = text.mid(vs, i - vs).toString();
        }
        out.push_back(std::move(a));
    }
}

} // namespace grid
