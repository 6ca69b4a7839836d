/*
 * Tests the default-printer device text, a join of name, driver and port with commas.
 * DefaultPrinterDevice is checked against Qt's system default, so which branch runs depends on the
 * machine.
 */
#include "platform/window/DefaultPrinter.h"

#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace {

TEST(DefaultPrinter, DeviceTextJoinsNameDriverAndPort)
{
    struct Case {
        QString name, driver, port, device;
    };
    // An empty driver and port still give both commas.
    const Case cases[] = {
        { "Fax", "FaxDriver", "FAX:", "Fax,FaxDriver,FAX:" },
        { "Office Laser", "", "", "Office Laser,," },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::printerDeviceText(c.name, c.driver, c.port), c.device);
    EXPECT_STREQ(rt::kNoDefaultPrinterMessage, "There is no default printer defined for Windows.");
}

TEST(DefaultPrinter, AnswersTheSystemDefaultOrNothing)
{
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    const std::optional<QString> device = rt::DefaultPrinterDevice();
    if (system.isNull()) {
        EXPECT_FALSE(device.has_value());
    } else {
        ASSERT_TRUE(device.has_value());
        EXPECT_TRUE(device->startsWith(system.printerName() + ","));
    }
}

} // namespace
