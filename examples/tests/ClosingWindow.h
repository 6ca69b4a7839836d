#pragma once
// The window a start ends with, as its user meets it: its message read, whether it offers to go
// on, and Exit pressed.

#include "util_windows/wr_error_handler.h"

#include "platform/window/ButtonControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QString>
#include <QTest>
#include <gtest/gtest.h>

struct ClosingWindow {
    QString page;
    bool ignoreOffered = true;
    rt::ScriptedResponseWindows script { [this](rt::Window* w) {
        auto* window = qobject_cast<wr_error_handler*>(w);
        ASSERT_NE(window, nullptr);
        page = window->mle_error_msg->Text();
        ignoreOffered = window->cb_ignore->isVisible();
        QTest::mouseClick(window->cb_exit, Qt::LeftButton);
    } };
};
