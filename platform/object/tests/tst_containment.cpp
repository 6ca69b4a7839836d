/*
 * Tests that ContainmentWatcher emits containmentChanged exactly once when a name or parent
 * changes anywhere in a component's parent chain, or when the owner's under-construction mark is
 * cleared. It also checks that after a move the watcher follows the new chain and drops the old
 * one. Fixture builds form, then panel, then button, with other standing apart.
 */
#include "platform/object/Containment.h"

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The name a logger builds from the containment: outermost first.
QString containmentName(const QObject* component)
{
    QStringList parts;
    // Walks from the component up to the root and prepends each name, so Button1 under Panel1
    // under MainForm reads MainForm.Panel1.Button1.
    for (const QObject* link = component; link; link = link->parent())
        parts.prepend(link->objectName());
    return parts.join(u'.');
}

struct Fixture {
    QObject form;
    QObject panel;
    QObject other;
    // On the heap because panel owns it (or other, after a move) and deletes it along with that
    // parent.
    QObject* button = new QObject(&panel);
    Fixture()
    {
        form.setObjectName("MainForm");
        panel.setObjectName("Panel1");
        other.setObjectName("Other");
        panel.setParent(&form);
        button->setObjectName("Button1");
    }
    // Panel is a member, so it is detached first: after a container move, other is destroyed
    // before panel and would otherwise delete it.
    ~Fixture() { panel.setParent(nullptr); }
};

TEST(Containment, RenameOrMoveAnywhereInTheChainIsAnnounced)
{
    struct Case {
        const char* what;
        std::function<void(Fixture&)> change;
        const char* nameAfter;
    };
    const Case cases[] = {
        { "component renamed", [](Fixture& f) { f.button->setObjectName("Button2"); },
            "MainForm.Panel1.Button2" },
        { "owner renamed", [](Fixture& f) { f.form.setObjectName("Form2"); }, "Form2.Panel1.Button1" },
        { "component moved", [](Fixture& f) { rt::Reparent(f.button, &f.other); }, "Other.Button1" },
        { "container moved", [](Fixture& f) { rt::Reparent(&f.panel, &f.other); }, "Other.Panel1.Button1" },
        { "owner finished", [](Fixture& f) { rt::setUnderConstruction(&f.form, false); },
            "MainForm.Panel1.Button1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // The owner is marked unfinished in every case, so the owner finished case has a mark to
        // clear.
        rt::setUnderConstruction(&f.form, true);
        rt::ContainmentWatcher watcher(f.button);
        QStringList seen;
        QObject::connect(&watcher, &rt::ContainmentWatcher::containmentChanged,
            [&] { seen << containmentName(f.button); });
        c.change(f);
        // The name is read inside the slot, so it shows the state right after the change.
        EXPECT_EQ(seen, QStringList { c.nameAfter });
    }
}

TEST(Containment, WatchFollowsTheNewChainAndLeavesTheOldOne)
{
    Fixture f;
    rt::ContainmentWatcher watcher(f.button);
    int changes = 0;
    QObject::connect(&watcher, &rt::ContainmentWatcher::containmentChanged, [&] { ++changes; });
    rt::Reparent(f.button, &f.other);
    ASSERT_EQ(changes, 1);
    f.form.setObjectName("Unrelated"); // no longer above the component
    EXPECT_EQ(changes, 1);
    f.other.setObjectName("Other2");
    EXPECT_EQ(changes, 2);
    rt::Reparent(f.button, &f.other); // same parent: no change
    EXPECT_EQ(changes, 2);
}

TEST(Containment, UnderConstructionUntilMarkedFinished)
{
    QObject owner;
    EXPECT_FALSE(rt::isUnderConstruction(&owner));
    rt::setUnderConstruction(&owner, true);
    EXPECT_TRUE(rt::isUnderConstruction(&owner));
    rt::setUnderConstruction(&owner, false);
    EXPECT_FALSE(rt::isUnderConstruction(&owner));
    EXPECT_FALSE(rt::isUnderConstruction(nullptr));
}

} // namespace
