// An error a program cannot go past: whatever escapes main's body ends the program with status 1
// after one report (the application's handler, else standard error), never through terminate.
#include "platform/core/FatalError.h"

#include "platform/core/Halt.h"
#include "platform/core/RuntimeError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class FatalErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::setHaltHandler([this] { ++halts; });
    }
    void TearDown() override
    {
        rt::setFatalErrorHandler({});
        rt::setHaltHandler([] { ADD_FAILURE() << "the application was halted"; });
        rt::error() = rt::ErrorObject();
    }

    // Runs the body as a program's main; what it said on standard error in `said`.
    int run(const std::function<int()>& body)
    {
        testing::internal::CaptureStderr();
        const int status = rt::runProgram(QStringLiteral("prog"), body);
        said = QString::fromStdString(testing::internal::GetCapturedStderr());
        return status;
    }

    int halts = 0;
    QString said;
};

TEST_F(FatalErrorTest, AnExceptionThatEscapesMainEndsTheProgramWithItsCause)
{
    struct Case {
        const char* what;
        std::function<int()> body;
        const char* cause;
    };
    const Case cases[] = {
        { "a run-time error",
            [] {
                throw rt::RuntimeError(rt::ErrorClass::Registry,
                    QStringLiteral("cannot lock the registry store: Permission denied"));
                return 0;
            },
            "cannot lock the registry store: Permission denied" },
        { "another exception",
            [] {
                throw std::out_of_range("no such node");
                return 0;
            },
            "no such node" },
        { "an exception of no known kind",
            [] {
                throw 42;
                return 0;
            },
            "an exception of an unknown kind" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        halts = 0;
        std::vector<rt::ErrorObject> told;
        rt::setFatalErrorHandler([&told](const rt::ErrorObject& e) { told.push_back(e); });
        EXPECT_EQ(run(c.body), rt::kHaltStatus);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].Text, QLatin1String(c.cause));
        EXPECT_EQ(told[0].Object, u"prog");
        EXPECT_EQ(told[0].ObjectEvent, u"main");
        EXPECT_EQ(halts, 1);
        EXPECT_TRUE(said.isEmpty()) << "the handler told the user: " << said.toStdString();

        // Without a handler, the cause goes to standard error.
        rt::setFatalErrorHandler({});
        EXPECT_EQ(run(c.body), rt::kHaltStatus);
        EXPECT_TRUE(said.contains(QStringLiteral(": ") + QLatin1String(c.cause))) << said.toStdString();
    }
}

// A handler that fails in turn, and an error met while one is being reported: each still reaches
// standard error, and the program still ends once.
TEST_F(FatalErrorTest, AReportThatFailsFallsBackToStandardError)
{
    rt::setFatalErrorHandler([](const rt::ErrorObject&) {
        throw rt::RuntimeError(QStringLiteral("the error window's registry section cannot be read"));
    });
    EXPECT_EQ(run([] {
        throw rt::RuntimeError(QStringLiteral("cannot lock the registry store: Is a directory"));
        return 0;
    }),
        rt::kHaltStatus);
    EXPECT_TRUE(
        said.contains(QStringLiteral("the error could not be shown: the error window's registry section")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(": cannot lock the registry store: Is a directory")))
        << said.toStdString();

    int told = 0;
    rt::setFatalErrorHandler([&told](const rt::ErrorObject&) {
        ++told;
        rt::endOnFatalError(QStringLiteral("met while showing the first"), QString(), QString());
    });
    EXPECT_EQ(run([] {
        rt::endOnFatalError(QStringLiteral("the first"), QStringLiteral("w_frame"), QStringLiteral("open"));
        return 0; // a program that met it outside an event loop goes on to its end
    }),
        rt::kHaltStatus);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(said.contains(QStringLiteral(": met while showing the first"))) << said.toStdString();
    EXPECT_EQ(rt::error().Text, u"the first");

    // The next program that meets none ends with its own status.
    EXPECT_EQ(run([] { return 3; }), 3);
}

} // namespace
