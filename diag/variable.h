// Script variables: named 32-bit numbers (mostly node addresses) that ASSIGN, USERASSIGN and
// USERASSIGNHEX set and that every address argument of a script line may name. They belong to one
// parser and live as long as it does. Names compare case-sensitively and exactly; the list keeps the
// order of first assignment behind a nameless root that never holds a script variable.
#pragma once

#include <cstdint>
#include <string>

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

    VariableMgr();
    ~VariableMgr();
    VariableMgr(const VariableMgr&) = delete;
    VariableMgr& operator=(const VariableMgr&) = delete;

    // Replaces the value of an existing variable of that name, else appends a new one.
    void AddVar(std::uint32_t value, const std::string& name);
    // False (and 0) when no variable of that name exists.
    bool GetAddress(const std::string& name, std::uint32_t& value) const;
    // Deletes every variable that follows the given one.
    void DeleteVars(Variable* variable);

    Variable* root;
};
