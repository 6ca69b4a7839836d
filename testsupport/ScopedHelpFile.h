#pragma once
// An (empty) help file in a temporary folder, and the desktop's help viewer replaced by a
// recorder while the object lives: what help a test's windows asked for, without a desktop. A
// viewer that does not start is one answer of the recorder too.

#include "platform/object/HelpService.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

namespace testsupport {

class ScopedHelpFile {
public:
    explicit ScopedHelpFile(bool viewerStarts = true)
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.close();
        rt::setHelpViewer([this, viewerStarts](const QUrl& url) {
            m_shown << url;
            return viewerStarts;
        });
    }
    ~ScopedHelpFile() { rt::setHelpViewer({}); }
    ScopedHelpFile(const ScopedHelpFile&) = delete;
    ScopedHelpFile& operator=(const ScopedHelpFile&) = delete;

    QString path() const { return m_dir.filePath(QStringLiteral("help.html")); }
    // What the viewer was asked to open, in order.
    const QList<QUrl>& shown() const { return m_shown; }

private:
    QTemporaryDir m_dir;
    QList<QUrl> m_shown;
};

} // namespace testsupport
