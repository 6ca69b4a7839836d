#pragma once
// The database engine's exceptions, as the server code catches them:
// - EDatabaseError: a failure of the engine's components themselves ("Field 'X' not found",
//   "Parameter 'X' not found", "Error creating cursor handle", "Dataset not in edit or insert mode");
// - EDBEngineError (an EDatabaseError): a failure the database reported, carrying one or more
//   entries, each with the engine's error code (a 16-bit number: category in the high byte, sub-code
//   in the low byte), the native error number of the database and the message.
//
// Engine codes the layer reports (the numbers the server's registry lists recognise):
//   13059 a statement failed (general SQL error), with the database's native number;
//   13578 the connection was lost (a failure of the kind ConnectionLost: native 3113, or 3114 when
//         it was already gone; or of the kind DatabaseGone: the database it was on is no more);
//   13594 the database could not be opened.
// Native numbers are those platform/sql maps the backends' conditions to (the Oracle numbers).

#include "platform/core/DbErrorKind.h"
#include "platform/dispatch/Exception.h"

#include <QList>
#include <QString>

namespace dbengine {

namespace engine {
constexpr qint32 kGeneralSqlError = 13059;
constexpr qint32 kLostConnection = 13578;
constexpr qint32 kOpenFailed = 13594;
} // namespace engine

struct DBError {
    qint32 errorCode = 0;
    qint32 nativeError = 0;
    QString message;
    qint32 category() const { return (errorCode >> 8) & 0xFF; }
    qint32 subCode() const { return errorCode & 0xFF; }
};

class EDatabaseError : public dispatch::Exception {
public:
    using dispatch::Exception::Exception;
};

class EDBEngineError : public EDatabaseError {
public:
    explicit EDBEngineError(const QList<DBError>& errors);
    int ErrorCount() const { return int(m_errors.size()); }
    const DBError& Errors(int index) const { return m_errors.at(index); }

private:
    QList<DBError> m_errors;
};

// The engine error for a failed call of the transaction layer: its native number, kind and text.
EDBEngineError EngineError(long nativeCode, rt::DbErrorKind kind, const QString& text);
EDBEngineError OpenError(long nativeCode, const QString& text);

} // namespace dbengine
