/*
 * Checks how a trend record becomes export text and how text and pictures reach the disk. The text
 * tests turn a record from makeTrend into CRLF-separated lines with MakeExportText and compare
 * them with stored files through expectGolden. The write tests give WriteText and WriteBitmap good
 * and impossible targets, then look at the result, the reported failure and what is left in the
 * folder. The message language is shared state, so the fixture sets English before each of its
 * tests, and a test that changes it puts it back.
 */
#include "TrendSearchFixtures.h"
#include "support/NotPlainTargets.h"
#include "support/TempFolder.h"

#include "common/FileFailureText.h"
#include "common/MessageCatalog.h"
#include "trendsearch/SaveFileChooser.h"
#include "trendsearch/TrendSearchExport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cerrno>

using namespace TrendSearchFixtures;
using namespace TrendSearchExport;

namespace {

QString goldenPath(const QString& name)
{
    // The pieces join as adjacent literals at compile time, so MV4820_FIXTURES has to be defined
    // as a string literal.
    return QStringLiteral(MV4820_FIXTURES "/trendsearch/") + name;
}

// Compares with the golden file; MV4820_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const QString& text, const QString& name)
{
    const QString path = goldenPath(name);
    // Being set is enough, the value is not read: MV4820_UPDATE_GOLDEN=0 also rewrites the file,
    // and then nothing is compared.
    if (qEnvironmentVariableIsSet("MV4820_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        // Opened without QIODevice::Text, so the "\r\n" line ends are stored byte for byte on
        // every platform.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        return;
    }
    QFile in(path);
    // A failed ASSERT leaves this helper, not the test that called it; statements after the call
    // still run.
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString expected = QString::fromUtf8(in.readAll());
    const QStringList want = expected.split("\r\n");
    const QStringList got = text.split("\r\n");
    // The sizes must agree first, since the loop indexes both lists by the golden file's line
    // count.
    ASSERT_EQ(got.size(), want.size()) << name.toStdString();
    for (int i = 0; i < want.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << name.toStdString() << " line " << i + 1;
}

QString readAll(const QString& path)
{
    // The placeholder for a file that cannot be opened makes the caller's comparison fail with a
    // readable text.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

class TrendSearchExportTest : public ::testing::Test {
protected:
    void SetUp() override { MessageCatalog::setLanguage(MessageCatalog::Language::English); }
};

} // namespace

TEST(TrendSearchExportFilter, SeparatorAndUnitFieldByFilter)
{
    struct Case {
        int filter;
        const char* separator;
        bool ownField;
    };
    // Filters 4 and 5 share the comma of 1 and 3 and differ in giving the unit a field of its own;
    // 2 is the tab.
    const Case cases[] = {{1, ",", false}, {2, "\t", false}, {3, ",", false}, {4, ",", true}, {5, ",", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(SeparatorFor(c.filter), c.separator) << c.filter;
        EXPECT_EQ(UnitInOwnField(c.filter), c.ownField) << c.filter;
    }
}

TEST(TrendSearchExportName, ProposedNames)
{
    struct Case {
        const char* remembered;
        const char* start;
        bool bitmap;
        const char* expected;
    };
    // Without a remembered name the start folder gets "Sample", with no doubled slash after
    // "/home/op/". A remembered name wins over the start folder; its extension is replaced unless
    // it already fits in any letter case, so "run.CSV" stays and "run.txt" becomes "run.csv".
    const Case cases[] = {
        {"", "/home/op", false, "/home/op/Sample.csv"}, {"", "/home/op/", false, "/home/op/Sample.csv"},
        {"", "/home/op", true, "/home/op/Sample.bmp"},  {"/d/run.CSV", "/x", false, "/d/run.CSV"},
        {"/d/run.txt", "/x", false, "/d/run.csv"},      {"/d/run.txt", "/x", true, "/d/run.bmp"},
        {"/d/run.Bmp", "/x", true, "/d/run.Bmp"},       {"/d/run.bmp", "/x", false, "/d/run.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposedName(c.remembered, c.start, c.bitmap), c.expected) << c.remembered << " " << c.bitmap;
}

TEST_F(TrendSearchExportTest, GoldenCommaText)
{
    const QString text = MakeExportText(*makeTrend(), ",", CommaCsv);
    // 13 line ends for the part before the samples, as the empty record below has, and one for
    // each of 720 samples.
    EXPECT_EQ(text.count("\r\n"), 733);
    EXPECT_EQ(MakeExportText(*makeTrend(), ",", CommaText), text);
    expectGolden(text, "alarm720-comma.csv");
}

TEST_F(TrendSearchExportTest, GoldenTabText)
{
    const QString text = MakeExportText(*makeTrend(), "\t", TabCsv);
    // A comma anywhere would mean a line that ignores the separator passed in.
    EXPECT_FALSE(text.contains(','));
    expectGolden(text, "alarm720-tab.csv");
}

TEST_F(TrendSearchExportTest, GoldenSeparatedUnitOfALelGas)
{
    GasSpec lel;
    lel.name = "CH4";
    lel.full = 100;
    lel.point = 0;
    lel.unit = "%LEL";
    lel.warning = 10;
    lel.alarm = 20;
    lel.ratio = 5.0f;
    const QString text = MakeExportText(*makeTrend(720, lel), ",", SeparateUnitLel);
    // Both unit filters must give the same text for this gas, so one golden file serves the two.
    EXPECT_EQ(MakeExportText(*makeTrend(720, lel), ",", SeparateUnit), text);
    expectGolden(text, "alarm720-lel-separated.csv");
}

TEST_F(TrendSearchExportTest, GoldenEmptyRecord)
{
    clsAlarm empty;
    const QString text = MakeExportText(empty, ",", CommaCsv);
    EXPECT_EQ(text.count("\r\n"), 13);
    expectGolden(text, "empty-record.csv");
}

TEST_F(TrendSearchExportTest, DisabledGasShowsNoPointsButItsSamples)
{
    GasSpec gas;
    gas.enabled = false;
    const QStringList lines = MakeExportText(*makeTrend(720, gas), ",", CommaCsv).split("\r\n");
    EXPECT_EQ(lines[10], "CO(500.0ppm),-----,-----,");
    // Index 13 is the first sample line, so 13 + 10 is sample 11. The samples start at 09:50:30
    // and lie 5 seconds apart: 10 x 5 = 50 seconds later is 09:51:20.
    EXPECT_EQ(lines[13 + 10], "11,2014/03/05 09:51:20,5.0 ppm");
}

TEST_F(TrendSearchExportTest, WritesAWholeFileWithOneMoreLineEnd)
{
    TempFolder folder;
    const QString path = folder.file("out.csv");
    const QString text = MakeExportText(*makeTrend(), ",", CommaCsv);
    QString error;
    ASSERT_TRUE(WriteText(path, text, &error)) << error.toStdString();
    const QString written = readAll(path);
    // WriteText adds a line end of its own after the text, which already ends with one.
    EXPECT_EQ(written, text + "\r\n");
    EXPECT_EQ(written.split("\r\n").size(), 735); // 733 lines, an empty one, nothing after

    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(WriteBitmap(folder.file("graph.bmp"), image, &error));
    EXPECT_TRUE(readAll(folder.file("graph.bmp")).startsWith("BM"));
}

// A target that cannot be replaced stays as it was, and the failure is told.
TEST_F(TrendSearchExportTest, FailedWriteLeavesTheTargetAlone)
{
    TempFolder folder;
    const QString path = folder.file("taken.csv");
    // A folder with content stands under the target's name, so no file can be opened there or
    // renamed over it.
    ASSERT_TRUE(QDir().mkpath(path + "/inner"));
    QString error;
    EXPECT_FALSE(WriteText(path, "new text", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(path + "/inner").isDir());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0); // no temporary file left
    // The missing parent folders are not created on the way; the write fails instead.
    EXPECT_FALSE(WriteText(folder.file("no/such/folder/x.csv"), "x", &error));
    EXPECT_FALSE(WriteBitmap(folder.file("x.bmp"), QImage(), &error));
}

// The operator reads the file and why in their language, for the text and
// the picture alike; a picture that could not be made is no fault of the
// file, and names the file alone.
TEST_F(TrendSearchExportTest, AFailureIsToldWithTheFilesReasonInTheOperatorsLanguage)
{
    TempFolder folder;
    const QString missing = folder.file("no/such/folder/x.csv");
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        // Built after the language is set, because the resource text is looked up in the language
        // of the moment. ENOENT is the system's reason for the missing folder.
        const QString expected =
            modMain::LoadResText(5165, {modMain::FileFailureText({FileFailure::Kind::NotWritten, missing, ENOENT})});
        FileFailure failure;
        EXPECT_FALSE(WriteText(missing, "x", nullptr, &failure));
        EXPECT_EQ(FailureMessage(missing, failure), expected);
        // Cleared so that the next check cannot pass on what the call before left in it.
        failure = {};
        EXPECT_FALSE(WriteBitmap(missing, QImage(4, 4, QImage::Format_RGB32), nullptr, &failure));
        EXPECT_EQ(FailureMessage(missing, failure), expected);

        failure = {};
        const QString unmade = folder.file("x.bmp");
        EXPECT_FALSE(WriteBitmap(unmade, QImage(), nullptr, &failure));
        // The call fails but records no file failure; FailureMessage tells this case from the
        // others by that and uses text 9102.
        EXPECT_FALSE(failure.failed());
        EXPECT_EQ(FailureMessage(unmade, failure), modMain::LoadResText(9102, {QDir::toNativeSeparators(unmade)}));
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// A FIFO or a socket under the chosen name (or a link to one) is left as it
// is: the text and the picture are refused and the operator reads why.
TEST_F(TrendSearchExportTest, ATargetThatIsNoPlainFileIsRefused)
{
    TempFolder folder;
    const QStringList targets = NotPlainTargets::plant(folder.path(), QStringLiteral("csv"));
    // With no targets the loop below would pass without testing anything.
    ASSERT_FALSE(targets.isEmpty());
    // Compared again at the end, to show that the refused writes added and removed no entry.
    const QStringList before = NotPlainTargets::entries(folder.path());
    for (const QString& path : targets) {
        SCOPED_TRACE(path.toStdString());
        const mode_t kind = NotPlainTargets::typeOf(path);
        const QString expected =
            modMain::LoadResText(5165, {modMain::FileFailureText({FileFailure::Kind::NotPlainFile, path})});
        FileFailure failure;
        EXPECT_FALSE(WriteText(path, "x", nullptr, &failure));
        EXPECT_EQ(FailureMessage(path, failure), expected);
        failure = {};
        EXPECT_FALSE(WriteBitmap(path, QImage(4, 4, QImage::Format_RGB32), nullptr, &failure));
        EXPECT_EQ(FailureMessage(path, failure), expected);
        EXPECT_EQ(NotPlainTargets::typeOf(path), kind);
    }
    EXPECT_EQ(NotPlainTargets::entries(folder.path()), before);
}

// The same in a folder the user may not write to (not run as root).
TEST_F(TrendSearchExportTest, FailedWriteKeepsTheFormerFile)
{
    TempFolder folder;
    const QString path = folder.file("keep.csv");
    ASSERT_TRUE(WriteText(path, "former"));
    // Without write permission on the folder, no new file can be created in it or renamed over the
    // old one.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString error;
    const bool written = WriteText(path, "new text", &error);
    // Given back before any check can leave the test, or the temporary folder could not remove its
    // content.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root is not held by the permission bits, so the write succeeds and there is no failure to
    // look at.
    if (written)
        GTEST_SKIP() << "the folder stays writable for this user";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "former\r\n");
}

// The save dialog's filter lists: pairs of description and pattern, ended by
// a blank description (the bitmap list has one).
TEST_F(TrendSearchExportTest, FilterListsOfTheSaveDialog)
{
    const auto table = SaveFileChooser::ParseFilter(modMain::LoadResText(5703));
    // Entry 1 is the tab format that SeparatorFor knows as filter 2: the list counts from 0, the
    // filter numbers from 1.
    ASSERT_EQ(table.size(), 5);
    EXPECT_EQ(table[1].first, "Tab csv (*.csv)");
    EXPECT_EQ(table[2].second, "*.txt");
    const auto bitmap = SaveFileChooser::ParseFilter(modMain::LoadResText(5712));
    ASSERT_EQ(bitmap.size(), 1);
    EXPECT_EQ(bitmap[0].second, "*.bmp");
    EXPECT_TRUE(SaveFileChooser::ParseFilter("").isEmpty());
    // Three pieces make one whole pair; the left-over "B" is dropped.
    EXPECT_EQ(SaveFileChooser::ParseFilter("A|*.a|B").size(), 1); // a description without pattern
}
