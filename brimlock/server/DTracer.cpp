/*
 * Both constructors make a DLogger with the flag true and discard their arguments.
 */
#include "brimlock/server/DTracer.h"

DTracer::DTracer(const QString& methodName, const QString& text)
    : DLogger(true)
{
    Q_UNUSED(methodName);
    Q_UNUSED(text);
}

DTracer::DTracer(Name methodName, const QString& text)
    : DLogger(true)
{
    Q_UNUSED(methodName);
    Q_UNUSED(text);
}
