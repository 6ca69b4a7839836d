/*
 * Builds the SQL texts for one definition. prepare checks the update table and every key or
 * updatable column name, then caches per-column names, the key, updatable and compared column
 * lists, the key WHERE clause and the INSERT text. The text methods assemble DELETE, UPDATE and
 * SELECT from those caches, so prepare must succeed before any of them is used. Values never enter
 * a text: each appears as "?", bound by the caller in the order the text names its columns.
 */
#include "platform/grid/UpdateSql_p.h"

#include <QSet>

namespace grid {

namespace {

// A longer name is refused outright rather than cut short.
constexpr qsizetype kMaxIdentifier = 63; // the longest name either backend keeps whole

// Words that cannot stand unquoted as a table or column name on one of the backends (or on the
// database the system came from, whose schema these names follow).
const QSet<QString>& keywords()
{
    // The set is built once, on first call; every entry is lower case, so callers lower the name
    // before looking it up.
    static const QSet<QString> words = {
        QStringLiteral("access"),
        QStringLiteral("add"),
        QStringLiteral("all"),
        QStringLiteral("alter"),
        QStringLiteral("and"),
        QStringLiteral("any"),
        QStringLiteral("as"),
        QStringLiteral("asc"),
        QStringLiteral("between"),
        QStringLiteral("by"),
        QStringLiteral("case"),
        QStringLiteral("check"),
        QStringLiteral("column"),
        QStringLiteral("comment"),
        QStringLiteral("constraint"),
        QStringLiteral("create"),
        QStringLiteral("current"),
        QStringLiteral("database"),
        QStringLiteral("date"),
        QStringLiteral("default"),
        QStringLiteral("delete"),
        QStringLiteral("desc"),
        QStringLiteral("distinct"),
        QStringLiteral("drop"),
        QStringLiteral("else"),
        QStringLiteral("end"),
        QStringLiteral("exists"),
        QStringLiteral("file"),
        QStringLiteral("for"),
        QStringLiteral("from"),
        QStringLiteral("grant"),
        QStringLiteral("group"),
        QStringLiteral("having"),
        QStringLiteral("in"),
        QStringLiteral("index"),
        QStringLiteral("insert"),
        QStringLiteral("into"),
        QStringLiteral("is"),
        QStringLiteral("join"),
        QStringLiteral("key"),
        QStringLiteral("level"),
        QStringLiteral("like"),
        QStringLiteral("limit"),
        QStringLiteral("mode"),
        QStringLiteral("not"),
        QStringLiteral("null"),
        QStringLiteral("number"),
        QStringLiteral("of"),
        QStringLiteral("offset"),
        QStringLiteral("on"),
        QStringLiteral("option"),
        QStringLiteral("or"),
        QStringLiteral("order"),
        QStringLiteral("primary"),
        QStringLiteral("references"),
        QStringLiteral("row"),
        QStringLiteral("rows"),
        QStringLiteral("select"),
        QStringLiteral("session"),
        QStringLiteral("set"),
        QStringLiteral("size"),
        QStringLiteral("table"),
        QStringLiteral("then"),
        QStringLiteral("to"),
        QStringLiteral("trigger"),
        QStringLiteral("union"),
        QStringLiteral("unique"),
        QStringLiteral("update"),
        QStringLiteral("user"),
        QStringLiteral("values"),
        QStringLiteral("view"),
        QStringLiteral("when"),
        QStringLiteral("where"),
        QStringLiteral("with"),
    };
    return words;
}

} // namespace

// For example, "qty" stays "qty", "Order" becomes "\"order\"", and both "1st" and "a-b" give "".
QString UpdateSql::identifier(QStringView name)
{
    // [A-Za-z_][A-Za-z0-9_]*: nothing that could quote, comment or end the name.
    if (name.isEmpty() || name.size() > kMaxIdentifier || (name[0] >= u'0' && name[0] <= u'9'))
        return {};
    for (QChar ch : name) {
        const char16_t u = ch.unicode();
        const bool ok
            = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
        if (!ok)
            return {};
    }
    // The keyword check ignores letter case, and a keyword is returned quoted in lower case; any
    // other name keeps its case.
    const QString lower = name.toString().toLower();
    if (keywords().contains(lower))
        return u'"' + lower + u'"';
    return name.toString();
}

bool UpdateSql::prepare(const Definition& def, QString* error)
{
    // error is written only when the caller passed a pointer for it.
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Everything is cleared first, so a refused prepare never leaves lists from an earlier
    // definition. m_names gets one entry per definition column, so any 0-based column indexes it.
    m_keys.clear();
    m_updatable.clear();
    m_compared.clear();
    m_names.assign(def.columns.size(), QString());
    if (def.updateTable.isEmpty())
        return refuse(QStringLiteral("the grid has no update table"));
    // A schema-qualified table keeps both parts, each checked.
    QStringList tableParts;
    // "sales.orders" gives two checked parts, "a..b" fails on its empty part, and three or more
    // parts are refused just below.
    for (const QString& part : def.updateTable.split(u'.')) {
        const QString id = identifier(part);
        if (id.isEmpty())
            return refuse(QStringLiteral("bad update table name"));
        tableParts << id;
    }
    if (tableParts.size() > 2)
        return refuse(QStringLiteral("bad update table name"));
    m_table = tableParts.join(u'.');
    for (std::size_t c = 0; c < def.columns.size(); ++c) {
        const ColumnDef& cd = def.columns[c];
        // Columns that are neither key nor updatable keep "" in m_names and appear in no text.
        if (!cd.update && !cd.key)
            continue;
        QStringView db = cd.dbName.isEmpty() ? QStringView(cd.name) : QStringView(cd.dbName);
        // Only the part after the last dot is used, so the dbName "t.id" writes as "id".
        if (const qsizetype dot = db.lastIndexOf(u'.'); dot >= 0)
            db = db.mid(dot + 1);
        const QString id = identifier(db);
        if (id.isEmpty())
            return refuse(QStringLiteral("bad column name for %1").arg(cd.name));
        m_names[c] = id;
        if (cd.key)
            m_keys.push_back(int(c));
        if (cd.update)
            m_updatable.push_back(int(c));
        // Non-key updatable columns are compared only when the definition finds rows by key and
        // updatable columns.
        if (cd.update && !cd.key && def.updateWhere == UpdateWhere::KeyAndUpdatable)
            m_compared.push_back(int(c));
    }
    if (m_keys.empty())
        return refuse(QStringLiteral("the grid has no key column"));
    QStringList terms;
    for (int c : m_keys)
        terms << m_names[std::size_t(c)] + QStringLiteral(" = ?");
    // For keys id and code this gives " WHERE id = ? AND code = ?".
    m_keyWhere = QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    QStringList names, marks;
    for (int c : m_updatable) {
        names << m_names[std::size_t(c)];
        marks << QStringLiteral("?");
    }
    // With no updatable column the INSERT text stays empty.
    m_insert = names.isEmpty() ? QString()
                               : QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (")
            + names.join(u", ") + QStringLiteral(") VALUES (") + marks.join(u", ") + u')';
    return true;
}

QString UpdateSql::where(Find find, const std::vector<bool>& nullRead) const
{
    if (find == Find::ByKey)
        return m_keyWhere;
    QString out = m_keyWhere;
    for (std::size_t i = 0; i < m_compared.size(); ++i) {
        out += QStringLiteral(" AND ") + m_names[std::size_t(m_compared[i])];
        // A compared column without a flag in nullRead is taken as not null. For example, compared
        // {name, qty} with nullRead {true, false} adds " AND name IS NULL AND qty = ?".
        out += i < nullRead.size() && nullRead[i] ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?");
    }
    return out;
}

QString UpdateSql::deleteText(Find find, const std::vector<bool>& nullRead) const
{
    return QStringLiteral("DELETE FROM ") + m_table + where(find, nullRead);
}

QString UpdateSql::updateText(
    const std::vector<int>& columns, Find find, const std::vector<bool>& nullRead) const
{
    QStringList sets;
    // The SET follows the order of columns as given, which the caller's leading values must match.
    for (int c : columns)
        sets << m_names[std::size_t(c)] + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + sets.join(u", ")
        + where(find, nullRead);
}

QString UpdateSql::readText(const std::vector<int>& columns, bool lock) const
{
    QStringList names;
    for (int c : columns)
        names << m_names[std::size_t(c)];
    // The row is selected by the key WHERE alone, and lock appends FOR UPDATE.
    return QStringLiteral("SELECT ") + names.join(u", ") + QStringLiteral(" FROM ") + m_table + m_keyWhere
        + (lock ? QStringLiteral(" FOR UPDATE") : QString());
}

} // namespace grid
