/*
 * Tests the late-bound call path. dispatch::call and callProc look up a method by name on the
 * object a Variant refers to, check and convert the arguments against the kinds read from the
 * method's signature, and run it. Probe offers one method per parameter and result kind and counts
 * its runs, so the tests can show that a refused call stops before the method body. Further tests
 * cover a Binding reused across classes, conversion of arguments and results, the mapping of an
 * escaping exception to an AutomationError, reference counts of handed-out objects, and calls
 * running in the module the object was created in.
 */
#include "platform/dispatch/Exception.h"
#include "platform/dispatch/Invoke.h"

#include <gtest/gtest.h>

#include <functional>

using dispatch::Arg;
using dispatch::AutomationError;
using dispatch::ByRef;
using dispatch::Ref;
using dispatch::Variant;
namespace status = dispatch::status;

namespace {

// One method per parameter and result kind.
class Probe : public dispatch::AutoObject {
public:
    // Incremented by each method that runs; the refusal test expects it to stay at 0.
    int calls = 0;
    QString lastText;
    Variant lastVariant;
    QString moduleTitle;
    // Counts destructor runs across all Probes; the reference test resets it first.
    static int destroyed;
    ~Probe() override { ++destroyed; }

    qint32 Add(qint32 a, double b)
    {
        ++calls;
        // The double is truncated toward zero, so 2.4 adds 2.
        return a + qint32(b);
    }
    QString Echo(const QString& text)
    {
        ++calls;
        lastText = text;
        return text + QStringLiteral("!");
    }
    void Bump(qint32& counter)
    {
        ++calls;
        ++counter;
    }
    qint32 Keep(const Variant& value)
    {
        ++calls;
        lastVariant = value;
        return 1;
    }
    void Swap(Variant& value)
    {
        ++calls;
        value = Variant::string(QStringLiteral("swapped"));
    }
    double Fail()
    {
        ++calls;
        throw dispatch::Exception(QStringLiteral("Row not found"));
    }
    // Wrapping this in a new Ref adds a reference, which the reference test sees as a count of 2.
    Variant Self() { return Variant(Ref<Probe>(this)); }
    QString Where()
    {
        moduleTitle = dispatch::Module::current().title();
        return moduleTitle;
    }

    QString className() const override { return QStringLiteral("Probe"); }
    const dispatch::MethodTable& methodTable() const override
    {
        // The dispatch numbers are given by hand; parameter and result kinds come from each
        // member's signature.
        static const dispatch::MethodTable table {
            dispatch::method<&Probe::Add>("Add", 1),
            dispatch::method<&Probe::Echo>("Echo", 2),
            dispatch::method<&Probe::Bump>("Bump", 3),
            dispatch::method<&Probe::Keep>("Keep", 4),
            dispatch::method<&Probe::Swap>("Swap", 5),
            dispatch::method<&Probe::Fail>("Fail", 6),
            dispatch::method<&Probe::Self>("Self", 7),
            dispatch::method<&Probe::Where>("Where", 8),
        };
        return table;
    }
};
int Probe::destroyed = 0;

// Returns the AutomationError code the call raises, or 0 if the call returns normally.
quint32 refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const AutomationError& e) {
        return e.code();
    }
    return 0;
}

TEST(Invoke, TableReadsKindsOffTheSignature)
{
    Probe probe;
    // Lookup ignores case: "bump" finds Bump.
    const dispatch::Method* bump = probe.methodTable().find(QStringLiteral("bump"));
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(bump->dispId, 3);
    EXPECT_EQ(bump->result, dispatch::ResultKind::Void);
    // A qint32& parameter is recorded as IntRef, and a void return as Void.
    EXPECT_EQ(bump->params, std::vector<dispatch::ParamKind> { dispatch::ParamKind::IntRef });
    EXPECT_EQ(probe.methodTable().byId(2)->name, QStringLiteral("Echo"));
    EXPECT_EQ(probe.methodTable().find(QStringLiteral("Nope")), nullptr);
}

TEST(Invoke, RefusedCallsDoNotRunTheMethod)
{
    auto object = dispatch::makeRef<Probe>();
    const Variant target(object);
    qint32 counter = 0;
    Variant slot;
    // Each case names one misuse and the status it must produce. "procedure asked for a result"
    // uses call, which wants a result, on the void Bump, and the answer is member-not-found rather
    // than a type error.
    const struct {
        const char* what;
        std::function<void()> call;
        quint32 code;
    } cases[] = {
        { "unknown name", [&] { dispatch::call(target, QStringLiteral("Missing")); },
            status::kMemberNotFound },
        { "procedure asked for a result",
            [&] { dispatch::call(target, QStringLiteral("Bump"), { ByRef(counter) }); },
            status::kMemberNotFound },
        { "too few arguments", [&] { dispatch::call(target, QStringLiteral("Add"), { 1 }); },
            status::kBadParamCount },
        { "too many arguments",
            [&] {
                // Echo takes one parameter, so two arguments are a bad count.
                dispatch::call(target, QStringLiteral("Echo"), { 1, 2 });
            },
            status::kBadParamCount },
        { "named argument",
            [&] {
                // Named arguments are refused whatever the name.
                dispatch::call(
                    target, QStringLiteral("Echo"), { Arg::named(QStringLiteral("text"), Variant(1)) });
            },
            status::kNoNamedArgs },
        { "value for an int by reference", [&] { dispatch::callProc(target, QStringLiteral("Bump"), { 5 }); },
            status::kTypeMismatch },
        { "Variant by reference for an int by reference",
            [&] { dispatch::callProc(target, QStringLiteral("Bump"), { ByRef(slot) }); },
            status::kTypeMismatch },
        { "int by reference for a Variant by reference",
            [&] { dispatch::callProc(target, QStringLiteral("Swap"), { ByRef(counter) }); },
            status::kTypeMismatch },
        { "text that is no integer",
            [&] {
                // A text that does not parse as an integer surfaces as a type mismatch, not as an
                // EConvertError.
                dispatch::call(target, QStringLiteral("Add"), { QStringLiteral("x"), 1.0 });
            },
            status::kTypeMismatch },
        { "null for a text", [&] { dispatch::call(target, QStringLiteral("Echo"), { Variant::null() }); },
            status::kTypeMismatch },
        { "missing for an int",
            [&] {
                // An omitted argument is refused for an int parameter, whereas Keep's Variant
                // parameter accepts it as empty.
                dispatch::call(target, QStringLiteral("Add"), { Arg::missing(), 1.0 });
            },
            status::kParamNotOptional },
        { "empty reference", [&] { dispatch::call(Variant(), QStringLiteral("Echo"), { 1 }); },
            status::kNoObject },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal(c.call), c.code);
    }
    // No case reached a method body, and the by-reference counter was never written.
    EXPECT_EQ(object->calls, 0);
    EXPECT_EQ(counter, 0);
}

// Another class with a method of a name Probe has, under another dispatch number and signature.
class Other : public dispatch::AutoObject {
public:
    QString Echo(const QString& text, qint32 times) { return text.repeated(times); }
    QString className() const override { return QStringLiteral("Other"); }
    const dispatch::MethodTable& methodTable() const override
    {
        static const dispatch::MethodTable table { dispatch::method<&Other::Echo>("Echo", 9) };
        return table;
    }
};

TEST(Invoke, ABindingIsKeptPerClassAndRefusalsStay)
{
    auto probe = dispatch::makeRef<Probe>();
    auto other = dispatch::makeRef<Other>();
    // One Binding serves every call made through callEcho, whatever the class of the target.
    dispatch::Binding echo;
    const auto callEcho = [&](const Variant& target, std::initializer_list<Arg> args) {
        return dispatch::Invoke(target, echo, QStringLiteral("echo"), args.begin(), int(args.size()),
            dispatch::CallKind::Function);
    };
    EXPECT_EQ(callEcho(Variant(probe), { QStringLiteral("a") }).toText(), QStringLiteral("a!"));
    // Other's Echo has two parameters under dispatch number 9, and the same Binding resolves it
    // for Other instead of reusing Probe's method.
    EXPECT_EQ(callEcho(Variant(other), { QStringLiteral("a"), 3 }).toText(), QStringLiteral("aaa"));
    EXPECT_EQ(callEcho(Variant(probe), { QStringLiteral("b") }).toText(), QStringLiteral("b!"));
    // Two arguments for Probe's Echo are still refused after the Binding has served Other.
    EXPECT_EQ(refusal([&] { callEcho(Variant(probe), { 1, 2 }); }), status::kBadParamCount);
    // Only the two successful Probe calls ran Probe::Echo.
    EXPECT_EQ(probe->calls, 2);

    dispatch::Binding missing;
    // The missing member is refused on both passes, so a refusal holds on a reused Binding.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(refusal([&] {
            dispatch::Invoke(
                Variant(probe), missing, QStringLiteral("Missing"), nullptr, 0, dispatch::CallKind::Function);
        }),
            status::kMemberNotFound);
    }
}

TEST(Invoke, ArgumentsAreConvertedToTheDeclaredKinds)
{
    auto object = dispatch::makeRef<Probe>();
    const Variant target(object);
    // "40" becomes 40 and "2.4" becomes 2.4, which Add truncates to 2, so the result is an Integer
    // 42; the lowercase name still matches.
    EXPECT_EQ(dispatch::call(target, QStringLiteral("add"),
                  { QStringLiteral("40"), Variant::string(QStringLiteral("2.4")) }),
        Variant(qint32(42)));
    // The integer 7 is converted to the text "7", and a QString result comes back as OLE text.
    EXPECT_EQ(dispatch::call(target, QStringLiteral("Echo"), { 7 }), Variant::oleStr(QStringLiteral("7!")));
    qint32 counter = 41;
    dispatch::callProc(target, QStringLiteral("Bump"), { ByRef(counter) });
    EXPECT_EQ(counter, 42);
    // A text from a client arrives as OLE text; a missing Variant arrives empty.
    dispatch::call(target, QStringLiteral("Keep"), { QStringLiteral("abc") });
    EXPECT_EQ(object->lastVariant, Variant::oleStr(QStringLiteral("abc")));
    dispatch::call(target, QStringLiteral("Keep"), { Arg::missing() });
    EXPECT_TRUE(object->lastVariant.isEmpty());
    // A by-reference argument may stand for a by-value parameter.
    dispatch::call(target, QStringLiteral("Keep"), { ByRef(counter) });
    EXPECT_EQ(object->lastVariant, Variant(qint32(42)));
    Variant slot(qint32(1));
    dispatch::callProc(target, QStringLiteral("Swap"), { ByRef(slot) });
    // Swap writes a String Variant back through the reference.
    EXPECT_EQ(slot, Variant::string(QStringLiteral("swapped")));
    // A function's answer may be dropped by calling it as a procedure.
    dispatch::callProc(target, QStringLiteral("Echo"), { QStringLiteral("p") });
    EXPECT_EQ(object->lastText, QStringLiteral("p"));
}

TEST(Invoke, AnEscapingExceptionBecomesAnAutomationError)
{
    const Variant target(dispatch::makeRef<Probe>());
    try {
        // Fail throws dispatch::Exception; the caller sees kFail, with the class name as source
        // and the message as description.
        dispatch::call(target, QStringLiteral("Fail"));
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.code(), status::kFail);
        EXPECT_EQ(e.source(), QStringLiteral("Probe"));
        EXPECT_EQ(e.description(), QStringLiteral("Row not found"));
    }
}

TEST(Invoke, ReferencesCountCreationAndEveryHandOut)
{
    Probe::destroyed = 0;
    const int live = dispatch::AutoObject::liveCount();
    // A bare new leaves one creation reference, held by this test.
    Probe* raw = new Probe; // the creation reference
    EXPECT_EQ(raw->refCount(), 1);
    dispatch::WeakRef<Probe> weak(raw);
    {
        // The temporary Ref built for the call is gone by the next line. The count of 2 is the
        // creation reference plus the one that Self handed out.
        Variant handedOut = dispatch::call(Variant(Ref<Probe>(raw)), QStringLiteral("Self"));
        EXPECT_EQ(raw->refCount(), 2);
        // Copying a Variant adds a reference.
        Variant copy = handedOut;
        EXPECT_EQ(raw->refCount(), 3);
    }
    // Leaving the block drops both Variants, which leaves only the creation reference.
    EXPECT_EQ(raw->refCount(), 1);
    EXPECT_EQ(weak.get(), raw);
    // Dropping the last reference destroys the object, clears the weak reference and brings the
    // live count back.
    raw->release(); // the creator drops the creation reference
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(dispatch::AutoObject::liveCount(), live);
}

TEST(Invoke, CallsRunInTheObjectsModule)
{
    dispatch::Module server(QStringLiteral("Server Title"));
    Ref<Probe> object;
    {
        // Objects created while this scope is active belong to server, as the next lines check.
        dispatch::Module::Scope scope(server);
        object = dispatch::makeRef<Probe>();
    }
    EXPECT_EQ(&object->module(), &server);
    EXPECT_EQ(
        dispatch::call(Variant(object), QStringLiteral("Where")).toText(), QStringLiteral("Server Title"));
    // After the call, the current module is the host again.
    EXPECT_EQ(&dispatch::Module::current(), &dispatch::Module::host());
}

} // namespace
