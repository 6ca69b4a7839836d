// Feeds arbitrary bytes as an application INI file and an install INI file (split at the first
// NUL byte; without one, the file is merged into itself) through the INI merge and its writer.
//
// The merge store answers its look-ups from indexes; here the merge is done a second time the
// plain way, row by row as the rules read (first matching row by a scan over the rows, insertion
// before the first row of another section after the section's first row), and both must give the
// same rows in the same order.
#include "util/registry/IniMerge.h"
#include "util/registry/IniMergeWriter.h"
#include "util/registry/TextFileLines.h"
#include "util/text/f_get_next_parm.h"

#include "platform/core/TextFunctions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Row = dtb_x_ini_file::Row;

// Redoes the merge with plain scans: load stores every non-blank application line as a kOrigIni
// row, and read applies the install lines in order, then drops rows it never marked kNewIni.
// m_section is not reset between the two, so install keys before the install file's first header
// join the application file's last section.
class PlainMerge {
public:
    void load(const QStringList& lines)
    {
        for (const QString& line : lines) {
            const QString s = rt::Trim(line);
            if (s.isEmpty())
                continue;
            QString key, value;
            if (s.startsWith(u'['))
                m_section = s;
            else
                split(s, key, value);
            // A header is stored as a row of its own with empty key and value; lines before any
            // header get an empty section name.
            m_rows.push_back({ m_section, key, value, dtb_x_ini_file::kOrigIni });
        }
    }

    void read(const QStringList& lines)
    {
        for (const QString& line : lines) {
            const QString s = rt::Trim(line);
            if (s.isEmpty())
                continue;
            // Every search below covers only the rows present before this line.
            const qsizetype n = qsizetype(m_rows.size());
            // The first ;;-field is the overwrite word itself and is skipped; the next two,
            // lowercased, name a section and key whose existing value later install lines may
            // replace.
            if (rt::Lower(rt::Left(s, 9)) == u"overwrite") {
                rt::Nullable<QString> rest = s;
                f_get_next_parm(rest, QStringLiteral(";;"));
                const QString section
                    = rt::Lower(f_get_next_parm(rest, QStringLiteral(";;")).value_or(QString()));
                const QString key
                    = rt::Lower(f_get_next_parm(rest, QStringLiteral(";;")).value_or(QString()));
                m_overwrites.push_back({ section, key });
            } else if (s.startsWith(u'[')) {
                m_section = s;
                // A header already present as a key-less row is only marked new, so it survives
                // the purge; otherwise it is appended.
                const qsizetype r = find(1, n,
                    [&](const Row& row) { return same(row.section_name, s) && row.key_name.isEmpty(); });
                if (r > 0)
                    m_rows[r - 1].source = dtb_x_ini_file::kNewIni;
                else
                    m_rows.push_back({ s, QString(), QString(), dtb_x_ini_file::kNewIni });
            } else {
                QString key, value;
                split(s, key, value);
                merge(key, value, n);
            }
        }
        // Application rows that no install line touched are dropped, like the store's purge.
        std::erase_if(m_rows, [](const Row& r) { return r.source == dtb_x_ini_file::kOrigIni; });
    }

    const std::vector<Row>& rows() const { return m_rows; }

private:
    static bool same(const QString& a, const QString& b) { return rt::Lower(a) == rt::Lower(b); }

    static void split(const QString& s, QString& key, QString& value)
    {
        const qsizetype p = rt::Pos(s, u"=");
        // With Pos counting from 1, as Left(s, p - 1) and Mid(s, p + 1) assume, "a=b" gives p 2,
        // key "a", value "b"; a line without '=' becomes a key with an empty value.
        key = p > 0 ? rt::Left(s, p - 1) : s;
        value = p > 0 ? rt::Mid(s, p + 1) : QString();
    }

    // The first row from..to (counted from 1) that fits; 0 when none does.
    template <typename Pred> qsizetype find(qsizetype from, qsizetype to, Pred fits) const
    {
        for (qsizetype r = from; r <= to; ++r) {
            if (fits(m_rows[r - 1]))
                return r;
        }
        return 0;
    }

    void merge(const QString& key, const QString& value, qsizetype n)
    {
        const QString& s = m_section;
        const qsizetype r = find(
            1, n, [&](const Row& row) { return same(row.section_name, s) && same(row.key_name, key); });
        if (r <= 0) {
            const qsizetype p = find(1, n, [&](const Row& row) { return same(row.section_name, s); });
            qsizetype position = 0;
            // When the section's first row is the last one searched, there is nothing after it to
            // insert before, and the row is appended.
            if (p > 0 && p + 1 <= n)
                position = find(p + 1, n, [&](const Row& row) { return !same(row.section_name, s); });
            const Row added { s, key, value, dtb_x_ini_file::kNewIni };
            if (position == 0)
                m_rows.push_back(added);
            else
                m_rows.insert(m_rows.begin() + (position - 1), added);
            return;
        }
        Row& row = m_rows[r - 1];
        for (const auto& [section, overwriteKey] : m_overwrites) {
            // Values are compared without case, so a value that differs only in case is left as it
            // was.
            if (rt::Lower(s) == section && rt::Lower(key) == overwriteKey
                && rt::Lower(row.value) != rt::Lower(value))
                row.value = value;
        }
        // A matched row is kept by the purge whether or not its value changed.
        row.source = dtb_x_ini_file::kNewIni;
    }

    std::vector<Row> m_rows;
    QString m_section;
    std::vector<std::pair<QString, QString>> m_overwrites;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Without a NUL both files are the whole input; with one, the NUL itself belongs to neither
    // file.
    const qsizetype nul = input.indexOf('\0');
    const QStringList application = TextFileLines::fromBytes(nul < 0 ? input : input.left(nul)).lines;
    const QStringList install = TextFileLines::fromBytes(nul < 0 ? input : input.mid(nul + 1)).lines;

    IniMerge merge;
    merge.loadApplicationIni(application);
    merge.readInstallIni(install);
    merge.purge();

    PlainMerge plain;
    plain.load(application);
    plain.read(install);

    std::vector<Row> rows;
    // Rows must agree exactly, case included, in the store's order.
    merge.store().forEachRow([&](const Row& r) { rows.push_back(r); });
    if (rows.size() != plain.rows().size())
        std::abort();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& a = rows[i];
        const Row& b = plain.rows()[i];
        if (a.section_name != b.section_name || a.key_name != b.key_name || a.value != b.value
            || a.source != b.source)
            std::abort();
    }

    const IniMergeWriter::Output out = IniMergeWriter::write(merge);
    // The written file must hold at least one line for each kept row; its bytes are built only so
    // that the conversion runs.
    if (out.lines.size() < qsizetype(rows.size()))
        std::abort();
    (void)TextFileLines { out.lines, false }.toBytes();
    return 0;
}
