// The login marker counts by its inode change time, which a planted time stamp does not move.
#include "diag/loginmarker.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

void plant(const QString& path, qint64 stampSeconds)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(stampSeconds), QFileDevice::FileModificationTime));
}

timespec changeTime(const QString& path)
{
    struct stat st { };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_ctim;
}

timespec oneTickAfter(timespec t)
{
    if (++t.tv_nsec == 1000000000) {
        t.tv_nsec = 0;
        ++t.tv_sec;
    }
    return t;
}

TEST(LoginMarker, OnlyTheChangeTimeCounts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath("p.bin");

    // Stamped a day ahead, yet changed before "since": refused, as one stamped a day back.
    for (const qint64 stamp : { 86400, -86400 }) {
        plant(marker, stamp);
        const timespec changed = changeTime(marker);
        EXPECT_TRUE(LoginMarker::ChangedSince(marker, changed)) << stamp;
        if (changed.tv_nsec != 0) { // a file system of whole seconds counts the second
            EXPECT_FALSE(LoginMarker::ChangedSince(marker, oneTickAfter(changed))) << stamp;
        }
        EXPECT_FALSE(LoginMarker::ChangedSince(marker, { changed.tv_sec + 1, 0 })) << stamp;
    }

    // Only a regular file is a marker.
    QFile::remove(marker);
    EXPECT_FALSE(LoginMarker::ChangedSince(marker, {}));
    ASSERT_TRUE(QDir(dir.path()).mkdir("p.bin"));
    EXPECT_FALSE(LoginMarker::ChangedSince(marker, {}));
}

// Arm removes whatever stands there; a marker made afterwards counts, one from before does not.
TEST(LoginMarker, ArmRemovesAndOnlyALaterMarkerCounts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LoginMarker marker(dir.filePath("p.bin"));

    plant(dir.filePath("p.bin"), 86400);
    marker.Arm();
    EXPECT_FALSE(QFile::exists(dir.filePath("p.bin")));
    EXPECT_FALSE(marker.MadeSinceArm());

    plant(dir.filePath("p.bin"), -86400); // written by the program after the start
    EXPECT_TRUE(marker.MadeSinceArm());
    marker.Remove();
    EXPECT_FALSE(QFile::exists(dir.filePath("p.bin")));
}

} // namespace
