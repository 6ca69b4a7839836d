/*
 * Walks the rows of a DQuery through a server iterator that Create takes from the query's
 * CreateIterator, at most once per object. Every call except IsConnected goes through flagged.
 * flagged creates the iterator if needed, locks the "ClientQueryIterMutex" handle and appends a
 * by-reference error flag after the caller's arguments. It then invokes the server method named in
 * kCallNames, reusing the Binding kept for that Call in m_bindings. Setters send name, value and a
 * 1/0 null indicator; getters add a by-reference null flag.
 */
#include "brimlock/DQueryIter.h"

#include "brimlock/ComponentPalette.h"
#include "brimlock/DDatabase.h"

#include "platform/dispatch/Exception.h"
#include "platform/dispatch/Invoke.h"

#include <QVarLengthArray>

using dispatch::Arg;
using dispatch::ByRef;
using dispatch::call;
using dispatch::Variant;

DQueryIter::DQueryIter(QObject* owner)
    : QObject(owner)
    , m_mutex(OpenClientMutex(QStringLiteral("ClientQueryIterMutex")))
{
}

// Delegates first so the mutex is open before Create locks it.
DQueryIter::DQueryIter(DQuery* query, QObject* owner)
    : DQueryIter(owner)
{
    m_query = query;
    Create();
}

DQueryIter::~DQueryIter()
{
    DestroyServerObject(m_mutex, m_created, m_server);
    m_query = nullptr;
    // The mutex is destroyed last because DestroyServerObject is handed it.
    DestroyMutex(m_mutex);
}

void DQueryIter::Create()
{
    // A second call reuses the existing iterator. With no query, nothing is created and m_created
    // stays false, so the next call tries again.
    if (m_created || !m_query)
        return;
    DLock lock(m_mutex);
    m_server = m_query->CreateIterator();
    m_created = true;
    if (m_query->Database())
        m_query->Database()->ThrowErrors();
}

namespace {

// The names of DQueryIter::Call, in its order.
constexpr QStringView kCallNames[] = { u"IsValid", u"IsBof", u"IsEof", u"IsEmpty", u"Start", u"End", u"Next",
    u"Previous", u"SetFieldIntValue", u"SetFieldStringValue", u"SetFieldDoubleValue", u"SetFieldFlagValue",
    u"GetFieldIntValue", u"GetFieldStringValue", u"GetFieldDoubleValue", u"GetFieldFlagValue" };

} // namespace

Variant DQueryIter::flagged(Call method, std::initializer_list<Arg> args)
{
    // Adding a Call without its name in kCallNames stops the build here.
    static_assert(std::size(kCallNames) == size_t(Call::Count));
    Create();
    DLock lock(m_mutex);
    qint32 error = 0;
    // The largest call is a setter: name, value and null indicator plus the error flag, 4 entries,
    // within the 6 kept inline.
    QVarLengthArray<Arg, 6> all;
    for (const Arg& a : args)
        all.append(a);
    all.append(ByRef(error));
    const Variant answer = dispatch::Invoke(m_server, m_bindings[size_t(method)], kCallNames[size_t(method)],
        all.data(), int(all.size()), dispatch::CallKind::Function);
    // A failed call with no query or database returns the server's answer without raising
    // anything.
    if (error != 0 && m_query && m_query->Database())
        m_query->Database()->ThrowErrors();
    return answer;
}

bool DQueryIter::IsValid()
{
    return flagged(Call::IsValid, {}).toInt() != 0;
}

bool DQueryIter::IsBof()
{
    return flagged(Call::IsBof, {}).toInt() != 0;
}

bool DQueryIter::IsEof()
{
    return flagged(Call::IsEof, {}).toInt() != 0;
}

bool DQueryIter::IsEmpty()
{
    // The server's answer means "the result holds rows"; an empty result is the answer 0.
    return flagged(Call::IsEmpty, {}).toInt() == 0;
}

bool DQueryIter::IsConnected()
{
    Create();
    DLock lock(m_mutex);
    // Called by name with no binding and no error flag, so this never raises the server's errors.
    return call(m_server, QStringLiteral("IsConnected")).toInt() != 0;
}

void DQueryIter::Start()
{
    flagged(Call::Start, {});
}

void DQueryIter::End()
{
    flagged(Call::End, {});
}

void DQueryIter::Next()
{
    flagged(Call::Next, {});
}

void DQueryIter::Previous()
{
    flagged(Call::Previous, {});
}

void DQueryIter::setField(Call method, const QString& name, const Variant& value, bool isNull)
{
    flagged(method, { name, value, isNull ? 1 : 0 });
}

void DQueryIter::SetFieldValue(const QString& name, qint32 value, bool isNull)
{
    setField(Call::SetFieldIntValue, name, Variant(value), isNull);
}

void DQueryIter::SetFieldValue(const QString& name, const QString& value, bool isNull)
{
    setField(Call::SetFieldStringValue, name, Variant::oleStr(value), isNull);
}

void DQueryIter::SetFieldValue(const QString& name, double value, bool isNull)
{
    setField(Call::SetFieldDoubleValue, name, Variant(value), isNull);
}

void DQueryIter::SetFieldFlagValue(const QString& name, const QString& value, bool isNull)
{
    setField(Call::SetFieldFlagValue, name, Variant::oleStr(value), isNull);
}

Variant DQueryIter::getField(Call method, const QString& name, bool& isNull)
{
    // Starts at 1, so a server that leaves the flag untouched reports the field as null.
    qint32 nullFlag = 1;
    const Variant answer = flagged(method, { name, ByRef(nullFlag) });
    isNull = nullFlag != 0;
    return answer;
}

void DQueryIter::GetFieldValue(const QString& name, qint32& value, bool& isNull)
{
    value = getField(Call::GetFieldIntValue, name, isNull).toInt();
}

void DQueryIter::GetFieldValue(const QString& name, QString& value, bool& isNull)
{
    value = getField(Call::GetFieldStringValue, name, isNull).toText();
}

void DQueryIter::GetFieldValue(const QString& name, double& value, bool& isNull)
{
    value = getField(Call::GetFieldDoubleValue, name, isNull).toDouble();
}

void DQueryIter::GetFieldFlagValue(const QString& name, QString& value, bool& isNull)
{
    value = getField(Call::GetFieldFlagValue, name, isNull).toText();
}

void DQueryIter::Register()
{
    ComponentPalette::Register<DQueryIter>(QStringLiteral("Quorvanta"));
}
