/*
 * Answers the default printer as a comma-joined device text, taken from a settable source function
 * when one is installed, else from Qt's print system.
 */
#include "platform/window/DefaultPrinter.h"

#include <QPrinterInfo>

namespace rt {

QString printerDeviceText(const QString& name, const QString& driver, const QString& port)
{
    return name + u',' + driver + u',' + port;
}

namespace {

std::function<std::optional<QString>()>& deviceSource()
{
    static std::function<std::optional<QString>()> source;
    return source;
}

} // namespace

void setDefaultPrinterDeviceSource(std::function<std::optional<QString>()> source)
{
    deviceSource() = std::move(source);
}

std::optional<QString> DefaultPrinterDevice()
{
    if (deviceSource())
        return deviceSource()();
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    // A printer without a name counts as no default printer, so callers never get a text like
    // ",driver,port".
    if (printer.isNull() || printer.printerName().isEmpty())
        return std::nullopt;
    return printerDeviceText(printer.printerName(), printer.makeAndModel(), printer.location());
}

} // namespace rt
