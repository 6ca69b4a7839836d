#pragma once
// The seven built-in node test scripts (string resources 101-105, 107 and 108 of the program) and the
// choice of one by a node's address: the first character gives the node type (1 DMTEN, 2 DMSIA, any
// other DMSENSE), the second the script (6 -> 101, 7 -> 102, 8 -> 103, 9 -> 104, a -> 105 / 107 / 108 by
// type, b -> 106, which the program does not hold). Only lower-case letters select.
//
// Each script starts "assign x %s"; the runner puts "0x" and the eight-digit address in place of "%s",
// so addresses beginning with a-f or "0d" are read as the hexadecimal numbers they are.

#include <QString>

enum DMTYPE { DMTEN, DMSIA, DMSENSE };

// The script text of a resource id, or null when the program holds none (106 and any other id).
const char* BuiltInScript(int resourceId);
// The resource id for a node address text, or 0 when the address selects none.
int BuiltInScriptFor(const QString& address);
