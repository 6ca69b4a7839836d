/*
 * Reads and writes the application's clipboard text, doing nothing when QGuiApplication has no
 * clipboard.
 */
#include "platform/object/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace rt {

void Clipboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString Clipboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

} // namespace rt
