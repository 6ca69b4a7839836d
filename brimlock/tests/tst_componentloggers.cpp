/*
 * Tests that component and control loggers name themselves from the form holding them, in the form
 * "App(...).Class(\"Name\"):command(\"text\")". Each test sends one message and reads back what
 * the log server received on the status or debug log. Later tests check that a name is fixed by
 * the first message. The last test checks the order of the component palette and that the factory
 * can create a class by name.
 */
#include "brimlock/ComponentPalette.h"
#include "brimlock/DComponentLogger.h"
#include "brimlock/DControlLogger.h"
#include "brimlock/DFormLogger.h"
#include "brimlock/Quorvanta.h"
#include "brimlock/tests/BrimlockTestSupport.h"

namespace {

// The expected strings show the segment "TForm1", so the form's own class name is used rather than
// DFormLogger's.
class TForm1 : public DFormLogger {
    Q_OBJECT
public:
    using DFormLogger::DFormLogger;
};

class ComponentLoggerTest : public BrimlockTest {
protected:
    static QString lastStatus()
    {
        // Returns an empty string when nothing was sent, so a missing message fails the comparison
        // instead of calling last() on an empty list.
        const QStringList sent = FakeLogServer::emitted(QStringLiteral("statusLog"));
        return sent.isEmpty() ? QString() : sent.last();
    }
};

TEST_F(ComponentLoggerTest, AComponentOnAFinishedFormFollowsTheForm)
{
    TForm1 mainForm;
    mainForm.SetName(QStringLiteral("MainForm"));
    // The form is the QObject parent and deletes the component when the form goes out of scope.
    auto* component = new DComponentLogger(&mainForm);
    component->SetName(QStringLiteral("Logger1"));
    component->EmitToStatusLog(QStringLiteral("c"), QStringLiteral("t"));
    EXPECT_EQ(lastStatus(),
        QStringLiteral("App(\"T\").TForm1(\"MainForm\").DComponentLogger(\"Logger1\"):c(\"t\")"));
}

TEST_F(ComponentLoggerTest, AControlPicksUpItsParentAtItsFirstMessage)
{
    TForm1 mainForm;
    mainForm.SetName(QStringLiteral("MainForm"));
    // The control has no parent when created, and the expected name shows the parent is looked up
    // only when the first message is built.
    DControlLogger button; // made before it is placed
    button.SetName(QStringLiteral("Button1"));
    button.SetParent(&mainForm);
    button.EmitToStatusLog(QStringLiteral("c"), QStringLiteral("t"));
    EXPECT_EQ(
        lastStatus(), QStringLiteral("App(\"T\").TForm1(\"MainForm\").DControlLogger(\"Button1\"):c(\"t\")"));
    button.setParent(nullptr);
}

TEST_F(ComponentLoggerTest, AControlOnAPlainPanelHasNoParentLogger)
{
    // A plain widget is not a logger, so the expected name jumps straight from the application to
    // the control.
    QWidget panel;
    auto* button = new DControlLogger(&panel);
    button->SetName(QStringLiteral("Button1"));
    button->EmitToStatusLog(QStringLiteral("c"), QStringLiteral("t"));
    EXPECT_EQ(lastStatus(), QStringLiteral("App(\"T\").DControlLogger(\"Button1\"):c(\"t\")"));
}

TEST_F(ComponentLoggerTest, RenamingAfterTheFirstMessageChangesNothing)
{
    DComponentLogger component;
    component.SetName(QStringLiteral("Logger1"));
    component.EmitToStatusLog(QStringLiteral("c"), QStringLiteral("1"));
    // The name was fixed by the first message, so the second message still carries "Logger1".
    component.SetName(QStringLiteral("Logger2"));
    component.EmitToStatusLog(QStringLiteral("c"), QStringLiteral("2"));
    EXPECT_EQ(lastStatus(), QStringLiteral("App(\"T\").DComponentLogger(\"Logger1\"):c(\"2\")"));
}

TEST_F(ComponentLoggerTest, AChildsFirstMessageFreezesTheFormUnderItsOwnClassName)
{
    TForm1 form;
    form.SetName(QStringLiteral("F"));
    // The child has no name, so its segment is a bare "DComponentLogger" with no quoted name.
    // Building it also fixes the form's own name, which the form's later message reuses.
    DComponentLogger child(&form);
    child.EmitToDebugLog(QStringLiteral("c"), QStringLiteral("t"));
    form.EmitToDebugLog(QStringLiteral("c"), QStringLiteral("own"));
    EXPECT_EQ(FakeLogServer::emitted(QStringLiteral("debugLog")),
        QStringList({ QStringLiteral("App(\"T\").TForm1(\"F\").DComponentLogger:c(\"t\")"),
            QStringLiteral("App(\"T\").TForm1(\"F\"):c(\"own\")") }));
}

TEST_F(ComponentLoggerTest, ThePaletteListsTheLibrarysComponentsInOrder)
{
    // Registration has to happen before the query, and the expected list follows the order in
    // which the classes were registered.
    Quorvanta::Register();
    EXPECT_EQ(ComponentPalette::Classes(QStringLiteral("Quorvanta")),
        QStringList({ QStringLiteral("DComponentLogger"), QStringLiteral("DControlLogger"),
            QStringLiteral("DDatabase"), QStringLiteral("DQuery"), QStringLiteral("DQueryIter"),
            QStringLiteral("DSequence"), QStringLiteral("DDbError"), QStringLiteral("DStoredProcedure") }));
    // The factory creates the class by its name, and the unique_ptr deletes the object at the end
    // of the test.
    std::unique_ptr<QObject> made(rt::Factory::create(QStringLiteral("DSequence")));
    EXPECT_NE(qobject_cast<QObject*>(made.get()), nullptr);
    EXPECT_STREQ(made->metaObject()->className(), "DSequence");
}

} // namespace

#include "tst_componentloggers.moc"
