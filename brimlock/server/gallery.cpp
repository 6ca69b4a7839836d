// The data module's monitor window, over a data module that lists two database objects.
#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DataAccessMonitor.h"
#include "brimlock/server/DataMod1.h"
#include "brimlock/server/ServerModule.h"

#include "platform/window/GalleryRegistry.h"

namespace {

QWidget* monitor()
{
    dispatch::Module::Scope scope(ServerModule());
    TDataModule1* module = TDataModule1::Instance();
    // Two clients' database objects on the shared connection; they live as long as the gallery.
    for (int i = 0; i < 2; ++i) {
        auto* object = new DDatabaseAuto;
        object->Create(QStringLiteral("Gallery"));
    }
    module->ShowDatabase(0);
    return new DataAccessMonitor(module);
}

} // namespace

RT_GALLERY_WINDOW("TDataModule1", monitor);
