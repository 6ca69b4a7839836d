#pragma once
// Read-only keys that the system reads from the Windows registry but that Linux keeps elsewhere:
// - HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\ComputerName\ComputerName:
//   "ComputerName" = host name;
// - HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\Class\NetTrans: one subkey per address
//   ("0000", "0001", ...) with "IPAddress", addresses as os::IpAddresses orders them;
// - HKEY_CURRENT_USER\Control Panel\International: "sShortDate" = the system locale's short date
//   format in the Windows letters (d, dd, M, MM, yyyy).
// They are answered fresh on every read; writes and deletes below them are refused.

#include "platform/registry/RegistryTree.h"

#include <QLocale>

#include <optional>

namespace registry {

// True when the path lies at or below one of the virtual keys.
bool IsVirtualPath(const KeyPath& path);

// The key at path when it is virtual (values and subkey names filled), else nothing.
std::optional<RegKey> VirtualKey(const KeyPath& path);

// A Qt short date format rewritten with the Windows letters: every run of "y" becomes "yyyy" (the
// system's date checks want four-digit years), "d"/"dd" and "M"/"MM" stay, quoted literals lose
// their quotes, day and month names become "dd" and "MM".
QString WindowsShortDateFormat(const QString& qtFormat);
QString SystemShortDateFormat();

} // namespace registry
