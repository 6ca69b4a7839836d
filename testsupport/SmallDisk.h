#pragma once
// A small disk for one scope: a tmpfs of a few pages mounted on a temporary folder, which fills up so
// tests can show what a write on a full disk leaves behind. Mounting needs root; a test without it
// skips (GTEST_SKIP in the test body when reason() is not empty).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallDisk {
public:
    explicit SmallDisk(const char* size = "64k")
    {
        if (::geteuid() != 0) {
            m_reason = QStringLiteral("needs root to mount a small tmpfs that can fill up");
            return;
        }
        if (!m_dir.isValid()) {
            m_reason = QStringLiteral("no temporary folder");
            return;
        }
        m_native = QFile::encodeName(m_dir.path());
        const QByteArray options = QByteArray("size=") + size;
        if (::mount("tmpfs", m_native.constData(), "tmpfs", 0, options.constData()) != 0) {
            m_reason = QStringLiteral("cannot mount a tmpfs here: ")
                + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_native.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty when the disk is there.
    const QString& reason() const { return m_reason; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Fills what room is left with a file of its own; false when the disk did not end up full.
    bool fill()
    {
        const QByteArray filler = QFile::encodeName(filePath(QStringLiteral("filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) { }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    // Gives the room back.
    bool makeRoom()
    {
        return ::unlink(QFile::encodeName(filePath(QStringLiteral("filler"))).constData()) == 0;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_native;
    QString m_reason;
    bool m_mounted = false;
};
