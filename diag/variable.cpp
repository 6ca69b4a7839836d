/*
 * Keeps script variables in a singly linked list behind a nameless root, with m_byName mapping
 * each name to its node so lookups skip the list. The map's keys are views into each node's own
 * name string. AddVar appends at m_last, and DeleteVars cuts the list back to a given node.
 */
#include "diag/variable.h"

#include <vector>

Variable::Variable(std::uint32_t value, const char* text)
    : address(value)
    , name(text ? text : "")
{
}

VariableMgr::VariableMgr()
    : root(new Variable(0, nullptr))
    , m_last(root)
{
}

VariableMgr::~VariableMgr()
{
    DeleteVars(root);
    delete root;
}

bool VariableMgr::AddVar(std::uint32_t value, const std::string& name)
{
    // An existing name is updated in place even when the limit is reached, which is why CanAdd
    // answers true for it.
    if (auto it = m_byName.find(name); it != m_byName.end()) {
        it->second->address = value;
        return true;
    }
    if (m_byName.size() >= kMaxVariables)
        return false;
    auto* v = new Variable(value, name.c_str());
    m_last->link = v;
    m_last = v;
    // The key views v->name, which lives only as long as the node, so DeleteVars erases the entry
    // before it deletes the node.
    m_byName.emplace(v->name, v);
    return true;
}

bool VariableMgr::CanAdd(const std::string& name) const
{
    return m_byName.size() < kMaxVariables || m_byName.contains(name);
}

bool VariableMgr::GetAddress(const std::string& name, std::uint32_t& value) const
{
    auto it = m_byName.find(name);
    value = it == m_byName.end() ? 0 : it->second->address;
    return it != m_byName.end();
}

void VariableMgr::DeleteVars(Variable* variable)
{
    if (!variable)
        return;
    std::vector<Variable*> doomed;
    for (Variable* v = variable->link; v; v = v->link)
        doomed.push_back(v);
    variable->link = nullptr;
    m_last = variable;
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) { // the last first
        m_byName.erase((*it)->name);
        delete *it;
    }
}
