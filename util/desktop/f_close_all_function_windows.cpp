/*
 * Closes every sheet of the application's frame except a kept few, then walks the sheets again to
 * count those still open, and logs one line with the outcome. Sheets close one at a time, with
 * queued events run after each close. The answer is 1 when no other sheet remains, and 0 so that
 * the caller cancels its exit.
 */
#include "util/desktop/f_close_all_function_windows.h"

#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/core/TextFunctions.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/object/Yield.h"
#include "platform/window/Frame.h"
#include "platform/window/WindowOpen.h"

#include <QPointer>

QString g_login_window_class;

namespace {

void logExit(const QString& message)
{
    const QString name = QStringLiteral("f_close_all_function_windows");
    f_log(QStringLiteral("2"), QStringLiteral("Exiting"), name, name, QString(), message);
}

} // namespace

qint16 f_close_all_function_windows(const rt::Nullable<QString>& occasion)
{
    const QString text = occasion.value_or(QString());
    // A blank occasion adds no prefix. Otherwise the occasion is kept untrimmed, e.g. "exit" gives
    // "exit:  ".
    const QString prefix = rt::Trim(text).isEmpty() ? QString() : text + QStringLiteral(":  ");
    auto* frame = qobject_cast<rt::Frame*>(g_frame.data());
    if (!frame) {
        logExit(prefix + QStringLiteral("No frame is open; no windows closed."));
        return 1;
    }

    const QString login
        = g_login_window_class.isEmpty() ? QStringLiteral("w_login") : rt::Lower(g_login_window_class);
    // The third entry is empty unless the occasion is exactly "home". Sheet names are lower-cased
    // before comparing, as is a set login class.
    const QString kept[] = { login, QStringLiteral("w_scanner_interface"),
        text == QLatin1String("home") ? QStringLiteral("w_main_menu") : QString() };
    const auto isKept = [&kept](const rt::Window* sheet) {
        const QString name = rt::Lower(rt::ClassName(sheet));
        return std::find(std::begin(kept), std::end(kept), name) != std::end(kept);
    };

    int closed = 0;
    // Both pointers are QPointer, so a sheet destroyed by its close or during the yield reads as
    // null, and the walk ends there.
    QPointer<rt::Window> sheet = frame->GetFirstSheet();
    while (sheet) {
        QPointer<rt::Window> next = frame->GetNextSheet(sheet);
        if (!isKept(sheet)) {
            ++closed;
            rt::Close(sheet);
            rt::Yield();
        }
        sheet = next;
        // The frame may be gone after a close; the walk stops then, and the recount below is
        // skipped.
        if (!g_frame)
            break;
    }

    int stillOpen = 0;
    QString list;
    if (g_frame) {
        for (rt::Window* open = frame->GetFirstSheet(); open; open = frame->GetNextSheet(open)) {
            if (!isKept(open)) {
                ++stillOpen;
                list += rt::Lower(rt::ClassName(open)) + u'/';
            }
        }
    }
    if (stillOpen > 0) {
        // Drops the trailing slash of the class list.
        list.chop(1);
        logExit(prefix + QString::number(stillOpen) + QStringLiteral(" windows still open (") + list
            + QStringLiteral("). Cancel exit."));
        return 0;
    }
    logExit(prefix + QString::number(closed) + QStringLiteral(" windows closed."));
    return 1;
}
