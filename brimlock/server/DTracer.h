#pragma once
// DTracer: the scope object that server methods make on entry with their qualified name. It writes
// nothing: it is a logger named "Unknown" with the parameter "Unknown", through which a method may
// write, and its method name and text are not kept.

#include "brimlock/DLogger.h"

class DTracer : public DLogger {
public:
    DTracer(const QString& methodName, const QString& text);
    void Trace(const QString& text) { Q_UNUSED(text); }
};
