/*
 * Refills the rights store g_user_access and the user name globals for the logged-on user from
 * dtb_user_access. The store is kept between calls and emptied first. Rights rows are copied one
 * by one, and the service user's names are set last, over whatever the read gave.
 */
#include "util/users/f_user_setup.h"

#include "util/UtilDataStore.h"
#include "util/globals.h"

#include "platform/grid/DataGrid.h"

namespace {

constexpr qint32 kServiceUser = -5;

rt::Nullable<QString> nameAt(const UtilDataStore& store, QStringView column)
{
    return store.GetItemString(1, column);
}

} // namespace

qint16 f_user_setup()
{
    if (!g_user_access)
        g_user_access = createDataStore(QStringLiteral("dtb_x_user_access"), sqlca);
    g_user_access->Reset();

    if (rt::isTrue(g_load_user_rights)) {
        auto rights = createDataStore(QStringLiteral("dtb_user_access"), sqlca);
        rights->Reset();
        const long rows = rights->Retrieve({ rt::Value::fromLong(g_user_key) });
        if (rows > 0) {
            // Names are read from row 1 only.
            g_user_first_name = nameAt(*rights, u"userfirstname");
            g_user_middle_name = nameAt(*rights, u"usermiddlename");
            g_user_last_name = nameAt(*rights, u"userlastname");
            // Store rows are numbered from 1 up to the retrieved count.
            for (int row = 1; row <= int(rows); ++row) {
                const qint64 accessKey = qint64(rights->GetItemNumber(row, u"accesskey").value_or(0));
                // A null class becomes -1, which no positive class key searched by f_has_rights
                // matches.
                const qint64 classKey
                    = qint64(rights->GetItemNumber(row, u"customerdefinedclasskey").value_or(-1));
                const int added = g_user_access->InsertRow(0);
                g_user_access->SetItem(added, u"accesskey", rt::Value::fromLongLong(accessKey));
                g_user_access->SetItem(added, u"customerdefinedclasskey", rt::Value::fromLongLong(classKey));
            }
        } else {
            g_user_first_name = QString();
            g_user_middle_name = QString();
            g_user_last_name = QString();
        }
        rights->Reset();
    }

    // Runs whether or not the rights were read, so this user always ends with these names.
    if (g_user_key == kServiceUser) {
        g_user_first_name = QStringLiteral("Quorvanta");
        g_user_middle_name = QString();
        g_user_last_name = QStringLiteral("Quorvanta");
    }
    return 1;
}
