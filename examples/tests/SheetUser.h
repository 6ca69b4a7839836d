#pragma once
// The user at the inventory example's supplies sheet, for the tests that drive it: clicks at a
// cell's rectangle, keys to the widget that has the focus, pastes from the clipboard, menu choices
// through the menu bar.

#include "examples/inventory/m_inventory.h"
#include "examples/inventory/w_inventory_frame.h"
#include "examples/inventory/w_supplies.h"

#include "util/globals.h"

#include "platform/gridview/GridModel.h"
#include "platform/object/Events.h"
#include "platform/object/MessageBox.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

// Keys go to the widget that has the focus: an entry a key opened takes the keys after it.
class SheetUser {
public:
    explicit SheetUser(w_inventory_frame* frame)
        : m_frame(frame)
        , m_grid(frame->supplies()->dw_anc)
    {
    }
    u_dw& grid() const { return *m_grid; }
    // Brings this frame to the front: its window takes the keys, and the application's frame (the
    // one its menus act on) is this one.
    void activate() const
    {
        g_frame = m_frame;
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    }
    m_inventory& menu() const { return *qobject_cast<m_inventory*>(m_frame->MenuID()); }
    int rowOf(qint64 supply) const
    {
        for (int r = 1; r <= m_grid->engine().RowCount(); ++r)
            if (m_grid->engine().getItem(r, u"supplykey").intValue() == supply)
                return r;
        return 0;
    }
    // A click on the supply's first row.
    void click(qint64 supply, const char* column) const { clickRow(rowOf(supply), column); }
    void clickRow(int row, const char* column) const
    {
        const int section = m_grid->gridModel()->sectionOf(QString::fromLatin1(column));
        const QPoint at(
            m_grid->columnViewportPosition(section) + 5, m_grid->rowViewportPosition(row - 1) + 5);
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    void type(const char* text) const
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(focused(), *c);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(focused(), k, modifiers);
        QApplication::processEvents(); // Return applies an entry once the key is handled
    }
    // Puts the text on the clipboard, opens the current cell's entry (F2, its text selected) and
    // pastes with Ctrl+V.
    void paste(const QString& text) const
    {
        QApplication::clipboard()->setText(text);
        key(Qt::Key_F2);
        key(Qt::Key_V, Qt::ControlModifier);
    }
    // A click on the supply's cell, the text typed into it, Return.
    void enter(qint64 supply, const char* column, const char* text) const
    {
        click(supply, column);
        type(text);
        key(Qt::Key_Return);
    }
    // File > Save answered by a message box (and no other window): its text, or "" when none came.
    QString saveToldInABox() const
    {
        rt::ScriptedMessageBoxes boxes { 1 };
        rt::ScriptedResponseWindows windows;
        choose(menu().m_save);
        EXPECT_TRUE(windows.opened().isEmpty()) << windows.opened().join(u' ').toStdString();
        EXPECT_EQ(boxes.asked().size(), 1);
        return boxes.asked().isEmpty() ? QString() : boxes.asked().constLast().text;
    }
    // Opens the item's menu in the menu bar and clicks the item.
    void choose(rt::MenuItem* item) const
    {
        // The user chooses from the event loop: what waits there has run first.
        QApplication::processEvents();
        auto* top = qobject_cast<rt::MenuItem*>(item->parent());
        QMenuBar* bar = m_frame->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu* popup = top->subMenu();
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
        rt::processPostedEvents();
        QApplication::processEvents();
        // The frame is active again once the menu has gone (a desktop's window manager does that;
        // the offscreen platform does not).
        if (m_frame->isVisible())
            activate();
    }

private:
    // The control that takes the keys: the focused one, or, while a menu just chosen from still
    // holds the activation (the offscreen platform gives it back to no window), the frame's own.
    QWidget* focused() const
    {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget : m_frame->focusWidget();
    }

    w_inventory_frame* m_frame;
    u_dw* m_grid;
};
