/*
 * Implements a parameter and the parameter list. The list owns each parameter through a
 * unique_ptr, so a pointer it returns stays valid until RemoveParam or Clear deletes that
 * parameter. Lookups scan in insertion order, compare names in any letter case and return the
 * first match.
 */
#include "platform/dbengine/Params.h"

#include "platform/dbengine/Errors.h"

namespace dbengine {

Param::Param(const QString& name, FieldType dataType, ParamType paramType)
    : m_name(name)
    , m_dataType(dataType)
    , m_paramType(paramType)
{
}

void Param::SetValue(const dispatch::Variant& value)
{
    // Any assignment, including a null one, marks the parameter bound.
    m_value = value;
    m_bound = true;
}

void Param::Clear()
{
    // Only the value is reset; the bound flag and the data type are unchanged.
    m_value = dispatch::Variant::null();
}

void Param::SetAsInteger(qint32 value)
{
    // Each typed setter also changes the data type to match the value.
    m_dataType = ftInteger;
    SetValue(dispatch::Variant(value));
}

void Param::SetAsFloat(double value)
{
    m_dataType = ftFloat;
    SetValue(dispatch::Variant(value));
}

void Param::SetAsString(const QString& value)
{
    m_dataType = ftString;
    SetValue(dispatch::Variant::string(value));
}

qint32 Param::AsInteger() const
{
    // A null or empty value reads as 0.
    return IsNull() ? 0 : m_value.toInt();
}

double Param::AsFloat() const
{
    return IsNull() ? 0.0 : m_value.toDouble();
}

QString Param::AsString() const
{
    return IsNull() ? QString() : m_value.toText();
}

Param* Params::CreateParam(FieldType dataType, const QString& name, ParamType paramType)
{
    m_items.push_back(std::make_unique<Param>(name, dataType, paramType));
    return m_items.back().get();
}

Param* Params::FindParam(const QString& name) const
{
    for (const auto& p : m_items) {
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

Param* Params::ParamByName(const QString& name) const
{
    Param* p = FindParam(name);
    if (!p)
        throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    return p;
}

void Params::RemoveParam(Param* param)
{
    // A pointer that is not in the list is ignored.
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->get() == param) {
            m_items.erase(it);
            return;
        }
    }
}

void Params::Clear()
{
    m_items.clear();
}

} // namespace dbengine
