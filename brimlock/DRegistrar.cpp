/*
 * Applies the registration script that a subclass builds to the machine registry, then optionally
 * ends the process. RegisterApplication reads the recorded version from the application key and
 * hands over to Registration. Registration copies an older version key forward, records the new
 * version, reopens the version key and walks the script: keys last to first, each key's values
 * last to first. The registrar owns every key it is given: accepted ones in m_keyList, which
 * processing may shrink, and refused duplicates in m_refused. The process-exit hook is shared by
 * all registrars.
 */
#include "brimlock/DRegistrar.h"

#include "brimlock/DLogger.h"
#include "brimlock/OwnedList_p.h"

#include <cstdlib>
#include <mutex>

namespace {

// Guards both the setting of the shared exit hook and the copy of it that Registration takes.
std::mutex g_exitGuard;
DRegistrar::ProcessExit& processExit()
{
    static DRegistrar::ProcessExit exit;
    return exit;
}

} // namespace

DRegistrar::DRegistrar(const QString& line, const QString& applicationKey, const QString& versionKey)
    : DRegistry(applicationKey, versionKey, false)
    , m_commandLine(line)
{
}

DRegistrar::~DRegistrar()
{
    // Both lists own their keys, so clearing them destroys every key of the script, refused ones
    // included, before the base destructor closes the open key.
    RemoveAllKeys();
    m_refused.clear();
}

void DRegistrar::SetProcessExitForTesting(ProcessExit exit)
{
    std::lock_guard<std::mutex> lock(g_exitGuard);
    processExit() = std::move(exit);
}

void DRegistrar::RegisterApplication()
{
    try {
        BuildRegistrationScript();
        // The constructor gave the base class a false create flag; setting it here makes the Reset
        // in Registration create a missing version key.
        SetCreateFlag(true);
        // The root path starts with a backslash, so it resolves from the machine root whichever
        // key was open; the application key stays open so Registration reads and writes
        // "CurrentVersion" in it.
        OpenKey(GetApplicationRootKey(false), true);
        m_currentVersion = ReadString(QStringLiteral("CurrentVersion"));
    } catch (const std::exception&) {
        // Any std::exception thrown while building the script or reading leaves the recorded
        // version empty, which CurrentVersionKeyExists treats as no earlier version; registration
        // still runs.
        m_currentVersion.clear();
    }
    Registration();
}

void DRegistrar::Registration()
{
    AssertValid();
    // The bare version name is resolved against the open application key. Example: recorded "1.0",
    // new "2.0": when ...\1.0 exists and ...\2.0 does not, 1.0 is copied to 2.0 and kept
    // (deleteOld false).
    if (CurrentVersionKeyExists() && KeyExists(m_currentVersion) && !KeyExists(GetVersionKey()))
        MoveKey(m_currentVersion, GetVersionKey(), false);
    // This write must come before Reset, which switches from the application key to the version
    // key. Once m_currentVersion equals the new version, ShouldRegister is true only under the
    // force command.
    WriteString(QStringLiteral("CurrentVersion"), GetVersionKey());
    m_currentVersion = GetVersionKey();
    Reset();
    ProcessRegistration();
    PostRegistrationProcessing();
    if (IsRegistrationOnly() || IsForcedRegistrationOnly()) {
        // The hook is copied under the lock and called outside it, so a hook that calls
        // SetProcessExitForTesting cannot block here; if the hook returns, std::exit still ends
        // the process.
        ProcessExit exit;
        {
            std::lock_guard<std::mutex> lock(g_exitGuard);
            exit = processExit();
        }
        if (exit)
            exit(0);
        std::exit(0);
    }
}

void DRegistrar::ProcessRegistration()
{
    // A key delete erases the current entry, which shrinks the list only from the current index
    // onwards; the bounds check skips any index that processing has left past the end.
    for (std::size_t i = m_keyList.size(); i-- > 0;) {
        if (i < m_keyList.size())
            ProcessKey(m_keyList[i].get());
    }
}

void DRegistrar::ProcessKey(DRegKey* key)
{
    // A null key is routed to ProcessKeyValues so that its null check raises the assertion.
    switch (key ? key->GetAction() : KeyProcessValues) {
    case KeyProcessValues:
        ProcessKeyValues(key);
        break;
    case KeyDelete:
        ProcessKeyDelete(key);
        break;
    }
}

void DRegistrar::ProcessKeyValues(DRegKey* key)
{
    AssertValid();
    if (!key)
        BRIMLOCK_FAIL("DRegistrar", "key", QStringLiteral("DRegistrar::ProcessKeyValues() : key is NULL"));
    key->AssertValid();
    if (!key->Open())
        BRIMLOCK_FAIL("DRegistrar", "key->Open()",
            QStringLiteral("DRegistrar::ProcessKeyValues() : Could not open key"));
    // A copy of the key's list, so a ValueDelete that removes a value from the key does not shift
    // the indices still to visit.
    const QList<DRegValue*> values = key->Values();
    for (qsizetype i = values.size() - 1; i >= 0; --i) {
        DRegValue* value = values.at(i);
        if (!value)
            BRIMLOCK_FAIL(
                "DRegistrar", "value", QStringLiteral("DRegistrar::ProcessKeyValues() : value is NULL"));
        value->AssertValid();
        ProcessValue(value);
    }
    CloseKey();
}

void DRegistrar::ProcessKeyDelete(DRegKey* key)
{
    if (!key)
        BRIMLOCK_FAIL("DRegistrar", "key", QStringLiteral("DRegistrar::ProcessKeyDelete() : key is NULL"));
    // Deletion is skipped unless ShouldRegister holds; the key then stays in the script.
    if (!ShouldRegister())
        return;
    if (key->Exists() && !DeleteKey(key->GetFullName()))
        BRIMLOCK_FAIL("DRegistrar", "DeleteKey(key->GetFullName())",
            QStringLiteral("DRegistrar::ProcessKeyDelete() : Deletion failed"));
    // The key leaves the script even when it was not in the registry.
    RemoveKey(key->GetName());
}

void DRegistrar::ProcessValue(DRegValue* value)
{
    switch (value->GetAction()) {
    case ValueAdd:
        ProcessValueAdd(value);
        break;
    case ValueForce:
        ProcessValueForce(value);
        break;
    case ValueDelete:
        ProcessValueDelete(value);
        break;
    }
}

void DRegistrar::ProcessValueAdd(DRegValue* value)
{
    if (!value)
        BRIMLOCK_FAIL("DRegistrar", "value", QStringLiteral("DRegistrar::ProcessValueAdd() : value is NULL"));
    // A stored value wins: Read loads it into the object; only a missing value gets the object's
    // default written.
    if (value->Exists())
        value->Read();
    else
        value->Write();
}

void DRegistrar::ProcessValueForce(DRegValue* value)
{
    if (!value)
        BRIMLOCK_FAIL(
            "DRegistrar", "value", QStringLiteral("DRegistrar::ProcessValueForce() : value is NULL"));
    value->Write();
}

void DRegistrar::ProcessValueDelete(DRegValue* value)
{
    if (!value)
        BRIMLOCK_FAIL(
            "DRegistrar", "value", QStringLiteral("DRegistrar::ProcessValueDelete() : value is NULL"));
    if (!ShouldRegister())
        return;
    DRegKey* key = value->GetKey();
    // Only a value present in the registry is deleted there; either way it is removed from its
    // key's script.
    if (value->Exists()) {
        key->Open();
        const bool deleted = DeleteValue(value->GetName());
        CloseKey();
        if (!deleted)
            BRIMLOCK_FAIL("DRegistrar", "DeleteValue(value->GetName())",
                QStringLiteral("DRegistrar::ProcessValueDelete() : Deletion failed"));
    }
    key->RemoveValue(value->GetName());
}

bool DRegistrar::CurrentVersionKeyExists()
{
    // An empty recorded version answers false without asking the store; the path is absolute, so
    // it does not depend on the open key.
    return !m_currentVersion.isEmpty() && KeyExists(GetApplicationRootKey(false) + u'\\' + m_currentVersion);
}

bool DRegistrar::IsRegistrationOnly() const
{
    // A plain substring test: "app -DRegister" gives true, while "-DForceRegister" does not
    // contain "-DRegister", so the two commands are detected separately.
    return m_commandLine.contains(registerCommand);
}

bool DRegistrar::IsForcedRegistrationOnly() const
{
    return m_commandLine.contains(forceRegisterCommand);
}

bool DRegistrar::ShouldRegister() const
{
    // Example: recorded "1.0", new "2.0" gives true; once both are "2.0" it is true only with
    // "-DForceRegister".
    return IsForcedRegistrationOnly() || m_currentVersion != GetVersionKey();
}

void DRegistrar::AddKey(DRegKey* key)
{
    if (!key)
        BRIMLOCK_FAIL("DRegistrar", "key", QStringLiteral("DRegistrar::AddKey() : The key to add is NULL"));
    // The registrar takes ownership either way; a duplicate goes to m_refused, where GetKey never
    // finds it.
    if (GetKey(key->GetName()))
        m_refused.emplace_back(key);
    else
        m_keyList.emplace_back(key);
}

DRegKey* DRegistrar::GetKey(const QString& name)
{
    // Linear search with an exact, case-sensitive comparison; the first match wins.
    for (const std::unique_ptr<DRegKey>& k : m_keyList) {
        if (k->GetName() == name)
            return k.get();
    }
    return nullptr;
}

void DRegistrar::RemoveKey(const QString& name)
{
    for (auto k = m_keyList.begin(); k != m_keyList.end(); ++k) {
        if ((*k)->GetName() == name) {
            const std::unique_ptr<DRegKey> gone = std::move(*k); // out of the list before it is deleted
            m_keyList.erase(k);
            return;
        }
    }
}

void DRegistrar::RemoveAllKeys()
{
    m_keyList.clear();
}

QList<DRegKey*> DRegistrar::Keys() const
{
    return PointersOf(m_keyList);
}

DRegKey* DRegistrar::GetParentKey(DRegKey* key)
{
    if (!key)
        BRIMLOCK_FAIL("DRegistrar", "key", QStringLiteral("DRegistrar::GetParentKey() : Key is NULL"));
    const QString name = key->GetName();
    const qsizetype cut = name.lastIndexOf(u'\\');
    if (cut < 0)
        return nullptr;
    // The parent name keeps the trailing backslash: "A\B\C" is cut after index 3, so the lookup is
    // for "A\B\". A name without a backslash has no parent.
    return GetKey(name.left(cut + 1));
}

void DRegistrar::GetSubKeys(DRegKey* key, QList<DRegKey*>* subKeyList)
{
    if (!subKeyList)
        BRIMLOCK_FAIL(
            "DRegistrar", "subKeyList", QStringLiteral("DRegistrar::GetSubKeys() : subKeyList is NULL"));
    if (!subKeyList->isEmpty())
        BRIMLOCK_FAIL("DRegistrar", "!subKeyList->Count",
            QStringLiteral("DRegistrar::GetSubKeys() : subKeyList is not empty"));
    for (const std::unique_ptr<DRegKey>& k : m_keyList) {
        // A null key lists every key. The match is a textual prefix, so the key itself is listed
        // too.
        if (!key || k->GetName().startsWith(key->GetName()))
            subKeyList->append(k.get());
    }
}

void DRegistrar::AssertValid()
{
    if (GetApplicationRootKey().isEmpty())
        BRIMLOCK_FAIL("DRegistrar", "(GetApplicationRootKey().Length() > 0)",
            QStringLiteral("DRegistrar::AssertValid() : Application root key is empty"));
}
