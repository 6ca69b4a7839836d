/*
 * Opens a help file as a local-file URL, either through the function set by setHelpViewer or
 * through the desktop's default handler. ShowHelp checks the file first and reports each failure
 * in a message box, answering -1; it answers 1 once the viewer accepted the URL.
 */
#include "platform/object/HelpService.h"

#include "platform/core/QuotedText.h"
#include "platform/object/MessageBox.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace rt {

namespace {
std::function<bool(const QUrl&)>& viewer()
{
    static std::function<bool(const QUrl&)> instance;
    return instance;
}
} // namespace

void setHelpViewer(std::function<bool(const QUrl&)> replacement)
{
    viewer() = std::move(replacement);
}

QUrl helpUrl(const QString& file, HelpCommand command, std::optional<qint32> context)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    // Topic with context 5 gives the fragment "context-5"; Index, a null context or 0 leave the
    // URL without a fragment, which opens the index.
    if (command == HelpCommand::Topic && context && *context >= 1)
        url.setFragment(QStringLiteral("context-%1").arg(*context));
    return url;
}

int ShowHelp(const QString& file, HelpCommand command, std::optional<qint32> context)
{
    const QFileInfo info(file);
    // Checked before isFile, so a blank or all-space setting gets its own message rather than a
    // "cannot be found" naming an empty file.
    if (file.trimmed().isEmpty()) {
        MessageBox(QObject::tr("Help"), QObject::tr("Help is not available: no help file is set up."),
            Icon::Exclamation);
        return -1;
    }
    if (!info.isFile()) {
        MessageBox(QObject::tr("Help"),
            QObject::tr("The help file \"%1\" cannot be found.").arg(isolated(file)), Icon::Exclamation);
        return -1;
    }
    const QUrl url = helpUrl(file, command, context);
    if (!(viewer() ? viewer()(url) : QDesktopServices::openUrl(url))) {
        MessageBox(QObject::tr("Help"),
            QObject::tr(
                "The help file \"%1\" cannot be shown: this workstation has no program that opens it.")
                .arg(isolated(file)),
            Icon::Exclamation);
        return -1;
    }
    return 1;
}

} // namespace rt
