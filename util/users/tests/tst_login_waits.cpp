// The counts behind the limit on wrong passwords: per user id, the workstation's ceiling over all
// ids, and the text form other processes hand over.
#include "util/users/LoginWaits.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kStart = 1772442000; // a Monday morning

// The wait grows from the fourth refusal in a row of one id (the eleventh at the workstation) and
// stops growing at its longest, however long the guessing goes on.
TEST(LoginWaits, WaitGrowsThenStops)
{
    const struct {
        int refused, forId, atWorkstation;
    } cases[] = { { 0, 0, 0 }, { 2, 0, 0 }, { 3, 5, 0 }, { 4, 10, 0 }, { 8, 160, 0 }, { 9, 300, 0 },
        { 10, 300, 5 }, { 13, 300, 40 }, { 40, 300, 300 }, { 100000, 300, 300 } };
    for (const auto& c : cases) {
        EXPECT_EQ(LoginWaits::waitAfter(c.refused, LoginWaits::kFreeTries), c.forId) << c.refused;
        EXPECT_EQ(LoginWaits::waitAfter(c.refused, LoginWaits::kWorkstationFreeTries), c.atWorkstation)
            << c.refused;
    }
}

// One user's typing mistakes make that user wait, nobody else; the id is the one typed whatever its
// case and the blanks around it; a login that gets in starts its own count again.
TEST(LoginWaits, EachUserIdWaitsForItsOwnMistakes)
{
    LoginWaits waits;
    const auto wait
        = [&](const char* id, qint64 at) { return waits.waitFor(QString::fromLatin1(id), at).seconds; };
    for (int i = 0; i < 2; ++i)
        waits.refused(QStringLiteral("service"), kStart);
    EXPECT_EQ(wait("service", kStart), 0) << "two mistakes cost nothing";
    waits.refused(QStringLiteral("service"), kStart);
    EXPECT_EQ(wait("service", kStart + 2), 3);
    EXPECT_EQ(wait(" SERVICE ", kStart + 2), 3) << "the same id typed otherwise";
    EXPECT_EQ(wait("jdoe", kStart + 2), 0) << "the next user does not wait";
    EXPECT_FALSE(waits.waitFor(QStringLiteral("service"), kStart).workstation);
    EXPECT_EQ(wait("service", kStart + 5), 0);
    waits.refused(QStringLiteral("Service"), kStart + 5);
    EXPECT_EQ(wait("service", kStart + 6), 9) << "the fourth refusal doubles the wait";
    EXPECT_EQ(wait("service", kStart - 60), 0) << "the clock went back: the wait is over";

    waits.loggedIn(QStringLiteral("jdoe"));
    EXPECT_EQ(wait("service", kStart + 6), 9) << "another user's login leaves the count";
    waits.loggedIn(QStringLiteral("SERVICE"));
    EXPECT_EQ(waits.refusedInARow(QStringLiteral("service")), 0);
    EXPECT_EQ(wait("service", kStart + 6), 0);
}

// One password tried over many ids: after the workstation's free tries every id waits, also one
// never tried before; a login that gets in ends it.
TEST(LoginWaits, GuessingOverManyIdsMakesTheWorkstationWait)
{
    LoginWaits waits;
    const auto id = [](int i) { return QStringLiteral("user%1").arg(i); };
    for (int i = 0; i < LoginWaits::kWorkstationFreeTries - 1; ++i)
        waits.refused(id(i), kStart + i);
    const qint64 now = kStart + LoginWaits::kWorkstationFreeTries;
    EXPECT_EQ(waits.waitFor(QStringLiteral("newcomer"), now).seconds, 0);
    waits.refused(id(LoginWaits::kWorkstationFreeTries), now);
    const LoginWaits::Wait held = waits.waitFor(QStringLiteral("newcomer"), now + 1);
    EXPECT_EQ(held.seconds, 4);
    EXPECT_TRUE(held.workstation);
    waits.refused(id(0), now + 5);
    EXPECT_EQ(waits.refusedAtWorkstation(), LoginWaits::kWorkstationFreeTries + 1);
    EXPECT_EQ(waits.waitFor(QStringLiteral("newcomer"), now + 5).seconds, 10);

    waits.loggedIn(QStringLiteral("jdoe"));
    EXPECT_EQ(waits.refusedAtWorkstation(), 0);
    EXPECT_EQ(waits.waitFor(QStringLiteral("newcomer"), now + 5).seconds, 0);
}

// The ids kept are bounded: a new one beyond them pushes out the one refused longest ago.
TEST(LoginWaits, KeepsAtMostItsIdsDroppingTheOldest)
{
    LoginWaits waits;
    for (int i = 0; i < LoginWaits::kMaxUserIds; ++i)
        waits.refused(QStringLiteral("user%1").arg(i), kStart + i);
    waits.refused(QStringLiteral("user1"), kStart + 1000);
    waits.refused(QStringLiteral("one more"), kStart + 1001);
    EXPECT_EQ(waits.refusedInARow(QStringLiteral("user0")), 0);
    EXPECT_EQ(waits.refusedInARow(QStringLiteral("user1")), 2);
    EXPECT_EQ(waits.refusedInARow(QStringLiteral("one more")), 1);
    EXPECT_EQ(waits.toText().count("\nid "), LoginWaits::kMaxUserIds);
}

TEST(LoginWaits, TextKeepsTheCountsAndNeverTheIdsTyped)
{
    LoginWaits waits;
    waits.refused(QStringLiteral("service"), kStart);
    waits.refused(QStringLiteral("Start1pw"), kStart + 7); // a password typed as the id
    const QByteArray text = waits.toText();
    EXPECT_FALSE(text.contains("Start1pw")) << text.constData();
    EXPECT_FALSE(text.toUpper().contains("SERVICE"));
    const LoginWaits back = LoginWaits::fromText(text);
    EXPECT_EQ(back.toText(), text);
    EXPECT_EQ(back.refusedInARow(QStringLiteral("START1PW")), 1);
    EXPECT_EQ(back.refusedAtWorkstation(), 2);
}

// What another process left is read defensively: lines that do not read are passed over, the rest
// stands.
TEST(LoginWaits, ReadsOnlyWhatIsWhole)
{
    LoginWaits one;
    one.refused(QStringLiteral("service"), kStart);
    const QByteArray line = one.toText().split('\n').at(2); // "id <key> 1 <time>"
    const QByteArray key = line.split(' ').at(1);
    const QByteArray head = "loginwaits 1\n";
    const struct {
        const char* name;
        QByteArray text;
        int forId, atWorkstation;
    } cases[] = {
        { "whole", head + "workstation 4 1\n" + line + "\n", 1, 4 },
        { "no first line", "workstation 4 1\n" + line + "\n", 0, 0 },
        { "another version", "loginwaits 2\nworkstation 4 1\n" + line + "\n", 0, 0 },
        { "a line cut short", head + "workstation 4 1\nid " + key + " 1\n", 0, 4 },
        { "a key not of hex digits", head + "id " + key.toUpper() + " 3 1\n", 0, 0 },
        { "a short key", head + "id " + key.left(63) + " 3 1\n", 0, 0 },
        { "a negative count", head + "workstation -4 1\nid " + key + " -1 1\n", 0, 0 },
        { "a word for a number", head + "workstation four 1\nid " + key + " 3 noon\n", 0, 0 },
        { "a count beyond its limit", head + "id " + key + " 99999999999 1\n", LoginWaits::kMaxCount, 0 },
        { "blanks and carriage returns", head + "workstation  4 1\r\n" + line + " \n", 0, 0 },
        { "unknown lines between", head + "junk\n\n" + line + "\n", 1, 0 },
    };
    for (const auto& c : cases) {
        const LoginWaits read = LoginWaits::fromText(c.text);
        EXPECT_EQ(read.refusedInARow(QStringLiteral("service")), c.forId) << c.name;
        EXPECT_EQ(read.refusedAtWorkstation(), c.atWorkstation) << c.name;
    }
}

TEST(LoginWaits, ReadsWithinItsLimits)
{
    LoginWaits many;
    for (int i = 0; i < LoginWaits::kMaxUserIds; ++i)
        many.refused(QStringLiteral("user%1").arg(i), kStart);
    QByteArray text = many.toText();
    // More ids than are kept, then more bytes than are read: neither is taken.
    text += "id " + QByteArray(64, 'a') + " 5 1\n";
    const LoginWaits read = LoginWaits::fromText(text);
    EXPECT_EQ(read.toText(), many.toText());

    QByteArray big = "loginwaits 1\n" + QByteArray(LoginWaits::kMaxTextBytes - 20, '\n');
    const QByteArray last = "workstation 12 " + QByteArray::number(kStart) + "\n";
    ASSERT_GT(big.size() + last.size(), LoginWaits::kMaxTextBytes);
    EXPECT_EQ(LoginWaits::fromText(big + last).refusedAtWorkstation(), 0) << "a line across the limit";
    EXPECT_EQ(LoginWaits::fromText(big.left(big.size() - 40) + last).refusedAtWorkstation(), 12);
}

} // namespace
