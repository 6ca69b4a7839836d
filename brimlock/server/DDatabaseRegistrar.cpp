/*
 * Builds the server's registration script, a tree of registry keys and values below the server's
 * version key, and runs it from a recorded command line. The constructor passes the command line
 * and the application and version keys to DRegistrar and then calls RegisterApplication, so
 * constructing the registrar is the whole registration. StartServerRegistrar stores the line and
 * sets g_recorded under g_registrarGuard, then calls RunServerRegistrar. RunServerRegistrar
 * returns at once until a line has been recorded, and copies the line out under the lock so that
 * the registration itself runs unlocked.
 */
#include "brimlock/server/DDatabaseRegistrar.h"

#include "brimlock/DRegValueTypes.h"
#include "brimlock/server/ServerModule.h"

#include <mutex>

namespace {
// Guards g_commandLine and g_recorded together; both are read and written only while it is held.
std::mutex g_registrarGuard;
QString g_commandLine;
// Stays false until StartServerRegistrar stores a line; until then RunServerRegistrar registers
// nothing.
bool g_recorded = false;
} // namespace

DDatabaseRegistrar::DDatabaseRegistrar(const QString& commandLine)
    : DRegistrar(commandLine, kServerApplicationKey, kServerVersionKey)
{
    RegisterApplication(); // the script below can be built now
}

void DDatabaseRegistrar::BuildRegistrationScript()
{
    // The parent key is declared with no values of its own; its two child keys below hold the
    // codes.
    new DRegKey(this, QStringLiteral("\\Database Errors"), KeyProcessValues);
    DRegKey& bde = *new DRegKey(this, QStringLiteral("\\Database Errors\\BDE"), KeyProcessValues);
    const struct {
        const char* name;
        const char* text;
    } engineCodes[] = {
        { "11271", "Unknown Network Error" },
        { "11275", "Communication Lost" },
        { "11276", "Server Communication Lost" },
        { "11277", "SQL Server Not Found" },
        { "11278", "Server Not Found" },
        { "13578", "Loss of DB Connection" },
        { "13594", "Database Open Failed" },
    };
    // Each engine code is written with ValueForce, so the listed text replaces whatever a site
    // holds under that name; DDatabaseAuto treats the names under this key as the engine codes of
    // a lost connection.
    for (const auto& v : engineCodes)
        bde + new DRegString(QLatin1String(v.name), ValueForce, QLatin1String(v.text));
    *new DRegKey(this, QStringLiteral("\\Database Errors\\Native"), KeyProcessValues)
        + new DRegString(
            QStringLiteral("3113"), ValueForce, QStringLiteral("End Of File On Communication Channel"))
        + new DRegString(QStringLiteral("3114"), ValueForce, QStringLiteral("Not Connected To Oracle"));
    DRegKey& parameters = *new DRegKey(this, QStringLiteral("\\Connection Parameters"), KeyProcessValues);
    const struct {
        const char* name;
        const char* text;
    } defaults[] = {
        { "NET PROTOCOL", "TNS" },
        { "OPEN MODE", "READ/WRITE" },
        { "SQLQRYMODE", "SERVER" },
        { "SQLPASSTHRUMODE", "SHARED AUTOCOMMIT" },
        { "SCHEMA CACHE TIME", "-1" },
        { "MAX ROWS", "-1" },
        { "BATCH COUNT", "200" },
        { "ENABLE SCHEMA CACHE", "FALSE" },
        { "LIST SYNONYMS", "NONE" },
        { "ROWSET SIZE", "20" },
    };
    // ValueAdd writes a value only when it is missing, so a parameter changed on site survives
    // reinstallation; these values are the defaults of every CreateNew connection.
    for (const auto& v : defaults)
        parameters + new DRegString(QLatin1String(v.name), ValueAdd, QLatin1String(v.text));
    // The shared connection's login is a setting (TDataModule1 reads it), installed with the login the
    // sites have always used; written only when missing, so a site's own login stays.
    *new DRegKey(this, QStringLiteral("\\Shared Connection"), KeyProcessValues)
        + new DRegString(QStringLiteral("USER NAME"), ValueAdd, QStringLiteral("kwr5j"))
        + new DRegString(QStringLiteral("PASSWORD"), ValueAdd, QStringLiteral("pranu48"));
}

void StartServerRegistrar(const QString& commandLine)
{
    {
        // The lock is released at the end of this block, before RunServerRegistrar takes the same
        // std::mutex again; that mutex is not recursive, so calling it while the lock is still
        // held would be undefined.
        std::lock_guard<std::mutex> lock(g_registrarGuard);
        g_commandLine = commandLine;
        g_recorded = true;
    }
    RunServerRegistrar();
}

void RunServerRegistrar()
{
    QString line;
    {
        std::lock_guard<std::mutex> lock(g_registrarGuard);
        if (!g_recorded)
            return;
        line = g_commandLine;
    }
    // Constructing the registrar runs the registration on the copied line, then the object is
    // discarded.
    DDatabaseRegistrar registrar(line);
}
