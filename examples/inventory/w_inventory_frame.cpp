#include "examples/inventory/w_inventory_frame.h"

#include "examples/inventory/InventorySetup.h"
#include "examples/inventory/PostgresScratchDatabase.h"
#include "examples/inventory/m_inventory.h"
#include "examples/inventory/w_supplies.h"

#include "util/database/f_check_database_connection.h"
#include "util/errors/RoutedErrors.h"
#include "util/errors/str_error_handler.h"
#include "util/globals.h"
#include "util/log/f_offline.h"

#include "platform/core/FatalError.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/window/Frame.h"
#include "platform/window/WindowOpen.h"

#include <QMdiArea>

w_inventory_frame::w_inventory_frame(QWidget* parent)
    : w_frame_anc(parent, QStringLiteral("m_inventory"))
{
    resize(900, 600);
    // The supplies sheet stays maximized under the scanner interface window shown at its own size.
    clientArea()->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
}

qint32 w_inventory_frame::ue_connect()
{
    qint32 result = -1;
    bool missing = false;
    {
        // A database that an option put into the profile and that the server does not have is told
        // as what became of it, with how to go on.
        const RoutedErrors::Advice told([&missing](const str_error_handler& record) {
            const QString advice = missingDatabaseAdvice(record);
            missing = missing || !advice.isEmpty();
            return advice;
        });
        result = w_frame_anc::ue_connect();
    }
    const InventoryDatabase profile { sqlca.connection() };
    if (missing)
        noteDatabaseGone(profile);
    if (result != 1 || !m_workstation)
        return result;
    QString error;
    if (!m_workstation->enter(sqlca.connection(), error)) {
        rt::endOnFatalError(error, rt::ClassName(this), QStringLiteral("ue_connect"));
        return -1;
    }
    noteDatabaseReached(profile, m_workstation->recorded());
    return 1;
}

void w_inventory_frame::ue_after_login()
{
    w_frame_anc::ue_after_login();
    if (ii_status != 1 || m_supplies)
        return;
    if (auto* menu = qobject_cast<m_inventory*>(MenuID()))
        menu->mf_set_logged_in(true);
    m_supplies = new w_supplies;
    rt::OpenSheet(m_supplies, this, rt::ArrangeOpen::Layered);
}

void w_inventory_frame::ue_before_log_out()
{
    w_frame_anc::ue_before_log_out();
    // A sheet with unsaved changes asks first; Cancel there keeps the user logged in. A sheet
    // that has closed already (its window goes a moment later) asks nothing.
    if (m_supplies && !m_supplies->isClosed() && rt::Close(m_supplies) != 1) {
        ii_status = 0;
        return;
    }
    if (auto* menu = qobject_cast<m_inventory*>(MenuID()))
        menu->mf_set_logged_in(false);
    // A session the server ended meanwhile is re-established here, so that what waits offline and
    // the log-out's own entries reach the error log now.
    bool reconnected = false;
    if (f_check_database_connection(QStringLiteral("ue_before_log_out"), reconnected) == 1)
        f_offline(g_offline_log_file);
}

void w_inventory_frame::ue_database_reconnected()
{
    f_offline(g_offline_log_file);
}

w_supplies* w_inventory_frame::supplies() const
{
    return m_supplies;
}
