#include "platform/window/DefaultPrinter.h"

#include <QPrinterInfo>

namespace rt {

QString printerDeviceText(const QString& name, const QString& driver, const QString& port)
{
    return name + u',' + driver + u',' + port;
}

std::optional<QString> DefaultPrinterDevice()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull() || printer.printerName().isEmpty())
        return std::nullopt;
    return printerDeviceText(printer.printerName(), printer.makeAndModel(), printer.location());
}

} // namespace rt
