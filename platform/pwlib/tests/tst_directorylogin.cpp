// Directory logins fail closed: no adapter, an empty id or password, and an adapter that throws
// are all refusals; an adapter's own answer passes through unchanged.

#include "platform/pwlib/DirectoryLogin.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// Records each request before it may throw, so a throwing adapter still counts as asked. The test
// sets answer and raise for each case.
class RecordingService : public pwlib::DirectoryService {
public:
    int answer = pwlib::kDirectoryAccepted;
    bool raise = false;
    std::vector<pwlib::DirectoryRequest> asked;
    int validate(const pwlib::DirectoryRequest& request) override
    {
        asked.push_back(request);
        if (raise)
            throw std::runtime_error("directory down");
        return answer;
    }
};

class DirectoryLogin : public ::testing::Test {
protected:
    // The adapter slot is process-wide, so it is cleared after each test and the next test starts
    // without an adapter.
    void TearDown() override { pwlib::setDirectoryService(nullptr); }
};

} // namespace

TEST_F(DirectoryLogin, WithoutAnAdapterEveryLoginIsRefused)
{
    // No adapter is installed in this test, since TearDown clears any earlier one, so the call
    // gets kDirectoryUnavailable.
    EXPECT_EQ(pwlib::UniStdValidateUser(QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("a"),
                  QStringLiteral("jdoe"), QStringLiteral("pw")),
        pwlib::kDirectoryUnavailable);
}

TEST_F(DirectoryLogin, TheAdapterIsAskedOnlyWithAnIdAndAPassword)
{
    // One adapter serves every case; its record and settings are reset before each call.
    auto service = std::make_shared<RecordingService>();
    pwlib::setDirectoryService(service);
    const struct {
        const char* what;
        const char* id;
        const char* password;
        int answer;
        bool raise;
        int result;
        bool asked;
    } cases[] = {
        { "accepted", "jdoe", "pw", pwlib::kDirectoryAccepted, false, pwlib::kDirectoryAccepted, true },
        { "the adapter's own refusal", "jdoe", "pw", 11, false, 11, true },
        { "an unknown code passes through", "jdoe", "pw", 0, false, 0, true },
        { "empty password: never asked", "jdoe", "", pwlib::kDirectoryAccepted, false,
            pwlib::kDirectoryBadCredentials, false },
        { "blank id: never asked", "  ", "pw", pwlib::kDirectoryAccepted, false,
            pwlib::kDirectoryBadCredentials, false },
        { "adapter throws", "jdoe", "pw", pwlib::kDirectoryAccepted, true, pwlib::kDirectoryUnavailable,
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service->asked.clear();
        service->answer = c.answer;
        service->raise = c.raise;
        EXPECT_EQ(pwlib::UniStdValidateUser(QStringLiteral("dom"), QStringLiteral("srv"),
                      QStringLiteral("app"), QString::fromLatin1(c.id), QString::fromLatin1(c.password)),
            c.result);
        // ASSERT stops the case before front() could be read from an empty record.
        ASSERT_EQ(service->asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const auto& r = service->asked.front();
            // All five texts must reach the adapter unchanged and in order, the password included.
            EXPECT_EQ(QStringList({ r.first, r.second, r.third, r.loginId, r.password }),
                QStringList(
                    { "dom", "srv", "app", QString::fromLatin1(c.id), QString::fromLatin1(c.password) }));
        }
    }
}
