/*
 * Implements f_app_configuration as one AppConfiguration object per call, whose run() walks fixed
 * steps, each guarded by m_status still being 1. The find steps fill the node and application
 * members and may set 0 (not configured) or -1 (a read failed). Later steps create what is
 * missing, record what is pending and set m_written, so that a single commit covers every write.
 * The free helpers read through sqlca and answer -1 or nullopt on a failed read, so a failure is
 * never taken for "no rows".
 */
#include "util/appcfg/f_app_configuration.h"

#include "util/appcfg/f_appcfg_maint.h"
#include "util/appcfg/f_swsaction.h"
#include "util/database/f_getnextkey.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"

#include "platform/core/TextFunctions.h"
#include "platform/core/VersionCompare.h"

namespace {

const QString kRx = QStringLiteral("RX");
const QString kVq = QStringLiteral("VQ+");

// A null type is not VQ, so it is handled as an RX type.
bool isVqType(const rt::Nullable<qint32>& type)
{
    return type && (*type == 21 || *type == 22);
}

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
    // Every row is counted but only the first, the lowest nodekey, is kept, so when several nodes
    // share a name the lowest one is used.
    int count = 0;
    while (c->next()) {
        if (++count == 1)
            first = { qint32(c->toInt64(0)),
                c->isNull(1) ? rt::Nullable<qint32>() : rt::Nullable<qint32>(qint32(c->toInt64(1))),
                textOf(*c, 2), textOf(*c, 3) };
    }
    return c->failed() ? -1 : count;
}

int retrieveApplications(
    qint32 nodeKey, const rt::Nullable<qint32>& appType, std::vector<ApplicationRow>& rows)
{
    auto c = sqlca.retrieve(QStringLiteral("SELECT applicationkey, versionnumber FROM application "
                                           "WHERE nodekey = ? AND apptypekey = ? ORDER BY applicationkey"),
        { nodeKey, variantOf(appType) });
    if (!c)
        return -1;
    // Rows come in applicationkey order, so findApplication's front() is the lowest key.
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
    // Each type counts as VQ (21 or 22) or RX (any other). A mix answers "BOTH", which never fits,
    // and a node with no applications falls back to the running type, which always fits.
    bool vq = false, rx = false;
    while (c->next()) {
        const qint32 type = qint32(c->toInt64(0));
        (isVqType(type) ? vq : rx) = true;
    }
    if (c->failed())
        return std::nullopt;
    if (vq && rx)
        return QStringLiteral("BOTH");
    if (vq || rx)
        return vq ? kVq : kRx;
    return isVqType(appType) ? kVq : kRx;
}

// One run of f_app_configuration: its steps in order, each after the ones before it succeeded, and
// what they find and decide along the way.
class AppConfiguration {
public:
    AppConfiguration(bool registration, const rt::Nullable<QString>& version)
        : m_registration(registration)
        , m_version(version)
    {
    }

    // Only -1 rolls back: a 0 comes from a find step before anything is written. A registration
    // that finds both rows with nothing to change writes and commits nothing but still publishes;
    // refresh mode never publishes.
    qint16 run()
    {
        if (m_registration)
            findNode();
        if (m_status == 1)
            findApplication();
        // m_nodeRow is still 0 here only when no node was found, so findApplication was skipped
        // and m_applicationCount is still 0, which makes the next step add an application as well.
        if (m_registration && m_status == 1 && m_nodeRow == 0)
            createNode();
        if (m_registration && m_status == 1 && m_applicationCount <= 0)
            prepareNewApplication();
        if (!m_registration && m_status == 1)
            noteVersionChange();
        if (m_status == 1 && m_pending != Pending::None)
            saveApplication();
        if (m_status == 1 && m_applicationChanged)
            recordSoftwareAction();
        if (m_status == 1 && m_written)
            commit();
        if (m_status == 1 && m_registration)
            publishPlace();
        if (m_status == -1)
            rollBack();
        return m_status;
    }

private:
    // The node of this workstation and whether its product kind fits the application.
    void findNode()
    {
        NodeRow node;
        const int count = retrieveNode(g_node_name, node);
        if (count < 0) {
            m_status = -1;
            return;
        }
        if (count == 0)
            return;
        // The filter is compared in upper case, so "rx" counts as "RX". A department with no
        // filter, or a department row missing from the left join, gives "RX".
        rt::Nullable<QString> kind
            = node.productFilter ? rt::Nullable<QString>(rt::Upper(*node.productFilter)) : std::nullopt;
        if (node.departmentkey && !kind)
            kind = kRx;
        if (!node.departmentkey) {
            kind = kindFromApplications(node.nodekey, m_appType);
            if (!kind) {
                m_status = -1;
                return;
            }
        }
        // Any other filter text, and "BOTH", never equals the expected kind, so the answer is 0.
        if (kind != (isVqType(m_appType) ? kVq : kRx)) {
            m_status = 0;
            return;
        }
        m_nodeRow = 1;
        m_nodeKey = node.nodekey;
        m_departmentKey = node.departmentkey;
        m_departmentName = node.departmentName.value_or(QString());
    }

    // The application row: of the node found (registration), or the running one (refresh).
    void findApplication()
    {
        std::vector<ApplicationRow> rows;
        // In registration the lowest-keyed application is reused and its version is only noted.
        // Refresh mode answers 0 unless g_application_key is among the rows of g_node_key and the
        // type.
        if (m_registration && m_nodeRow > 0) {
            m_applicationCount = retrieveApplications(m_nodeKey, m_appType, rows);
            if (m_applicationCount < 0) {
                m_status = -1;
            } else if (m_applicationCount > 0) {
                m_applicationKey = rows.front().applicationkey;
                m_oldVersion = rows.front().versionnumber;
            }
        } else if (!m_registration) {
            m_applicationCount = retrieveApplications(g_node_key, m_appType, rows);
            if (m_applicationCount < 0) {
                m_status = -1;
            } else {
                m_status = 0;
                for (const ApplicationRow& r : rows) {
                    if (r.applicationkey == g_application_key) {
                        m_applicationKey = g_application_key;
                        m_oldVersion = r.versionnumber;
                        m_status = 1;
                        break;
                    }
                }
            }
        }
    }

    // A new node, in a department that serves the application's product kind.
    void createNode()
    {
        // A department fits with filter "VQ+" for types 21/22, or a null or "RX" filter otherwise,
        // with case ignored. The lowest fitting key is chosen; if none fits, the node is inserted
        // with a null department.
        const QString filter = isVqType(m_appType)
            ? QStringLiteral("upper(department_product_filter) = 'VQ+'")
            : QStringLiteral(
                "(department_product_filter IS NULL OR upper(department_product_filter) = 'RX')");
        QVariant departments;
        sqlca.selectInto(
            QStringLiteral("SELECT count(*) FROM department WHERE ") + filter, {}, { &departments });
        QVariant chosen;
        if (sqlca.SQLCode != -1L && departments.toLongLong() > 0)
            sqlca.selectInto(
                QStringLiteral("SELECT min(departmentkey) FROM department WHERE ") + filter, {}, { &chosen });
        // A failed count or min select means -1; f_sqlerror is handed the sqlca state either way.
        if (sqlca.SQLCode == -1L)
            m_status = -1;
        f_sqlerror(sqlca, QStringLiteral("Error Selecting from Department table."), g_app_name);
        m_departmentKey = chosen.isNull() ? rt::Nullable<qint32>() : rt::Nullable<qint32>(chosen.toInt());
        if (m_status != 1)
            return;
        m_nodeKey = f_getnextkey(QStringLiteral("node"));
        if (m_nodeKey < 1) {
            m_status = -1;
            return;
        }
        m_status
            = sqlca.execute(QStringLiteral("INSERT INTO node (nodekey, nodename, departmentkey, ipaddress) "
                                           "VALUES (?, ?, ?, '0.0.0.0')"),
                  { m_nodeKey, g_node_name, variantOf(m_departmentKey) })
            ? 1
            : -1;
        // Both flags are set even when the insert failed; with m_status at -1 the later steps are
        // skipped and run() rolls back.
        m_nodeRow = 1;
        m_written = true;
    }

    // A new application row, named after the node and the type; saved by saveApplication.
    void prepareNewApplication()
    {
        QVariant typeName = QString();
        sqlca.selectInto(QStringLiteral("SELECT apptypename FROM apptype WHERE apptypekey = ?"),
            { variantOf(m_appType) }, { &typeName });
        f_sqlerror(sqlca, QStringLiteral("Error Selecting from APPTYPE table."), g_app_name);
        if (typeName.isNull())
            typeName = g_app_name;
        m_applicationKey = f_getnextkey(QStringLiteral("dt"));
        if (m_applicationKey < 1) {
            m_status = -1;
            return;
        }
        // The name is the node name followed by the trimmed type name, or g_app_name when the type
        // name is null, cut to 16 characters. Example: node "WS01" and type " Pharmacy " give
        // "WS01Pharmacy".
        m_applicationName = rt::Left(g_node_name + rt::Trim(typeName.toString()), 16);
        m_pending = Pending::Insert;
        m_applicationInserted = true;
        m_applicationChanged = true;
    }

    // The version, in refresh mode only: written when it differs from the recorded one.
    void noteVersionChange()
    {
        // A null version never counts as a change; a null recorded version is compared as empty
        // text.
        if (m_version && *m_version != m_oldVersion.value_or(QString())) {
            m_pending = Pending::Version;
            m_applicationChanged = true;
        }
    }

    // Saves the application row; a new one gets its configuration.
    void saveApplication()
    {
        const QVariant versionValue = m_version ? QVariant(*m_version) : QVariant();
        bool ok;
        if (m_pending == Pending::Insert)
            ok = sqlca.execute(
                QStringLiteral(
                    "INSERT INTO application (applicationkey, nodekey, apptypekey, applicationname, "
                    "versionnumber, sessionid) VALUES (?, ?, ?, ?, ?, NULL)"),
                { m_applicationKey, m_nodeKey, variantOf(m_appType), m_applicationName, versionValue });
        else
            ok = sqlca.execute(
                QStringLiteral("UPDATE application SET versionnumber = ? WHERE applicationkey = ?"),
                { versionValue, m_applicationKey });
        m_status = ok ? 1 : -1;
        // Only a newly inserted row gets its configuration, and f_appcfg_maint's answer becomes
        // the status.
        if (m_applicationInserted && m_status == 1)
            m_status = f_appcfg_maint(
                { str_apptype { m_applicationKey, 0, m_appType, std::nullopt } }, QStringLiteral("add"));
        m_written = true;
    }

    // A software action for a new or changed version.
    void recordSoftwareAction()
    {
        // Versions are compared as dotted numbers, so "10.0" passes and "8.2" does not; below 8.3
        // nothing is recorded and the status stays 1.
        if (rt::CompareVersions(g_app_version, u"8.3") >= 0)
            m_status = f_swsaction(m_applicationKey, m_version);
    }

    // One commit for everything written.
    void commit()
    {
        if (!sqlca.commit())
            m_status = -1;
        f_sqlerror(
            sqlca, QStringLiteral("COMMIT Error after Updating Node and Application tables."), g_app_name);
    }

    // The rest of the application learns where it runs.
    void publishPlace()
    {
        // For a node created here, the key is the chosen department's and the department name
        // stays empty.
        g_node_key = m_nodeKey;
        g_application_key = m_applicationKey;
        g_department_name = rt::Trim(m_departmentName);
        g_department_key = m_departmentKey;
    }

    // Nothing of a failed registration stays.
    void rollBack()
    {
        // Reached for a -1 from any step, and undoes the uncommitted writes on sqlca.
        sqlca.rollback();
        f_sqlerror(sqlca, QStringLiteral("ROLLBACK Error."), g_app_name);
    }

    const bool m_registration;
    const rt::Nullable<QString> m_version;
    // g_app_type is read once, when the object is built.
    const rt::Nullable<qint32> m_appType = g_app_type;
    qint16 m_status = 1;
    // Becomes 1 once a fitting node is found or created; it gates findApplication and createNode.
    int m_nodeRow = 0;
    qint32 m_nodeKey = 0;
    qint32 m_applicationKey = 0;
    rt::Nullable<qint32> m_departmentKey;
    QString m_departmentName;
    int m_applicationCount = 0;
    rt::Nullable<QString> m_oldVersion;
    bool m_written = false;
    bool m_applicationInserted = false;
    bool m_applicationChanged = false;
    // Tells saveApplication what to write: the whole new row or only the version.
    enum class Pending { None, Insert, Version } m_pending = Pending::None;
    QString m_applicationName;
};

} // namespace

qint16 f_app_configuration(const rt::Nullable<bool>& registerFlag, const rt::Nullable<QString>& version)
{
    return AppConfiguration(rt::isTrue(registerFlag), version).run();
}
