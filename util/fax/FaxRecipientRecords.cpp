/*
 * Checks and rewrites fax numbers, builds one stored recipient entry from four cells, spreads
 * entries over the four stored lists, and finds the first cell the recipients window must refuse.
 * The functions share no state: recipientEntry's text is what recipientLists places, by its row
 * index.
 */
#include "util/fax/FaxRecipientRecords.h"

#include "platform/core/TextFunctions.h"
#include "platform/fax/RecipientCommand.h"

qint16 checkFaxPhone(rt::Nullable<QString>& fax)
{
    // The trimmed text is written back before any check, so even a refused number leaves trimmed,
    // and a null fax ends up holding an empty string.
    const QString text = fax ? rt::Trim(*fax) : QString();
    fax = text;
    if (text.isEmpty())
        return 0;

    constexpr int kLength[] = { 4, 3, 3, 1 }; // line, exchange, area, prefix
    QString groups[4];
    int current = 0;
    bool valid = true;
    QChar right; // the character scanned just before (to the right)
    // Digits fill the current group from its right end and move on when it is full; for
    // "617555-0100", 0100 fills line, 555 fills exchange and 617 fills area.
    for (qsizetype i = text.size() - 1; i >= 0 && valid; --i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            // current is 4 only when all four groups are full, so this is a twelfth digit, as in
            // "116175550100".
            if (current > 3) {
                valid = false;
            } else {
                groups[current].prepend(c);
                if (groups[current].size() == kLength[current])
                    ++current;
            }
        } else if (c == u'-') {
            // current 0 means the line group is still short (a dash after or inside the last four
            // digits); a part-filled exchange or area means a dash inside a group, as in
            // "55-50100".
            if (current == 0 || ((current == 1 || current == 2) && !groups[current].isEmpty())
                || right == u'-')
                valid = false;
        } else {
            valid = false;
        }
        right = c;
    }
    // Catches a group left part-filled when the scan ends, such as the "61" area of "61-555-0100".
    for (int g = 0; g < 4 && valid; ++g) {
        if (!groups[g].isEmpty() && groups[g].size() != kLength[g])
            valid = false;
    }
    // Line and exchange are both needed, so fewer than seven digits is refused.
    if (!valid || groups[0].isEmpty() || groups[1].isEmpty())
        return -1;
    QStringList parts;
    // Joining from prefix down to line drops a leading dash and puts one dash between each pair of
    // groups.
    for (int g = 3; g >= 0; --g) {
        if (!groups[g].isEmpty())
            parts << groups[g];
    }
    fax = parts.join(u'-');
    return 1;
}

QString recipientEntry(const rt::Nullable<QString>& name, const rt::Nullable<QString>& phone,
    const rt::Nullable<QString>& company, const rt::Nullable<QString>& subject)
{
    QString entry;
    // The four cells are always joined in this order; the final ";" leaves the fifth field empty.
    for (const rt::Nullable<QString>* cell : { &name, &phone, &company, &subject })
        entry += (*cell ? rt::Trim(**cell) : QString()) + u';';
    return entry + u';';
}

std::array<QString, 4> recipientLists(const QStringList& entries)
{
    std::array<QString, 4> lists;
    // i / 5 picks the list: row 7 (i = 6) goes to the second list; rows from the 21st on are never
    // read.
    for (int i = 0; i < entries.size() && i < kMaxFaxRecipients; ++i)
        lists[std::size_t(i / kRecipientsPerList)] += entries[i];
    return lists;
}

std::optional<UnsafeRecipientField> unsafeRecipientField(const std::array<rt::Nullable<QString>, 4>& cells)
{
    static const char* const kColumns[] = { "name", "phone", "company", "subject" };
    // Every cell is checked for ";" before any is checked for quoting, so a ";" in subject
    // outranks a quote in name.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] && cells[i]->contains(u';'))
            return UnsafeRecipientField { QString::fromLatin1(kColumns[i]), true };
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] && !fax::RecipientCommand::quotable(*cells[i]))
            return UnsafeRecipientField { QString::fromLatin1(kColumns[i]), false };
    }
    return std::nullopt;
}
