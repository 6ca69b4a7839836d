#pragma once
// Script variables: named 32-bit numbers (mostly node addresses) that ASSIGN, USERASSIGN and
// USERASSIGNHEX set and that every address argument of a script line may name. They belong to one
// parser and live as long as it does. Names compare case-sensitively and exactly; the list keeps the
// order of first assignment behind a nameless root that never holds a script variable, and a hash on
// the names finds a variable without walking the list.
//
// Limits: a name has at most kMaxNameLength characters (the readers refuse longer ones); a parser holds
// at most kMaxVariables variables, and a new name beyond that is refused.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class Variable {
public:
    Variable(std::uint32_t value, const char* name);
    ~Variable() = default;
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    std::uint32_t address;
    std::string name;
    Variable* link = nullptr;
};

class VariableMgr {
public:
    // The longest name a script may use; longer ones are refused by the readers.
    static constexpr std::size_t kMaxNameLength = 49;
    // The most variables one parser holds (a bus has a few hundred nodes at most).
    static constexpr std::size_t kMaxVariables = 10000;

    VariableMgr();
    ~VariableMgr();
    VariableMgr(const VariableMgr&) = delete;
    VariableMgr& operator=(const VariableMgr&) = delete;

    // Replaces the value of an existing variable of that name, else appends a new one. False (and
    // nothing stored) when the name is new and kMaxVariables variables exist.
    bool AddVar(std::uint32_t value, const std::string& name);
    // True when AddVar would store a value under that name.
    bool CanAdd(const std::string& name) const;
    // False (and 0) when no variable of that name exists.
    bool GetAddress(const std::string& name, std::uint32_t& value) const;
    // Deletes every variable that follows the given one.
    void DeleteVars(Variable* variable);
    std::size_t Count() const { return m_byName.size(); }

    Variable* root;

private:
    Variable* m_last; // the end of the list, where a new variable goes
    std::unordered_map<std::string_view, Variable*> m_byName; // keys are the variables' own names
};
