/*
 * Tests four registries keyed by name regardless of case. Factory creates registered QObject
 * classes, and Hooks calls optional functions and answers an invalid value when none is set.
 * ClassName and IsValid report an object's identity, and InstanceRegistry keeps one window per
 * name until that window is deleted.
 */
#include "platform/object/Factory.h"
#include "platform/object/Hooks.h"
#include "platform/object/InstanceRegistry.h"
#include "platform/object/ObjectIdentity.h"

#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace sample {
class u_sample : public QObject {
    Q_OBJECT
public:
    explicit u_sample(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
};
} // namespace sample

class w_sample : public QWidget {
    Q_OBJECT
public:
    explicit w_sample(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
};

using sample::u_sample;
// Registered by the name written here; u_sample reaches the class through the using declaration.
RT_REGISTER_CLASS(u_sample);
RT_REGISTER_CLASS(w_sample);

namespace {

TEST(Factory, CreatesRegisteredClassesByName)
{
    // Found even though the case differs.
    std::unique_ptr<QObject> object(rt::Factory::create("U_Sample"));
    ASSERT_NE(object, nullptr);
    // ClassName drops the sample:: namespace.
    EXPECT_EQ(rt::ClassName(object.get()), "u_sample");

    QWidget parent;
    auto* window = rt::Factory::createAs<QWidget>("w_sample", &parent);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &parent);

    EXPECT_EQ(rt::Factory::create("w_unknown"), nullptr);
    // u_sample is not a QWidget, so createAs answers nullptr.
    EXPECT_EQ(rt::Factory::createAs<QWidget>("u_sample"), nullptr); // wrong kind: nothing, no leak
    EXPECT_TRUE(rt::Factory::classNames().contains("w_sample"));
}

TEST(Hooks, MissingHookIsANoOpWithNeutralResult)
{
    // Cleared first so hooks set elsewhere do not change the neutral results.
    rt::Hooks::clear();
    EXPECT_FALSE(rt::Hooks::call("f_registry_setup").isValid());
    EXPECT_EQ(rt::Hooks::call("f_after_login_text").toString(), QString());
    EXPECT_EQ(rt::Hooks::call("f_startup_hook1").toInt(), 0);

    // Set under a differently cased name; called with two arguments, it answers 2 + 40 = 42.
    rt::Hooks::set("F_Startup_Hook1", [](const QVariantList& args) { return QVariant(args.size() + 40); });
    EXPECT_EQ(rt::Hooks::call("f_startup_hook1", { 1, 2 }).toInt(), 42);
    // Setting an empty function removes the hook.
    rt::Hooks::set("f_startup_hook1", {});
    EXPECT_FALSE(rt::Hooks::has("f_startup_hook1"));
}

TEST(ObjectIdentity, ClassNameAndValidity)
{
    QWidget window;
    auto* control = new QWidget(&window);
    control->setObjectName("cb_ok");
    // Without the property, the class name is used, not the object name.
    EXPECT_EQ(rt::ClassName(control), "QWidget");
    control->setProperty(rt::kNamedControlProperty, true);
    EXPECT_EQ(rt::ClassName(control), "cb_ok");
    EXPECT_EQ(rt::ClassName(nullptr), "");

    QPointer<QWidget> ref(control);
    EXPECT_TRUE(rt::IsValid(ref));
    delete control;
    // The QPointer became null when control was deleted.
    EXPECT_FALSE(rt::IsValid(ref));
}

TEST(InstanceRegistry, OpensOneInstancePerClass)
{
    int created = 0;
    auto make = [&] {
        ++created;
        return new QWidget;
    };
    const auto first = rt::InstanceRegistry::openOnce("wp_getfreeresources", make);
    // The same name in a different case reuses the first window without calling make.
    const auto second = rt::InstanceRegistry::openOnce("WP_GetFreeResources", make);
    EXPECT_TRUE(first.created);
    EXPECT_FALSE(second.created);
    EXPECT_EQ(first.window, second.window);
    delete first.window;
    // Deleting the window frees the name, so make runs again and created becomes 2.
    const auto third = rt::InstanceRegistry::openOnce("wp_getfreeresources", make);
    EXPECT_TRUE(third.created);
    EXPECT_EQ(created, 2);
    delete third.window;
}

} // namespace

#include "tst_factory.moc"
