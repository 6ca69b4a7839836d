/*
 * Scans statement text character by character with one quoting rule shared by both entry points.
 * skipQuoted finds literals, quoted identifiers and comments. translate copies those runs
 * untouched while it numbers ':name' and '?' markers and rewrites bare SYSDATE; redacted masks the
 * single-quoted ones.
 */
#include "platform/sql/StatementText.h"

namespace sql {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentChar(QChar c)
{
    // A host variable may continue with '$' or '#' but must start with a letter or '_', so ":1" is
    // copied as text.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Length of the quoted run, comment or literal that starts at i, or 0 when none starts there.
qsizetype skipQuoted(QStringView s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                // A doubled quote escapes itself: 'it''s' is one 7-character run.
                if (j + 1 < n && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        return n - i; // unterminated: the backend reports it
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        qsizetype j = i + 2;
        while (j < n && s[j] != u'\n')
            ++j;
        // The run stops before the newline, which the caller then copies as an ordinary character.
        return j - i;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        const qsizetype end = s.indexOf(u"*/", i + 2);
        return end < 0 ? n - i : end + 2 - i;
    }
    return 0;
}

} // namespace

StatementText::Result StatementText::translate(QStringView s, Markers markers, bool rewriteSysdate)
{
    Result r;
    // Refused before scanning: ok stays false and text stays empty.
    if (s.size() > kMaxLength) {
        r.error = QStringLiteral("statement text longer than %1 characters").arg(kMaxLength);
        return r;
    }
    r.text.reserve(s.size() + 16);
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto addMarker = [&](QStringView name) -> bool {
        r.names << name.toString();
        if (++r.placeholders > kMaxPlaceholders) {
            r.error = QStringLiteral("more than %1 placeholders").arg(kMaxPlaceholders);
            return false;
        }
        // Numbering follows appearance: "a = :x OR b = :x" gives "$1" and "$2" with names x, x.
        if (markers == Markers::Question)
            r.text += u'?';
        else
            r.text += u'$' + QString::number(r.placeholders);
        return true;
    };
    while (i < n) {
        const QChar c = s[i];
        if (const qsizetype q = skipQuoted(s, i)) {
            r.text += s.mid(i, q);
            i += q;
            continue;
        }
        if (c == u'?') {
            if (!addMarker(u"?"))
                return r;
            ++i;
            continue;
        }
        if (c == u':') {
            if (i + 1 < n && s[i + 1] == u':') { // a PostgreSQL cast
                // Both colons are copied together, so "v::int" never reads ':int' as a host
                // variable.
                r.text += u"::";
                i += 2;
                continue;
            }
            if (i + 1 < n && isIdentStart(s[i + 1])) {
                qsizetype j = i + 1;
                while (j < n && isIdentChar(s[j]))
                    ++j;
                if (!addMarker(s.mid(i + 1, j - i - 1)))
                    return r;
                i = j;
                continue;
            }
            r.text += c;
            ++i;
            continue;
        }
        // Identifiers are taken whole, so SYSDATE inside a longer name such as MYSYSDATE is never
        // matched.
        if (isIdentStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(s[j]))
                ++j;
            const QStringView word = s.mid(i, j - i);
            const bool qualified = i > 0 && s[i - 1] == u'.';
            qsizetype k = j;
            while (k < n && s[k].isSpace())
                ++k;
            const bool called = k < n && s[k] == u'(';
            // Only a bare SYSDATE is rewritten: "t.sysdate" and "sysdate ()" stay, while "SELECT
            // SYSDATE FROM t" becomes "SELECT sysdate() FROM t".
            if (rewriteSysdate && !qualified && !called && word.compare(u"sysdate", Qt::CaseInsensitive) == 0)
                r.text += u"sysdate()";
            else
                r.text += word;
            i = j;
            continue;
        }
        r.text += c;
        ++i;
    }
    r.ok = true;
    return r;
}

QString StatementText::redacted(QStringView s)
{
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        if (const qsizetype q = skipQuoted(s, i)) {
            // Double-quoted identifiers and comments are kept; "name = 'x'" becomes "name =
            // '***'".
            out += s[i] == u'\'' ? QStringView(u"'***'") : s.mid(i, q);
            i += q;
            continue;
        }
        out += s[i];
        ++i;
    }
    return out;
}

} // namespace sql
