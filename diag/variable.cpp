#include "diag/variable.h"

#include <vector>

Variable::Variable(std::uint32_t value, const char* text)
    : address(value)
    , name(text ? text : "")
{
}

VariableMgr::VariableMgr()
    : root(new Variable(0, nullptr))
{
}

VariableMgr::~VariableMgr()
{
    DeleteVars(root);
    delete root;
}

void VariableMgr::AddVar(std::uint32_t value, const std::string& name)
{
    Variable* last = root;
    for (Variable* v = root->link; v; v = v->link) {
        if (v->name == name) {
            v->address = value;
            return;
        }
        last = v;
    }
    last->link = new Variable(value, name.c_str());
}

bool VariableMgr::GetAddress(const std::string& name, std::uint32_t& value) const
{
    for (Variable* v = root->link; v; v = v->link)
        if (v->name == name) {
            value = v->address;
            return true;
        }
    value = 0;
    return false;
}

void VariableMgr::DeleteVars(Variable* variable)
{
    if (!variable)
        return;
    std::vector<Variable*> doomed;
    for (Variable* v = variable->link; v; v = v->link)
        doomed.push_back(v);
    variable->link = nullptr;
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) // the last first
        delete *it;
}
