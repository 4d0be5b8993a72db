#include "download/DownloadSequences.h"

#include "support/DataRoot.h"
#include "support/FakeLink.h"
#include "support/ImageBuilder.h"
#include "support/TempFolder.h"

#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "download/DownloadTexts.h"
#include "link/ReplyRefusal.h"
#include "model/clsInstrument.h"

#include <QDir>

#include <algorithm>

#include <functional>

#include <gtest/gtest.h>

#include <optional>

namespace {

QString res(int id)
{
    return modMain::LoadResText(id);
}

class SequenceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.emplace(folder.path());
        ASSERT_TRUE(root_->ready()) << root_->error().toStdString();
        dumpPath = folder.file(QStringLiteral("MV4820.DAT"));
        ASSERT_TRUE(ImageBuilder().write(dumpPath));
        AppSettings().CompletelyRead = false;
        Globals::TestMode = false;
    }
    void TearDown() override
    {
        root_.reset();
        Globals::ReplyReceived = false;
        AppSettings().CompletelyRead = false;
    }
    DownloadSequences sequences() { return DownloadSequences(link, report, instrument, folder.path()); }
    bool serialStartsWith(const QString& prefix) const
    {
        for (const QString& line : link.serial)
            if (line.startsWith(prefix))
                return true;
        return false;
    }

    TempFolder folder;
    FakeLink link{folder.path()};
    ListReport report;
    clsInstrument instrument;
    QString dumpPath;

private:
    std::optional<DataRoot> root_;
};

} // namespace

TEST_F(SequenceFixture, InstrumentNotConnectedTriesNothing)
{
    link.connected = false;
    EXPECT_FALSE(sequences().DownloadInstrument());
    EXPECT_TRUE(link.calls.isEmpty());
    EXPECT_TRUE(report.has(res(5417), LogBoxColor::Failure));
    EXPECT_TRUE(serialStartsWith(QStringLiteral("----Instrument Download Failed--- MV-4820 No response. Date = ")));
}

TEST_F(SequenceFixture, InstrumentReadReadsLatestRowsOnlyAfterAGoodCalibrationRead)
{
    for (const bool historyOk : {true, false}) {
        SCOPED_TRACE(historyOk);
        link.calls.clear();
        link.answers[QStringLiteral("GetLatestHistory")] = historyOk;
        EXPECT_TRUE(sequences().DownloadInstrument());
        EXPECT_TRUE(instrument.CommFlags());
        EXPECT_EQ(link.calls.contains(QStringLiteral("GetLatestBumpHistory")), historyOk);
        EXPECT_TRUE(report.has(res(5415), LogBoxColor::Step));
    }
    EXPECT_EQ(report.refreshed, 2);
}

TEST_F(SequenceFixture, FailedInstrumentReadIsNeverShownComplete)
{
    struct Case {
        const char* name;
        bool replyReceived;
        QString failLine;
    } const cases[] = {
        {"no reply at all", false, QString()},
        {"reply data came", true, QString()},
        {"clock reply not a date", true, QStringLiteral("HC,R")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report.lines.clear();
        link.serial.clear();
        link.answers[QStringLiteral("GetInstrument")] = false;
        link.during[QStringLiteral("GetInstrument")] = [&] {
            Globals::ReplyReceived = c.replyReceived;
            instrument.setFailLine(c.failLine);
        };
        EXPECT_FALSE(sequences().DownloadInstrument());
        EXPECT_TRUE(report.has(res(5416), LogBoxColor::Failure));
        EXPECT_EQ(report.count(res(5415)), 0);
        EXPECT_EQ(report.has(res(5590), LogBoxColor::Failure), !c.failLine.isEmpty());
        EXPECT_TRUE(link.serial.contains(res(5520)));
        EXPECT_FALSE(link.calls.contains(QStringLiteral("GetLatestHistory")));
    }
}

TEST_F(SequenceFixture, CancelledInstrumentReadSaysCancelled)
{
    link.answers[QStringLiteral("GetInstrument")] = false;
    link.during[QStringLiteral("GetInstrument")] = [this] { link.cancel = true; };
    EXPECT_FALSE(sequences().DownloadInstrument());
    EXPECT_TRUE(report.has(res(5462), LogBoxColor::Failure));
    EXPECT_EQ(report.count(res(5416)), 0);
    EXPECT_TRUE(serialStartsWith(QStringLiteral("---Process to Canceled---. Date = ")));
}

TEST_F(SequenceFixture, LogDataCopyKindFollowsTheSetting)
{
    for (const bool full : {true, false}) {
        link.calls.clear();
        AppSettings().CompletelyRead = full;
        auto s = sequences();
        EXPECT_TRUE(s.DownloadLogData());
        EXPECT_TRUE(link.calls.contains(full ? QStringLiteral("GetBinDump") : QStringLiteral("GetFastBinDump")));
        EXPECT_FALSE(link.calls.contains(full ? QStringLiteral("GetFastBinDump") : QStringLiteral("GetBinDump")));
        EXPECT_EQ(link.calls.count(QStringLiteral("ReadBinDump")), 7);
        EXPECT_TRUE(s.LogsSafelyStored());
        EXPECT_TRUE(s.TreeDirty());
    }
    EXPECT_EQ(Globals::OpState, Globals::OpIdle);
}

// The logs are filed under the live model's identity: a model not read in
// the link's present connection (after a lost line another instrument may
// answer) is read before the copy, and a failed read copies and stores nothing.
TEST_F(SequenceFixture, LogDataReadsAModelNotReadInThisConnectionBeforeTheCopy)
{
    enum class Read { Never, ThisConnection, EarlierConnection };
    const struct {
        const char* name;
        Read read;
        bool readAnswer;
        QStringList firstCalls; // the link's calls up to the copy
        bool copied;
    } cases[] = {
        // Only the identity is read again, to hold it against the model's.
        {"read in this connection",
         Read::ThisConnection,
         true,
         {QStringLiteral("GetRomNo"), QStringLiteral("GetFastBinDump")},
         true},
        {"not read yet",
         Read::Never,
         true,
         {QStringLiteral("GetInstrument"), QStringLiteral("GetLatestHistory")},
         true},
        {"its read fails", Read::Never, false, {QStringLiteral("GetInstrument")}, false},
        {"read before the line was lost",
         Read::EarlierConnection,
         true,
         {QStringLiteral("GetInstrument"), QStringLiteral("GetLatestHistory")},
         true},
        {"read before the line was lost, its read fails",
         Read::EarlierConnection,
         false,
         {QStringLiteral("GetInstrument")},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        instrument.ClearDatas();
        link.answers[QStringLiteral("GetInstrument")] = true;
        auto s = sequences();
        if (c.read != Read::Never) {
            ASSERT_TRUE(s.DownloadInstrument());
        }
        if (c.read == Read::EarlierConnection)
            ++link.connection;
        link.calls.clear();
        link.answers[QStringLiteral("GetInstrument")] = c.readAnswer;
        EXPECT_EQ(s.DownloadLogData(), c.copied);
        EXPECT_EQ(link.calls.mid(0, c.firstCalls.size()), c.firstCalls);
        EXPECT_EQ(link.calls.contains(QStringLiteral("GetFastBinDump")), c.copied);
        EXPECT_EQ(link.calls.count(QStringLiteral("ReadBinDump")), c.copied ? 7 : 0);
        // Read now, in this connection: the next download reads no more.
        if (c.copied) {
            link.calls.clear();
            EXPECT_TRUE(s.DownloadLogData());
            EXPECT_FALSE(link.calls.contains(QStringLiteral("GetInstrument")));
        }
    }
}

TEST_F(SequenceFixture, LogDataRetriesOnceOnlyAfterABlockTimeOut)
{
    // Each attempt: {answer, block timed out, cancelled, the program stopping}.
    struct Attempt {
        bool ok, timedOut, cancelled, stopping;
    };
    struct Case {
        const char* name;
        std::vector<Attempt> attempts;
        bool result;
        int attemptsMade;
        int failureLines;
    } const cases[] = {
        {"time-out then success", {{false, true, true, false}, {true, false, false, false}}, true, 2, 0},
        {"time-out twice", {{false, true, true, false}, {false, true, true, false}}, false, 2, 1},
        {"cancel in the second attempt", {{false, true, true, false}, {false, false, true, false}}, false, 2, 0},
        {"operator cancel", {{false, false, true, false}}, false, 1, 0},
        {"other failure", {{false, false, false, false}}, false, 1, 1},
        // A stop is no cause to copy again, as the operator's cancel.
        {"stop after a time-out", {{false, true, true, true}}, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.calls.clear();
        report.lines.clear();
        report.progress.clear();
        size_t made = 0;
        link.during[QStringLiteral("GetFastBinDump")] = [&] {
            const Attempt a = c.attempts.at(std::min(made, c.attempts.size() - 1));
            ++made;
            link.answers[QStringLiteral("GetFastBinDump")] = a.ok;
            link.binaryRetry = a.timedOut;
            link.cancel = a.cancelled;
            link.stop = a.stopping;
        };
        auto s = sequences();
        EXPECT_EQ(s.DownloadLogData(), c.result);
        EXPECT_EQ(int(made), c.attemptsMade);
        EXPECT_EQ(report.progress.count(QStringLiteral("text One more time !")), c.attemptsMade - 1);
        EXPECT_EQ(report.count(res(5466)), c.failureLines);
        EXPECT_EQ(link.calls.count(QStringLiteral("ReadBinDump")), c.result ? 7 : 0);
        EXPECT_EQ(s.LogsSafelyStored(), c.result);
        EXPECT_EQ(report.progress.last(), QStringLiteral("close"));
    }
}

// A copy whose answers came out of step may hold a late block in another's
// place: it is not run again (the retry would be held to it), nothing of it is
// stored, and the operator reads why in both logs.
TEST_F(SequenceFixture, ACopyInDoubtIsNeitherRetriedNorStoredAndIsTold)
{
    struct Attempt {
        bool timedOut, inDoubt;
    };
    const struct {
        const char* name;
        std::vector<Attempt> attempts;
        int attemptsMade;
    } cases[] = {
        {"in doubt at once", {{false, true}}, 1},
        {"in doubt after a time-out of its own", {{true, true}}, 1},
        {"the retry in doubt", {{true, false}, {false, true}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link.calls.clear();
        link.serial.clear();
        link.memoryCopiesBegun = 0;
        report.lines.clear();
        size_t made = 0;
        link.answers[QStringLiteral("GetFastBinDump")] = false;
        link.during[QStringLiteral("GetFastBinDump")] = [&] {
            const Attempt a = c.attempts.at(std::min(made, c.attempts.size() - 1));
            ++made;
            link.binaryRetry = a.timedOut;
            link.cancel = a.timedOut;
            link.copyInDoubt = a.inDoubt;
        };
        auto s = sequences();
        EXPECT_FALSE(s.DownloadLogData());
        EXPECT_EQ(int(made), c.attemptsMade);
        EXPECT_EQ(link.memoryCopiesBegun, 1);
        EXPECT_TRUE(s.CopyInDoubt());
        EXPECT_FALSE(s.LogsSafelyStored());
        EXPECT_EQ(link.calls.count(QStringLiteral("ReadBinDump")), 0);
        EXPECT_TRUE(report.has(res(5466), LogBoxColor::Failure));
        EXPECT_TRUE(report.has(res(DownloadTexts::BoxCopyOutOfStep), LogBoxColor::Failure));
        EXPECT_TRUE(serialStartsWith(QStringLiteral("---Memory copy in doubt")));
    }
    // The next download starts without the doubt.
    link.copyInDoubt = false;
    link.during.clear();
    link.answers[QStringLiteral("GetFastBinDump")] = true;
    auto s = sequences();
    EXPECT_TRUE(s.DownloadLogData());
    EXPECT_FALSE(s.CopyInDoubt());
}

// A copy its proof does not prove ends the download there: the operator is
// told why once, as the proof ended, the instrument is not asked who it is
// again, and nothing is stored. The identity read and the later doubt would
// tell another reason in its place.
TEST_F(SequenceFixture, ACopyNotProvenIsToldAsItsProofEndedAndNothingFollows)
{
    using Kind = CopyProofEnd::Kind;
    for (const Kind kind : {Kind::Differs, Kind::Unread, Kind::InstrumentGone}) {
        SCOPED_TRACE(int(kind));
        link.calls.clear();
        link.serial.clear();
        link.copyInDoubt = false;
        report.lines.clear();
        link.proofEnd = {kind, 0x120};
        auto s = sequences();
        EXPECT_FALSE(s.DownloadLogData());
        const auto proof = std::find(link.calls.begin(), link.calls.end(), QStringLiteral("ProveCopy"));
        ASSERT_NE(proof, link.calls.end());
        EXPECT_EQ(std::count(proof, link.calls.end(), QStringLiteral("GetRomNo")), 0) << "no second read";
        EXPECT_EQ(link.calls.count(QStringLiteral("ReadBinDump")), 0);
        EXPECT_FALSE(s.LogsSafelyStored());
        const QString told = modMain::LoadResText(CopyProofEnd::textsOf(kind).box, {QStringLiteral("0120")});
        const QString outOfStep =
            modMain::LoadResText(CopyProofEnd::textsOf(Kind::OutOfStep).box, {QStringLiteral("0000")});
        int reasons = 0;
        for (const auto& [text, colour] : report.lines) {
            EXPECT_NE(text, outOfStep) << "told as the proof ended, not as a doubt after it";
            reasons += text == told ? 1 : 0;
        }
        EXPECT_EQ(reasons, 1);
        EXPECT_EQ(report.lines.back().first, told) << "its reason is the last word";
    }
    link.proofEnd = {Kind::Proven, -1};
    link.copyInDoubt = false;
}

TEST_F(SequenceFixture, LogDataNotConnected)
{
    link.connected = false;
    EXPECT_FALSE(sequences().DownloadLogData());
    EXPECT_TRUE(link.calls.isEmpty());
    EXPECT_TRUE(report.has(res(5422), LogBoxColor::Failure));
    EXPECT_TRUE(serialStartsWith(QStringLiteral("---Interval Trend Download Failed. MV-4820 No response---. Date = ")));
}

TEST_F(SequenceFixture, ConverterListOnlyInFactoryMode)
{
    for (const bool factory : {false, true}) {
        report.lines.clear();
        Globals::FactoryMode = factory;
        EXPECT_TRUE(sequences().DownloadInstrument());
        EXPECT_EQ(report.countColour(LogBoxColor::ConverterList), factory ? 9 : 0);
    }
    Globals::FactoryMode = false;
}

TEST_F(SequenceFixture, EveryFailedDownloadKeepsItsSerialLog)
{
    struct Case {
        const char* name;
        std::function<bool(FakeLink&, DownloadSequences&)> run;
        int kept;
    } const cases[] = {
        {"instrument read failed",
         [](FakeLink& link, DownloadSequences& s) {
             link.answers[QStringLiteral("GetInstrument")] = false;
             return s.DownloadInstrument();
         },
         1},
        {"copy failed (lost line)",
         [](FakeLink& link, DownloadSequences& s) {
             link.answers[QStringLiteral("GetFastBinDump")] = false;
             return s.DownloadLogData();
         },
         1},
        {"operator's cancel is no failure",
         [](FakeLink& link, DownloadSequences& s) {
             link.answers[QStringLiteral("GetFastBinDump")] = false;
             link.during[QStringLiteral("GetFastBinDump")] = [&link] { link.cancel = true; };
             return s.DownloadLogData();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder.file(QStringLiteral("ErrorLogs"))).removeRecursively();
        link.answers.clear();
        link.during.clear();
        link.AddLog(QStringLiteral("line before the download"));
        auto s = sequences();
        EXPECT_FALSE(c.run(link, s));
        EXPECT_EQ(QDir(folder.file(QStringLiteral("ErrorLogs"))).entryList(QDir::Files).size(), c.kept);
        QFile::remove(folder.file(QStringLiteral("SerialLog.log")));
    }
}

// The serial log of a failed copy that cannot go into ErrorLogs, and a folder
// standing at SerialLog.log, are told in the log box (and the log that
// stays), not only on the console.
TEST_F(SequenceFixture, ASerialLogThatCannotBeKeptIsToldInTheLogBox)
{
    const QString errorLogs = folder.file(QStringLiteral("ErrorLogs"));
    const QString current = folder.file(QStringLiteral("SerialLog.log"));
    const struct Case {
        const char* name;
        std::function<void()> arrange;
        int text;
        QVariantList args;
    } cases[] = {
        {"ErrorLogs is a file",
         [&] {
             QFile file(errorLogs);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         DownloadTexts::BoxErrorLogsRefused,
         {QDir::toNativeSeparators(errorLogs), QDir::toNativeSeparators(current)}},
        {"a folder at SerialLog.log",
         [&] {
             QFile::remove(current);
             ASSERT_TRUE(QDir().mkpath(current + QStringLiteral("/kept")));
         },
         DownloadTexts::BoxSerialLogNoFile,
         {QDir::toNativeSeparators(current)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report.lines.clear();
        link.AddLog(QStringLiteral("line before the download"));
        c.arrange();
        ASSERT_FALSE(HasFatalFailure());
        link.answers[QStringLiteral("GetFastBinDump")] = false;
        auto s = sequences();
        EXPECT_FALSE(s.DownloadLogData());
        const QString line = modMain::LoadResText(c.text, c.args);
        ASSERT_FALSE(line.isEmpty());
        EXPECT_TRUE(report.has(line, LogBoxColor::Failure));
        if (c.text == DownloadTexts::BoxSerialLogNoFile) {
            EXPECT_TRUE(QDir(current + QStringLiteral("/kept")).exists()) << "left where it was";
        }
        QFile::remove(errorLogs);
        QDir(errorLogs).removeRecursively();
        QDir(current).removeRecursively();
    }
}

// Why the instrument's information could not be read is told in the
// operator's language. An answer refused as it came names the answer (asking
// again may help). A text of the instrument its answers cannot carry names
// the text, what is wrong and what to change on the instrument (the serial
// and manufacture numbers: who can), in the box and in the serial log, and
// never advises a download again: each one ends the same until the text is
// changed.
TEST_F(SequenceFixture, ARefusedAnswerIsToldWithWhatCuresIt)
{
    using K = ReplyRefusal::Kind;
    using T = ReplyRefusal::Text;
    const auto refusal = [](K kind, const char* code, T text, int entry = -1, char separator = ',') {
        ReplyRefusal r;
        r.kind = kind;
        r.code = code;
        r.text = text;
        r.entry = entry;
        r.separator = separator;
        return r;
    };
    const struct {
        const char* name;
        ReplyRefusal refusal;
        std::function<QString()> told;
    } cases[] = {
        {"fields not as expected", refusal(K::Fields, "XP,R", T::None),
         [] { return modMain::LoadResText(DownloadTexts::BoxInstrumentRefused, {QStringLiteral("XP,R")}); }},
        {"comma in the station ID", refusal(K::SeparatorInText, "XS,R", T::StationId),
         [] { return modMain::LoadResText(22846, {res(22841)}); }},
        {"comma in the serial number", refusal(K::SeparatorInText, "IN,R", T::SerialNo),
         [] { return modMain::LoadResText(23500, {res(22842)}); }},
        {"CR in the user ID", refusal(K::SeparatorInText, "XZ,R", T::UserId, -1, '\r'),
         [] { return modMain::LoadResText(22847, {res(22840)}); }},
        {"end byte in the manufacture number", refusal(K::FrameEndInText, "HN,R", T::ManufactureNo),
         [] { return modMain::LoadResText(23502, {res(22843)}); }},
        {"end byte in entry 6 of the station list", refusal(K::FrameEndInText, "XS,R", T::StationListEntry, 5),
         [] { return modMain::LoadResText(22848, {modMain::LoadResText(22844, {6})}); }},
    };
    link.answers[QStringLiteral("GetInstrument")] = false;
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        const QString advice = language == MessageCatalog::Language::English
            ? QStringLiteral("download again")
            : QStringLiteral("もう一度ダウンロードしてください");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            report.lines.clear();
            link.serial.clear();
            link.refusal = c.refusal;
            auto s = sequences();
            EXPECT_FALSE(s.DownloadInstrument());
            const QString told = c.told();
            EXPECT_TRUE(report.has(told, LogBoxColor::Failure)) << told.toStdString();
            const bool lasting = c.refusal.lasting();
            EXPECT_EQ(s.InstrumentTextUnreadable(), lasting);
            EXPECT_EQ(link.serial.contains(told), lasting);
            if (lasting) {
                for (const auto& [text, colour] : report.lines)
                    EXPECT_FALSE(text.contains(advice)) << text.toStdString();
            }
        }
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// An image that cannot be made (its folder is a file, refused to root too)
// fails the copy, and the line after the failure says which folder is none.
TEST_F(SequenceFixture, CopyIntoAnUnwritableFolderSaysWhichFolder)
{
    const QString blocked = folder.file(QStringLiteral("blocked"));
    {
        QFile blocker(blocked);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    link.answers[QStringLiteral("GetFastBinDump")] = false;
    // The image lies in the start folder: here a file stands in its place.
    DownloadSequences s(link, report, instrument, blocked);
    EXPECT_FALSE(s.DownloadLogData());
    const QString line = modMain::LoadResText(21462, {QDir::toNativeSeparators(blocked)});
    EXPECT_TRUE(report.has(res(5466), LogBoxColor::Failure));
    EXPECT_TRUE(report.has(line, LogBoxColor::Failure));
    EXPECT_TRUE(link.serial.contains(line));

    // A copy that fails in a writable folder blames no folder.
    report.lines.clear();
    EXPECT_FALSE(sequences().DownloadLogData());
    EXPECT_TRUE(report.has(res(5466), LogBoxColor::Failure));
    EXPECT_EQ(report.lines.size(), 2u) << "start line and failure line only";
}

// A full disk leaves the folder writable: the system's reason is what tells
// the operator why the copy failed.
TEST_F(SequenceFixture, ACopyThatCouldNotWriteItsImageSaysWhy)
{
    link.answers[QStringLiteral("GetFastBinDump")] = false;
    link.imageWriteFailure = {FileFailure::Kind::NotWritten, {}, ENOSPC};
    EXPECT_FALSE(sequences().DownloadLogData());
    const QString line = modMain::LoadResText(21202,
                                              {QDir::toNativeSeparators(folder.file(QStringLiteral("MV4820.DAT"))),
                                               QStringLiteral("No space left on device")});
    EXPECT_TRUE(report.has(res(5466), LogBoxColor::Failure));
    EXPECT_TRUE(report.has(line, LogBoxColor::Failure));
    EXPECT_TRUE(link.serial.contains(line));
}

// "Download Logger Data" after the cable moved to another instrument, the
// connection unchanged: the instrument is asked who it is before the copy
// and again before the store, and its logs are never filed under the model
// shown. Nothing is copied (or stored), the box says which instrument is
// there, and its information is read anew.
TEST_F(SequenceFixture, LogsOfAnotherInstrumentAreNeitherCopiedNorStoredUnderTheModelShown)
{
    const struct {
        const char* name;
        const char* movedDuring; // the link call during which the cable moves
        int notDone;
        bool copied;
    } cases[] = {
        {"moved before the copy", "GetRomNo", 21743, false},
        {"moved during the copy", "GetFastBinDump", 21744, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        instrument.ClearDatas();
        instrument.setSerialNo(QStringLiteral("4820A00011"));
        link.identity.reset();
        link.during.clear();
        link.calls.clear();
        report.lines.clear();
        auto s = sequences();
        ASSERT_TRUE(s.DownloadInstrument());
        const InstrumentIdentity a = *instrument.ReadIdentity();
        InstrumentIdentity b = a;
        b.serialNo = QStringLiteral("4820B00077");
        link.during[QString::fromLatin1(c.movedDuring)] = [&] { link.identity = b; };
        link.calls.clear();
        EXPECT_FALSE(s.DownloadLogData());
        EXPECT_EQ(link.calls.contains(QStringLiteral("GetFastBinDump")), c.copied);
        EXPECT_EQ(link.calls.count(QStringLiteral("ReadBinDump")), 0);
        EXPECT_FALSE(s.LogsSafelyStored());
        EXPECT_TRUE(s.StoredLogs().empty());
        EXPECT_TRUE(report.has(res(c.notDone), LogBoxColor::Failure));
        EXPECT_TRUE(report.has(modMain::LoadResText(21745, {b.serialNo, a.serialNo}), LogBoxColor::Failure));
        EXPECT_EQ(instrument.ReadIdentity(), b);
    }
}
