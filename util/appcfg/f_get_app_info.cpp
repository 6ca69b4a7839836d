/*
 * Fills a DataGrid from dtb_get_app_info using the normalized node name, the address and
 * g_app_type, picks one row, and copies its columns into version and the globals. The answer
 * starts as the SetTransObject result and is set to 0 when no row came back. So the globals are
 * written only when binding gave 1 and a row exists. The grid is reset before the retrieval and
 * again before returning.
 */
#include "util/appcfg/f_get_app_info.h"

#include "util/globals.h"

#include "platform/grid/DataGrid.h"

namespace {

constexpr qsizetype kNodeNameLength = 16;

} // namespace

int f_get_app_info(
    const rt::Nullable<QString>& nodeName, const rt::Nullable<QString>& ipAddress, QString& version)
{
    version.clear();
    // Example: "longnodename-1234xyzw" becomes "LONGNODENAME-123".
    const QString node = nodeName.value_or(QString()).trimmed().toUpper().left(kNodeNameLength);
    QString ip = ipAddress.value_or(QString()).trimmed();
    if (ip.isEmpty() || ip == QStringLiteral("0.0.0.0"))
        ip = QStringLiteral("0");

    grid::DataGrid store;
    store.setDataObject(QStringLiteral("dtb_get_app_info"));
    int result = store.SetTransObject(&sqlca);
    store.Reset();
    const long rows = store.Retrieve({ rt::Value::fromString(node), rt::Value::fromString(ip),
        g_app_type ? rt::Value::fromLong(*g_app_type) : rt::Value::null(rt::ValueType::Long) });
    int row = 0;
    if (rows > 1) {
        // The node name is compared with each row's nodename here rather than written into a
        // find expression, where a quote in it would end the literal.
        for (int r = 1; r <= int(rows) && row == 0; ++r) {
            if (store.GetItemString(r, u"nodename") == node)
                row = r;
        }
        if (row == 0)
            row = 1;
    } else if (rows == 1) {
        row = 1;
    } else {
        result = 0;
    }

    if (result == 1) {
        const double departmentKey = store.GetItemNumber(row, u"departmentkey").value_or(0);
        const QString departmentName = store.GetItemString(row, u"department_name").value_or(QString());
        const auto nodeKey = store.GetItemNumber(row, u"nodekey");
        const auto applicationKey = store.GetItemNumber(row, u"applicationkey");
        version = store.GetItemString(row, u"application_version_number").value_or(QString());

        g_node_key = nodeKey ? qint32(*nodeKey) : 0;
        g_application_key = applicationKey ? qint32(*applicationKey) : 0;
        // departmentKey is 0 for both a null key and a zero key, so neither one overwrites
        // g_department_key.
        if (departmentKey > 0)
            g_department_key = qint32(departmentKey);
        if (!departmentName.isEmpty())
            g_department_name = departmentName.trimmed();
    }
    store.Reset();
    return result;
}
