/*
 * Renders statement text for a backend. render() hands most text to plain(), and matches only text
 * that mentions nextval, sessiontimezone or time_zone against three fixed forms. Each match
 * becomes the dialect's own rendering (nextValue, sessionZone or setSessionZone) once its name
 * passes a check. A failed check gives a refused Rendered carrying a condition and text. The
 * remaining helpers build Rendered values for accepted or translated text.
 */
#include "platform/sql/Dialect.h"

#include <QRegularExpression>

namespace sql {

namespace {

const QRegularExpression& nextValuePattern()
{
    // The lazy capture stops before the spaces around the dot, so "SELECT  seq_a . NEXTVAL FROM
    // dual;" captures "seq_a". Because . also matches newlines, any name, however odd, is captured
    // and then refused by isSequenceName instead of falling through to plain().
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+(.*?)\s*\.\s*nextval\s+from\s+dual\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

const QRegularExpression& sessionZonePattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+sessiontimezone\s+from\s+dual\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& alterSessionPattern()
{
    // The greedy capture runs from the first quote to the last, so time_zone = 'US/Eastern'
    // captures US/Eastern; any quote inside stays in the capture and fails isTimeZoneName.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*alter\s+session\s+set\s+time_zone\s*=\s*'(.*)'\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// A refused name is quoted in the error text, cut so that a long input cannot flood a log.
QString shown(const QString& name)
{
    // A 50-character name, for example, is shown as its first 40 characters followed by "...".
    return name.size() > 40 ? name.left(40) + QStringLiteral("...") : name;
}

} // namespace

bool Dialect::isSequenceName(const QString& name)
{
    // A letter, then letters, digits or _, at most 30 in all (every key read passes here: no
    // pattern engine).
    const auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    // front() is read only after the empty check. Length counts UTF-16 units, and only ASCII
    // letters pass, so any non-ASCII letter is refused.
    if (name.isEmpty() || name.size() > 30 || !letter(name.front().unicode()))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!letter(u) && !(u >= u'0' && u <= u'9') && u != u'_')
            return false;
    }
    return true;
}

bool Dialect::isZoneOffset(const QString& zone)
{
    static const QRegularExpression re(QStringLiteral(R"(^[+-](\d{2}):(\d{2})$)"));
    const auto m = re.match(zone);
    // Hours 00..14 and minutes 00..59: "+14:00" passes, while "+15:00" and "-05:60" are refused.
    return m.hasMatch() && m.captured(1).toInt() <= 14 && m.captured(2).toInt() < 60;
}

bool Dialect::isTimeZoneName(const QString& zone)
{
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z_]+(/[A-Za-z0-9_+-]+)*$)"));
    // Length is capped at 64 first. A region name is letters or _, then /-separated parts that may
    // also hold digits, + and -, so "Etc/GMT+5" passes.
    return zone.size() <= 64 && (isZoneOffset(zone) || re.match(zone).hasMatch());
}

Dialect::Rendered Dialect::refused(Condition condition, const QString& text)
{
    Rendered r;
    r.refusal = condition;
    r.error = text;
    return r;
}

Dialect::Rendered Dialect::accepted(Kind kind, const QString& text, const QString& name)
{
    Rendered r;
    r.ok = true;
    r.kind = kind;
    r.text = text;
    r.name = name;
    return r;
}

Dialect::Rendered Dialect::translated(const QString& text, StatementText::Markers markers)
{
    // Carries the translation's result as it is: when translate fails, ok is false and its error
    // is kept.
    const auto t = StatementText::translate(text, markers, true);
    Rendered r;
    r.ok = t.ok;
    r.error = t.error;
    r.text = t.text;
    r.placeholders = t.placeholders;
    return r;
}

Dialect::Rendered Dialect::render(const QString& text) const
{
    // Most statements are none of the fixed ones: a word test spares them the patterns.
    const bool maybeNextValue = text.contains(u"nextval", Qt::CaseInsensitive);
    const bool maybeZone = text.contains(u"sessiontimezone", Qt::CaseInsensitive)
        || text.contains(u"time_zone", Qt::CaseInsensitive);
    // "select * from t", for example, contains none of the words and goes straight to plain()
    // without matching any pattern.
    if (!maybeNextValue && !maybeZone)
        return plain(text);
    if (const auto m = nextValuePattern().match(text); m.hasMatch()) {
        const QString sequence = m.captured(1);
        if (!isSequenceName(sequence))
            return refused(Condition::NoSequence,
                QStringLiteral("Sequence name refused: \"%1\" (a letter, then letters, digits "
                               "or _, at most 30 characters)")
                    .arg(shown(sequence)));
        return nextValue(sequence);
    }
    if (sessionZonePattern().match(text).hasMatch())
        return sessionZone();
    if (const auto m = alterSessionPattern().match(text); m.hasMatch()) {
        const QString zone = m.captured(1);
        if (!isTimeZoneName(zone))
            return refused(Condition::BadZone,
                QStringLiteral("Time zone name refused: \"%1\" (a region name such as "
                               "US/Eastern or an offset such as -05:00)")
                    .arg(shown(zone)));
        return setSessionZone(zone);
    }
    // Text that contains a keyword but none of the fixed forms, such as "select seq.nextval, 1
    // from dual", is rendered as an ordinary statement.
    return plain(text);
}

} // namespace sql
