#include "platform/object/HelpService.h"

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
    if (command == HelpCommand::Topic && context && *context >= 1)
        url.setFragment(QStringLiteral("context-%1").arg(*context));
    return url;
}

int ShowHelp(const QString& file, HelpCommand command, std::optional<qint32> context)
{
    const QFileInfo info(file);
    if (file.trimmed().isEmpty() || !info.isFile()) {
        MessageBox(QObject::tr("Help"), QObject::tr("The help file \"%1\" cannot be found.").arg(file),
            Icon::Exclamation);
        return -1;
    }
    const QUrl url = helpUrl(file, command, context);
    const bool opened = viewer() ? viewer()(url) : QDesktopServices::openUrl(url);
    return opened ? 1 : -1;
}

} // namespace rt
