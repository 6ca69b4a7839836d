#pragma once
// The exception classes of the run time that the automation layer, the database engine and the
// Brimlock library raise and catch, standing in for the class library's own:
// - Exception: the general exception, a message and nothing else ("Attempt to wait on NULL mutex");
// - EConvertError: a text that is no number ("'x' is not a valid integer value");
// - EVariantError: a Variant used in a way its kind does not allow (compare an empty value);
// - AutomationError: the answer of a refused or failed automation call, carrying the source (the
//   server class), the description (the message) and the status code, as the platform's
//   automation exception did.
// Every one of them is a std::exception whose what() is the message in UTF-8.

#include <QByteArray>
#include <QString>

#include <exception>

namespace dispatch {

class Exception : public std::exception {
public:
    explicit Exception(const QString& message);
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EVariantError : public Exception {
public:
    using Exception::Exception;
};

// Status codes of the automation layer (the platform's numbers).
namespace status {
constexpr quint32 kFail = 0x80004005; // E_FAIL: an exception left a server method
constexpr quint32 kNoObject = 0x80004003; // the Variant names no automation object
constexpr quint32 kMemberNotFound = 0x80020003;
constexpr quint32 kTypeMismatch = 0x80020005;
constexpr quint32 kNoNamedArgs = 0x80020007;
constexpr quint32 kBadParamCount = 0x8002000E;
constexpr quint32 kParamNotOptional = 0x8002000F;
constexpr quint32 kClassNotRegistered = 0x80040154;
constexpr quint32 kInvalidClassString = 0x800401F3;
constexpr quint32 kCannotLoadServer = 0x8007007E;
} // namespace status

class AutomationError : public Exception {
public:
    AutomationError(quint32 code, const QString& source, const QString& description);
    quint32 code() const noexcept { return m_code; }
    const QString& source() const noexcept { return m_source; }
    const QString& description() const noexcept { return message(); }

private:
    quint32 m_code;
    QString m_source;
};

} // namespace dispatch
