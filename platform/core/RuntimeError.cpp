/*
 * Stores class and text; what() gives the same text as UTF-8.
 */
#include "platform/core/RuntimeError.h"

namespace rt {

RuntimeError::RuntimeError(ErrorClass errorClass, const QString& text)
    : std::runtime_error(text.toStdString())
    , m_class(errorClass)
    , m_text(text)
{
}

} // namespace rt
