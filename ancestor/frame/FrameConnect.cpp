#include "ancestor/frame/FrameConnect_p.h"

#include "ancestor/frame/ConnectionProfile_p.h"
#include "ancestor/frame/DefaultDatabaseLogin_p.h"
#include "ancestor/globals.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/core/RuntimeError.h"
#include "platform/object/Pointer.h"
#include "platform/profile/Profile.h"
#include "platform/registry/RegistryFunctions.h"
#include "platform/window/Frame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

namespace {

ProfileValues readIni()
{
    const auto key = [](const char* name) {
        return profile::ProfileString(g_ini_file, QStringLiteral("database"), QLatin1String(name), QString())
            .trimmed();
    };
    return { key("dbms"), key("database"), key("servername"), key("dbparm"), key("logid"),
        key("logpassword") };
}

ProfileValues readRegistry(const QString& key)
{
    ProfileValues values;
    const auto read
        = [&key](const char* name, QString& into) { registry::RegistryGet(key, QLatin1String(name), into); };
    read("dbms", values.dbms);
    read("database", values.database);
    read("servername", values.servername);
    read("dbparm", values.dbparm);
    read("logid", values.logid);
    read("logpassword", values.logpassword);
    return values;
}

void logStartup(const QString& frameClassName, const QString& message)
{
    f_log(QStringLiteral("2"), QStringLiteral("Startup"), frameClassName, QStringLiteral("ue_connect"),
        QString(), message);
}

// While the connect lasts, the frame is on the screen and its status line says which database it
// connects to, under the busy pointer: a server that does not answer keeps the workstation waiting
// up to the connection's wait limit, and its user sees what it waits for.
class ConnectingLine {
public:
    static constexpr int kShowWaitMs = 1000;
    static constexpr int kShowStepMs = 20;

    ConnectingLine()
        : m_frame(qobject_cast<rt::Frame*>(g_frame.data()))
    {
        if (!m_frame)
            return;
        m_frame->show();
        // The connect blocks the event loop: the window system's answer to the show (the window on
        // the screen) is taken first, or nothing of it would be drawn until the connect ends. A
        // window nobody sees (offscreen) needs no drawing.
        QElapsedTimer waited;
        waited.start();
        while (QGuiApplication::platformName() != u"offscreen" && m_frame->windowHandle()
            && !m_frame->windowHandle()->isExposed() && waited.elapsed() < kShowWaitMs)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kShowStepMs);
        m_frame->SetMicroHelp(sqlca.ServerName.isEmpty()
                ? QStringLiteral("Connecting to the database %1...").arg(sqlca.Database)
                : QStringLiteral("Connecting to the database %1 on %2...")
                      .arg(sqlca.Database, sqlca.ServerName));
        m_frame->repaint();
    }
    ~ConnectingLine()
    {
        if (m_frame)
            m_frame->SetMicroHelp(QString());
    }
    ConnectingLine(const ConnectingLine&) = delete;
    ConnectingLine& operator=(const ConnectingLine&) = delete;

private:
    QPointer<rt::Frame> m_frame;
};

} // namespace

int connectApplicationDatabase(const QString& frameClassName)
{
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    const QString reportName = g_app_title + QStringLiteral(" Frame");
    const QString key = g_registry_root + QStringLiteral("\\database");

    const ProfileValues ini = readIni();
    const ProfileValues reg = readRegistry(key);
    const ConnectionProfile profile
        = resolveConnectionProfile(ini, reg, readDefaultDatabaseLogin(g_app_type));
    sqlca.setConnection(profile);

    f_log(QStringLiteral("2"), QString(), QString(), QString(), QString(), QStringLiteral(" "));
    QString rule;
    for (int i = 0; i < 51; ++i)
        rule += QStringLiteral("-=");
    rule += u'-';
    f_log(QStringLiteral("2"), QStringLiteral("App startup"), QStringLiteral("App startup"),
        frameClassName + QStringLiteral(".open (ancestor)"), QString(), rule);
    logStartup(frameClassName, QStringLiteral("sqlca.dbms: ") + sqlca.DBMS);
    logStartup(frameClassName, QStringLiteral("sqlca.database: ") + sqlca.Database);
    logStartup(frameClassName, QStringLiteral("sqlca.servername: ") + sqlca.ServerName);
    logStartup(frameClassName, QStringLiteral("sqlca.dbparm: ") + sqlca.maskedDbParm());
    if (profile.defaultLogin && (profile.logid.isEmpty() || profile.logpassword.isEmpty()))
        logStartup(frameClassName,
            QStringLiteral("No default database login is set up in ") + kDefaultDatabaseLoginKey);

    g_connect_flag = false;
    g_startup_flag = false;
    logStartup(frameClassName, QStringLiteral("Connecting to database..."));
    // The connect and the report of its failure, whose connection check connects again, wait for
    // the server once between them.
    const sql::Transaction::OneWaitLimit once(sqlca);
    {
        const ConnectingLine connecting;
        sqlca.connect();
    }

    int result = 1;
    QString status;
    if (sqlca.SQLCode == -1L) {
        result = -1;
        status = QStringLiteral("Database connection failed");
        g_db_connected = false;
        const QString message = QStringLiteral("Error connecting to the database.");
        if (g_app_type == 28)
            f_log(QStringLiteral("system"), reportName, QStringLiteral("SQL Error"), QString(), QString(),
                message + QStringLiteral(" (") + QString::number(sqlca.SQLDBCode) + QStringLiteral(") ")
                    + sqlca.SQLErrText.trimmed());
        else
            f_sqlerror(sqlca, message, reportName);
    } else {
        status = QStringLiteral("Database connection succeeded");
        g_db_connected = true;
    }
    logStartup(frameClassName, status);

    if (result == 1) {
        for (const RegistryWrite& write : connectionWriteBack(profile, ini, reg)) {
            try {
                registry::RegistrySet(key, write.name, write.value);
            } catch (const rt::RuntimeError&) {
                // A store that cannot be written keeps its old values; the next start tries again.
            }
        }
    }
    return result;
}
