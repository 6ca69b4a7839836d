/*
 * Tries the three sources in turn, and each helper answers "" when it has nothing. The result is
 * logged through f_log whatever it is, "" included.
 */
#include "util/appcfg/f_get_app_version.h"

#include "util/appcfg/u_application.h"
#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/grid/DataGrid.h"

namespace {

QString fromFileVersion()
{
    u_application app;
    app.uf_get_version_info();
    return app.is_file_version.trimmed();
}

QString fromInstallFolder(const QString& path, const QString& name)
{
    const qsizetype p = path.toLower().indexOf(name.toLower());
    // The empty-name test is needed because indexOf finds an empty string at position 0.
    if (p < 0 || name.isEmpty())
        return QString();
    qsizetype q = -1;
    // Searches from p, the start of the name, for the first separator of either kind, and returns
    // everything after it. Example: "Programs/Stock/8.3.1" with "STOCK" gives p 9, the "/" at 14,
    // and "8.3.1".
    for (qsizetype i = p; i < path.size(); ++i) {
        if (path.at(i) == u'\\' || path.at(i) == u'/') {
            q = i;
            break;
        }
    }
    return q < 0 ? QString() : path.mid(q + 1);
}

QString fromBuiltInRows()
{
    grid::DataGrid store;
    if (store.setDataObject(QStringLiteral("dtb_x_appinfo")) != 1 || store.RowCount() < 1)
        return QString();
    const QString text = store.GetItemString(1, u"s_version").value_or(QString()).trimmed();
    // mid(8) drops the first eight characters, the length of "Version:". So "Version: 8.3.2" gives
    // " 8.3.2", which is trimmed to "8.3.2".
    if (text.toLower().contains(QStringLiteral("version:")))
        return text.mid(8).trimmed();
    return text;
}

} // namespace

QString f_get_app_version()
{
    QString version = fromFileVersion();
    if (version.isEmpty())
        version = fromInstallFolder(g_app_path, g_app_name);
    if (version.isEmpty())
        version = fromBuiltInRows();
    f_log(QStringLiteral("2"), QStringLiteral("App Version"), QStringLiteral("f_get_app_version"),
        QStringLiteral("f_get_app_version"), QString(), g_app_name + QStringLiteral(" Version: ") + version);
    return version;
}
