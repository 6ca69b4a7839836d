#include "platform/dbengine/TextCompare.h"

#include <QCollator>
#include <QLocale>

namespace dbengine {

namespace {

// Collators are reentrant, not thread-safe: one pair per thread, made again when the program's
// locale changes.
struct Collators {
    QLocale locale;
    QCollator sensitive;
    QCollator insensitive;
    explicit Collators(const QLocale& l)
        : locale(l)
        , sensitive(l)
        , insensitive(l)
    {
        sensitive.setCaseSensitivity(Qt::CaseSensitive);
        insensitive.setCaseSensitivity(Qt::CaseInsensitive);
    }
};

Collators& collators()
{
    thread_local std::unique_ptr<Collators> c;
    const QLocale current;
    if (!c || c->locale != current)
        c = std::make_unique<Collators>(current);
    return *c;
}

} // namespace

int CompareText(const QString& a, const QString& b, bool caseSensitive)
{
    Collators& c = collators();
    return (caseSensitive ? c.sensitive : c.insensitive).compare(a, b);
}

QString UpperCase(const QString& text)
{
    return QLocale().toUpper(text);
}

} // namespace dbengine
