// The serial log held open between lines: the file must hold exactly what
// opening, appending and closing per line would leave, also when the program
// moves or deletes SerialLog.log between two lines.
#include "link/SerialLog.h"
#include "common/Globals.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

class SerialLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousStart_ = Globals::StartFolder;
        Globals::StartFolder = folder.path();
    }
    void TearDown() override { Globals::StartFolder = previousStart_; }

    static QByteArray content(const QString& base, const QString& name)
    {
        QFile file(QDir(base).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static bool move(const QString& base, const QString& from, const QString& to)
    {
        const QDir dir(base);
        dir.mkpath(QFileInfo(dir.filePath(to)).path());
        return QFile::rename(dir.filePath(from), dir.filePath(to));
    }

    TempFolder folder;

private:
    QString previousStart_;
};

// What a test does between lines. Names are relative to the test's folder.
struct Step {
    enum Kind { Write, Move, Remove, OtherWriter, StartIn } kind;
    QString a;
    QString b = {};
};

TEST_F(SerialLogTest, EachLineLandsInTheFileThePathNamesAtThatMoment)
{
    const QString log = QStringLiteral("SerialLog.log");
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::pair<QString, QByteArray>> files;
    } cases[] = {
        {"lines in a row",
         {{Step::Write, QStringLiteral("W : [STX]0001RC,R,[ETX]FB[EOT]")},
          {Step::Write, QStringLiteral("Gas \u00b5mol")}},
         {{log, "W : [STX]0001RC,R,[ETX]FB[EOT]\r\nGas \xc2\xb5mol\r\n"}}},
        {"rotated at start-up",
         {{Step::Write, QStringLiteral("a")},
          {Step::Move, log, QStringLiteral("SerialLog1.log")},
          {Step::Write, QStringLiteral("b")}},
         {{QStringLiteral("SerialLog1.log"), "a\r\n"}, {log, "b\r\n"}}},
        {"rotated twice",
         {{Step::Write, QStringLiteral("a")},
          {Step::Move, log, QStringLiteral("SerialLog1.log")},
          {Step::Write, QStringLiteral("b")},
          {Step::Move, QStringLiteral("SerialLog1.log"), QStringLiteral("SerialLog2.log")},
          {Step::Move, log, QStringLiteral("SerialLog1.log")},
          {Step::Write, QStringLiteral("c")}},
         {{QStringLiteral("SerialLog2.log"), "a\r\n"}, {QStringLiteral("SerialLog1.log"), "b\r\n"}, {log, "c\r\n"}}},
        {"kept after a failed download",
         {{Step::Write, QStringLiteral("a")},
          {Step::Move, log, QStringLiteral("ErrorLogs/SerialLog_20150623_143005.log")},
          {Step::Write, QStringLiteral("b")}},
         {{QStringLiteral("ErrorLogs/SerialLog_20150623_143005.log"), "a\r\n"}, {log, "b\r\n"}}},
        {"deleted",
         {{Step::Write, QStringLiteral("a")}, {Step::Remove, log}, {Step::Write, QStringLiteral("b")}},
         {{log, "b\r\n"}}},
        {"another writer in between",
         {{Step::Write, QStringLiteral("a")},
          {Step::OtherWriter, QStringLiteral("record line")},
          {Step::Write, QStringLiteral("b")}},
         {{log, "a\r\nrecord line\r\nb\r\n"}}},
        {"replaced by a new file",
         {{Step::Write, QStringLiteral("a")},
          {Step::Move, log, QStringLiteral("old.log")},
          {Step::OtherWriter, QStringLiteral("x")},
          {Step::Write, QStringLiteral("b")}},
         {{QStringLiteral("old.log"), "a\r\n"}, {log, "x\r\nb\r\n"}}},
        {"start folder changed",
         {{Step::Write, QStringLiteral("a")},
          {Step::StartIn, QStringLiteral("second")},
          {Step::Write, QStringLiteral("b")}},
         {{log, "a\r\n"}, {QStringLiteral("second/SerialLog.log"), "b\r\n"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        ASSERT_TRUE(caseFolder.isValid());
        const QString base = caseFolder.path();
        const QDir dir(base);
        Globals::StartFolder = base;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Write:
                ASSERT_TRUE(SerialLog::writeBareLine(step.a));
                break;
            case Step::Move:
                ASSERT_TRUE(move(base, step.a, step.b));
                break;
            case Step::Remove:
                ASSERT_TRUE(QFile::remove(dir.filePath(step.a)));
                break;
            case Step::OtherWriter: {
                QFile other(dir.filePath(log));
                ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Append));
                other.write(step.a.toUtf8() + "\r\n");
                break;
            }
            case Step::StartIn:
                ASSERT_TRUE(dir.mkpath(step.a));
                Globals::StartFolder = dir.filePath(step.a);
                break;
            }
        }
        for (const auto& [name, expected] : c.files)
            EXPECT_EQ(content(base, name), expected) << name.toStdString();
    }
}

TEST_F(SerialLogTest, TimedLinesStartWithTheTimeOfDay)
{
    ASSERT_TRUE(SerialLog::writeLine(QStringLiteral("R : [STX]0001VP,R,482010[ETX]C3[EOT]")));
    const QString written = QString::fromUtf8(content(folder.path(), QStringLiteral("SerialLog.log")));
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^\\d\\d:\\d\\d:\\d\\d R : \\[STX\\]0001VP,R,482010\\[ETX\\]C3\\[EOT\\]\r\n$"))
                    .match(written)
                    .hasMatch())
        << written.toStdString();
}

// Lines held back reach the file as the same lines written at once would:
// in their order, stamped, folded alike (a bare line ending a run of
// repeats), and before the next line written at once. None is on file
// before then or before writeHeldLines().
TEST_F(SerialLogTest, HeldLinesReachTheFileAsLinesWrittenAtOnce)
{
    // One line of a script: "W ..." a request, "= ..." a bare line, any
    // other a line of the exchange.
    const auto write = [](const QString& line, bool held) {
        if (line.startsWith(QLatin1String("W ")))
            held ? SerialLog::holdRequestLine(line) : void(SerialLog::writeRequestLine(line));
        else if (line.startsWith(QLatin1String("= ")))
            held ? SerialLog::holdBareLine(line) : void(SerialLog::writeBareLine(line));
        else
            held ? SerialLog::holdLine(line) : void(SerialLog::writeLine(line));
    };
    const QStringList first = {"W c", "R busy", "W c", "R busy", "W c", "R busy", "= bare"};
    const QStringList second = {"W d", "R d", "W d", "R d"};
    const QString atOnce = QStringLiteral("W e");
    // Without the time of day, which every line but the bare one must have;
    // one per row.
    const auto lines = [this] {
        QStringList out;
        const QString text = QString::fromUtf8(content(folder.path(), QStringLiteral("SerialLog.log")));
        for (const QString& written : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d "));
            out << QString(written).remove(stamp);
            EXPECT_TRUE(written.startsWith(QLatin1String("= ")) || stamp.match(written).hasMatch())
                << written.toStdString();
        }
        return out.join(QLatin1Char('\n')).toStdString();
    };
    const auto startAfresh = [this] {
        SerialLog::endRepeats();
        QFile::remove(folder.file(QStringLiteral("SerialLog.log")));
    };

    startAfresh();
    for (const QString& line : first)
        write(line, false);
    const std::string afterFirst = lines();
    for (const QString& line : second)
        write(line, false);
    write(atOnce, false);
    const std::string afterAll = lines();
    ASSERT_EQ(std::count(afterAll.begin(), afterAll.end(), '\n'), 7) << afterAll;

    startAfresh();
    for (const QString& line : first)
        write(line, true);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("SerialLog.log")))) << "held until written";
    SerialLog::writeHeldLines();
    EXPECT_EQ(lines(), afterFirst);
    for (const QString& line : second)
        write(line, true);
    EXPECT_EQ(lines(), afterFirst);
    write(atOnce, false);
    EXPECT_EQ(lines(), afterAll);
}

// A link that lives until the program's exit ends its run of repeats from
// its destructor, after the thread's own objects are gone: its line is still
// stamped whole. Here an object of the thread made before the first stamped
// line stamps one as the thread ends (the thread's objects go in the reverse
// order of their making).
TEST(SerialLogStamp, ALineStampedAsItsThreadEndsIsWhole)
{
    static QString stampedAtTheEnd;
    std::thread([] {
        struct StampsAtTheEnd {
            ~StampsAtTheEnd() { stampedAtTheEnd = SerialLog::stampedLine(QStringLiteral("end")); }
        };
        thread_local StampsAtTheEnd stamps;
        (void)stamps;
        (void)SerialLog::stampedLine(QStringLiteral("first"));
    }).join();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d end$")).match(stampedAtTheEnd).hasMatch())
        << stampedAtTheEnd.toStdString();
}

TEST_F(SerialLogTest, ALineThatCannotBeWrittenIsReportedAndTheNextOneRecovers)
{
    const QString log = folder.file(QStringLiteral("SerialLog.log"));
    struct Case {
        const char* name;
        std::function<bool()> spoil;
        std::function<bool()> repair;
    };
    std::vector<Case> cases = {
        {"start folder missing", [&] { return QDir(folder.path()).removeRecursively(); },
         [&] { return QDir().mkpath(folder.path()); }},
        {"a folder of that name", [&] { return QDir(folder.path()).mkdir(QStringLiteral("SerialLog.log")); },
         [&] { return QDir(log).removeRecursively(); }},
    };
    // A full disk: every write fails while the open file looks fine.
    if (QFileInfo(QStringLiteral("/dev/full")).exists() && !QFileInfo(QStringLiteral("/dev/full")).isFile())
        cases.push_back({"disk full", [&] { return QFile::link(QStringLiteral("/dev/full"), log); },
                         [&] { return QFile::remove(log); }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        QFile::remove(log);
        ASSERT_TRUE(SerialLog::writeBareLine(QStringLiteral("before"))); // held open from here
        ASSERT_TRUE(QFile::remove(log) || !QFile::exists(log));
        ASSERT_TRUE(c.spoil());
        EXPECT_FALSE(SerialLog::writeBareLine(QStringLiteral("lost")));
        EXPECT_FALSE(SerialLog::writeBareLine(QStringLiteral("lost again")));
        ASSERT_TRUE(c.repair());
        EXPECT_TRUE(SerialLog::writeBareLine(QStringLiteral("after")));
        EXPECT_EQ(content(folder.path(), QStringLiteral("SerialLog.log")), QByteArray("after\r\n"));
    }
}

} // namespace

namespace {

// The log is the program's own file, rewritten each run, in a start folder
// that may be shared: a link or a hard link planted under its name is never
// written through (a dangling link would make the log outside), and the
// failure is told like any other.
TEST_F(SerialLogTest, ALinkOrAHardLinkAtTheLogIsNeverWrittenThrough)
{
    const QString log = folder.file(QStringLiteral("SerialLog.log"));
    TempFolder away;
    const QString outside = away.file(QStringLiteral("victim"));
    const struct {
        const char* name;
        bool outsideExists;
        std::function<bool()> plant;
    } cases[] = {
        {"a link", true, [&] { return QFile::link(outside, log); }},
        {"a dangling link", false, [&] { return QFile::link(outside, log); }},
        {"a hard link", true,
         [&] { return ::link(QFile::encodeName(outside).constData(), QFile::encodeName(log).constData()) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(outside);
        if (c.outsideExists) {
            QFile file(outside);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        ASSERT_TRUE(SerialLog::writeBareLine(QStringLiteral("before"))); // held open from here
        ASSERT_TRUE(QFile::remove(log));
        ASSERT_TRUE(c.plant());
        QStringList told;
        SerialLog::setFailureObserver([&](const QString&, const FileFailure& why) { told << why.logText(); });
        EXPECT_FALSE(SerialLog::writeBareLine(QStringLiteral("lost")));
        SerialLog::setFailureObserver({});
        EXPECT_EQ(told.size(), 1);
        EXPECT_EQ(QFileInfo::exists(outside), c.outsideExists) << "nothing is made outside the folder";
        if (c.outsideExists) {
            EXPECT_EQ(content(away.path(), QStringLiteral("victim")), QByteArray("kept"));
        }
        ASSERT_TRUE(QFile::remove(log));
        EXPECT_TRUE(SerialLog::writeBareLine(QStringLiteral("after")));
        EXPECT_EQ(content(folder.path(), QStringLiteral("SerialLog.log")), QByteArray("after\r\n"));
        ASSERT_TRUE(QFile::remove(log));
    }
}

} // namespace
