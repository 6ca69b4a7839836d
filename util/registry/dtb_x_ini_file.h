#pragma once
// dtb_x_ini_file: the merge store of the INI rebuild at start. One row per line that the merge
// keeps, in file order: a section row (key_name empty) or a key row, each carrying the section
// line it stands under, and the source that put it there ("orig ini": loaded from the application
// INI file and not confirmed yet; "new ini": confirmed or added by the install INI file).
//
// Section and key names are held as read (brackets, blanks and letter case kept) and looked up in
// lower case. Look-ups compare names directly: a name may hold any character, an apostrophe too.
// Every look-up and insertion costs the same however many rows the store holds, so a large INI
// file merges in time proportional to its length.
//
// Rows are handed out by pointer; a pointer stays valid until the row is deleted. Only `value` and
// `source` of a row may be changed through it: the look-ups are keyed on section and key.

#include <QHash>
#include <QString>

#include <list>
#include <utility>

class dtb_x_ini_file {
public:
    struct Row {
        QString section_name;
        QString key_name;
        QString value;
        QString source;
    };

    static inline const QString kOrigIni = QStringLiteral("orig ini");
    static inline const QString kNewIni = QStringLiteral("new ini");

    qsizetype RowCount() const { return qsizetype(m_rows.size()); }

    // Appends the row after the last row.
    Row& append(const Row& row);

    // The first row whose lower-cased section and key equal these (already lower-cased); the
    // section row of a section is its row with key "". nullptr when there is none.
    Row* findKey(const QString& lowerSection, const QString& lowerKey);

    // Inserts the row just after the first unbroken run of rows of its section, that is before the
    // first row of another section that follows the section's first row; at the end of the store
    // when that run ends the store or the section has no row yet. For a row whose section and key
    // the store does not hold yet (findKey answered nullptr).
    Row& insertIntoSection(const Row& row);

    // Deletes every row of this source; the others keep their order.
    void deleteRowsOf(const QString& source);

    template <typename F> void forEachRow(F&& f) const
    {
        for (const Entry& e : m_rows)
            f(e.row);
    }

private:
    struct Entry {
        Row row;
        QString lowerSection;
        QString lowerKey;
    };
    using Iter = std::list<Entry>::iterator;

    Row& place(Iter before, const Row& row);
    void index(Iter it);
    void reindex();

    std::list<Entry> m_rows;
    QHash<std::pair<QString, QString>, Iter> m_firstOfKey; // (section, key) -> its first row
    QHash<QString, Iter> m_firstRunEnd; // section -> last row of its first unbroken run
};
