/*
 * Holds the process-wide short date format and the field order derived from it. Both are written
 * together under a lock, and readers of the order skip the lock.
 */
#include "platform/core/ShortDateFormat.h"

#include <atomic>
#include <mutex>

namespace rt {

namespace {

struct Setting {
    std::mutex lock;
    QString format = QString::fromLatin1(kDefaultShortDateFormat);
    // Read on every Date(text): kept apart so parsing takes no lock.
    std::atomic<DateFieldOrder> order { DateFieldOrder::MonthDayYear };
};

Setting& setting()
{
    // A function-local static, created on first use, so it exists before any caller reads it.
    static Setting s;
    return s;
}

} // namespace

DateFieldOrder dateOrderOf(const QString& format)
{
    const QString lower = format.toLower();
    const qsizetype y = lower.indexOf(u'y');
    const qsizetype m = lower.indexOf(u'm');
    const qsizetype d = lower.indexOf(u'd');
    // a comes first when it is present and b is absent or later; for "dd.mm.yyyy" d=0 and m=3, so
    // the result is day first.
    auto before = [](qsizetype a, qsizetype b) { return a >= 0 && (b < 0 || a < b); };
    if (before(y, m) && before(y, d))
        return DateFieldOrder::YearMonthDay;
    if (before(d, m))
        return DateFieldOrder::DayMonthYear;
    return DateFieldOrder::MonthDayYear;
}

void setShortDateFormat(const QString& format)
{
    Setting& s = setting();
    std::lock_guard guard(s.lock);
    s.format = format;
    s.order.store(dateOrderOf(format), std::memory_order_relaxed);
}

QString shortDateFormat()
{
    Setting& s = setting();
    std::lock_guard guard(s.lock);
    return s.format;
}

DateFieldOrder shortDateOrder()
{
    return setting().order.load(std::memory_order_relaxed);
}

} // namespace rt
