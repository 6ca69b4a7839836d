#include "util/desktop/u_window.h"

#include "util/log/f_log.h"

#include "platform/core/TextFunctions.h"
#include "platform/object/Events.h"
#include "platform/object/ObjectIdentity.h"

#include <algorithm>

std::unique_ptr<u_window> g_response_windows;
qint16 g_response_window_count = 0;

qint16 u_window::uf_register_response_window(QObject* window)
{
    m_windows.emplace_back(window);
    return 1;
}

qint16 u_window::uf_unregister_response_window(QObject* window)
{
    // Its own newest entry: for modal dialogs that is the top of the stack, but a dialog that
    // never registered must not take another's entry with it.
    const auto own = std::find(m_windows.rbegin(), m_windows.rend(), window);
    if (window && own != m_windows.rend())
        m_windows.erase(std::next(own).base());
    return 1;
}

void u_window::cancel(QObject* window, const QString& category)
{
    f_log(QStringLiteral("2"), category, QStringLiteral("u_window"),
        QStringLiteral("uf_close_response_windows"), QString(),
        QStringLiteral("Closing (ue_cancel) response window ") + rt::ClassName(window));
    rt::trigger_event(window, "ue_cancel");
}

qint16 u_window::uf_close_response_windows(rt::Nullable<bool> all)
{
    if (m_windows.empty())
        return 0;
    // Newest first, reading the list afresh at each step: a window that closes in its ue_cancel
    // has left it by then. Every window is cancelled at most once, whatever else closes meanwhile.
    std::vector<QObject*> cancelled;
    for (std::size_t i = m_windows.size(); i >= 1; --i) {
        if (i > m_windows.size())
            continue;
        QObject* window = m_windows[i - 1];
        if (!window || std::find(cancelled.begin(), cancelled.end(), window) != cancelled.end())
            continue;
        cancelled.push_back(window);
        cancel(window, QStringLiteral("Idle Time Out"));
        if (rt::isFalse(all))
            break;
    }
    return 1;
}

qint16 u_window::uf_close_response_windows(const QString& className)
{
    if (m_windows.empty())
        return 0;
    const QString wanted = rt::Lower(className);
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        if (*it && rt::Lower(rt::ClassName(*it)) == wanted) {
            cancel(*it, QStringLiteral("Close window"));
            break;
        }
    }
    return 1;
}
