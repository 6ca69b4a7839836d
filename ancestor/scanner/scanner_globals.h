#pragma once
// The application globals of the serial scanners. The applications set them; the scanner code
// only reads them. A null switch counts as FALSE.

#include "platform/core/Nullable.h"

#include <QPointer>
#include <QString>

namespace rt {
class Window;
}

// TRUE: completed scans are read and logged but not handled.
extern rt::Nullable<bool> g_scanner_hold;
// The context in which scans are handled now; a line-terminated scanner whose own context
// differs drops what it reads.
extern rt::Nullable<QString> g_scan_context;
// The open scanner interface window (null until the application opens it) and the switch that
// must be TRUE before other windows use it.
extern QPointer<rt::Window> g_scanner_window;
extern rt::Nullable<bool> g_scanner_in_use;
// The one retrieval argument of the inventory application's barcode cache and of the NDC cache.
extern rt::Nullable<qint32> g_cache_retrieve_arg;
