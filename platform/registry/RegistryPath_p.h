#pragma once
// Key paths as the system writes them: "HKEY_LOCAL_MACHINE\Software\Kestrom\Quorvanta\<app>\<version>"
// with "\" separators. Rules:
// - the first name must be a hive (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER or HKEY_CLASSES_ROOT, any
//   case); a path without one ("\reports" when the root is empty) is refused, so reads fail and
//   writes create nothing;
// - empty names (doubled, leading or trailing separators) are skipped;
// - "Software\Wow6432Node\" is the same key as "Software\": the 64-bit Windows form of the suite's
//   root and the plain form name one key, whichever a program or an import file uses;
// - a key name is at most kMaxKeyNameLength characters without control characters, and a path at
//   most kMaxKeyDepth names deep.

#include "platform/registry/RegistryTree.h"

namespace registry {

constexpr int kMaxKeyNameLength = 255;
constexpr int kMaxKeyDepth = 128;
constexpr int kMaxValueNameLength = 16383;

enum class PathStatus { Ok, NoHive, Invalid };

PathStatus ParseKeyPath(const QString& text, KeyPath& out);

bool IsValidKeyName(const QString& name);
bool IsValidValueName(const QString& name);

} // namespace registry
