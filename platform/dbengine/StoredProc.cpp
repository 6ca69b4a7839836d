/*
 * Describes and runs stored procedures, either from a process-wide table of procedures registered
 * with a parameter list and a body, or, on PostgreSQL, from the pg_proc catalog.
 * ProcedureCatalog::describe fills a Params list from one of these sources.
 * ProcedureCatalog::execute either calls the registered body or builds a "SELECT * FROM name(?,
 * ...)" call and reads the returned columns back into the output or result parameters. StoredProc
 * describes lazily, only when its parameter list is empty, and a change of name or overload clears
 * that list so the next ExecProc describes again.
 */
#include "platform/dbengine/StoredProc.h"

#include "platform/dbengine/Errors.h"
#include "platform/dbengine/Query.h"
#include "platform/sql/Backend.h"
#include "platform/sql/Dialect.h"

#include <QHash>

#include <mutex>

namespace dbengine {

namespace {

struct Registered {
    std::vector<ProcedureParam> params;
    ProcedureCatalog::Body body;
};

// Guards every access to the registered table.
std::mutex g_registeredGuard;
QHash<QString, Registered>& registered()
{
    static QHash<QString, Registered> table;
    return table;
}

// The entry is copied under the lock, so its body later runs without the lock held; names are
// upper-cased, so lookups ignore case.
bool findRegistered(const QString& name, Registered& out)
{
    std::lock_guard<std::mutex> lock(g_registeredGuard);
    const auto it = registered().constFind(name.toUpper());
    if (it == registered().constEnd())
        return false;
    out = *it;
    return true;
}

[[noreturn]] void notFound(const QString& name)
{
    throw EDBEngineError({ DBError { engine::kGeneralSqlError, qint32(sql::code::kNoProcedure),
        QStringLiteral("Stored procedure '%1' not found").arg(name) } });
}

// The elements of a PostgreSQL array text ("{a,\"b c\",NULL}"); a NULL element is an empty text.
QStringList arrayElements(const QString& text)
{
    // Text not wrapped in braces gives an empty list; "{a,\"b c\"}" gives a and b c.
    QStringList out;
    if (text.size() < 2 || !text.startsWith(u'{') || !text.endsWith(u'}'))
        return out;
    const QStringView body = QStringView(text).mid(1, text.size() - 2);
    QString current;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (quoted) {
            // Inside quotes a backslash takes the next character literally.
            if (c == u'\\' && i + 1 < body.size())
                current += body[++i];
            else if (c == u'"')
                quoted = false;
            else
                current += c;
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            out << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    // "{}" gives an empty list, while "{,}" gives two empty elements.
    if (any || !out.isEmpty())
        out << current;
    return out;
}

FieldType typeOfPg(const QString& type)
{
    if (type == u"integer" || type == u"smallint" || type == u"bigint")
        return ftInteger;
    if (type.startsWith(u"numeric") || type == u"real" || type == u"double precision")
        return ftFloat;
    if (type == u"boolean")
        return ftBoolean;
    if (type == u"date")
        return ftDate;
    // The "time" prefix also covers time and timestamp variants with or without time zone.
    if (type.startsWith(u"timestamp") || type.startsWith(u"time"))
        return ftDateTime;
    return ftString;
}

struct PgProcedure {
    std::vector<ProcedureParam> params;
};

PgProcedure describePg(Database& database, const QString& name, int overload)
{
    // The name must pass isSequenceName before it is used, since execute later pastes it into a
    // statement.
    if (!sql::Dialect::isSequenceName(name))
        notFound(name);
    sql::Transaction& t = database.transaction();
    // Types come in argument order from proallargtypes, which includes output arguments, or from
    // proargtypes otherwise; rows are ordered by oid so overload numbers stay stable.
    const auto cursor = t.retrieve(
        QStringLiteral(
            "SELECT p.proargnames, p.proargmodes, "
            "ARRAY(SELECT format_type(a.t, NULL) FROM unnest(coalesce(p.proallargtypes, "
            "p.proargtypes::oid[])) "
            "WITH ORDINALITY AS a(t, n) ORDER BY a.n) AS types, format_type(p.prorettype, NULL) AS rettype "
            "FROM pg_proc p JOIN pg_namespace s ON s.oid = p.pronamespace "
            "WHERE p.proname = ? AND p.prokind = 'f' AND s.nspname NOT IN ('pg_catalog', "
            "'information_schema') "
            "ORDER BY p.oid"),
        { name.toLower() });
    if (!cursor)
        throw EngineError(t.SQLDBCode, t.SQLErrKind, t.SQLErrText);
    // Overload n picks the nth matching function; 0 and 1 both pick the first.
    const int wanted = overload <= 1 ? 1 : overload;
    int seen = 0;
    while (cursor->next()) {
        if (++seen != wanted)
            continue;
        const QStringList names = arrayElements(cursor->toText(0));
        const QStringList modes = arrayElements(cursor->toText(1));
        const QStringList types = arrayElements(cursor->toText(2));
        const QString returns = cursor->toText(3);
        PgProcedure p;
        bool outputs = false;
        for (int i = 0; i < types.size(); ++i) {
            // An argument without a mode is treated as input.
            const QString mode = i < modes.size() ? modes[i] : QStringLiteral("i");
            ProcedureParam param;
            // Unnamed arguments become P1, P2, and so on by position.
            param.name = i < names.size() && !names[i].isEmpty() ? names[i].toUpper()
                                                                 : QStringLiteral("P%1").arg(i + 1);
            param.type = typeOfPg(types[i]);
            // Modes "o" and "t" are outputs, "b" is input-output, and anything else is input.
            param.direction = mode == u"o" || mode == u"t" ? ptOutput
                : mode == u"b"                             ? ptInputOutput
                                                           : ptInput;
            outputs = outputs || param.direction != ptInput;
            p.params.push_back(param);
        }
        // Example: f(a integer) returning numeric gives A as input plus RESULT as ftFloat;
        // functions with output arguments get no RESULT.
        if (!outputs && returns != u"void" && returns != u"record")
            p.params.push_back({ QStringLiteral("RESULT"), typeOfPg(returns), ptResult });
        return p;
    }
    if (cursor->failed())
        throw EngineError(cursor->error().code, cursor->error().kind, cursor->error().text);
    // Reached when fewer functions match than the overload asks for.
    notFound(name);
}

void readInto(Param* param, const dispatch::Variant& value)
{
    param->SetValue(value);
}

} // namespace

void ProcedureCatalog::add(const QString& name, const std::vector<ProcedureParam>& params, Body body)
{
    std::lock_guard<std::mutex> lock(g_registeredGuard);
    // Replaces any earlier entry with the same upper-cased name.
    registered().insert(name.toUpper(), Registered { params, std::move(body) });
}

void ProcedureCatalog::remove(const QString& name)
{
    std::lock_guard<std::mutex> lock(g_registeredGuard);
    registered().remove(name.toUpper());
}

void ProcedureCatalog::describe(Database& database, const QString& name, int overload, Params& out)
{
    Registered r;
    std::vector<ProcedureParam> params;
    // A registered procedure takes precedence over the catalog.
    if (findRegistered(name, r))
        params = r.params;
    else if (database.transaction().isPostgres())
        params = describePg(database, name, overload).params;
    else
        notFound(name);
    // Parameters are appended in declared order; out is not cleared first.
    for (const ProcedureParam& p : params)
        out.CreateParam(p.type, p.name, p.direction);
}

void ProcedureCatalog::execute(Database& database, const QString& name, int overload, Params& params)
{
    sql::Transaction& t = database.transaction();
    Registered r;
    if (findRegistered(name, r)) {
        // The body gets the transaction and the caller's parameters directly.
        r.body(t, params);
        return;
    }
    if (!t.isPostgres())
        notFound(name);
    // The declared order of the arguments is the order of the parameter list as described.
    const std::vector<ProcedureParam> declared = describePg(database, name, overload).params;
    QStringList marks;
    QVariantList values;
    std::vector<Param*> outputs;
    Param* result = nullptr;
    for (const ProcedureParam& d : declared) {
        Param* p = params.FindParam(d.name);
        if (d.direction == ptResult) {
            result = p;
            continue;
        }
        if (d.direction == ptInput || d.direction == ptInputOutput) {
            marks << QStringLiteral("?");
            // A missing input parameter is bound as an invalid QVariant.
            values << (p ? ToBindable(p->Value()) : QVariant());
        }
        if (d.direction == ptOutput || d.direction == ptInputOutput)
            outputs.push_back(p);
    }
    const auto cursor = t.retrieve(
        QStringLiteral("SELECT * FROM ") + name.toLower() + u'(' + marks.join(QStringLiteral(", ")) + u')',
        values);
    if (!cursor)
        throw EngineError(t.SQLDBCode, t.SQLErrKind, t.SQLErrText);
    if (!cursor->next()) {
        if (cursor->failed())
            throw EngineError(cursor->error().code, cursor->error().kind, cursor->error().text);
        // With no row returned, the output parameters keep their values.
        return;
    }
    auto valueAt = [&](int column) {
        // A column beyond the result's width reads as null.
        return column < cursor->columnCount() ? ReadColumn(*cursor, column) : dispatch::Variant::null();
    };
    if (!outputs.empty()) {
        for (int i = 0; i < int(outputs.size()); ++i) {
            if (outputs[size_t(i)])
                readInto(outputs[size_t(i)], valueAt(i));
        }
    } else if (result) {
        // RESULT is read from column 0, and only when there are no output parameters.
        readInto(result, valueAt(0));
    }
}

void StoredProc::SetStoredProcName(const QString& name)
{
    // Setting the same name keeps the parameters and their values.
    if (name == m_name)
        return;
    m_name = name;
    m_prepared = false;
    m_params.Clear();
}

void StoredProc::SetOverload(quint16 overload)
{
    if (overload == m_overload)
        return;
    m_overload = overload;
    m_prepared = false;
    m_params.Clear();
}

Database& StoredProc::database()
{
    Database* db = Database::Find(m_databaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: %1").arg(m_databaseName));
    db->EnsureOpen();
    return *db;
}

void StoredProc::Prepare()
{
    Database& db = database();
    // Parameters the caller created before the first ExecProc are used as they are, without
    // describing.
    if (m_params.Count() == 0)
        ProcedureCatalog::describe(db, m_name, m_overload, m_params);
    m_prepared = true;
}

void StoredProc::ExecProc()
{
    // Prepares only the first time, or again after a name or overload change.
    if (!m_prepared)
        Prepare();
    ProcedureCatalog::execute(database(), m_name, m_overload, m_params);
}

} // namespace dbengine
