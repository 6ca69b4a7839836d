/*
 * Trims the list, then cuts up to five ";"-ended fields off its front, trimming each and
 * shortening the list as it goes; once no ";" is left, the rest of the list is the field and every
 * later field is empty.
 */
#include "util/fax/f_getnextrecipient.h"

#include "platform/core/TextFunctions.h"

qint16 f_getnextrecipient(
    QString& list, QString& name, QString& phone, QString& company, QString& subject, QString& schedule)
{
    list = rt::Trim(list);
    if (list.isEmpty())
        return 0;
    for (QString* field : { &name, &phone, &company, &subject, &schedule }) {
        const qsizetype p = list.indexOf(u';');
        if (p >= 0) {
            *field = rt::Trim(QStringView(list).left(p));
            list = list.mid(p + 1);
        } else {
            *field = rt::Trim(list);
            list.clear();
        }
    }
    return 1;
}
