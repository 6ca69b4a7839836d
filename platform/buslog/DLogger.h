#pragma once
// DLogger: a named logger in a tree (parent, ancestral and full names) with a status log (the logger
// itself is that Emitter), an error log and a debug log. The bus layers use it as a virtual base built
// by the most-derived class, so it has a constructor usable from any depth.
//
// The bus diagnostic program and the database-access library each have a logger of this name; they
// are two implementations in two namespaces (buslog here), because this one writes lines to a local
// file while the other talks to the outside log server with its own thresholds and name building.

#include "platform/buslog/Emitter.h"

namespace buslog {

// Holds the logger's registration with the LogManager for as long as the logger lives.
class AutoLogger {
public:
    explicit AutoLogger(DLogger* owner);
    ~AutoLogger();
    AutoLogger(const AutoLogger&) = delete;
    AutoLogger& operator=(const AutoLogger&) = delete;
    DLogger* Owner() const { return m_owner; }

private:
    DLogger* m_owner;
};

class DLogger : public Emitter {
public:
    DLogger(unsigned id, const AnsiString& loggerName, DLogger* parentLogger = nullptr,
        const AnsiString& parameter = AnsiString(), bool keepConn = true);
    ~DLogger() override;

    // One status entry; the program's categories are "message" and "error".
    void EmitToStatusLog(const AnsiString& category, const AnsiString& text);
    void EmitToErrorLog(const AnsiString& category, const AnsiString& text);
    void EmitToDebugLog(const AnsiString& category, const AnsiString& text);

    Emitter debugLog;
    Emitter errorLog;
    DLogger* parent;
    AnsiString name;
    AnsiString parm;
    AnsiString ancestralName; // full name of the parent, empty for a root
    AnsiString fullLoggerName; // the name as given; built from the parent's when it has no "::"
    AnsiString builtName; // name plus "(parm)" when a parameter was given
    unsigned char keepConnection;
    AutoLogger autoLog;
    unsigned sourceId;
    // An entry is written when its level is at or below the log's level (all entries are level 1).
    int errorLogLevel = 1;
    int statusLogLevel = 1;
    int debugLogLevel = 0; // debug entries are off unless asked for
};

} // namespace buslog
