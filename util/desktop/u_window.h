#pragma once
// u_window: the list of the response windows open at this moment, so that the application can make
// them all, or one class of them, cancel themselves (its idle time-out). The response-window
// ancestor registers every dialog from its ue_init and unregisters it from its close event; the one
// list of the application is g_response_windows, created by the first dialog that registers and
// kept until the application ends.
//
// The list is a stack in the order the windows registered (modal dialogs close in reverse order).
// - Registering adds an entry, also for a window registered already.
// - Unregistering removes that window's own newest entry; a window that never registered, or an
//   empty list, changes nothing. The list never holds fewer than 0 entries and never loses
//   another dialog's entry.
// - uf_close_response_windows(all) triggers "ue_cancel" on the newest window, and with all TRUE
//   (or null) on every older one too, newest first, each once, logging one information line per
//   window; uf_close_response_windows(class name) does so for the newest window of that class
//   only (letter case ignored). Both answer 0 and do nothing with an empty list, else 1.
// - The walk reads the list afresh at each step: a window that closes in its ue_cancel leaves the
//   list at once and the walk goes on with the next older one. A window that was destroyed without
//   unregistering is skipped.
// Windows are held as references; the list never owns or destroys one. Single GUI thread.

#include "platform/core/Nullable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class u_window {
public:
    qint16 uf_register_response_window(QObject* window);
    qint16 uf_unregister_response_window(QObject* window);
    qint16 uf_close_response_windows(rt::Nullable<bool> all);
    qint16 uf_close_response_windows(const QString& className);

    // The entries in use, oldest first (a destroyed window shows as null).
    const std::vector<QPointer<QObject>>& iw_windows() const { return m_windows; }
    qint16 ii_count() const { return static_cast<qint16>(m_windows.size()); }

private:
    void cancel(QObject* window, const QString& category);

    std::vector<QPointer<QObject>> m_windows;
};

// The application's list of open response windows (none until the first dialog registers).
extern std::unique_ptr<u_window> g_response_windows;
// The number of response windows between their open and close events; never below 0.
extern qint16 g_response_window_count;
