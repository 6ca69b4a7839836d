// The inventory example in the gallery: its frame after the login with the supplies sheet open,
// and the sheet alone, both over the demonstration data.
#include "examples/inventory/m_inventory.h"
#include "examples/inventory/w_inventory_frame.h"
#include "examples/inventory/w_supplies.h"

#include "util/globals.h"

#include "platform/sql/Schema.h"
#include "platform/window/Frame.h"
#include "platform/window/GalleryRegistry.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// sqlca on the demonstration data: the one another window of the gallery opened, else a new
// SQLite file made for this run.
void demoDatabase()
{
    static QTemporaryDir folder;
    if (sqlca.isConnected())
        return;
    sqlca.DBMS = QStringLiteral("SQLite");
    sqlca.Database = folder.filePath(QStringLiteral("inventory.db"));
    sqlca.connect();
    qAddPostRoutine([] { sqlca.disconnect(); });
}

QWidget* galleryFrame()
{
    demoDatabase();
    g_app_type = 19;
    auto* window = new w_inventory_frame;
    window->setWindowTitle(QStringLiteral("Ravelbay"));
    window->resize(860, 520);
    window->SetMicroHelp(QStringLiteral("Ready"));
    if (auto* menu = qobject_cast<m_inventory*>(window->MenuID()))
        menu->mf_set_logged_in(true);
    // The sheet opens once the gallery has shown the frame, as after a login.
    QMetaObject::invokeMethod(
        window, [window] { rt::OpenSheet(new w_supplies, window, rt::ArrangeOpen::Layered); },
        Qt::QueuedConnection);
    return window;
}

QWidget* sheet()
{
    demoDatabase();
    g_app_type = 19;
    return new w_supplies;
}

} // namespace

RT_GALLERY_WINDOW("w_inventory_frame", galleryFrame);
RT_GALLERY_WINDOW("w_supplies", sheet);
