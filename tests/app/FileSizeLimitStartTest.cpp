// The program started under a file size limit (ulimit -f) that its first
// database cannot fit in: the write that crosses the limit fails and is told,
// the program runs on and ends cleanly when asked, its lock file gone.
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString programPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../mv4820"));
}

// The limit lets the lock file, the serial log and the settings through,
// not the 100 KB of a new database.
constexpr rlim_t Limit = 32 * 1024;

} // namespace

TEST(FileSizeLimitStart, TheProgramOutlivesAWritePastTheLimitAndEndsCleanly)
{
    if (!QFileInfo(programPath()).isExecutable())
        GTEST_SKIP() << "the program is not built at " << programPath().toStdString();
    TempFolder start;
    TempFolder home;
    QProcess program;
    program.setWorkingDirectory(start.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("XDG_CACHE_HOME", home.file("cache"));
    env.insert("XDG_CONFIG_HOME", home.file("config"));
    env.insert("LANGUAGE", "en");
    env.insert("LC_ALL", "C.UTF-8");
    program.setProcessEnvironment(env);
    // As a shell's `ulimit -f` leaves it: the signal at its default, which
    // ends a process at the write past the limit unless it is ignored.
    program.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_DFL); });
    {
        FileSizeLimit limit(Limit); // inherited by the program
        ASSERT_TRUE(limit.active());
        program.start(programPath(), {});
    }
    ASSERT_TRUE(program.waitForStarted(20000));

    // The start tries to make the database, which cannot fit.
    QByteArray errors;
    QElapsedTimer waited;
    waited.start();
    while (!errors.contains("cannot create") && program.state() == QProcess::Running && waited.elapsed() < 60000) {
        program.waitForReadyRead(500);
        errors += program.readAllStandardError();
    }
    errors += program.readAllStandardError();
    ASSERT_EQ(program.state(), QProcess::Running)
        << "exit status " << program.exitStatus() << ", code " << program.exitCode() << "\n"
        << errors.toStdString();
    EXPECT_TRUE(errors.contains("cannot create")) << errors.toStdString();
    EXPECT_TRUE(QFileInfo::exists(start.file("MV4820.LCK")));

    // SIGTERM closes the database's message and ends the program as Yes does.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFileInfo::exists(start.file("MV4820.LCK")));
}
