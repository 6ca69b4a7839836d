#include "util/registry/dtb_x_ini_file.h"

#include "platform/core/TextFunctions.h"

#include <iterator>

// How the two indexes stay right: rows only ever go in at the end of the store or directly after
// the first run of their own section. Either way the new row comes after the first row of its
// section, so a section's first row never changes, and it breaks no other section's run. The run
// of its own section grows exactly when the row lands right behind the run's last row.

dtb_x_ini_file::Row& dtb_x_ini_file::append(const Row& row)
{
    return place(m_rows.end(), row);
}

dtb_x_ini_file::Row* dtb_x_ini_file::findKey(const QString& lowerSection, const QString& lowerKey)
{
    const auto it = m_firstOfKey.constFind(std::pair(lowerSection, lowerKey));
    return it == m_firstOfKey.cend() ? nullptr : &it.value()->row;
}

dtb_x_ini_file::Row& dtb_x_ini_file::insertIntoSection(const Row& row)
{
    const auto run = m_firstRunEnd.constFind(rt::Lower(row.section_name));
    return place(run == m_firstRunEnd.cend() ? m_rows.end() : std::next(run.value()), row);
}

void dtb_x_ini_file::deleteRowsOf(const QString& source)
{
    m_rows.remove_if([&](const Entry& e) { return e.row.source == source; });
    reindex();
}

dtb_x_ini_file::Row& dtb_x_ini_file::place(Iter before, const Row& row)
{
    const Iter it
        = m_rows.insert(before, Entry { row, rt::Lower(row.section_name), rt::Lower(row.key_name) });
    index(it);
    return it->row;
}

void dtb_x_ini_file::index(Iter it)
{
    const std::pair<QString, QString> key(it->lowerSection, it->lowerKey);
    if (!m_firstOfKey.contains(key))
        m_firstOfKey.insert(key, it);
    const auto run = m_firstRunEnd.find(it->lowerSection);
    if (run == m_firstRunEnd.end())
        m_firstRunEnd.insert(it->lowerSection, it);
    else if (std::next(run.value()) == it)
        run.value() = it;
}

void dtb_x_ini_file::reindex()
{
    m_firstOfKey.clear();
    m_firstRunEnd.clear();
    for (Iter it = m_rows.begin(); it != m_rows.end(); ++it)
        index(it);
}
