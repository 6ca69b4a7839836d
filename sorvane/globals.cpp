/*
 * Defines the Defaults begin date, null until an application sets it.
 */
#include "sorvane/globals.h"

rt::Nullable<QDate> g_default_begin_date;
