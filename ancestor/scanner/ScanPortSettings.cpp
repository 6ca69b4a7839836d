/*
 * Reads and writes the stored scanner line text: parse splits it into six fields, usable turns a
 * field into a positive number or 0, and format and withPort build the text to store.
 */
#include "ancestor/scanner/ScanPortSettings_p.h"

#include "util/text/f_get_next_parm.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/NumberText.h"
#include "platform/core/TextFunctions.h"

ScanPortSettings ScanPortSettings::parse(const QString& text)
{
    ScanPortSettings s;
    // Only the first kMaxTextLength characters are split; once rest runs out, value_or gives the
    // remaining fields as empty.
    rt::Nullable<QString> rest = text.left(kMaxTextLength);
    for (QString& field : s.fields)
        field = f_get_next_parm(rest, QStringLiteral(";")).value_or(QString());
    return s;
}

qint32 ScanPortSettings::usable16(const QString& text)
{
    if (!rt::IsNumber(text))
        return 0;
    const qint16 v = rt::Integer(text);
    return v > 0 ? v : 0;
}

qint32 ScanPortSettings::usable32(const QString& text)
{
    if (!rt::IsNumber(text))
        return 0;
    const qint32 v = rt::Long(text);
    return v > 0 ? v : 0;
}

qint32 ScanPortSettings::usable(Field field) const
{
    return field == Baud ? usable32(fields[Baud]) : usable16(fields[field]);
}

QString ScanPortSettings::format(
    const QString& port, const QString& baud, const QString& dataBits, const QString& stopBits)
{
    return port + u';' + baud + u';' + dataBits + u';' + stopBits + QStringLiteral(";;");
}

QString ScanPortSettings::withPort(const QString& stored, const QString& port)
{
    rt::Nullable<QString> rest = rt::Trim(stored);
    if (rest->isEmpty())
        return port;
    const QString first = f_get_next_parm(rest, QStringLiteral(";")).value_or(QString());
    if (first == port)
        return QString();
    // A stored "3;9600;8;1;;" with port "4" gives "4;9600;8;1;;"; a null remainder adds nothing
    // after the semicolon.
    return port + u';' + rest.value_or(QString());
}
