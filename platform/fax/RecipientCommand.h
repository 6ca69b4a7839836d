#pragma once
// The fax manager's recipient command:
// Recipient("<phone>","<time>","<date>","<name>","<company>","<subject>") with the six fields each between
// double quotes, separated by "," without blanks. The command syntax has no escape, so a field that holds a
// double quote or a control character (code below 32, or 127) cannot be quoted: building refuses it (nothing
// is sent for that recipient) and parsing refuses a command whose fields are not exactly six clean quoted
// texts. Anything else, phone characters included, passes unchanged. Named limit: a command longer than
// kMaxCommandLength characters is refused by the parser. Nothing here throws.

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace fax {

inline constexpr qsizetype kMaxCommandLength = 4096;

struct RecipientCommand {
    QString phone;
    QString time;
    QString date;
    QString name;
    QString company;
    QString subject;

    // true when the field can stand between the command's double quotes.
    static bool quotable(QStringView field);
    // The first field that cannot be quoted ("phone", "time", ...), empty when all can.
    QString unquotableField() const;
    // The command text, or nothing when a field cannot be quoted.
    std::optional<QString> text() const;
    // The six fields of a command text, or nothing when it is not exactly one well-formed command.
    static std::optional<RecipientCommand> parse(QStringView text);

    bool operator==(const RecipientCommand&) const = default;
};

} // namespace fax
