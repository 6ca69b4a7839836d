/*
 * Parses parameter texts into four-field groups and writes output groups. parse returns ok false
 * with no groups whenever the text is too long, its field count is not a multiple of four or it
 * has too many groups. directionType and outputGroup map direction codes to parameter types and
 * back.
 */
#include "brimlock/server/ParameterText.h"

#include "brimlock/server/DQueryAuto.h"

ParameterText ParameterText::parse(const QString& text)
{
    ParameterText result;
    // The length is checked before splitting, so an overlong text is never tokenized.
    if (text.size() > kMaxLength)
        return result;
    QStringList fields;
    for (const QStringView field : QStringView(text).tokenize(kRecordSeparator, Qt::SkipEmptyParts))
        fields << field.toString();
    // Eight fields make two groups; seven fields, or 4,097 groups, leave ok false with no groups.
    if (fields.size() % 4 != 0 || fields.size() / 4 > kMaxGroups)
        return result;
    for (qsizetype i = 0; i < fields.size(); i += 4)
        result.groups.append({ fields[i], fields[i + 1], fields[i + 2], fields[i + 3] });
    result.ok = true;
    return result;
}

int ParameterText::directionType(const QString& direction)
{
    if (direction == u"I")
        return 1;
    if (direction == u"O")
        return 2;
    if (direction == u"IO")
        return 3;
    if (direction == u"R")
        return 4;
    return 0;
}

QString ParameterText::outputGroup(const QString& name, const QString& value, int paramType)
{
    // Every type other than 2 and 3 becomes R.
    const QString direction = paramType == 2 ? QStringLiteral("O")
        : paramType == 3                     ? QStringLiteral("IO")
                                             : QStringLiteral("R");
    return QStringLiteral("U") + kRecordSeparator + name + kRecordSeparator
        + (value.isEmpty() ? QString(kEmptyTextMark) : value) + kRecordSeparator + direction
        + kRecordSeparator;
}
