#pragma once
// DRegistrar: brings an application's registry key up to date with the version being installed.
// A subclass describes the wanted state as a registration script, keys (DRegKey) with actions and in
// each key values (DRegValue) with actions and defaults, in BuildRegistrationScript. Running the
// registration (RegisterApplication, which a subclass's constructor calls last, once the subclass
// can build its script):
//  1. the script is built; the application key is opened (created) and "CurrentVersion" read;
//  2. when the key of the recorded version exists and the new version's key does not, the old key
//     is copied, values and subkeys, to the new version key (the old one stays);
//  3. "CurrentVersion" becomes the new version; the version key is opened;
//  4. the script is applied from the last key added to the first, within a key from the last value
//     to the first: ValueAdd writes its default only when the value is missing (else the object
//     reads the stored value), ValueForce always writes, deletions of keys and values happen only
//     when the command line holds "-DForceRegister";
//  5. PostRegistrationProcessing runs; when the command line holds "-DRegister" or
//     "-DForceRegister" the process then ends with exit code 0.
// A key whose name is already in the script is not added (and its values are never applied).
// Violated preconditions and refused registry operations are assertion failures (DLogger::Assert).

#include "brimlock/DRegKey.h"
#include "brimlock/DRegistry.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DRegistrar : public DRegistry {
public:
    static inline QString registerCommand = QStringLiteral("-DRegister");
    static inline QString forceRegisterCommand = QStringLiteral("-DForceRegister");

    DRegistrar(const QString& commandLine, const QString& applicationKey, const QString& versionKey);
    ~DRegistrar() override;

    void RegisterApplication();
    void Registration();
    void ProcessRegistration();
    void ProcessKey(DRegKey* key);
    void ProcessKeyValues(DRegKey* key);
    void ProcessKeyDelete(DRegKey* key);
    void ProcessValue(DRegValue* value);
    void ProcessValueAdd(DRegValue* value);
    void ProcessValueForce(DRegValue* value);
    void ProcessValueDelete(DRegValue* value);

    QString GetCurrentVersion() const { return m_currentVersion; }
    bool CurrentVersionKeyExists();
    bool IsRegistrationOnly() const;
    bool IsForcedRegistrationOnly() const;
    bool ShouldRegister() const;

    void AddKey(DRegKey* key);
    DRegKey* GetKey(const QString& name);
    void RemoveKey(const QString& name);
    void RemoveAllKeys();
    DRegKey* GetParentKey(DRegKey* key);
    void GetSubKeys(DRegKey* key, QList<DRegKey*>* subKeyList);
    QList<DRegKey*> Keys() const; // in the order added; the registrar keeps them
    void AssertValid();

    virtual void PostRegistrationProcessing() { }
    virtual void BuildRegistrationScript() = 0;

    // How the registration-only run ends the process; the default is a normal exit.
    using ProcessExit = std::function<void(int code)>;
    static void SetProcessExitForTesting(ProcessExit exit);

private:
    QString m_currentVersion;
    std::vector<std::unique_ptr<DRegKey>> m_keyList;
    // Keys whose name was taken: kept only to be destroyed with the script.
    std::vector<std::unique_ptr<DRegKey>> m_refused;
    QString m_commandLine;
};
