#pragma once
// The server's own exceptions, which reach a client as automation errors. Each message is the
// raiser's context followed directly by the class's fixed text; the raiser writes the whole message
// on its logger's status channel under "exception" first (Raise). The operations a failure passes
// through on its way out mark its path on the debug channel under "trace", innermost first (traced).

#include "brimlock/DLogger.h"

#include "platform/dispatch/Exception.h"

#define BRIMLOCK_SERVER_EXCEPTION(Class, fixedText)                                                          \
    class Class : public dispatch::Exception {                                                               \
    public:                                                                                                  \
        explicit Class(const QString& context)                                                               \
            : dispatch::Exception(context + QStringLiteral(fixedText))                                       \
        {                                                                                                    \
        }                                                                                                    \
    };

BRIMLOCK_SERVER_EXCEPTION(DEAppDataNotLoaded, "Data not loaded")
BRIMLOCK_SERVER_EXCEPTION(DEBadFieldType, "Bad field type")
BRIMLOCK_SERVER_EXCEPTION(DEAddNullFieldAttempt, "Attempted to add NULL field")
BRIMLOCK_SERVER_EXCEPTION(DEFieldNotFound, "Field not found")
BRIMLOCK_SERVER_EXCEPTION(DERowNotFound, "Row not found")
BRIMLOCK_SERVER_EXCEPTION(DEBadRowIndex, "Bad row index")
BRIMLOCK_SERVER_EXCEPTION(DEAddNullRecord, "Attempted to add NULL record")

#undef BRIMLOCK_SERVER_EXCEPTION

// Writes the message on the logger's status channel under "exception", then throws.
template <typename E> [[noreturn]] void Raise(DLogger& logger, const QString& context)
{
    const E error(context);
    logger.EmitToStatusLog(QStringLiteral("exception"), error.message());
    throw error;
}

// Runs body; an exception leaving it writes label (an ASCII text) on the logger's debug channel under
// "trace" and passes on unchanged.
template <typename F> auto traced(DLogger& logger, const char* label, F&& body) -> decltype(body())
{
    try {
        return body();
    } catch (...) {
        logger.EmitToDebugLog(QStringLiteral("trace"), QLatin1String(label));
        throw;
    }
}
