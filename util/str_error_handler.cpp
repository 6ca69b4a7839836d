/*
 * Copies an error record into a QObject that can travel as a window parameter.
 */
#include "util/str_error_handler.h"

str_error_handler_parm::str_error_handler_parm(const str_error_handler& value, QObject* parent)
    : QObject(parent)
    , record(value)
{
}
