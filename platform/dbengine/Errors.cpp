#include "platform/dbengine/Errors.h"

#include "platform/sql/Backend.h"

namespace dbengine {

EDBEngineError::EDBEngineError(const QList<DBError>& errors)
    : EDatabaseError(errors.isEmpty() ? QString() : errors.first().message)
    , m_errors(errors)
{
}

EDBEngineError EngineError(long nativeCode, const QString& text)
{
    const bool lost = nativeCode == sql::code::kLostConnection || nativeCode == sql::code::kNotConnected;
    return EDBEngineError(
        { DBError { lost ? engine::kLostConnection : engine::kGeneralSqlError, qint32(nativeCode), text } });
}

EDBEngineError OpenError(long nativeCode, const QString& text)
{
    return EDBEngineError({ DBError { engine::kOpenFailed, qint32(nativeCode), text } });
}

} // namespace dbengine
