/*
 * Turns the merged rows into the new application INI file's lines and the settings to carry into
 * the new version's registry key, in one pass over the store in row order.
 */
#include "util/registry/IniMergeWriter.h"

#include "util/text/f_replace_chars.h"

#include "platform/core/TextFunctions.h"

namespace {

// f_replace_chars works on a nullable text, so a null result at the end gives an empty subkey.
QString bareSection(const QString& section)
{
    const rt::Nullable<QString> open = f_replace_chars(section, QStringLiteral("["), QString());
    return f_replace_chars(open, QStringLiteral("]"), QString()).value_or(QString());
}

} // namespace

IniMergeWriter::Output IniMergeWriter::write(const IniMerge& merge)
{
    Output out;
    merge.store().forEachRow([&](const dtb_x_ini_file::Row& row) {
        // Section and key are lowered, then stripped, and these same texts feed the line, the
        // overwrite check and the setting, so all three agree.
        const QString section = rt::Trim(rt::Lower(row.section_name));
        const QString key = rt::Trim(rt::Lower(row.key_name));
        const QString value = rt::Trim(row.value);
        if (key.isEmpty()) {
            if (!out.lines.isEmpty())
                out.lines.append(QString());
            out.lines.append(section);
            return;
        }
        out.lines.append(key + QLatin1Char('=') + value);
        // isOverwrite compares exactly, so an entry matches only when its lower-case section line
        // and key equal these texts.
        if (!merge.isOverwrite(section, key))
            out.settings.push_back({ bareSection(section), key, value });
    });
    return out;
}
