// Stored fax recipient lists (the registry's recipdata values, outside input) taken apart entry by
// entry, each entry turned into the fax manager's command, and every command parsed back by the
// fax manager's side: a command is built only from fields it can carry, and reads back the same.
#include "platform/fax/RecipientCommand.h"
#include "util/fax/f_getnextrecipient.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString list = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString name, phone, company, subject, schedule;
    int entries = 0;
    while (f_getnextrecipient(list, name, phone, company, subject, schedule) == 1) {
        if (++entries > int(size) + 1)
            std::abort(); // every entry takes at least one character off the list
        const qsizetype blank = schedule.indexOf(u' ');
        const fax::RecipientCommand command { phone, blank < 0 ? QString() : schedule.mid(blank + 1),
            blank < 0 ? QString() : schedule.left(blank), name, company, subject };
        const auto text = command.text();
        if (text.has_value() != command.unquotableField().isEmpty())
            std::abort();
        if (text && text->size() <= fax::kMaxCommandLength && fax::RecipientCommand::parse(*text) != command)
            std::abort();
    }
    fax::RecipientCommand::parse(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
