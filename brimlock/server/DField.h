#pragma once
// DField: one value of one column of one row-set record: a Variant and a null flag, independent of
// each other (setting a value leaves the flag; a null field keeps a value). It compares itself with
// integers, doubles, texts and Variants; the Variant comparisons are the order the row sets search,
// sort and insert by:
// - integer: by the value's kind: integer kinds and booleans as integers, reals and dates as reals,
//   currency as currency, a text converted to a number (a text that is none raises), a null orders
//   below every number, an empty value (or any other kind) raises EVariantError;
// - double: the value as a double, exact equality;
// - text: the value as text, compared by the locale collation, case-sensitive while the process-wide
//   switch caseSensitiveCompares is on (its initial state);
// - Variant: by the value's own kind only: an integer, double or (server) text value converts the
//   argument to its kind and compares as above; every other kind (empty, null, small integer,
//   boolean, OLE text ...) answers 0 to all three.
// No comparison looks at the null flag.

#include "platform/dbengine/Query.h"
#include "platform/dispatch/AutoObject.h"
#include "platform/dispatch/Method.h"

#include <atomic>

class DField : public dispatch::AutoObject {
public:
    DField(); // empty, null
    explicit DField(qint32 value);
    explicit DField(double value);
    explicit DField(const QString& value);
    explicit DField(const dispatch::Variant& value);
    // From a column of a query's current row (null column: "", 0 or 0.0 of its kind, flagged null).
    explicit DField(const dbengine::Field* column);
    // A copy of another field's value and null flag.
    explicit DField(const DField* other);
    ~DField() override;

    // Automation methods (dispatch numbers 134 to 158).
    qint32 AsInteger();
    double AsDouble();
    QString AsString();
    dispatch::Variant AsVariant();
    void SetIntegerValue(qint32 value);
    void SetDoubleValue(double value);
    void SetStringValue(const QString& value);
    void SetVariantValue(dispatch::Variant& value);
    qint32 IsNull();
    void SetNull();
    void ClearNull();
    qint32 IntegerLessThan(qint32 value);
    qint32 DoubleLessThan(double value);
    qint32 StringLessThan(const QString& value);
    qint32 VariantLessThan(dispatch::Variant& value);
    qint32 IntegerEqualTo(qint32 value);
    qint32 DoubleEqualTo(double value);
    qint32 StringEqualTo(const QString& value);
    qint32 VariantEqualTo(dispatch::Variant& value);
    qint32 IntegerGreaterThan(qint32 value);
    qint32 DoubleGreaterThan(double value);
    qint32 StringGreaterThan(const QString& value);
    qint32 VariantGreaterThan(dispatch::Variant& value);
    qint32 CaseSensitiveCompares();
    void SetCaseSensitiveCompares(qint32 on);

    // For the server's own code.
    const dispatch::Variant& Value() const { return m_value; }
    bool Null() const { return m_null; }
    bool LessThan(const dispatch::Variant& target) const;
    bool EqualTo(const dispatch::Variant& target) const;
    bool GreaterThan(const dispatch::Variant& target) const;
    static int GetInstanceCount() { return m_liveCount.load(); }

    static inline std::atomic<bool> caseSensitiveCompares { true };

    QString className() const override { return QStringLiteral("DField"); }
    const dispatch::MethodTable& methodTable() const override;

private:
    int compareInteger(qint32 target) const; // -1, 0, 1; a null value is -1
    int compareDouble(double target) const;
    int compareText(const QString& target) const;
    // -1, 0 or 1 by the Variant rules, or 2 when the value's kind takes no part (all answers 0).
    int compareVariant(const dispatch::Variant& target) const;

    dispatch::Variant m_value;
    bool m_null;
    static inline std::atomic<int> m_liveCount { 0 };
};
