/*
 * Walks a grid's objects through the describe and modify callbacks and rewrites the date patterns
 * in their format properties. Each name from "datawindow.objects" is checked by qualifies, and for
 * each entry of kSteps the property is described, lowered and run through f_replace_chars. It is
 * written back as a quoted assignment only when the text changed.
 */
#include "util/dates/GridDateFormatRewrite.h"

#include "util/globals.h"
#include "util/text/f_replace_chars.h"

#include "platform/core/TextFunctions.h"
#include "platform/grid/ColumnType.h"

namespace {

// One property to rewrite: described is the suffix for describe, written is the suffix for modify
// with the opening quote already appended.
struct AttributeStep {
    const char16_t* described;
    const char16_t* written;
    bool shortDate; // also "[shortdate]" -> g_date_format + " "
};

constexpr AttributeStep kSteps[] = {
    { u".format", u".format='", true },
    { u".edit.format", u".edit.format='", false },
    { u".editmask.mask", u".editmask.mask='", false },
    { u".Expression", u".Expression='", false },
};

// A computed field qualifies outright; a column qualifies only when its coltype maps to Date or
// DateTime, and an unknown coltype gives nullopt, which fails both comparisons.
bool qualifies(const std::function<QString(const QString&)>& describe, const QString& name)
{
    const QString type = rt::Lower(describe(name + QStringLiteral(".type")));
    if (type == u"compute")
        return true;
    if (type != u"column")
        return false;
    const std::optional<grid::ColKind> kind = grid::columnKind(describe(name + QStringLiteral(".coltype")));
    return kind == grid::ColKind::Date || kind == grid::ColKind::DateTime;
}

} // namespace

void rewriteGridDateFormats(
    const std::function<QString(const QString&)>& describe, const std::function<void(const QString&)>& modify)
{
    // The object list is tab-separated, and the walk stops at the first empty name, so a trailing
    // tab ends it.
    const QStringList names = describe(QStringLiteral("datawindow.objects")).split(u'\t');
    const rt::Nullable<QString> pattern = QStringLiteral("mm/dd/yyyy");
    for (const QString& name : names) {
        if (name.isEmpty())
            break;
        if (!qualifies(describe, name))
            continue;
        for (const AttributeStep& step : kSteps) {
            const QString oldValue = rt::Lower(describe(name + QString::fromUtf16(step.described)));
            if (oldValue.isEmpty())
                continue;
            rt::Nullable<QString> newValue = f_replace_chars(oldValue, pattern, g_date_format);
            if (step.shortDate) {
                const rt::Nullable<QString> withBlank
                    = g_date_format ? rt::Nullable<QString>(*g_date_format + u' ') : std::nullopt;
                newValue = f_replace_chars(newValue, QStringLiteral("[shortdate]"), withBlank);
            }
            // The comparison is with the lowered value, so a property that differs only in case is
            // not written, and any property that is written is written lowered.
            if (newValue == oldValue)
                continue;
            QString escaped = *newValue;
            // Each quote becomes ~' so it cannot close the value early: dd'mm is written as
            // .format='dd~'mm'.
            escaped.replace(u'\'', QStringLiteral("~'"));
            modify(name + QString::fromUtf16(step.written) + escaped + u'\'');
        }
    }
}
