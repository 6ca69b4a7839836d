// The list of open response windows: registering and unregistering as a stack that never loses
// another window's entry, and the idle time-out walk that cancels them newest first, also when a
// window leaves the list (or is destroyed) while the walk runs.
#include "util/desktop/u_window.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

QStringList g_cancelled;

// A response window as far as the list sees one: a class name and a ue_cancel, which can close the
// window (leave the list) the way a dialog's Cancel button does.
class FakeDialog : public QObject {
    Q_OBJECT
public:
    FakeDialog(const QString& name, u_window* list = nullptr)
        : m_list(list)
    {
        setObjectName(name);
    }
    Q_INVOKABLE void ue_cancel()
    {
        g_cancelled << objectName();
        if (m_list)
            m_list->uf_unregister_response_window(this);
    }

private:
    u_window* m_list;
};

class OtherDialog : public FakeDialog {
    Q_OBJECT
public:
    using FakeDialog::FakeDialog;
};

class UWindow : public ::testing::Test {
protected:
    void SetUp() override { g_cancelled.clear(); }
    u_window list;
};

TEST_F(UWindow, UnregisterRemovesOnlyTheWindowsOwnNewestEntry)
{
    FakeDialog a("a"), b("b"), c("c"), never("never");
    for (auto* w : { &a, &b, &a, &c })
        list.uf_register_response_window(w);

    // A dialog that never registered takes nothing with it, nor does a null one.
    EXPECT_EQ(list.uf_unregister_response_window(&never), 1);
    EXPECT_EQ(list.uf_unregister_response_window(nullptr), 1);
    EXPECT_EQ(list.ii_count(), 4);

    // Not the top of the stack: only a's newest entry goes.
    list.uf_unregister_response_window(&a);
    ASSERT_EQ(list.ii_count(), 3);
    EXPECT_EQ(list.iw_windows()[0], &a);
    EXPECT_EQ(list.iw_windows()[1], &b);
    EXPECT_EQ(list.iw_windows()[2], &c);

    for (auto* w : { &c, &b, &a, &a, &c })
        list.uf_unregister_response_window(w);
    EXPECT_EQ(list.ii_count(), 0); // never below zero, however often a window unregisters
    list.uf_register_response_window(&b);
    EXPECT_EQ(list.ii_count(), 1);
}

TEST_F(UWindow, EmptyListAnswersZeroAndCancelsNothing)
{
    EXPECT_EQ(list.uf_close_response_windows(rt::Nullable<bool>(true)), 0);
    EXPECT_EQ(list.uf_close_response_windows(QStringLiteral("FakeDialog")), 0);
    EXPECT_TRUE(g_cancelled.isEmpty());
}

TEST_F(UWindow, CloseWalkCancelsNewestFirst)
{
    struct Case {
        const char* name;
        rt::Nullable<bool> all;
        bool selfClosing; // the dialogs leave the list in their ue_cancel
        QStringList cancelled;
        qint16 left;
    };
    const Case cases[] = {
        { "all", true, false, { "c", "b", "a" }, 3 },
        { "null counts as all", rt::Nullable<bool>(), false, { "c", "b", "a" }, 3 },
        { "newest only", false, false, { "c" }, 3 },
        { "all, each closing itself", true, true, { "c", "b", "a" }, 0 },
        { "newest only, closing itself", false, true, { "c" }, 2 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        g_cancelled.clear();
        u_window walk;
        u_window* closes = test.selfClosing ? &walk : nullptr;
        FakeDialog a("a", closes), b("b", closes), c("c", closes);
        for (auto* w : { &a, &b, &c })
            walk.uf_register_response_window(w);
        EXPECT_EQ(walk.uf_close_response_windows(test.all), 1);
        EXPECT_EQ(g_cancelled, test.cancelled);
        EXPECT_EQ(walk.ii_count(), test.left);
    }
}

TEST_F(UWindow, WalkSkipsDestroyedWindowsAndCancelsADuplicateOnce)
{
    FakeDialog a("a");
    auto gone = std::make_unique<FakeDialog>("gone");
    list.uf_register_response_window(&a);
    list.uf_register_response_window(gone.get());
    list.uf_register_response_window(&a);
    gone.reset(); // destroyed without unregistering

    list.uf_close_response_windows(rt::Nullable<bool>(true));
    EXPECT_EQ(g_cancelled, QStringList { "a" });
}

TEST_F(UWindow, ClassOverloadCancelsTheNewestOfThatClassOnly)
{
    FakeDialog a("a"), b("b");
    OtherDialog o1("o1"), o2("o2");
    for (QObject* w : std::initializer_list<QObject*> { &o1, &a, &o2, &b })
        list.uf_register_response_window(w);

    EXPECT_EQ(list.uf_close_response_windows(QStringLiteral("otherdialog")), 1); // letter case ignored
    EXPECT_EQ(g_cancelled, QStringList { "o2" });
    g_cancelled.clear();
    EXPECT_EQ(list.uf_close_response_windows(QStringLiteral("NoSuchDialog")), 1);
    EXPECT_TRUE(g_cancelled.isEmpty());
}

} // namespace

#include "tst_u_window.moc"
