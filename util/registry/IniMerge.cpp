/*
 * Merges an install INI into the rows loaded from the application's INI. Calls go in order:
 * loadApplicationIni stores each non-blank line marked kOrigIni, readInstallIni marks every
 * section and key it meets as kNewIni and adds the ones that are new, and purge deletes rows still
 * marked kOrigIni. A value is replaced only for a section and key pair named by an overwrite line
 * read earlier, so an overwrite line affects only the key lines that follow it.
 */
#include "util/registry/IniMerge.h"

#include "util/text/f_get_next_parm.h"

#include "platform/core/TextFunctions.h"

namespace {

const QString kFieldSeparator = QStringLiteral(";;");

bool isSectionLine(const QString& stripped)
{
    return stripped.startsWith(QLatin1Char('['));
}

bool isOverwriteLine(const QString& stripped)
{
    return rt::Lower(rt::Left(stripped, 9)) == u"overwrite";
}

} // namespace

IniMerge::KeyLine IniMerge::splitKeyLine(const QString& line)
{
    // rt::Pos counts from 1 and gives 0 when there is no '='. For "a=b" it gives 2, so the key is
    // Left(line, 1) = "a" and the value starts at position 3, giving "b".
    const qsizetype p = rt::Pos(line, u"=");
    if (p == 0)
        return { line, QString() };
    return { rt::Left(line, p - 1), rt::Mid(line, p + 1) };
}

void IniMerge::loadApplicationIni(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QString stripped = rt::Trim(line);
        if (stripped.isEmpty())
            continue;
        // A section line leaves k empty, so its row has an empty key and value under the new
        // section.
        KeyLine k;
        if (isSectionLine(stripped))
            m_currentSection = stripped;
        else
            k = splitKeyLine(stripped);
        m_store.append({ m_currentSection, k.key, k.value, dtb_x_ini_file::kOrigIni });
    }
}

void IniMerge::readInstallIni(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QString stripped = rt::Trim(line);
        if (stripped.isEmpty())
            continue;
        if (isOverwriteLine(stripped)) {
            addOverwrite(stripped);
        } else if (isSectionLine(stripped)) {
            m_currentSection = stripped;
            confirmSection(stripped);
        } else {
            const KeyLine k = splitKeyLine(stripped);
            mergeKeyLine(k.key, k.value);
        }
    }
}

void IniMerge::purge()
{
    m_store.deleteRowsOf(dtb_x_ini_file::kOrigIni);
}

bool IniMerge::isOverwrite(const QString& lowerSection, const QString& lowerKey) const
{
    return m_overwrites.contains(std::pair(lowerSection, lowerKey));
}

void IniMerge::addOverwrite(const QString& line)
{
    // The fields are split on ";;", and the first field, the keyword, is dropped; a missing field
    // becomes an empty string, and both names are stored lower-cased.
    rt::Nullable<QString> rest = line;
    f_get_next_parm(rest, kFieldSeparator); // the keyword
    const QString section = rt::Lower(f_get_next_parm(rest, kFieldSeparator).value_or(QString()));
    const QString key = rt::Lower(f_get_next_parm(rest, kFieldSeparator).value_or(QString()));
    m_overwrites.insert(std::pair(section, key));
}

void IniMerge::confirmSection(const QString& section)
{
    // A section's own row is the one with an empty key, so a section already present is only
    // remarked as kNewIni.
    if (dtb_x_ini_file::Row* row = m_store.findKey(rt::Lower(section), QString()))
        row->source = dtb_x_ini_file::kNewIni;
    else
        m_store.append({ section, QString(), QString(), dtb_x_ini_file::kNewIni });
}

void IniMerge::mergeKeyLine(const QString& key, const QString& value)
{
    const QString lowerSection = rt::Lower(m_currentSection);
    const QString lowerKey = rt::Lower(key);
    dtb_x_ini_file::Row* row = m_store.findKey(lowerSection, lowerKey);
    if (!row) {
        m_store.insertIntoSection({ m_currentSection, key, value, dtb_x_ini_file::kNewIni });
        return;
    }
    // The values are compared ignoring case, so a difference in case alone does not replace the
    // value; the row is marked kNewIni either way, so purge keeps it.
    if (isOverwrite(lowerSection, lowerKey) && rt::Lower(row->value) != rt::Lower(value))
        row->value = value;
    row->source = dtb_x_ini_file::kNewIni;
}
