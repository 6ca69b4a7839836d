#pragma once
// The automation Variant: a value that carries its kind, as arguments and results of automation
// calls and as the values of database fields travel.
//
// Kinds (the platform's numbers): empty 0, null 1, smallint 2, integer 3, single 4, double 5,
// currency 6 (a 64-bit count of ten-thousandths), date 7 (days since 30 December 1899, the time of
// day as the fraction), OLE text 8, dispatch 9 (a reference to an automation object), boolean 11,
// byte 17, text 0x100. Texts that arrive through the automation layer from a client are OLE text;
// texts made by a server (database columns, typed setters) are text. The two differ only in their
// kind, which some comparisons look at.
//
// Conversions (toInt, toDouble, toText) follow the kinds:
// - empty converts to 0, 0.0 and ""; null converts to "" only (to a number it raises EVariantError);
// - numbers convert among each other, a real rounded half to even, out-of-range raising EVariantError;
// - booleans are 1 and 0 as numbers, "True" and "False" as text;
// - a text converts to a number when, blanks around it aside, it is a decimal integer (toInt) or a
//   decimal number with "." and an optional exponent (toDouble); otherwise EConvertError with
//   "'%s' is not a valid integer value" or "'%s' is not a valid floating point value";
// - a dispatch reference converts to nothing (EVariantError).
// Text forms are fixed, not taken from the workstation's regional settings, so that every writer and
// reader of record strings and parameter texts agrees: FloatText (15 significant digits, "."),
// CurrencyText (up to four decimals) and DateText ("yyyy-MM-dd", "HH:mm:ss" or both, the part that
// is zero left out, as the platform's date-to-text did).

#include "platform/dispatch/AutoObject.h"

#include <QDateTime>
#include <QString>

namespace dispatch {

enum class VarType : quint16 {
    Empty = 0,
    Null = 1,
    Smallint = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    OleStr = 8,
    Dispatch = 9,
    Boolean = 11,
    Byte = 17,
    String = 0x100,
};

class Variant {
public:
    Variant() = default; // empty
    Variant(qint32 value)
        : m_type(VarType::Integer)
        , m_int(value)
    {
    }
    Variant(double value)
        : m_type(VarType::Double)
        , m_real(value)
    {
    }
    Variant(bool value)
        : m_type(VarType::Boolean)
        , m_int(value ? 1 : 0)
    {
    }
    // A dispatch reference; an empty Ref gives an empty Variant.
    Variant(Ref<AutoObject> object);
    template <typename T>
    Variant(const Ref<T>& object)
        : Variant(Ref<AutoObject>(object))
    {
    }

    static Variant null();
    static Variant smallint(qint16 value);
    static Variant byte(quint8 value);
    static Variant single(float value);
    static Variant currency(qint64 tenThousandths);
    static Variant date(double days);
    static Variant fromDateTime(const QDateTime& value);
    static Variant oleStr(const QString& text);
    static Variant string(const QString& text);

    VarType type() const noexcept { return m_type; }
    bool isEmpty() const noexcept { return m_type == VarType::Empty; }
    bool isNull() const noexcept { return m_type == VarType::Null; }
    bool isText() const noexcept { return m_type == VarType::String || m_type == VarType::OleStr; }
    bool isDispatch() const noexcept { return m_type == VarType::Dispatch; }

    qint32 toInt() const;
    double toDouble() const;
    QString toText() const;
    // The referenced object (no reference added), or null for any other kind.
    AutoObject* object() const noexcept { return m_object.get(); }
    // Raw payloads: the integer kinds and currency, the real kinds and date, the texts.
    qint64 rawInt() const noexcept { return m_int; }
    double rawReal() const noexcept { return m_real; }
    const QString& rawText() const noexcept { return m_text; }

    // Same kind and same value (dispatch: same object). For tests and change checks.
    bool operator==(const Variant& other) const;

    static QString typeName(VarType type);

private:
    [[noreturn]] void cannotConvert(VarType to) const;

    VarType m_type = VarType::Empty;
    qint64 m_int = 0;
    double m_real = 0;
    QString m_text;
    Ref<AutoObject> m_object;
};

// The fixed text forms (see above).
QString FloatText(double value);
QString CurrencyText(qint64 tenThousandths);
QString DateText(double days);
double DateFromDateTime(const QDateTime& value);
QDateTime DateTimeFromDate(double days);
// The calendar date and the clock time of a date value, with no zone arithmetic (a reading that
// falls into a daylight-saving gap stays as it is).
void SplitDate(double days, QDate& date, QTime& time);

// Text to number with the errors above; blanks around the number are allowed.
qint32 TextToInt(const QString& text);
double TextToDouble(const QString& text);

} // namespace dispatch
