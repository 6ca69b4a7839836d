// gallery <outdir>: opens every registered window offscreen and writes one PNG per window
// (the window's client area under a drawn caption bar with its title). Message and input
// boxes a window asks for while opening are answered with their defaults, so the run needs
// nobody at the keyboard. Exit status 0 when every picture was written; 1 when one was not, or
// on an error that nothing caught (platform/core/FatalError.h).

#include "platform/core/FatalError.h"
#include "platform/object/Application.h"
#include "platform/object/Events.h"
#include "platform/object/InputBox.h"
#include "platform/object/MessageBox.h"
#include "platform/os/ProgramOptions.h"
#include "platform/window/GalleryRegistry.h"
#include "platform/window/Window.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <cstdio>

namespace {

constexpr int kCaptionHeight = 24;

// Draws the caption above the client picture on a new image 24 pixels taller. A 360 x 130 client
// gives 360 x 154, with the title left-aligned and 8 pixels kept clear on each side.
QImage withCaption(const QPixmap& client, const QString& title, const QPalette& palette)
{
    QImage image(client.width(), client.height() + kCaptionHeight, QImage::Format_ARGB32);
    image.fill(palette.color(QPalette::Window));
    QPainter painter(&image);
    painter.fillRect(0, 0, image.width(), kCaptionHeight, palette.color(QPalette::Highlight));
    painter.setPen(palette.color(QPalette::HighlightedText));
    painter.drawText(
        QRect(8, 0, image.width() - 16, kCaptionHeight), Qt::AlignVCenter | Qt::AlignLeft, title);
    painter.drawPixmap(0, kCaptionHeight, client);
    return image;
}

QString fileNameFor(const QString& name)
{
    QString safe = name;
    // Every character outside letters, digits, underscore, dot and hyphen becomes an underscore,
    // so "sample response/window" is saved as "sample_response_window.png".
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return safe + QStringLiteral(".png");
}

} // namespace

int main(int argc, char** argv)
{
    os::ProgramOptions options(QStringLiteral("gallery"), QStringLiteral("[options] <outdir>"),
        QStringLiteral("Opens every registered window offscreen and writes one PNG per window to <outdir>."));
    options.setArgumentCount(1, 1);
    // Only a negative status lets the run go on; any other status becomes the program's exit
    // status.
    if (const int status = options.parse(argc, argv); status >= 0)
        return status;
    // The offscreen platform is chosen only when none is set, so a caller can still pick another
    // one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    rt::Application app(argc, argv);
    return rt::runProgram(QStringLiteral("gallery"), [&] {
        const QDir out(options.arguments().constFirst());
        if (!QDir().mkpath(out.absolutePath())) {
            std::fprintf(stderr, "gallery: cannot create %s\n", qPrintable(out.absolutePath()));
            return 1;
        }

        // These stay alive for the whole loop, so the boxes each window asks for are answered
        // without a keyboard.
        rt::ScriptedMessageBoxes boxes;
        rt::ScriptedInputBoxes inputs;
        int written = 0;
        int failed = 0;
        for (const rt::GalleryRegistry::Entry& entry : rt::GalleryRegistry::entries()) {
            // The QPointer turns null if the window is deleted, which is how a window that closes
            // itself while opening is noticed below.
            QPointer<QWidget> widget(entry.factory());
            if (!widget) {
                std::fprintf(stderr, "gallery: %s: no window\n", qPrintable(entry.name));
                ++failed;
                continue;
            }
            if (auto* window = qobject_cast<rt::Window*>(widget.data()))
                rt::OpenModeless(window);
            else
                widget->show();
            for (int i = 0; i < 3 && widget; ++i)
                QApplication::processEvents(); // posted events such as ue_after_open, then paint
            if (!widget) {
                std::fprintf(stderr, "gallery: %s: closed itself while opening\n", qPrintable(entry.name));
                ++failed;
                continue;
            }
            const QString path = out.filePath(fileNameFor(entry.name));
            // grab paints the client area only; withCaption adds the title bar from the window's
            // own title and palette.
            const QImage image = withCaption(widget->grab(), widget->windowTitle(), widget->palette());
            if (image.save(path)) {
                std::printf("%s\n", qPrintable(path));
                ++written;
            } else {
                std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(path));
                ++failed;
            }
            // The window is deleted once its picture is taken, so each entry is opened and
            // captured on its own. Its queued events go to rt::discardPostedEvents first.
            rt::discardPostedEvents(widget);
            delete widget.data();
        }
        std::printf("gallery: %d picture(s) written to %s\n", written, qPrintable(out.absolutePath()));
        // A single missing picture, whether from no window, a self-closing one or a failed save,
        // makes the exit status 1 even when others were written.
        return failed == 0 ? 0 : 1;
    });
}
