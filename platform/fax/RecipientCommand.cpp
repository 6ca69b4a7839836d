/*
 * Builds and checks the one-line recipient command. Building and parsing walk the six fields in
 * one fixed order through fields(), and both apply quotable() as the single rule for field
 * content. A command built by text() therefore passes parse on content, though not necessarily on
 * length.
 */
#include "platform/fax/RecipientCommand.h"

namespace fax {

namespace {

const QString kOpen = QStringLiteral("Recipient(");

// A template, so the same list serves a const command for reading and a mutable one that parse
// fills. Its order fixes the order of the fields in the command.
template <class Command> auto fields(Command& c)
{
    return std::array { &c.phone, &c.time, &c.date, &c.name, &c.company, &c.subject };
}

} // namespace

bool RecipientCommand::quotable(QStringView field)
{
    for (const QChar c : field) {
        if (c == u'"' || c.unicode() < 32 || c.unicode() == 127)
            return false;
    }
    return true;
}

QString RecipientCommand::unquotableField() const
{
    // Must stay in the same order as fields(), since index i names the field the loop rejects.
    static const std::array<const char*, 6> names { "phone", "time", "date", "name", "company", "subject" };
    const auto all = fields(*this);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!quotable(*all[i]))
            return QString::fromLatin1(names[i]);
    }
    return {};
}

std::optional<QString> RecipientCommand::text() const
{
    if (!unquotableField().isEmpty())
        return std::nullopt;
    QString out = kOpen;
    bool first = true;
    for (const QString* field : fields(*this)) {
        if (!first)
            out += u',';
        first = false;
        out += u'"' + *field + u'"';
    }
    out += u')';
    return out;
}

std::optional<RecipientCommand> RecipientCommand::parse(QStringView text)
{
    if (text.size() > kMaxCommandLength || !text.startsWith(kOpen) || !text.endsWith(u')'))
        return std::nullopt;
    // Strips "Recipient(" and the closing ")", so only the quoted fields and their commas remain
    // to be walked.
    QStringView rest = text.mid(kOpen.size(), text.size() - kOpen.size() - 1);
    RecipientCommand command;
    const auto all = fields(command);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0) {
            if (!rest.startsWith(u','))
                return std::nullopt;
            rest = rest.mid(1);
        }
        if (!rest.startsWith(u'"'))
            return std::nullopt;
        // Searching from index 1 skips the opening quote. Because the syntax has no escape, the
        // next quote always ends the field.
        const qsizetype close = rest.indexOf(u'"', 1);
        if (close < 0)
            return std::nullopt;
        const QStringView field = rest.mid(1, close - 1);
        if (!quotable(field))
            return std::nullopt;
        *all[i] = field.toString();
        rest = rest.mid(close + 1);
    }
    // Anything after the sixth field, such as a seventh field or a trailing blank, refuses the
    // command.
    if (!rest.isEmpty())
        return std::nullopt;
    return command;
}

} // namespace fax
