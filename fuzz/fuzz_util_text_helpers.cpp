// Feeds util's helpers for typed and stored texts with arbitrary input: the list splitter with
// every delimiter the system uses, the replace helper, the date reading of typed dates and the
// number validators. The splitter must take a list apart in at most one call per character
// and give back no field longer than the list; an accepted date is a real date outside 1900.
#include "util/dates/WorkstationDateText.h"
#include "util/dates/f_convert_string_to_date.h"
#include "util/globals.h"
#include "util/text/f_get_next_parm.h"
#include "util/text/f_isnondecimalnumber.h"
#include "util/text/f_replace_chars.h"
#include "util/text/f_round_or_truncate.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr int kMaxInput = 4096; // longer inputs add nothing the splitter has not seen

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > kMaxInput)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const std::uint8_t selector = data[0];

    static const char* const kDelimiters[] = { ",", ";", ";;", ",Qzt<", "/", " " };
    const QString delimiter = QString::fromLatin1(kDelimiters[selector % 6]);
    rt::Nullable<QString> list = text;
    qsizetype calls = 0;
    while (!list->isEmpty()) {
        const qsizetype before = list->size();
        const auto field = f_get_next_parm(list, delimiter);
        check(field && field->size() <= before && list->size() < before);
        check(++calls <= text.size());
    }

    const auto replaced = f_replace_chars(text, QStringLiteral("a"), QStringLiteral("ab"));
    check(replaced && replaced->size() == text.size() + text.count(u'a'));

    g_date_format = (selector & 0x10) ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("mm/dd/yyyy");
    rt::Nullable<QDate> date;
    QString message;
    if (f_convert_string_to_date(text, date, message) == 1)
        check(date && date->isValid() && date->year() != 1900 && message.isEmpty());
    else
        check(message == u"Date is not valid.");
    readWorkstationDate(workstationDateText(text, qint16(selector % 3), g_date_format), qint16(selector % 3));

    message = (selector & 0x20) ? QStringLiteral("dec2") : QString();
    const bool ok = f_isnondecimalnumber(text, qint16(-100), qint16(100), message);
    check(ok == message.isEmpty());
    f_round_or_truncate(text, qint16(selector % 5), (selector & 0x40) != 0, false);
    return 0;
}
