/*
 * Hands out keys from the database sequence that belongs to a table. Create builds one DQuery
 * lazily for the table's statement under a mutex shared by the client. GetNextValue re-runs that
 * query for each key and reads NEXTVAL. GetCurrentValue answers the last key, fetching one first
 * when none has been read.
 */
#include "brimlock/DSequence.h"

#include "brimlock/ComponentPalette.h"
#include "brimlock/DQueryIter.h"

#include "platform/dispatch/Exception.h"

#include <QRegularExpression>

DSequence::DSequence(QObject* owner)
    : QObject(owner)
    , m_mutex(OpenClientMutex(QStringLiteral("ClientSequenceMutex")))
{
}

DSequence::DSequence(const QString& tableName, DDatabase* database, QObject* owner)
    : DSequence(owner)
{
    m_tableName = tableName;
    m_database = database;
    Create();
}

DSequence::~DSequence()
{
    delete m_query.data();
    DestroyMutex(m_mutex);
}

QString DSequence::Statement(const QString& tableName)
{
    // Names of 1 to 30 characters; for example, "ORDERS" gives "select nextORDERSkey.nextval from
    // dual".
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,29}$"));
    if (!plainName.match(tableName).hasMatch())
        return QString();
    if (tableName == u"ERRORLOG")
        return QStringLiteral("select nextERRLOGkey.nextval from dual");
    if (tableName == u"USERS")
        return QStringLiteral("select nextUSERkey.nextval from dual");
    // Every other table, "DSCRPLOG" included, follows the general rule.
    return QStringLiteral("select next") + tableName + QStringLiteral("key.nextval from dual");
}

void DSequence::Create()
{
    DLock lock(m_mutex);
    // Repeated calls cost nothing once the query exists, and nothing is built without a database.
    if (!m_database || m_query)
        return;
    const QString statement = Statement(m_tableName);
    if (statement.isEmpty())
        throw dispatch::Exception(
            QStringLiteral("DSequence::Create() : '%1' is not a table name a sequence can be built for")
                .arg(m_tableName));
    // A new query starts with no key read.
    m_hasValue = false;
    m_currentValue = 0;
    m_query = new DQuery(statement, m_database, parent());
}

qint32 DSequence::GetNextValue()
{
    // Create takes the mutex itself, so it runs before this method takes it.
    Create();
    DLock lock(m_mutex);
    if (!m_query)
        throw dispatch::Exception(QStringLiteral("DSequence::GetNextValue() : the sequence has no database"));
    // The server keeps an opened query as read: the statement is sent again so that every read runs
    // it (one Execute after another would hand out the same key twice).
    m_query->SetExpression(m_query->GetExpression());
    m_query->Execute();
    DQueryIter iterator(m_query, parent());
    iterator.Start();
    if (iterator.IsValid()) {
        qint32 value = 0;
        bool isNull = true;
        iterator.GetFieldValue(QStringLiteral("NEXTVAL"), value, isNull);
        m_currentValue = value;
        // A null NEXTVAL leaves m_hasValue false, so GetCurrentValue fetches again; with no row,
        // the previous value is returned.
        if (!isNull)
            m_hasValue = true;
    }
    return m_currentValue;
}

qint32 DSequence::GetCurrentValue()
{
    Create();
    // On the first call this fetches a key, which moves the sequence on.
    if (!m_hasValue)
        GetNextValue();
    return m_currentValue;
}

void DSequence::Register()
{
    ComponentPalette::Register<DSequence>(QStringLiteral("Quorvanta"));
}
