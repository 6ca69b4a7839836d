#pragma once
// The workstation's default printer as a "device" text: printer name, driver and port joined
// by commas, the form the fax settings store and compare whole. Printing to the fax printer
// names that printer for the job; the system's default printer is only read, never switched.
// On this platform the driver is the printer's make and model and the port its device
// location as the print system reports them (either may be empty: "name,,").

#include <QString>
#include <functional>
#include <optional>

namespace rt {

inline constexpr const char* kNoDefaultPrinterMessage = "There is no default printer defined for Windows.";

QString printerDeviceText(const QString& name, const QString& driver, const QString& port);

// The default printer's device text, or nothing when no default printer is defined.
std::optional<QString> DefaultPrinterDevice();

// Test seam: while set, DefaultPrinterDevice answers this (a test's workstation has no printers).
// An empty function restores the print system's answer.
void setDefaultPrinterDeviceSource(std::function<std::optional<QString>()> source);

} // namespace rt
