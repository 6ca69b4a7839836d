#pragma once
// f_getnextrecipient: takes one recipient entry off the front of a stored recipient list (the
// fax section's recipdata1..4). An entry is five fields, each ended by ";": name, phone, company,
// subject, schedule. The list is trimmed once; each field runs to the next ";" (or to the end of
// the list, after which every further field is empty) and is trimmed. What follows the fifth ";"
// stays in the list. Answers 1 with the five fields set, or 0 (the list trimmed to empty; the
// fields keep the caller's values). An entry with a field too many shifts into the next entry:
// there is no resynchronisation. Nothing here throws.

#include <QString>

qint16 f_getnextrecipient(
    QString& list, QString& name, QString& phone, QString& company, QString& subject, QString& schedule);
