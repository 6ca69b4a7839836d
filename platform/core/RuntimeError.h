#pragma once
// The run time's one error type. A failed platform call, a failed conversion or a
// database failure inside a declared procedure raises it; callers that guard a step
// catch it (by error class when they only take one kind) and everything else ends the
// current event, where the event dispatcher catches and reports it.

#include <QString>
#include <stdexcept>

namespace rt {

enum class ErrorClass {
    Generic, // any other run-time failure
    NullObject, // a reference that names no object
    Conversion, // text that is not a value of the asked type
    Registry, // the registry store refused a call
    Database, // a declared procedure or remote call failed
    Serial, // a serial-port control refused a call
    Script, // the diagnostic program's script parser
};

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(ErrorClass errorClass, const QString& text);
    explicit RuntimeError(const QString& text)
        : RuntimeError(ErrorClass::Generic, text)
    {
    }

    ErrorClass errorClass() const noexcept { return m_class; }
    const QString& text() const noexcept { return m_text; }

private:
    ErrorClass m_class;
    QString m_text;
};

} // namespace rt
