#pragma once
// The stored-procedure component: one procedure, by name and overload number, on the connection
// component named by DatabaseName. Prepare fills an empty parameter list from the procedure's
// description; ExecProc runs it with the input parameters' values (null where unset) and stores what
// it gives back in the output, input/output and result parameters.
//
// Where the descriptions come from (ProcedureCatalog): procedures registered by the program (C++
// bodies, on any backend; the only kind SQLite has), else PostgreSQL's catalogue: the functions of
// that name outside the system schemas, the overload number choosing among them in the order they
// were created (0 and 1 the first, n the n-th). A PostgreSQL function's IN, OUT and INOUT arguments
// become input, output and input/output parameters; a function without OUT arguments that returns a
// value gets a result parameter "RESULT". An unknown procedure raises EDBEngineError (native 6550).
// Naming another procedure or overload empties the parameter list, so the next Prepare describes it.

#include "platform/dbengine/Database.h"
#include "platform/dbengine/Params.h"

#include <QString>

#include <functional>
#include <vector>

namespace dbengine {

struct ProcedureParam {
    QString name;
    FieldType type = ftString;
    ParamType direction = ptInput;
};

class ProcedureCatalog {
public:
    // A body reads its inputs from the parameters and sets the outputs and the result.
    using Body = std::function<void(sql::Transaction&, Params&)>;
    static void add(const QString& name, const std::vector<ProcedureParam>& params, Body body);
    static void remove(const QString& name);

    static void describe(Database& database, const QString& name, int overload, Params& out);
    static void execute(Database& database, const QString& name, int overload, Params& params);
};

class StoredProc {
public:
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name) { m_databaseName = name; }
    QString StoredProcName() const { return m_name; }
    void SetStoredProcName(const QString& name);
    quint16 Overload() const { return m_overload; }
    void SetOverload(quint16 overload);

    Params& GetParams() { return m_params; }
    bool Prepared() const { return m_prepared; }
    void Prepare();
    void UnPrepare() { m_prepared = false; }
    void Close() { }
    void ExecProc();

private:
    Database& database();

    QString m_databaseName;
    QString m_name;
    quint16 m_overload = 0;
    Params m_params;
    bool m_prepared = false;
};

} // namespace dbengine
