/*
 * Holds one record value as a Variant beside a separate null flag, and answers the automation
 * methods that read, set and compare it. Every constructor increments, and the destructor
 * decrements, the process-wide live count that GetInstanceCount reports. Each comparison reduces
 * to a private helper that returns -1, 0 or 1. compareVariant chooses a helper by the stored
 * value's own kind and returns 2 for kinds it does not handle, so all three Variant predicates are
 * false for those kinds. Every automation method holds a DTracer for its own duration.
 */
#include "brimlock/server/DField.h"

#include "brimlock/server/DTracer.h"

#include "platform/dbengine/TextCompare.h"
#include "platform/dispatch/Exception.h"

using dispatch::Variant;
using dispatch::VarType;

namespace {

// Uses only operator<, so for doubles a NaN on either side yields 0 (neither is less than the
// other).
template <typename T> int sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// A default field is null, with a default-constructed Variant as its value.
DField::DField()
    : m_null(true)
{
    ++m_liveCount;
}

DField::DField(qint32 v)
    : m_value(v)
    , m_null(false)
{
    ++m_liveCount;
}

DField::DField(double v)
    : m_value(v)
    , m_null(false)
{
    ++m_liveCount;
}

DField::DField(const QString& v)
    : m_value(Variant::string(v))
    , m_null(false)
{
    ++m_liveCount;
}

DField::DField(const Variant& v)
    : m_value(v)
    , m_null(false)
{
    ++m_liveCount;
}

DField::DField(const dbengine::Field* column)
    : m_null(true)
{
    ++m_liveCount;
    // A null column pointer leaves the field null and at its default value, but it is still
    // counted as live.
    if (!column)
        return;
    // The null flag follows the column, while the value is still loaded below, so a null column
    // also has a value of its kind.
    m_null = column->IsNull();
    switch (column->DataType()) {
    case dbengine::ftString:
        m_value = Variant::string(column->AsString());
        break;
    case dbengine::ftSmallint:
    case dbengine::ftInteger:
    case dbengine::ftWord:
    // Booleans share the integer path and end up as a Double or as AsInteger's result.
    case dbengine::ftBoolean: {
        // A whole number beyond 32 bits (a 64-bit column) stays a real rather than failing the load.
        const Variant v = column->Value();
        m_value = v.type() == VarType::Double ? v : Variant(column->AsInteger());
        break;
    }
    case dbengine::ftFloat:
        m_value = Variant(column->AsFloat());
        break;
    // Any other column type leaves the value default-constructed, while the null flag still
    // follows the column.
    default:
        break;
    }
}

// The other field is dereferenced, so it must not be null; its null flag is copied along with its
// value.
DField::DField(const DField* other)
    : m_value(other->m_value)
    , m_null(other->m_null)
{
    ++m_liveCount;
}

DField::~DField()
{
    --m_liveCount;
}

const dispatch::MethodTable& DField::methodTable() const
{
    using F = DField;
    // A function-local static, built once on first use and shared by every field; dispatch numbers
    // 134 to 158 run in the declared order.
    static const dispatch::MethodTable table {
        dispatch::method<&F::AsInteger>("AsInteger", 134),
        dispatch::method<&F::AsDouble>("AsDouble", 135),
        dispatch::method<&F::AsString>("AsString", 136),
        dispatch::method<&F::AsVariant>("AsVariant", 137),
        dispatch::method<&F::SetIntegerValue>("SetIntegerValue", 138),
        dispatch::method<&F::SetDoubleValue>("SetDoubleValue", 139),
        dispatch::method<&F::SetStringValue>("SetStringValue", 140),
        dispatch::method<&F::SetVariantValue>("SetVariantValue", 141),
        dispatch::method<&F::IsNull>("IsNull", 142),
        dispatch::method<&F::SetNull>("SetNull", 143),
        dispatch::method<&F::ClearNull>("ClearNull", 144),
        dispatch::method<&F::IntegerLessThan>("IntegerLessThan", 145),
        dispatch::method<&F::DoubleLessThan>("DoubleLessThan", 146),
        dispatch::method<&F::StringLessThan>("StringLessThan", 147),
        dispatch::method<&F::VariantLessThan>("VariantLessThan", 148),
        dispatch::method<&F::IntegerEqualTo>("IntegerEqualTo", 149),
        dispatch::method<&F::DoubleEqualTo>("DoubleEqualTo", 150),
        dispatch::method<&F::StringEqualTo>("StringEqualTo", 151),
        dispatch::method<&F::VariantEqualTo>("VariantEqualTo", 152),
        dispatch::method<&F::IntegerGreaterThan>("IntegerGreaterThan", 153),
        dispatch::method<&F::DoubleGreaterThan>("DoubleGreaterThan", 154),
        dispatch::method<&F::StringGreaterThan>("StringGreaterThan", 155),
        dispatch::method<&F::VariantGreaterThan>("VariantGreaterThan", 156),
        dispatch::method<&F::CaseSensitiveCompares>("CaseSensitiveCompares", 157),
        dispatch::method<&F::SetCaseSensitiveCompares>("SetCaseSensitiveCompares", 158),
    };
    return table;
}

// ---- values

qint32 DField::AsInteger()
{
    DTracer tracer(DTracer::Name { "DField", "AsInteger" }, QString());
    // The null flag is not consulted, so a null field still answers its stored value converted.
    return m_value.toInt();
}

double DField::AsDouble()
{
    DTracer tracer(DTracer::Name { "DField", "AsDouble" }, QString());
    return m_value.toDouble();
}

QString DField::AsString()
{
    DTracer tracer(DTracer::Name { "DField", "AsString" }, QString());
    return m_value.toText();
}

Variant DField::AsVariant()
{
    DTracer tracer(DTracer::Name { "DField", "AsVariant" }, QString());
    return m_value;
}

void DField::SetIntegerValue(qint32 v)
{
    DTracer tracer(DTracer::Name { "DField", "SetIntegerValue" }, QString());
    // Setters leave the null flag as it is; to make a null field non-null the client must also
    // call ClearNull.
    m_value = Variant(v);
}

void DField::SetDoubleValue(double v)
{
    DTracer tracer(DTracer::Name { "DField", "SetDoubleValue" }, QString());
    m_value = Variant(v);
}

void DField::SetStringValue(const QString& v)
{
    DTracer tracer(DTracer::Name { "DField", "SetStringValue" }, QString());
    m_value = Variant::string(v);
}

void DField::SetVariantValue(Variant& v)
{
    DTracer tracer(DTracer::Name { "DField", "SetVariantValue" }, QString());
    m_value = v;
}

qint32 DField::IsNull()
{
    DTracer tracer(DTracer::Name { "DField", "IsNull" }, QString());
    return m_null ? 1 : 0;
}

void DField::SetNull()
{
    DTracer tracer(DTracer::Name { "DField", "SetNull" }, QString());
    m_null = true;
}

void DField::ClearNull()
{
    DTracer tracer(DTracer::Name { "DField", "ClearNull" }, QString());
    m_null = false;
}

// ---- comparisons

int DField::compareInteger(qint32 target) const
{
    // Integer kinds are widened to qint64 before comparing; for example, a Byte 200 against target
    // 300 gives -1.
    switch (m_value.type()) {
    case VarType::Smallint:
    case VarType::Integer:
    case VarType::Byte:
    case VarType::Boolean:
        return sign<qint64>(m_value.rawInt(), target);
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
        return sign<double>(m_value.rawReal(), target);
    case VarType::Currency:
        // Raw currency is compared with the target times 10000, and the multiplication is done in
        // qint64 so it cannot overflow: target 3 becomes 30000, so a raw 30000 is equal and a raw
        // 29999 gives -1.
        return sign<qint64>(m_value.rawInt(), qint64(target) * 10000);
    case VarType::String:
    case VarType::OleStr:
        // The text is parsed as a number; for example, "12.5" against 12 gives 1.
        return sign<double>(dispatch::TextToDouble(m_value.rawText()), target);
    // A Null kind ranks below every target, so IntegerLessThan answers 1 and IntegerEqualTo
    // answers 0.
    case VarType::Null:
        return -1;
    default:
        break;
    }
    // Every kind not listed above, including an empty Variant, raises instead of answering.
    throw dispatch::EVariantError(QStringLiteral("Invalid variant operation"));
}

int DField::compareDouble(double target) const
{
    // Exact floating-point equality: two values that differ only in the last bit are not equal.
    return sign<double>(m_value.toDouble(), target);
}

int DField::compareText(const QString& target) const
{
    // The process-wide switch is read on each call; CompareText's result of any magnitude is
    // folded to -1, 0 or 1.
    const int c = dbengine::CompareText(m_value.toText(), target, caseSensitiveCompares);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int DField::compareVariant(const Variant& target) const
{
    // The argument is converted to the stored value's kind; for example, a stored Integer 7
    // against a Double 7.0 compares 7 with 7 and gives 0.
    switch (m_value.type()) {
    case VarType::Integer:
        return compareInteger(target.toInt());
    case VarType::Double:
        return compareDouble(target.toDouble());
    case VarType::String:
        return compareText(target.toText());
    default:
        // 2 matches none of -1, 0 or 1, so LessThan, EqualTo and GreaterThan all return false.
        return 2;
    }
}

bool DField::LessThan(const Variant& target) const
{
    return compareVariant(target) == -1;
}

bool DField::EqualTo(const Variant& target) const
{
    return compareVariant(target) == 0;
}

bool DField::GreaterThan(const Variant& target) const
{
    return compareVariant(target) == 1;
}

qint32 DField::IntegerLessThan(qint32 v)
{
    DTracer tracer(DTracer::Name { "DField", "IntegerLessThan" }, QString());
    // The integer, double and text predicates map their helper's -1, 0 or 1 to the automation
    // answers 1 and 0.
    return compareInteger(v) == -1 ? 1 : 0;
}

qint32 DField::DoubleLessThan(double v)
{
    DTracer tracer(DTracer::Name { "DField", "DoubleLessThan" }, QString());
    return compareDouble(v) == -1 ? 1 : 0;
}

qint32 DField::StringLessThan(const QString& v)
{
    DTracer tracer(DTracer::Name { "DField", "StringLessThan" }, QString());
    return compareText(v) == -1 ? 1 : 0;
}

qint32 DField::VariantLessThan(Variant& v)
{
    DTracer tracer(DTracer::Name { "DField", "VariantLessThan" }, QString());
    // The Variant predicates go through the public LessThan, EqualTo and GreaterThan, the same
    // order the row sets use.
    return LessThan(v) ? 1 : 0;
}

qint32 DField::IntegerEqualTo(qint32 v)
{
    DTracer tracer(DTracer::Name { "DField", "IntegerEqualTo" }, QString());
    return compareInteger(v) == 0 ? 1 : 0;
}

qint32 DField::DoubleEqualTo(double v)
{
    DTracer tracer(DTracer::Name { "DField", "DoubleEqualTo" }, QString());
    return compareDouble(v) == 0 ? 1 : 0;
}

qint32 DField::StringEqualTo(const QString& v)
{
    DTracer tracer(DTracer::Name { "DField", "StringEqualTo" }, QString());
    return compareText(v) == 0 ? 1 : 0;
}

qint32 DField::VariantEqualTo(Variant& v)
{
    DTracer tracer(DTracer::Name { "DField", "VariantEqualTo" }, QString());
    return EqualTo(v) ? 1 : 0;
}

qint32 DField::IntegerGreaterThan(qint32 v)
{
    DTracer tracer(DTracer::Name { "DField", "IntegerGreaterThan" }, QString());
    return compareInteger(v) == 1 ? 1 : 0;
}

qint32 DField::DoubleGreaterThan(double v)
{
    DTracer tracer(DTracer::Name { "DField", "DoubleGreaterThan" }, QString());
    return compareDouble(v) == 1 ? 1 : 0;
}

qint32 DField::StringGreaterThan(const QString& v)
{
    DTracer tracer(DTracer::Name { "DField", "StringGreaterThan" }, QString());
    return compareText(v) == 1 ? 1 : 0;
}

qint32 DField::VariantGreaterThan(Variant& v)
{
    DTracer tracer(DTracer::Name { "DField", "VariantGreaterThan" }, QString());
    return GreaterThan(v) ? 1 : 0;
}

qint32 DField::CaseSensitiveCompares()
{
    DTracer tracer(DTracer::Name { "DField", "CaseSensitiveCompare" }, QString());
    // The flag is process-wide, so changing it through one field changes the text comparisons of
    // every field.
    return caseSensitiveCompares ? 1 : 0;
}

void DField::SetCaseSensitiveCompares(qint32 on)
{
    DTracer tracer(DTracer::Name { "DField", "SetCaseSensitiveCompare" }, QString());
    // Any nonzero value turns case-sensitive comparison on.
    caseSensitiveCompares = on != 0;
}
