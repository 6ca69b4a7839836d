// Every program of the tree answers --help with its usage on standard output and status 0, and
// refuses an unknown option, or a missing or extra argument, with the reason and the usage on
// standard error and status 2, before it opens a window, a port or a database.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Program {
    const char* name;
    const char* path;
};

const Program kPrograms[] = {
    { "diag", DIAG_PATH },
    { "cabsim", CABSIM_PATH },
    { "gallery", GALLERY_PATH },
    { "loadsim", LOADSIM_PATH },
#ifdef INVENTORY_PATH
    { "inventory", INVENTORY_PATH },
#endif
};

struct Outcome {
    int status = -1;
    QString out, err;
};

// Runs the program in an empty folder without a display; a program that started its real work
// instead of answering would not end, or would leave something behind in the folder.
Outcome run(const Program& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QUORVANTA_REGISTRY"), folder + QStringLiteral("/registry.reg"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), folder + QStringLiteral("/state"));
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(program.path), arguments);
    Outcome r;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return r;
    }
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(process.readAllStandardError());
    return r;
}

class ProgramUsage : public ::testing::TestWithParam<Program> { };

TEST_P(ProgramUsage, HelpAnswersWithTheUsageAndUnknownOptionsAreRefused)
{
    const Program& program = GetParam();
    const QString usage = QStringLiteral("usage: %1 ").arg(QLatin1String(program.name));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    for (const char* help : { "--help", "-h" }) {
        const Outcome r = run(program, { QLatin1String(help) }, folder.path());
        EXPECT_EQ(r.status, 0) << help << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(usage)) << help << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("--help"))) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }

    struct Case {
        QStringList arguments;
        const char* reason;
    };
    const Case refusals[] = {
        { { QStringLiteral("--no-such-option") }, "Unknown option 'no-such-option'." },
        { { QStringLiteral("-x") }, "Unknown option 'x'." },
        { { QStringLiteral("--help=yes") }, "Unexpected value after '--help'." },
    };
    for (const Case& c : refusals) {
        const Outcome r = run(program, c.arguments, folder.path());
        EXPECT_EQ(r.status, 2) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.reason))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(usage)) << r.err.toStdString();
    }
    // Nothing was made in the folder: no picture folder named after an option, no log.
    const QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramUsage, ::testing::ValuesIn(kPrograms),
    [](const auto& p) { return std::string(p.param.name); });

// The gallery takes exactly one folder.
TEST(GalleryUsage, TheOutputFolderIsRequiredAndAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Program gallery { "gallery", GALLERY_PATH };
    for (const QStringList& arguments : { QStringList {}, QStringList { "a", "b" } }) {
        const Outcome r = run(gallery, arguments, folder.path());
        EXPECT_EQ(r.status, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("usage: gallery [options] <outdir>")))
            << r.err.toStdString();
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

#ifdef INVENTORY_PATH
// The inventory example makes a database of its own or joins one by its name, never both.
TEST(InventoryUsage, ADatabaseOfItsOwnOrOneToJoin)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Program inventory { "inventory", INVENTORY_PATH };
    const Outcome r = run(inventory,
        { QStringLiteral("--postgres"), QStringLiteral("--postgres-database"), QStringLiteral("stock"),
            QStringLiteral("--folder"), folder.filePath(QStringLiteral("ws")) },
        folder.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--postgres and --postgres-database exclude each other")))
        << r.err.toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
#endif

} // namespace
