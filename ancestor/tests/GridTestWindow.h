#pragma once
// What the grid ancestors' window tests share: a window that records what reaches it (the code
// event with the grid's state at that moment), a frame whose status line is recorded, the shared
// decoder on a fixed clock, and key presses sent to whatever holds the focus.

#include "ancestor/globals.h"
#include "ancestor/u_scanner.h"
#include "util/globals.h"
#include "util/tests/TempRegistryTest.h"

#include "platform/object/Events.h"
#include "platform/window/Frame.h"
#include "platform/window/Window.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <functional>
#include <initializer_list>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class RecordingWindow : public rt::Window {
    Q_OBJECT
public:
    QStringList events;
    // What the window reads of its grid when a code arrives.
    std::function<QString()> state;
    Q_INVOKABLE void ue_keyboard_barcode_scanned()
    {
        events << QStringLiteral("scanned ") + (g_scanner_decoder ? g_scanner_decoder->is_barcode : QString())
                + (state ? u' ' + state() : QString());
    }
};

class GridWindowTest : public TempRegistryTest {
protected:
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        g_sql_errors_off = true; // no database here: a log row cannot be stored, quietly
        g_scanner_switch_1.reset();
        g_scanner_switch_2.reset();
        g_scanner_decoder = std::make_unique<u_scanner>([] { return QTime(10, 0, 0); });
        frame = new rt::Frame;
        g_frame = frame;
        QObject::connect(frame->statusBar(), &QStatusBar::messageChanged,
            [this](const QString& text) { microhelp << text; });
        window = new RecordingWindow;
        window->setGeometry(40, 40, 520, 360);
    }
    // After the window's controls are made.
    void open()
    {
        rt::OpenModeless(window);
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        rt::Close(window);
        delete window;
        delete frame;
        rt::discardPostedEvents();
        g_scanner_decoder.reset();
        g_scanner_switch_1.reset();
        g_scanner_switch_2.reset();
        g_sql_errors_off.reset();
        TempRegistryTest::TearDown();
    }
    static void scanningOn()
    {
        g_scanner_switch_1 = true;
        g_scanner_switch_2 = true;
    }
    // Each key to the widget that has the focus (an open cell editor takes the keys typed after it).
    static void keys(QWidget* fallback, std::initializer_list<Qt::Key> list)
    {
        for (Qt::Key k : list) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
            QTest::keyClick(target, k);
        }
    }
    // A whole code: the two prefix keys, the body, the three suffix keys.
    static void scanCode(QWidget* fallback, std::initializer_list<Qt::Key> body)
    {
        keys(fallback, { Qt::Key_F11, Qt::Key_F12 });
        keys(fallback, body);
        keys(fallback, { Qt::Key_F12, Qt::Key_F11, Qt::Key_F12 });
    }
    int logLines(const QString& text) const { return int(textLog().count(text)); }

    rt::Frame* frame = nullptr;
    RecordingWindow* window = nullptr;
    QStringList microhelp;
};
