#pragma once
// f_log_audit_trail: logs the function windows used since the user logged in
// (g_functions_accessed, titles joined by ", ") as entries of level "u", category "Functions",
// the caller's component and script, and the message "Functions accessed: " + chunk + ".", then
// leaves the list "". An empty list is logged as "None".
// A chunk holds at most 979 characters, so prefix, chunk and "." stay within the 1000 characters
// that f_log keeps. A longer list is cut at its last comma at or before character 979 (the comma
// and the blank after it are dropped) and the rest is logged in further entries, in order; a list
// with no comma there logs its first 979 characters only and the rest is not logged. Answers 1.

#include <QString>

int f_log_audit_trail(const QString& component, const QString& script);
