/*
 * Registers this workstation's node and application rows, or, in refresh mode, confirms the known
 * application row and records a new version. With registration on, it looks up the node by
 * g_node_name and rejects it (status 0) when its product kind does not fit the application type.
 * It creates a node in the first fitting department when there is none, and inserts an application
 * row with its configuration when the node has none of g_app_type. Each step runs only while
 * status stays 1, and everything written is committed once. A status of -1 rolls back, and only a
 * successful registration publishes the keys into the globals.
 */
#include "util/f_app_configuration.h"

#include "util/f_appcfg_maint.h"
#include "util/f_getnextkey.h"
#include "util/f_sqlerror.h"
#include "util/f_swsaction.h"
#include "util/globals.h"

#include "platform/core/TextFunctions.h"
#include "platform/core/VersionCompare.h"

namespace {

// Product kinds compared with the upper-cased department product filter and answered by
// kindFromApplications.
const QString kRx = QStringLiteral("RX");
const QString kVq = QStringLiteral("VQ+");

// Types 21 and 22 count as the VQ+ kind; every other type, and a null type, counts as RX.
bool isVqType(const rt::Nullable<qint32>& type)
{
    return type && (*type == 21 || *type == 22);
}

// A null column stays null instead of becoming empty text.
rt::Nullable<QString> textOf(const sql::RowCursor& c, int column)
{
    return c.isNull(column) ? rt::Nullable<QString>() : rt::Nullable<QString>(c.toText(column));
}

QVariant variantOf(const rt::Nullable<qint32>& v)
{
    return v ? QVariant(*v) : QVariant();
}

// "dtb_app_node": the node of a name with its department.
struct NodeRow {
    qint32 nodekey = 0;
    rt::Nullable<qint32> departmentkey;
    // Null both for a node without a department and for a department without a filter, because of
    // the LEFT JOIN.
    rt::Nullable<QString> productFilter;
    rt::Nullable<QString> departmentName;
};

// "dtb_app_application": the applications of a node and type.
struct ApplicationRow {
    qint32 applicationkey = 0;
    rt::Nullable<QString> versionnumber;
};

// -1 when the read failed, else the number of rows (the first one in `first`).
int retrieveNode(const QString& nodeName, NodeRow& first)
{
    auto c = sqlca.retrieve(
        QStringLiteral("SELECT n.nodekey, n.departmentkey, d.department_product_filter, d.department_name "
                       "FROM node n LEFT JOIN department d ON d.departmentkey = n.departmentkey "
                       "WHERE n.nodename = ? ORDER BY n.nodekey"),
        { nodeName });
    if (!c)
        return -1;
    int count = 0;
    while (c->next()) {
        // Only the row with the lowest nodekey is kept; later rows of the same name are only
        // counted.
        if (++count == 1)
            first = { qint32(c->toInt64(0)),
                c->isNull(1) ? rt::Nullable<qint32>() : rt::Nullable<qint32>(qint32(c->toInt64(1))),
                textOf(*c, 2), textOf(*c, 3) };
    }
    // A cursor error met while stepping turns the result into -1 even after rows were read.
    return c->failed() ? -1 : count;
}

// Appends the node's applications of the given type in key order; returns -1 on a read failure,
// else the vector's size.
int retrieveApplications(
    qint32 nodeKey, const rt::Nullable<qint32>& appType, std::vector<ApplicationRow>& rows)
{
    auto c = sqlca.retrieve(QStringLiteral("SELECT applicationkey, versionnumber FROM application "
                                           "WHERE nodekey = ? AND apptypekey = ? ORDER BY applicationkey"),
        { nodeKey, variantOf(appType) });
    if (!c)
        return -1;
    while (c->next())
        rows.push_back({ qint32(c->toInt64(0)), textOf(*c, 1) });
    return c->failed() ? -1 : int(rows.size());
}

// The product kind of a node without a department, from the types of its applications;
// nullopt when they cannot be read.
rt::Nullable<QString> kindFromApplications(qint32 nodeKey, const rt::Nullable<qint32>& appType)
{
    auto c
        = sqlca.retrieve(QStringLiteral("SELECT apptypekey FROM application WHERE nodekey = ?"), { nodeKey });
    if (!c)
        return std::nullopt;
    bool vq = false, rx = false;
    while (c->next()) {
        // Each row sets one flag: VQ+ types set vq, all others set rx.
        const qint32 type = qint32(c->toInt64(0));
        (isVqType(type) ? vq : rx) = true;
    }
    if (c->failed())
        return std::nullopt;
    // Example: types 21 and 5 give BOTH, which never equals the single kind compared in step 1, so
    // such a node is rejected.
    if (vq && rx)
        return QStringLiteral("BOTH");
    if (vq || rx)
        return vq ? kVq : kRx;
    // A node without applications takes the kind of the running application, so it always fits.
    return isVqType(appType) ? kVq : kRx;
}

} // namespace

qint16 f_app_configuration(const rt::Nullable<bool>& registerFlag, const rt::Nullable<QString>& version)
{
    // A null flag means refresh mode.
    const bool registration = rt::isTrue(registerFlag);
    const rt::Nullable<qint32> appType = g_app_type;
    // 1 means go on, 0 means the node or application does not fit, -1 means failure; every later
    // step tests it.
    qint16 status = 1;
    // Becomes 1 once a fitting node is found or inserted; 0 makes step 3 create one.
    int nodeRow = 0;
    qint32 nodeKey = 0;
    qint32 applicationKey = 0;
    rt::Nullable<qint32> departmentKey;
    QString departmentName;
    bool written = false, applicationInserted = false, applicationChanged = false;
    // Chooses between INSERT and UPDATE in step 6; None writes nothing.
    enum class Pending { None, Insert, Version } pending = Pending::None;
    QString applicationName;

    // 1. The node of this workstation and whether its product kind fits the application.
    if (registration) {
        NodeRow node;
        const int count = retrieveNode(g_node_name, node);
        if (count < 0) {
            status = -1;
        } else if (count > 0) {
            rt::Nullable<QString> kind
                = node.productFilter ? rt::Nullable<QString>(rt::Upper(*node.productFilter)) : std::nullopt;
            // A department without a filter serves RX.
            if (node.departmentkey && !kind)
                kind = kRx;
            if (!node.departmentkey) {
                kind = kindFromApplications(node.nodekey, appType);
                if (!kind)
                    status = -1;
            }
            if (status == 1) {
                // Example: filter "vq+" upper-cases to VQ+ and fits a type 21 application; for a
                // type 5 application the node is refused with status 0.
                if (kind == (isVqType(appType) ? kVq : kRx)) {
                    nodeRow = 1;
                    nodeKey = node.nodekey;
                    departmentKey = node.departmentkey;
                    departmentName = node.departmentName.value_or(QString());
                } else {
                    status = 0;
                }
            }
        }
    }

    // 2. The application row.
    int applicationCount = 0;
    rt::Nullable<QString> oldVersion;
    if (status == 1) {
        std::vector<ApplicationRow> rows;
        if (registration && nodeRow > 0) {
            applicationCount = retrieveApplications(nodeKey, appType, rows);
            if (applicationCount < 0) {
                status = -1;
            } else if (applicationCount > 0) {
                // With several rows of this type the lowest key wins, and its version is the one
                // compared in step 5.
                applicationKey = rows.front().applicationkey;
                oldVersion = rows.front().versionnumber;
            }
        } else if (!registration) {
            // Refresh mode trusts g_node_key and succeeds only if g_application_key is among that
            // node's applications of this type; otherwise status becomes 0.
            applicationCount = retrieveApplications(g_node_key, appType, rows);
            if (applicationCount < 0) {
                status = -1;
            } else {
                status = 0;
                for (const ApplicationRow& r : rows) {
                    if (r.applicationkey == g_application_key) {
                        applicationKey = g_application_key;
                        oldVersion = r.versionnumber;
                        status = 1;
                        break;
                    }
                }
            }
        }
    }

    // 3. A new node, in a department that serves the application's product kind.
    if (registration && status == 1 && nodeRow == 0) {
        // Mirrors step 1: VQ+ types need a "VQ+" filter, all others accept a null or "RX" filter.
        const QString filter = isVqType(appType)
            ? QStringLiteral("upper(department_product_filter) = 'VQ+'")
            : QStringLiteral(
                "(department_product_filter IS NULL OR upper(department_product_filter) = 'RX')");
        QVariant departments;
        sqlca.selectInto(
            QStringLiteral("SELECT count(*) FROM department WHERE ") + filter, {}, { &departments });
        QVariant chosen;
        // The minimum key is read only when a fitting department exists; with none, chosen stays
        // null and the node is inserted without a department.
        if (sqlca.SQLCode != -1L && departments.toLongLong() > 0)
            sqlca.selectInto(
                QStringLiteral("SELECT min(departmentkey) FROM department WHERE ") + filter, {}, { &chosen });
        if (sqlca.SQLCode == -1L)
            status = -1;
        f_sqlerror(sqlca, QStringLiteral("Error Selecting from Department table."), g_app_name);
        departmentKey = chosen.isNull() ? rt::Nullable<qint32>() : rt::Nullable<qint32>(chosen.toInt());
        if (status == 1) {
            nodeKey = f_getnextkey(QStringLiteral("node"));
            if (nodeKey < 1) {
                status = -1;
            } else {
                status = sqlca.execute(
                             QStringLiteral("INSERT INTO node (nodekey, nodename, departmentkey, ipaddress) "
                                            "VALUES (?, ?, ?, '0.0.0.0')"),
                             { nodeKey, g_node_name, variantOf(departmentKey) })
                    ? 1
                    : -1;
                // Set even when the INSERT fails, since status -1 then stops every later step and
                // leads to the rollback.
                nodeRow = 1;
                written = true;
            }
        }
    }

    // 4. A new application row, named after the node and the type.
    if (registration && status == 1 && applicationCount <= 0) {
        QVariant typeName = QString();
        sqlca.selectInto(QStringLiteral("SELECT apptypename FROM apptype WHERE apptypekey = ?"),
            { variantOf(appType) }, { &typeName });
        f_sqlerror(sqlca, QStringLiteral("Error Selecting from APPTYPE table."), g_app_name);
        // When the select leaves the type name null, the application name is used instead.
        if (typeName.isNull())
            typeName = g_app_name;
        applicationKey = f_getnextkey(QStringLiteral("dt"));
        if (applicationKey < 1) {
            status = -1;
        } else {
            // Example: node WS01 and type name " Orders " give WS01Orders; longer results are cut
            // to 16 characters.
            applicationName = rt::Left(g_node_name + rt::Trim(typeName.toString()), 16);
            // The row itself is written in step 6, together with the version.
            pending = Pending::Insert;
            applicationInserted = true;
            applicationChanged = true;
        }
    }

    // 5. The version, in refresh mode only.
    if (!registration && status == 1 && version && *version != oldVersion.value_or(QString())) {
        // Reached only when the given version differs from the stored one; a null stored version
        // compares as empty text.
        pending = Pending::Version;
        applicationChanged = true;
    }

    // 6. Save the application row; a new one gets its configuration.
    if (status == 1 && pending != Pending::None) {
        // A null version is written as NULL.
        const QVariant versionValue = version ? QVariant(*version) : QVariant();
        bool ok;
        if (pending == Pending::Insert)
            ok = sqlca.execute(
                QStringLiteral(
                    "INSERT INTO application (applicationkey, nodekey, apptypekey, applicationname, "
                    "versionnumber, sessionid) VALUES (?, ?, ?, ?, ?, NULL)"),
                { applicationKey, nodeKey, variantOf(appType), applicationName, versionValue });
        else
            ok = sqlca.execute(
                QStringLiteral("UPDATE application SET versionnumber = ? WHERE applicationkey = ?"),
                { versionValue, applicationKey });
        status = ok ? 1 : -1;
        // Only a freshly inserted row gets its configuration, through the "add" action, and that
        // call's status replaces ours.
        if (applicationInserted && status == 1)
            status = f_appcfg_maint(
                { str_apptype { applicationKey, 0, appType, std::nullopt } }, QStringLiteral("add"));
        written = true;
    }

    // 7. A software action for a new or changed version.
    if (status == 1 && applicationChanged && rt::CompareVersions(g_app_version, u"8.3") >= 0)
        status = f_swsaction(applicationKey, version);

    // 8. One commit for everything written.
    if (status == 1 && written) {
        // Covers the node insert, the application row and its configuration as one unit.
        sqlca.commit();
        if (sqlca.SQLCode == -1L)
            status = -1;
        f_sqlerror(
            sqlca, QStringLiteral("COMMIT Error after Updating Node and Application tables."), g_app_name);
    }

    // 9. The rest of the application learns where it runs.
    if (status == 1 && registration) {
        // Refresh mode leaves the globals as they are, since it started from them.
        g_node_key = nodeKey;
        g_application_key = applicationKey;
        g_department_name = rt::Trim(departmentName);
        g_department_key = departmentKey;
    }

    // 10. Nothing of a failed registration stays.
    if (status == -1) {
        // Also runs in refresh mode and after a failed commit.
        sqlca.rollback();
        f_sqlerror(sqlca, QStringLiteral("ROLLBACK Error."), g_app_name);
    }
    return status;
}
