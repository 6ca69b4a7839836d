/*
 * Holds the one definition of each scanner global that its header declares extern.
 */
#include "ancestor/scanner/scanner_globals.h"

#include "platform/window/Window.h"

rt::Nullable<bool> g_scanner_hold;
rt::Nullable<QString> g_scan_context;
QPointer<rt::Window> g_scanner_window;
rt::Nullable<bool> g_scanner_in_use;
rt::Nullable<qint32> g_cache_retrieve_arg;
