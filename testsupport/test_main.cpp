// Test entry point: every test program runs inside a Qt application object so that
// timers, posted events and (for window tests) widgets behave as in the programs; window tests
// inside the programs' own (platform/object/Application.h). A halt of the
// application (an error window answered "shutdown" because nobody was there to answer it) fails
// the running test; a test that expects a halt installs its own handler.
#include "platform/core/Halt.h"

#include <gtest/gtest.h>

#ifdef RT_TEST_WITH_GUI
#include "platform/object/Application.h"
using TestApplication = rt::Application;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    rt::setHaltHandler([] { ADD_FAILURE() << "the application was halted (see standard error for why)"; });
    return RUN_ALL_TESTS();
}
