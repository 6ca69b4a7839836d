/*
 * Builds the error snapshots. DDatabaseError asks the database for its count, copies each index
 * into a DDbError through eight getter calls, and only then has the server clear its list.
 */
#include "brimlock/DDbError.h"

#include "brimlock/ComponentPalette.h"
#include "brimlock/DDatabase.h"
#include "brimlock/DDatabaseError.h"

DDbError::DDbError(QObject* owner)
    : QObject(owner)
{
}

DDbError::DDbError(DDatabase* database, qint32 index, QObject* owner)
    : QObject(owner)
{
    Create(database, index);
}

void DDbError::Create(DDatabase* database, qint32 index)
{
    m_category = database->GetErrorCategory(index);
    m_errorCode = database->GetErrorCode(index);
    m_nativeError = database->GetNativeError(index);
    m_subCode = database->GetErrorSubCode(index);
    m_sql = database->GetErrorSql(index);
    m_message = database->GetErrorMessage(index);
    m_alreadyDisconnected = database->IsAlreadyDisconnected(index);
    m_disconnected = database->IsDisconnected(index);
}

void DDbError::Register()
{
    ComponentPalette::Register<DDbError>(QStringLiteral("Quorvanta"));
}

DDatabaseError::DDatabaseError(DDatabase* database)
    : dispatch::Exception(QStringLiteral("DDatabaseError exception"))
    , m_errors(std::make_shared<std::vector<std::unique_ptr<DDbError>>>())
{
    m_count = database->GetErrorCount();
    for (qint32 i = 0; i < m_count; ++i)
        m_errors->push_back(std::make_unique<DDbError>(database, i));
    // This runs after every error was copied; if any getter raises, the construction stops and the
    // server keeps its list.
    database->DestroyErrors();
}

DDbError* DDatabaseError::GetError(qint32 index) const
{
    // With 3 errors, indexes 0 to 2 are valid; -1 or 3 gives null.
    if (index < 0 || index >= m_count)
        return nullptr;
    return (*m_errors)[size_t(index)].get();
}
