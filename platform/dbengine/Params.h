#pragma once
// The parameter list of a query or a stored procedure: parameters with a name exactly as given, a
// data type, a direction, a value (null until assigned) and a bound flag. Several parameters may
// share a name; a lookup by name ignores case and finds the first. ParamByName raises
// EDatabaseError "Parameter '<name>' not found" when there is none.

#include "platform/dbengine/FieldType.h"
#include "platform/dispatch/Variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace dbengine {

class Param {
public:
    Param(const QString& name, FieldType dataType, ParamType paramType);

    QString Name() const { return m_name; }
    FieldType DataType() const { return m_dataType; }
    void SetDataType(FieldType type) { m_dataType = type; }
    ParamType GetParamType() const { return m_paramType; }
    void SetParamType(ParamType type) { m_paramType = type; }
    bool IsNull() const { return m_value.isNull() || m_value.isEmpty(); }
    bool Bound() const { return m_bound; }
    void SetBound(bool bound) { m_bound = bound; }

    const dispatch::Variant& Value() const { return m_value; }
    void SetValue(const dispatch::Variant& value);
    void Clear(); // null
    void SetAsInteger(qint32 value);
    void SetAsFloat(double value);
    void SetAsString(const QString& value);
    // Conversions of the value; a null reads as 0, 0.0 and "".
    qint32 AsInteger() const;
    double AsFloat() const;
    QString AsString() const;

private:
    QString m_name;
    FieldType m_dataType;
    ParamType m_paramType;
    dispatch::Variant m_value = dispatch::Variant::null();
    bool m_bound = false;
};

class Params {
public:
    int Count() const { return int(m_items.size()); }
    Param* Items(int index) const { return m_items.at(size_t(index)).get(); }
    Param* CreateParam(FieldType dataType, const QString& name, ParamType paramType);
    Param* FindParam(const QString& name) const; // null when absent
    Param* ParamByName(const QString& name) const;
    void RemoveParam(Param* param); // and frees it
    void Clear(); // frees every parameter

private:
    std::vector<std::unique_ptr<Param>> m_items;
};

} // namespace dbengine
