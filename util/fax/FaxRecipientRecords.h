#pragma once
// The fax recipients' records as the recipients window checks and stores them (fax section of
// the workstation registry):
// - checkFaxPhone: a fax number is read from the right into line (4 digits), exchange (3),
//   area (3) and prefix (1). Valid numbers have 7, 10 or 11 digits; a "-" may stand between
//   groups and before the first digit, never two in a row, never inside a group and never after
//   the last digit. Answers 0 for an empty number (blanks only or null; it becomes ""), 1 for a
//   valid one (rewritten "eee-nnnn", "aaa-eee-nnnn" or "p-aaa-eee-nnnn"), -1 otherwise (the
//   number keeps its trimmed text).
// - recipientEntry: the four cells trimmed (null as ""), each followed by ";", then the empty
//   fifth field and ";".
// - recipientLists: the four list values of a save, five entries each in row order; a list
//   after the last one used is "", and entries after the 20th are not stored.
// - unsafeRecipientField: the first of the four cells that holds ";" (the entry separator), or a
//   double quote or a control character (the fax manager's command cannot quote them); its column
//   name and the refusal, or nothing.
// Nothing here throws.

#include "platform/core/Nullable.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

inline constexpr int kMaxFaxRecipients = 20;
inline constexpr int kRecipientsPerList = 5;

qint16 checkFaxPhone(rt::Nullable<QString>& fax);

QString recipientEntry(const rt::Nullable<QString>& name, const rt::Nullable<QString>& phone,
    const rt::Nullable<QString>& company, const rt::Nullable<QString>& subject);

std::array<QString, 4> recipientLists(const QStringList& entries);

struct UnsafeRecipientField {
    QString column; // "name", "phone", "company" or "subject"
    bool semicolon = false; // TRUE: the refusal is the semicolon; FALSE: a quote or control character
};
// cells: name, phone, company, subject
std::optional<UnsafeRecipientField> unsafeRecipientField(const std::array<rt::Nullable<QString>, 4>& cells);
