#pragma once
// The application globals that the sorvane dialogs read and nothing in the libraries writes.

#include "platform/core/Nullable.h"

#include <QDate>

// The begin date that the Defaults button of the date-range dialogs proposes; set by the
// applications that open them (null: Defaults leaves the begin date empty).
extern rt::Nullable<QDate> g_default_begin_date;
