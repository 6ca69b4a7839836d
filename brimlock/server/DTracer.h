#pragma once
// DTracer: the scope object that server methods make on entry with their qualified name. It writes
// nothing: it is a logger named "Unknown" with the parameter "Unknown", through which a method may
// write, and its method name and text are not kept. Since every server call makes one, a method names
// itself as class and method apart (Name), which costs nothing to pass.

#include "brimlock/DLogger.h"

class DTracer : public DLogger {
public:
    struct Name {
        const char* className;
        const char* method;
    };
    DTracer(const QString& methodName, const QString& text);
    DTracer(Name methodName, const QString& text);
    void Trace(const QString& text) { Q_UNUSED(text); }
};
