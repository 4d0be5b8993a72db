// --help and --version answer before anything else runs: no window, no
// display needed, and the folder the program starts in stays as it was.
#include "app/ProgramStart.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

QString programPath()
{
    // The path starts from the test binary's own folder, so it stays absolute and still holds when
    // a child process runs in another working directory; cleanPath folds the "..", as in
    // /b/tests/../mv4820 to /b/mv4820.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../mv4820"));
}

} // namespace

TEST(CommandLineTest, HelpNamesTheSwitchesAndTheEnvironment)
{
    const ProgramStart::InfoRequest help = ProgramStart::InfoSwitches({QStringLiteral("--help")});
    ASSERT_TRUE(help.asked);
    for (const char* word : {"-DEBUG", "-MV4820", "MV4820_SERIAL_PORT", "MV4820_IRCOMM_PORT", "--version", "dialout"})
        EXPECT_TRUE(help.text.contains(QLatin1String(word))) << word;
    // The trend files go under the data folder, which the settings may move.
    EXPECT_TRUE(help.text.contains(QLatin1String("Data/yy/mm/")));
    EXPECT_TRUE(help.text.contains(QLatin1String("DataLocation")));
    EXPECT_FALSE(help.text.contains(QLatin1String("current folder")));
    // The asking switch stands second here, so the search must go past an argument that asks for
    // nothing.
    const ProgramStart::InfoRequest version =
        ProgramStart::InfoSwitches({QStringLiteral("-debug"), QStringLiteral("--version")});
    ASSERT_TRUE(version.asked);
    EXPECT_TRUE(version.text.startsWith("mv4820 "));
    EXPECT_FALSE(ProgramStart::InfoSwitches({QStringLiteral("-DEBUG"), QStringLiteral("-mv4820")}).asked);
}

TEST(CommandLineTest, UnknownSwitchesAreNamed)
{
    // The first two count as known: "-debug" in lower case, and "-MV4820" even with letters around
    // it. The unknown ones come back in the order given.
    EXPECT_EQ(ProgramStart::UnknownSwitches({QStringLiteral("-debug"), QStringLiteral("xx-MV4820yy"),
                                             QStringLiteral("--verbose"), QStringLiteral("-x")}),
              (QStringList{QStringLiteral("--verbose"), QStringLiteral("-x")}));
}

TEST(CommandLineTest, HelpAndVersionLeaveAnEmptyFolderEmptyWithoutADisplay)
{
    if (!QFileInfo(programPath()).isExecutable())
        GTEST_SKIP() << "the program is not built at " << programPath().toStdString();
    for (const char* argument : {"--help", "--version"}) {
        SCOPED_TRACE(argument);
        TempFolder folder;
        QProcess program;
        program.setWorkingDirectory(folder.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt chooses its platform from these. A QT_QPA_PLATFORM inherited from the test run, such
        // as "offscreen", would let a window open without a display and hide a failure.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(env);
        program.start(programPath(), {QString::fromLatin1(argument)});
        // False after 20 seconds or if the program never started; the exit code below would then
        // mean nothing.
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(program.readAllStandardOutput().startsWith("mv4820 "));
        // Hidden files count too, while "." and ".." are left out because they would keep the list
        // from ever being empty.
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

TEST(CommandLineTest, WithoutADisplayTheProgramSaysSoInsteadOfAborting)
{
    if (!QFileInfo(programPath()).isExecutable())
        GTEST_SKIP() << "the program is not built at " << programPath().toStdString();
    // Declared before the process, so the folder object outlives it.
    TempFolder folder;
    QProcess program;
    program.setWorkingDirectory(folder.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(env);
    program.start(programPath(), {});
    ASSERT_TRUE(program.waitForFinished(20000));
    // Qt aborts when it finds no display to connect to, which would show here as CrashExit; a
    // normal exit with code 1 means the program ended by itself.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("no graphical session"));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}
