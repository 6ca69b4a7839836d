/*
 * Builds the engine's exceptions. An EDBEngineError takes its message from its first entry, and
 * the factory functions pick the engine code from the kind of failure.
 */
#include "platform/dbengine/Errors.h"

namespace dbengine {

EDBEngineError::EDBEngineError(const QList<DBError>& errors)
    : EDatabaseError(errors.isEmpty() ? QString() : errors.first().message)
    , m_errors(errors)
{
}

EDBEngineError EngineError(long nativeCode, rt::DbErrorKind kind, const QString& text)
{
    // ConnectionLost and DatabaseGone both map to the lost-connection code; any other kind is a
    // general SQL error.
    const bool lost = kind == rt::DbErrorKind::ConnectionLost || kind == rt::DbErrorKind::DatabaseGone;
    return EDBEngineError(
        { DBError { lost ? engine::kLostConnection : engine::kGeneralSqlError, qint32(nativeCode), text } });
}

EDBEngineError OpenError(long nativeCode, const QString& text)
{
    return EDBEngineError({ DBError { engine::kOpenFailed, qint32(nativeCode), text } });
}

} // namespace dbengine
