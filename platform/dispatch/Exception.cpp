/*
 * Each exception stores its message once as a QString and once as UTF-8, so what() returns a
 * pointer valid for the exception's lifetime.
 */
#include "platform/dispatch/Exception.h"

namespace dispatch {

Exception::Exception(const QString& message)
    : m_message(message)
    , m_utf8(message.toUtf8())
{
}

AutomationError::AutomationError(quint32 code, const QString& source, const QString& description)
    : Exception(description)
    , m_code(code)
    , m_source(source)
{
}

} // namespace dispatch
