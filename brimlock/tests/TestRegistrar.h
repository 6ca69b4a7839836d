#pragma once
// A registrar whose script the test supplies, and a value class that records the order in which the
// registrar processes values.

#include "brimlock/DRegValueTypes.h"
#include "brimlock/DRegistrar.h"

#include <QStringList>

#include <functional>

class TestRegistrar : public DRegistrar {
public:
    using Script = std::function<void(TestRegistrar&)>;
    // With run false the registration is left to the test (the script is built by RegisterApplication).
    TestRegistrar(const QString& commandLine, const QString& version, Script script, bool run = true)
        : DRegistrar(commandLine, QStringLiteral("Test Application"), version)
        , m_script(std::move(script))
    {
        if (run)
            RegisterApplication();
    }
    void BuildRegistrationScript() override
    {
        if (m_script)
            m_script(*this);
    }
    QStringList processed; // values in the order they were written or read

private:
    Script m_script;
};

class RecordingString : public DRegString {
public:
    RecordingString(TestRegistrar& owner, const QString& name, DRegValueAction action, const QString& value)
        : DRegString(name, action, value)
        , m_owner(owner)
    {
    }
    void Read() override
    {
        m_owner.processed << GetName();
        DRegString::Read();
    }
    void Write() override
    {
        m_owner.processed << GetName();
        DRegString::Write();
    }

private:
    TestRegistrar& m_owner;
};
