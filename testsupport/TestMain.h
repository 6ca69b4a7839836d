#pragma once
// The tests' entry point, in the application object the test program runs inside: every test
// program runs in one so that timers, posted events and (for window tests) widgets behave as in the
// programs. A halt of the application (an error window answered "shutdown" because nobody was there
// to answer it) fails the running test; a test that expects a halt installs its own handler.
#include "platform/core/Halt.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace testsupport {

// A test program that runs as one part of several (GoogleTest's sharding, through the environment)
// has chosen its cases by the time environments are set up. The settings then go, so that a test
// that starts its own program again for one case (a process killed at a step, a second workstation)
// runs that case rather than the child's share of it.
class ShardSettingsConsumed : public ::testing::Environment {
public:
    void SetUp() override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};

template <typename Application> int runTests(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ShardSettingsConsumed);
    rt::setHaltHandler([] { ADD_FAILURE() << "the application was halted (see standard error for why)"; });
    return RUN_ALL_TESTS();
}

} // namespace testsupport
