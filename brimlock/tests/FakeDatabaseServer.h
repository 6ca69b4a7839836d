/*
 * All fakes share one FakeServerState singleton. Database hands out Query and Procedure objects,
 * and Query hands out Iterator objects, each named by a counter ("query1", "proc2", "iter3") that
 * runs across the whole process. That name prefixes the object's journal lines. Procedure derives
 * from Query and Query from Iterator, so they share the recording helpers, but each class
 * publishes only the methods listed in its own method table, under its own ids. install() resets
 * the whole state and registers the class, so a test must queue answers and errors after calling
 * it; uninstall() removes only the registration, so the journal can still be read afterwards.
 */
#pragma once
// A recording stand-in for the database access server, registered in the running program as
// "Quorvanta.DDatabase": every call the client proxies make is written to one journal as
// "<object>.<method>(<arguments>)" with each argument's kind (S text, I integer, D double, &I an
// integer by reference), so that tests can check names, kinds, order and function/procedure calls
// exactly (the fakes declare Variant parameters and so take whatever kind arrives). Answers, error
// flags and null flags come from queues per method; the error list is a plain vector.

#include "platform/dispatch/ClassRegistry.h"
#include "platform/dispatch/Method.h"

#include <QHash>
#include <QQueue>
#include <QStringList>

// Each field is returned unchanged by the Database error getter of the same meaning. The two bools
// reach the client as 0 or 1.
struct FakeError {
    qint32 category = 0, code = 0, native = 0, subCode = 0;
    QString sql, message;
    bool already = false, disconnected = false;
};

// The state is shared by every fake object; only install() clears it.
struct FakeServerState {
    // Calls are appended in the order they arrive.
    QStringList journal;
    // The key is the method name alone, so objects share a queue: Database::Execute and
    // Query::Execute, for example, both draw from "Execute".
    QHash<QString, QQueue<dispatch::Variant>> answers; // by method name
    QHash<QString, QQueue<qint32>> errorFlags; // written to the error argument
    QHash<QString, QQueue<qint32>> nullFlags; // written to the null argument
    std::vector<FakeError> errors;
    // The counters only ever grow between installs, so the numbering of ids continues across
    // objects.
    int queries = 0, iterators = 0, procedures = 0, databases = 0;

    // This is a function-local static created on first use; install() replaces its contents by
    // assignment.
    static FakeServerState& get()
    {
        static FakeServerState s;
        return s;
    }
    // Takes the front of the method's queue, or the fallback when the method has no queue or its
    // queue is empty. For example, with {1} queued for "Connect", the first call answers 1 and the
    // second answers the integer 0.
    dispatch::Variant answer(
        const QString& method, const dispatch::Variant& otherwise = dispatch::Variant(qint32(0)))
    {
        auto it = answers.find(method);
        return it == answers.end() || it->isEmpty() ? otherwise : it->dequeue();
    }
    // The slot is written only when a value is queued. Otherwise the by-reference argument keeps
    // the value the client sent.
    static void take(QHash<QString, QQueue<qint32>>& flags, const QString& method, qint32& slot)
    {
        auto it = flags.find(method);
        if (it != flags.end() && !it->isEmpty())
            slot = it->dequeue();
    }
};

namespace fake {

// Both text kinds are recorded, and the lowercase "s:" marks the String type so it is never
// confused with OleStr. Doubles go through toText, and any other type is recorded by its type
// name, e.g. "?:" followed by that name.
inline QString kind(const dispatch::Variant& v)
{
    switch (v.type()) {
    case dispatch::VarType::OleStr:
        return QStringLiteral("S:") + v.rawText();
    case dispatch::VarType::String:
        return QStringLiteral("s:") + v.rawText();
    case dispatch::VarType::Integer:
        return QStringLiteral("I:") + QString::number(v.rawInt());
    case dispatch::VarType::Double:
        return QStringLiteral("D:") + v.toText();
    default:
        return QStringLiteral("?:") + dispatch::Variant::typeName(v.type());
    }
}

// m_id is fixed at construction and prefixes every journal line this object writes.
class Object : public dispatch::AutoObject {
public:
    explicit Object(const QString& id)
        : m_id(id)
    {
    }
    QString className() const override { return QStringLiteral("Fake"); }

protected:
    FakeServerState& state() const { return FakeServerState::get(); }
    // The resulting line looks like "query1.SetExpression(S:select 1)", or "db1.Connect()" when
    // there are no arguments.
    void record(const QString& method, const QStringList& args = {}) const
    {
        state().journal << m_id + u'.' + method + u'(' + args.join(u',') + u')';
    }
    // The call is recorded before the answer is taken, so the journal has the line even when no
    // answer is queued and 0 comes back.
    qint32 intAnswer(const QString& method, const QStringList& args = {})
    {
        record(method, args);
        return state().answer(method).toInt();
    }
    QString m_id;
};

// Destroy only records the call; the object lives until its last reference goes.
class Iterator : public Object {
public:
    using Object::Object;
    void Destroy() { record(QStringLiteral("Destroy")); }
    // The error argument is recorded as "&I" without its incoming value, and is overwritten only
    // if an error flag is queued for the method.
    qint32 flagged(const QString& method, qint32& error)
    {
        record(method, { QStringLiteral("&I") });
        FakeServerState::take(state().errorFlags, method, error);
        return state().answer(method).toInt();
    }
    qint32 IsValid(qint32& e) { return flagged(QStringLiteral("IsValid"), e); }
    qint32 IsBof(qint32& e) { return flagged(QStringLiteral("IsBof"), e); }
    qint32 IsEof(qint32& e) { return flagged(QStringLiteral("IsEof"), e); }
    qint32 IsEmpty(qint32& e) { return flagged(QStringLiteral("IsEmpty"), e); }
    qint32 Start(qint32& e) { return flagged(QStringLiteral("Start"), e); }
    qint32 End(qint32& e) { return flagged(QStringLiteral("End"), e); }
    qint32 Next(qint32& e) { return flagged(QStringLiteral("Next"), e); }
    qint32 Previous(qint32& e) { return flagged(QStringLiteral("Previous"), e); }
    qint32 IsConnected() { return intAnswer(QStringLiteral("IsConnected")); }
    // The name, value and null arguments are recorded by kind, so a test can check that the client
    // sent, say, an integer rather than a text.
    qint32 setter(const QString& m, const dispatch::Variant& n, const dispatch::Variant& v,
        const dispatch::Variant& null, qint32& e)
    {
        record(m, { kind(n), kind(v), kind(null), QStringLiteral("&I") });
        FakeServerState::take(state().errorFlags, m, e);
        return state().answer(m).toInt();
    }
    qint32 SetFieldIntValue(
        const dispatch::Variant& n, const dispatch::Variant& v, const dispatch::Variant& z, qint32& e)
    {
        return setter(QStringLiteral("SetFieldIntValue"), n, v, z, e);
    }
    qint32 SetFieldStringValue(
        const dispatch::Variant& n, const dispatch::Variant& v, const dispatch::Variant& z, qint32& e)
    {
        return setter(QStringLiteral("SetFieldStringValue"), n, v, z, e);
    }
    qint32 SetFieldFlagValue(
        const dispatch::Variant& n, const dispatch::Variant& v, const dispatch::Variant& z, qint32& e)
    {
        return setter(QStringLiteral("SetFieldFlagValue"), n, v, z, e);
    }
    qint32 SetFieldDoubleValue(
        const dispatch::Variant& n, const dispatch::Variant& v, const dispatch::Variant& z, qint32& e)
    {
        return setter(QStringLiteral("SetFieldDoubleValue"), n, v, z, e);
    }
    // The incoming null and error values are recorded before being overwritten from the queues, so
    // the journal shows what the client passed. For example, a client passing 0 and 0 gives
    // "iter1.GetFieldIntValue(S:ID,&I=0,&I=0)". The answer is returned in whatever kind it was
    // queued.
    dispatch::Variant getter(const QString& m, const dispatch::Variant& n, qint32& null, qint32& e)
    {
        record(m,
            { kind(n), QStringLiteral("&I=") + QString::number(null),
                QStringLiteral("&I=") + QString::number(e) });
        FakeServerState::take(state().nullFlags, m, null);
        FakeServerState::take(state().errorFlags, m, e);
        return state().answer(m);
    }
    dispatch::Variant GetFieldIntValue(const dispatch::Variant& n, qint32& z, qint32& e)
    {
        return getter(QStringLiteral("GetFieldIntValue"), n, z, e);
    }
    dispatch::Variant GetFieldStringValue(const dispatch::Variant& n, qint32& z, qint32& e)
    {
        return getter(QStringLiteral("GetFieldStringValue"), n, z, e);
    }
    dispatch::Variant GetFieldDoubleValue(const dispatch::Variant& n, qint32& z, qint32& e)
    {
        return getter(QStringLiteral("GetFieldDoubleValue"), n, z, e);
    }
    dispatch::Variant GetFieldFlagValue(const dispatch::Variant& n, qint32& z, qint32& e)
    {
        return getter(QStringLiteral("GetFieldFlagValue"), n, z, e);
    }
    // The table is built once per class. Every name here is paired with its dispatch id, and only
    // the listed methods are published for Iterator.
    const dispatch::MethodTable& methodTable() const override
    {
        static const dispatch::MethodTable table {
            dispatch::method<&Iterator::Destroy>("Destroy", 64),
            dispatch::method<&Iterator::IsValid>("IsValid", 65),
            dispatch::method<&Iterator::IsEmpty>("IsEmpty", 66),
            dispatch::method<&Iterator::IsEof>("IsEof", 67),
            dispatch::method<&Iterator::IsBof>("IsBof", 68),
            dispatch::method<&Iterator::IsConnected>("IsConnected", 69),
            dispatch::method<&Iterator::Start>("Start", 70),
            dispatch::method<&Iterator::End>("End", 71),
            dispatch::method<&Iterator::Next>("Next", 72),
            dispatch::method<&Iterator::Previous>("Previous", 73),
            dispatch::method<&Iterator::SetFieldIntValue>("SetFieldIntValue", 75),
            dispatch::method<&Iterator::SetFieldStringValue>("SetFieldStringValue", 76),
            dispatch::method<&Iterator::SetFieldDoubleValue>("SetFieldDoubleValue", 77),
            dispatch::method<&Iterator::SetFieldFlagValue>("SetFieldFlagValue", 78),
            dispatch::method<&Iterator::GetFieldIntValue>("GetFieldIntValue", 81),
            dispatch::method<&Iterator::GetFieldStringValue>("GetFieldStringValue", 82),
            dispatch::method<&Iterator::GetFieldDoubleValue>("GetFieldDoubleValue", 83),
            dispatch::method<&Iterator::GetFieldFlagValue>("GetFieldFlagValue", 84),
        };
        return table;
    }
};

// The query has the iterator's field methods (same shapes) plus its own.
class Query : public Iterator {
public:
    using Iterator::Iterator;
    void Destroy() { record(QStringLiteral("Destroy")); }
    qint32 SetExpression(const dispatch::Variant& sql)
    {
        return intAnswer(QStringLiteral("SetExpression"), { kind(sql) });
    }
    qint32 Execute() { return intAnswer(QStringLiteral("Execute")); }
    // The call is recorded before the iterator is made. Its number comes from the process-wide
    // counter, so iterators of different queries never share an id.
    dispatch::Variant CreateIterator()
    {
        record(QStringLiteral("CreateIterator"));
        return dispatch::Variant(
            dispatch::makeRef<Iterator>(QStringLiteral("iter") + QString::number(++state().iterators)));
    }
    qint32 IsFieldNull(const dispatch::Variant& n)
    {
        return intAnswer(QStringLiteral("IsFieldNull"), { kind(n) });
    }
    dispatch::Variant GetFieldStringValue2(const dispatch::Variant& n, qint32& z, qint32& e)
    {
        return getter(QStringLiteral("GetFieldStringValue2"), n, z, e);
    }
    // Name, value and type are recorded by kind, and the answer is read from the queue of the
    // specific setter's name.
    qint32 setParameter(
        const QString& m, const dispatch::Variant& n, const dispatch::Variant& v, const dispatch::Variant& t)
    {
        return intAnswer(m, { kind(n), kind(v), kind(t) });
    }
    qint32 SetIntParameter(const dispatch::Variant& n, const dispatch::Variant& v, const dispatch::Variant& t)
    {
        return setParameter(QStringLiteral("SetIntParameter"), n, v, t);
    }
    qint32 SetDoubleParameter(
        const dispatch::Variant& n, const dispatch::Variant& v, const dispatch::Variant& t)
    {
        return setParameter(QStringLiteral("SetDoubleParameter"), n, v, t);
    }
    qint32 SetStringParameter(
        const dispatch::Variant& n, const dispatch::Variant& v, const dispatch::Variant& t)
    {
        return setParameter(QStringLiteral("SetStringParameter"), n, v, t);
    }
    // The queued value is returned as queued, so a getter can be answered with any kind; with
    // nothing queued it answers the integer 0.
    dispatch::Variant valueAnswer(const QString& m, const QStringList& args = {})
    {
        record(m, args);
        return state().answer(m);
    }
    dispatch::Variant GetIntParameter(const dispatch::Variant& n)
    {
        return valueAnswer(QStringLiteral("GetIntParameter"), { kind(n) });
    }
    dispatch::Variant GetDoubleParameter(const dispatch::Variant& n)
    {
        return valueAnswer(QStringLiteral("GetDoubleParameter"), { kind(n) });
    }
    dispatch::Variant GetStringParameter(const dispatch::Variant& n)
    {
        return valueAnswer(QStringLiteral("GetStringParameter"), { kind(n) });
    }
    qint32 RemoveParameter(const dispatch::Variant& n)
    {
        return intAnswer(QStringLiteral("RemoveParameter"), { kind(n) });
    }
    qint32 ClearParameters() { return intAnswer(QStringLiteral("ClearParameters")); }
    const dispatch::MethodTable& methodTable() const override
    {
        static const dispatch::MethodTable table {
            dispatch::method<&Query::Destroy>("Destroy", 20),
            dispatch::method<&Query::SetExpression>("SetExpression", 21),
            dispatch::method<&Query::Execute>("Execute", 23),
            dispatch::method<&Query::IsConnected>("IsConnected", 26),
            dispatch::method<&Query::CreateIterator>("CreateIterator", 27),
            dispatch::method<&Query::SetFieldIntValue>("SetFieldIntValue", 28),
            dispatch::method<&Query::SetFieldStringValue>("SetFieldStringValue", 29),
            dispatch::method<&Query::SetFieldFlagValue>("SetFieldFlagValue", 30),
            dispatch::method<&Query::SetFieldDoubleValue>("SetFieldDoubleValue", 31),
            dispatch::method<&Query::IsFieldNull>("IsFieldNull", 32),
            dispatch::method<&Query::GetFieldIntValue>("GetFieldIntValue", 34),
            dispatch::method<&Query::GetFieldFlagValue>("GetFieldFlagValue", 36),
            dispatch::method<&Query::GetFieldDoubleValue>("GetFieldDoubleValue", 37),
            dispatch::method<&Query::GetFieldStringValue2>("GetFieldStringValue2", 38),
            dispatch::method<&Query::SetIntParameter>("SetIntParameter", 39),
            dispatch::method<&Query::SetDoubleParameter>("SetDoubleParameter", 40),
            dispatch::method<&Query::SetStringParameter>("SetStringParameter", 41),
            dispatch::method<&Query::GetIntParameter>("GetIntParameter", 42),
            dispatch::method<&Query::GetDoubleParameter>("GetDoubleParameter", 43),
            dispatch::method<&Query::GetStringParameter>("GetStringParameter", 44),
            dispatch::method<&Query::RemoveParameter>("RemoveParameter", 45),
            dispatch::method<&Query::ClearParameters>("ClearParameters", 46),
        };
        return table;
    }
};

// Only the methods in this table are published for Procedure. The field methods and SetExpression
// it inherits are not among them.
class Procedure : public Query {
public:
    using Query::Query;
    void Destroy() { record(QStringLiteral("Destroy")); }
    // Both the name and the overload are recorded by kind, so a test can check how the client
    // passed them.
    qint32 ExecuteProcedure(const dispatch::Variant& n, const dispatch::Variant& o)
    {
        return intAnswer(QStringLiteral("ExecuteProcedure"), { kind(n), kind(o) });
    }
    dispatch::Variant GetIntReturnParameter() { return valueAnswer(QStringLiteral("GetIntReturnParameter")); }
    dispatch::Variant GetDoubleReturnParameter()
    {
        return valueAnswer(QStringLiteral("GetDoubleReturnParameter"));
    }
    dispatch::Variant GetStringReturnParameter()
    {
        return valueAnswer(QStringLiteral("GetStringReturnParameter"));
    }
    const dispatch::MethodTable& methodTable() const override
    {
        static const dispatch::MethodTable table {
            dispatch::method<&Procedure::Destroy>("Destroy", 1),
            dispatch::method<&Procedure::ExecuteProcedure>("ExecuteProcedure", 5),
            dispatch::method<&Procedure::IsConnected>("IsConnected", 6),
            dispatch::method<&Procedure::SetIntParameter>("SetIntParameter", 7),
            dispatch::method<&Procedure::SetDoubleParameter>("SetDoubleParameter", 8),
            dispatch::method<&Procedure::SetStringParameter>("SetStringParameter", 9),
            dispatch::method<&Procedure::GetIntParameter>("GetIntParameter", 10),
            dispatch::method<&Procedure::GetDoubleParameter>("GetDoubleParameter", 11),
            dispatch::method<&Procedure::GetStringParameter>("GetStringParameter", 12),
            dispatch::method<&Procedure::RemoveParameter>("RemoveParameter", 13),
            dispatch::method<&Procedure::ClearParameters>("ClearParameters", 14),
            dispatch::method<&Procedure::GetStringReturnParameter>("GetStringReturnParameter", 15),
            dispatch::method<&Procedure::GetDoubleReturnParameter>("GetDoubleReturnParameter", 16),
            dispatch::method<&Procedure::GetIntReturnParameter>("GetIntReturnParameter", 17),
        };
        return table;
    }
};

class Database : public Object {
public:
    // The number is drawn in the constructor, so each object the registered factory creates gets
    // the next "dbN" id.
    Database()
        : Object(QStringLiteral("db") + QString::number(++FakeServerState::get().databases))
    {
    }
    qint32 Create(const dispatch::Variant& title)
    {
        return intAnswer(QStringLiteral("Create"), { kind(title) });
    }
    qint32 CreateNew(const dispatch::Variant& t, const dispatch::Variant& u, const dispatch::Variant& p,
        const dispatch::Variant& s, const dispatch::Variant& d)
    {
        return intAnswer(QStringLiteral("CreateNew"), { kind(t), kind(u), kind(p), kind(s), kind(d) });
    }
    qint32 IsConnected() { return intAnswer(QStringLiteral("IsConnected")); }
    qint32 State() { return intAnswer(QStringLiteral("State")); }
    qint32 Connect() { return intAnswer(QStringLiteral("Connect")); }
    void DisconnectDatabase() { record(QStringLiteral("DisconnectDatabase")); }
    qint32 Execute(const dispatch::Variant& sql)
    {
        return intAnswer(QStringLiteral("Execute"), { kind(sql) });
    }
    // The SQL text is recorded on the database line. The query gets the next "queryN" id from the
    // shared counter.
    dispatch::Variant CreateQuery(const dispatch::Variant& sql)
    {
        record(QStringLiteral("CreateQuery"), { kind(sql) });
        return dispatch::Variant(
            dispatch::makeRef<Query>(QStringLiteral("query") + QString::number(++state().queries)));
    }
    // The name and overload kinds are recorded, and a new Procedure with the next "procN" id is
    // returned each time, even for a repeated name.
    dispatch::Variant CreateProcedure(const dispatch::Variant& name, const dispatch::Variant& overload)
    {
        record(QStringLiteral("CreateProcedure"), { kind(name), kind(overload) });
        return dispatch::Variant(
            dispatch::makeRef<Procedure>(QStringLiteral("proc") + QString::number(++state().procedures)));
    }
    // The count is the size of the shared error vector, which tests fill directly.
    qint32 ErrorCount()
    {
        record(QStringLiteral("ErrorCount"));
        return qint32(state().errors.size());
    }
    // Uses vector::at, so an index outside the error list throws std::out_of_range.
    const FakeError& at(qint32 i) const { return state().errors.at(size_t(i)); }
    qint32 GetErrorCategory(qint32 i)
    {
        // The comma operator records the call first and then returns the field.
        return record(QStringLiteral("GetErrorCategory"), { QString::number(i) }), at(i).category;
    }
    qint32 GetErrorCode(qint32 i)
    {
        return record(QStringLiteral("GetErrorCode"), { QString::number(i) }), at(i).code;
    }
    qint32 GetNativeError(qint32 i)
    {
        return record(QStringLiteral("GetNativeError"), { QString::number(i) }), at(i).native;
    }
    qint32 GetErrorSubCode(qint32 i)
    {
        return record(QStringLiteral("GetErrorSubCode"), { QString::number(i) }), at(i).subCode;
    }
    QString GetErrorSql(qint32 i)
    {
        return record(QStringLiteral("GetErrorSql"), { QString::number(i) }), at(i).sql;
    }
    QString GetErrorMessage(qint32 i)
    {
        return record(QStringLiteral("GetErrorMessage"), { QString::number(i) }), at(i).message;
    }
    qint32 IsAlreadyDisconnected(qint32 i)
    {
        // The bool is returned as qint32, so the client sees 0 or 1.
        return record(QStringLiteral("IsAlreadyDisconnected"), { QString::number(i) }), at(i).already;
    }
    qint32 IsDisconnected(qint32 i)
    {
        return record(QStringLiteral("IsDisconnected"), { QString::number(i) }), at(i).disconnected;
    }
    // Clearing the shared vector empties the error list for every Database object.
    void DestroyErrors()
    {
        record(QStringLiteral("DestroyErrors"));
        state().errors.clear();
    }
    const dispatch::MethodTable& methodTable() const override
    {
        static const dispatch::MethodTable table {
            dispatch::method<&Database::Create>("Create", 102),
            dispatch::method<&Database::CreateNew>("CreateNew", 103),
            dispatch::method<&Database::IsConnected>("IsConnected", 105),
            dispatch::method<&Database::State>("State", 106),
            dispatch::method<&Database::Connect>("Connect", 107),
            dispatch::method<&Database::DisconnectDatabase>("DisconnectDatabase", 109),
            dispatch::method<&Database::Execute>("Execute", 112),
            dispatch::method<&Database::CreateQuery>("CreateQuery", 114),
            dispatch::method<&Database::CreateProcedure>("CreateProcedure", 115),
            dispatch::method<&Database::ErrorCount>("ErrorCount", 116),
            dispatch::method<&Database::GetErrorCategory>("GetErrorCategory", 117),
            dispatch::method<&Database::GetErrorCode>("GetErrorCode", 118),
            dispatch::method<&Database::GetNativeError>("GetNativeError", 119),
            dispatch::method<&Database::GetErrorSubCode>("GetErrorSubCode", 120),
            dispatch::method<&Database::GetErrorSql>("GetErrorSql", 121),
            dispatch::method<&Database::GetErrorMessage>("GetErrorMessage", 122),
            dispatch::method<&Database::IsAlreadyDisconnected>("IsAlreadyDisconnected", 123),
            dispatch::method<&Database::IsDisconnected>("IsDisconnected", 124),
            dispatch::method<&Database::DestroyErrors>("DestroyErrors", 125),
        };
        return table;
    }
};

// The state is reset before registering, so queues, errors, journal and id counters all start
// empty. The factory makes a new Database on each creation by the client.
inline void install()
{
    FakeServerState::get() = FakeServerState();
    dispatch::ClassRegistry::add({ QStringLiteral("Quorvanta.DDatabase"),
        QStringLiteral("{4F5B02A0-17E1-11D1-858B-444553540000}"), QStringLiteral("fake"), nullptr,
        [] { return dispatch::Ref<dispatch::AutoObject>(dispatch::makeRef<Database>()); } });
}

// Only the registration is removed; the shared state stays, so a test can still inspect the
// journal afterwards.
inline void uninstall()
{
    dispatch::ClassRegistry::remove(QStringLiteral("Quorvanta.DDatabase"));
}

} // namespace fake
