// The automatic mode as the settings file turns it on: the instrument
// connects, and without a click its data is downloaded, stored, removed from
// the instrument (only once every log is safely stored) and the instrument is
// switched off.
#include "EndToEndFixture.h"

#include "app/LogBox.h"
#include "app/TerminationSignal.h"
#include "app/frmMain.h"
#include "common/DatabaseFile.h"
#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "link/uclHlif.h"
#include "logbook/LogDeletion.h"
#include "logbook/LogGroup.h"
#include "logbook/LogQueries.h"
#include "platform/LogDatabase.h"
#include "support/TempFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace e2e;

namespace {

const QStringList AutomaticWithRemoval{QStringLiteral("Auto Load Mode\tTrue\tTrue")};

// The run has ended once the emptied box begins with the final line and
// ends with where the logs are (the power off empties the box before them).
bool automaticRunEnded(const LiveProgram& program)
{
    const QList<LogBoxLine> box = program.logBox();
    if (box.isEmpty() || (box.first().text != boxText(5410) && box.first().text != boxText(5411)))
        return false;
    for (const int where : {21500, 21501, 21502, int(DownloadTexts::BoxLogsStoredButErasureStopped),
                            int(DownloadTexts::BoxLogsOnFileAllBut)}) {
        if (box.last().text.startsWith(lead(where)))
            return true;
    }
    return false;
}

// A copy the proof refused is told once, one way, in the box and the serial
// log alike: the memory read again differs from the copy (a box line that
// begins `differs`), or the answers came out of step with the requests.
// Late bytes of a shifted answer give either, as they land before or after
// the proof reads the block they answer; neither stores anything.
::testing::AssertionResult toldNotProvenOnce(const QList<LogBoxLine>& box, const QStringList& serial,
                                             const QString& differs)
{
    const auto boxTells = [&box](const QString& start) {
        return std::any_of(box.begin(), box.end(), [&](const LogBoxLine& line) {
            return line.text.startsWith(start) && line.colour == LogBoxColor::Failure;
        });
    };
    const CopyProofEnd::Texts differsTexts = CopyProofEnd::textsOf(CopyProofEnd::Kind::Differs);
    const CopyProofEnd::Texts outOfStepTexts = CopyProofEnd::textsOf(CopyProofEnd::Kind::OutOfStep);
    const bool toldDiffers = boxTells(differs);
    const bool toldOutOfStep = boxTells(lead(outOfStepTexts.box));
    if (toldDiffers == toldOutOfStep)
        return ::testing::AssertionFailure()
            << "the box tells " << (toldDiffers ? "both" : "neither") << " of differs and out of step";
    const CopyProofEnd::Texts told = toldDiffers ? differsTexts : outOfStepTexts;
    const CopyProofEnd::Texts other = toldDiffers ? outOfStepTexts : differsTexts;
    if (indexOfPrefix(serial, lead(other.serial)) >= 0)
        return ::testing::AssertionFailure()
            << "the serial log tells the other way: " << lead(other.serial).toStdString();
    return inOrder(serial, {lead(5501), lead(told.serial), lead(5511)});
}

// Whether a file has gained a text, reading only what it gained since the
// last look. A look every 10 ms through a whole copy that read and split the
// whole serial log each time would grow with the log and take the event loop
// from the program it runs beside (a sanitizer build slowed a run thirty
// times so).
class GrowingFile {
public:
    explicit GrowingFile(QString path) : path_(std::move(path)) {}
    bool gained(const QByteArray& text)
    {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(read_))
            return false;
        const QByteArray more = file.readAll();
        read_ += more.size();
        // The end of the last look stays, for a text that spans two looks.
        tail_ += more;
        const bool found = tail_.contains(text);
        tail_ = tail_.right(text.size());
        return found;
    }

private:
    QString path_;
    qint64 read_ = 0;
    QByteArray tail_;
};

} // namespace

TEST_F(EndToEndTest, AutomaticModeRemovesTheDataOnlyAfterEverythingIsStored)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    LiveProgram& p = launch();

    ASSERT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(p); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(p.logBox().first().text, boxText(5410));
    EXPECT_EQ(p.logBox().first().colour, LogBoxColor::AutoFinished);
    EXPECT_TRUE(p.logBox().last().text.startsWith(lead(21500)));
    expectStored(composed);
    EXPECT_TRUE(p.memoryImageFile() == composed.image.bytes());

    // The instrument heard the clear once, after the copy and its proof, and
    // the power off after that; between the two only the clear's checks and
    // the few pages read back to see it done.
    EXPECT_EQ(sim.count("XC,W,"), 1);
    const qsizetype clear = sim.indexOf("XC,W,");
    const qsizetype powerOff = sim.indexOf("RO,W,");
    EXPECT_GT(clear, sim.indexOf("EP,R,"));
    EXPECT_GT(powerOff, clear);
    qsizetype readBack = 0;
    for (qsizetype i = clear; i < powerOff; ++i)
        readBack += sim.commands().at(i).startsWith("EP,R,") ? 1 : 0;
    EXPECT_GT(readBack, 0);
    EXPECT_LE(readBack, 7) << "one page of each area the clear erases, and the power events' first";

    // The serial log tells the same story: every kind stored before the removal.
    EXPECT_TRUE(inOrder(
        wholeSerialLog(),
        {lead(5501), lead(5519), lead(5525), lead(5585), lead(5556), lead(5557), lead(5506), lead(5507), lead(5510)}));
    EXPECT_EQ(keptSerialLogs(), 0);

    // The choice survives the power off: boxes and settings file as before.
    frmMain& w = p.window();
    EXPECT_TRUE(w.chkAutoLoad[0]->isChecked() && w.chkAutoLoad[0]->isEnabled());
    EXPECT_TRUE(w.chkAutoLoad[1]->isChecked() && w.chkAutoLoad[1]->isEnabled());
    QFile ini(p.file(QStringLiteral("MV4820.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("Auto Load Mode\tTrue\tTrue"));
}

// The trend folder "Data" a link to a folder elsewhere when the program
// starts: the program follows it nowhere. The trend logs are not stored, the
// log box names the link, nothing is made where it leads, and the automatic
// run leaves the instrument's memory as it is.
TEST_F(EndToEndTest, ALinkAtTheTrendFolderKeepsTheInstrumentsDataAndWritesNothingThere)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    TempFolder outside;
    const QString data = program->file(QStringLiteral("Data"));
    ASSERT_TRUE(QFile::link(outside.path(), data));
    LiveProgram& p = launch();

    ASSERT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(p); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(sim.count("XC,W,"), 0) << "the instrument's memory must stay";
    EXPECT_FALSE(p.logBox().last().text.startsWith(lead(21500)));
    const QString refused = modMain::LoadResText(DownloadTexts::BoxRefusedFolder, {QDir::toNativeSeparators(data)});
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_TRUE(std::any_of(box.begin(), box.end(), [&](const LogBoxLine& line) {
        return line.text.startsWith(refused) && line.colour == LogBoxColor::Failure;
    })) << box.size();
    EXPECT_TRUE(QDir(outside.path()).isEmpty()) << QDir(outside.path()).entryList().join(' ').toStdString();
    EXPECT_TRUE(QFileInfo(data).isSymLink());
}

// The instrument stops answering for ten seconds after block 0x0FF of the
// whole copy: the retry has asked for block 0 again when the stalled block
// comes. Nothing of that copy is stored, the instrument keeps its data, and
// the box says why after the run's final line.
void EndToEndTest::expectStalledCopyKeptOut(bool infrared)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes(), {QStringLiteral("--fault"), QStringLiteral("EP,R:stall:257:100")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    LiveProgram& p = infrared ? launchInfrared() : launch();

    ASSERT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(p); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(
        inOrder(p.logBox(), {{5411, LogBoxColor::Failure}, {DownloadTexts::BoxCopyOutOfStep, LogBoxColor::Failure}}));
    EXPECT_TRUE(p.logBox().last().text.startsWith(lead(21502)));
    EXPECT_EQ(sim.count("XC,W,"), 0) << "the instrument's memory must stay";
    EXPECT_EQ(sim.count("RO,W,"), 1) << "the instrument is switched off all the same";
    const auto stored = program->scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->toLongLong(), 0);
    const QStringList serial = wholeSerialLog();
    EXPECT_TRUE(inOrder(serial, {lead(5501), lead(DownloadTexts::SerialCopyOutOfStep), lead(5511)}));
    EXPECT_EQ(indexOfPrefix(serial, lead(5556)), -1) << "no removal was started";
    EXPECT_GE(keptSerialLogs(), 1) << "support gets the log of the failed download";
}

TEST_F(EndToEndTest, AStalledInstrumentKeepsItsDataAndNothingOfTheCopyIsStored)
{
    expectStalledCopyKeptOut(false);
}

// The same over the infrared channel, whose control collects the blocks.
TEST_F(EndToEndTest, AStalledInstrumentOnTheInfraredChannelKeepsItsDataAndNothingIsStored)
{
    expectStalledCopyKeptOut(true);
}

// The instrument answers the request of the last block (0x3FF) first with
// block 0x3FE's bytes and the real block `ticks` ticks of 100 ms later:
// during the store, during the pause before the clear, or after the clear
// would have left. Whatever the delay, the copy is proven against the
// instrument before the clear: the instrument is not cleared, no clear
// begins, and the box says why as the program saw it: the late answer, when
// it came before the last block was read again (bytes nobody asked for), or
// else the last block read again unlike the copy. Over both channels.
void EndToEndTest::expectLateLastBlockKeepsTheData(bool infrared, int ticks)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    QByteArray image = composed.image.bytes();
    // Block 0x3FF holds data that block 0x3FE does not.
    image.replace(image.size() - 512, 16, QByteArray(16, char(0x5A)));
    serve(image, {QStringLiteral("--fault"), QStringLiteral("EP,R:otherfirst:1024:%1").arg(ticks)});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    LiveProgram& p = infrared ? launchInfrared() : launch();

    ASSERT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(p); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(sim.count("XC,W,"), 0) << "the instrument's memory must stay";
    EXPECT_EQ(sim.count("RO,W,"), 1);
    // Proven right after the copy, the late block meets the proof before
    // anything of the copy is stored: nothing is.
    for (const int kind : composed.logsByKind.keys())
        EXPECT_EQ(logs(kind), 0) << "nothing of the copy is stored, kind " << kind;
    const QList<LogBoxLine> box = p.logBox();
    const QStringList serial = wholeSerialLog();
    EXPECT_TRUE(toldNotProvenOnce(
        box, serial,
        modMain::LoadResText(CopyProofEnd::textsOf(CopyProofEnd::Kind::Differs).box, {QStringLiteral("03FF")})
            + QStringLiteral("\r\n")));
    EXPECT_FALSE(boxHas(box, DownloadTexts::BoxCopyInDoubtAfterIt, LogBoxColor::Failure));
    EXPECT_TRUE(boxHas(box, 5411, LogBoxColor::Failure));
    EXPECT_TRUE(box.last().text.startsWith(lead(DownloadTexts::BoxLogsOnlyOnInstrument)));
    EXPECT_EQ(indexOfPrefix(serial, lead(5556)), -1) << "no clear began";
}

namespace {

struct LateBlock {
    bool infrared;
    int ticks; // of 100 ms
};

void PrintTo(const LateBlock& late, std::ostream* out)
{
    *out << (late.infrared ? "infrared" : "serial") << ", " << late.ticks * 100 << " ms late";
}

std::string lateBlockName(const ::testing::TestParamInfo<LateBlock>& info)
{
    return std::string(info.param.infrared ? "Infrared" : "Serial") + "_" + std::to_string(info.param.ticks * 100)
        + "ms";
}

class LateLastBlockTest : public EndToEndTest, public ::testing::WithParamInterface<LateBlock> {};

std::vector<LateBlock> lateBlocks()
{
    std::vector<LateBlock> cases;
    for (const bool infrared : {false, true}) {
        for (const int ticks : {3, 10, 20, 25, 50, 100})
            cases.push_back({infrared, ticks});
    }
    return cases;
}

} // namespace

TEST_P(LateLastBlockTest, PutsTheClearOffWhateverItsDelay)
{
    expectLateLastBlockKeepsTheData(GetParam().infrared, GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(EveryDelay, LateLastBlockTest, ::testing::ValuesIn(lateBlocks()), lateBlockName);

namespace {

class CopyProofTest : public EndToEndTest, public ::testing::WithParamInterface<bool> {
protected:
    LiveProgram& launchOnChannel() { return GetParam() ? launchInfrared() : launch(); }
};

std::string channelName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Infrared" : "Serial";
}

} // namespace

// A copy shifted in the middle: the request for block 0x300 (the trouble
// events' first block) is answered first with block 0x2FF's bytes and its
// own block comes 0.3 s later; the instrument answers in order, so block
// 0x301 holds 0x300's events, until the answer to 0x302 is lost and the line
// is in step again. The copy sees no fault and its last block is right; the
// trouble events are not in it. Proven right after the copy, before anything
// of it is stored, the copy is not proven: nothing is stored and nothing is
// erased, and the box says that the memory read again differs from the copy,
// at the highest block shifted (0x301), and to download again; never that
// bytes came that nobody asked for, nor that its logs are stored.
TEST_P(CopyProofTest, ACopyShiftedInTheMiddleKeepsTheInstrumentsData)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes(),
          {QStringLiteral("--in-order"), QStringLiteral("--fault"),
           QStringLiteral("EP,R:otherfirst:%1:3").arg(0x300 + 1), QStringLiteral("--fault"),
           QStringLiteral("EP,R:drop:%1").arg(0x302 + 1)});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    LiveProgram& p = launchOnChannel();

    ASSERT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(p); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_NE(p.window().uclHL6130().CopiedImage().mid(0x301 * 512, 512), composed.image.bytes().mid(0x301 * 512, 512))
        << "the copy was shifted";
    EXPECT_TRUE(p.memoryImageFile().isEmpty()) << "no image is made of a copy not proven";
    EXPECT_EQ(sim.count("XC,W,"), 0) << "the instrument's memory must stay";
    EXPECT_EQ(sim.count("RO,W,"), 1);
    for (const int kind : composed.logsByKind.keys())
        EXPECT_EQ(logs(kind), 0) << "nothing of the copy is stored, kind " << kind;
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_TRUE(boxHas(box, 5411, LogBoxColor::Failure));
    const QString differs =
        modMain::LoadResText(CopyProofEnd::textsOf(CopyProofEnd::Kind::Differs).box, {QStringLiteral("0301")})
        + QStringLiteral("\r\n");
    EXPECT_TRUE(std::any_of(box.begin(), box.end(), [&](const LogBoxLine& line) {
        return line.text == differs && line.colour == LogBoxColor::Failure;
    })) << "the box says the memory read again differs from the copy";
    EXPECT_FALSE(boxHas(box, DownloadTexts::BoxCopyInDoubtAfterIt, LogBoxColor::Failure));
    EXPECT_TRUE(box.last().text.startsWith(lead(DownloadTexts::BoxLogsOnlyOnInstrument)));
    const QStringList serial = wholeSerialLog();
    EXPECT_TRUE(
        inOrder(serial, {lead(5501), lead(CopyProofEnd::textsOf(CopyProofEnd::Kind::Differs).serial), lead(5511)}));
    EXPECT_EQ(indexOfPrefix(serial, lead(DownloadTexts::SerialCopyInDoubtAfterIt)), -1);
    EXPECT_EQ(indexOfPrefix(serial, lead(5556)), -1) << "no clear began";
}

// Blocks 0x201 to 0x204 of an interval trend's data read A B A B. The copy
// runs one answer behind from 0x202 (answered first by 0x201, the answer to
// 0x203 lost), and so does the proof, reading down (0x203 answered first by
// 0x204, the answer to 0x202 lost): block by block the proof reads as the
// shifted copy holds it. The marker after 0x203 meets 0x203's late bytes:
// the proof is out of step, `XC,W` is never sent, and the instrument keeps
// its data.
TEST_P(CopyProofTest, RepeatingBlocksWithTheLineBehindInCopyAndProofKeepTheInstrumentsData)
{
    const ComposedImage composed = MemoryImages::repeatingBlocks(LogIdentity{SerialNo});
    const QByteArray memory = composed.image.bytes();
    const auto blockOf = [](const QByteArray& bytes, int block) { return bytes.mid(qint64(block) * 512, 512); };
    ASSERT_NE(blockOf(memory, 0x201), blockOf(memory, 0x202));
    ASSERT_EQ(blockOf(memory, 0x201), blockOf(memory, 0x203));
    ASSERT_EQ(blockOf(memory, 0x202), blockOf(memory, 0x204));
    serve(memory,
          {QStringLiteral("--in-order"), QStringLiteral("--fault"), QStringLiteral("EP,R,0202:previousfirst:1:3"),
           QStringLiteral("--fault"), QStringLiteral("EP,R,0203:drop:1"), QStringLiteral("--fault"),
           QStringLiteral("EP,R,0203:previousfirst:2:3"), QStringLiteral("--fault"),
           QStringLiteral("EP,R,0202:drop:2")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    LiveProgram& p = launchOnChannel();

    ASSERT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(p); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(blockOf(p.window().uclHL6130().CopiedImage(), 0x202), blockOf(memory, 0x201)) << "the copy was shifted";
    EXPECT_EQ(sim.count("EP,R,0203"), 2) << "read by the copy and by the proof";
    EXPECT_EQ(sim.count("XC,W,"), 0) << "the instrument's memory must stay";
    EXPECT_EQ(sim.count("RO,W,"), 1);
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_TRUE(boxHas(box, CopyProofEnd::textsOf(CopyProofEnd::Kind::OutOfStep).box, LogBoxColor::Failure))
        << "told as answers out of step, nothing of the copy stored";
    EXPECT_TRUE(box.last().text.startsWith(lead(DownloadTexts::BoxLogsOnlyOnInstrument)));
    EXPECT_EQ(indexOfPrefix(wholeSerialLog(), lead(5556)), -1) << "no clear began";
}

// The line is lost while the copy is read again (the converter or the
// instrument unplugged at the proof's third block): nothing is erased, and
// the box says the instrument was disconnected and where the stored logs
// are, never that it sent bytes nobody asked for. (The line comes back
// afterwards and a new run starts: the run checked is the one that lost it.
// Over infrared the beam's loss is the link tests' case: a lost adapter
// there is a port fault of its own, with its own box.)
TEST_F(EndToEndTest, ALineLostDuringTheProofIsToldAsADisconnection)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes(), {QStringLiteral("--fault"), QStringLiteral("EP,R:lost:%1").arg(1024 + 3)});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    LiveProgram& p = launch();
    QList<LogBoxLine> box;
    QStringList serial;
    qint64 storedThen = -1;
    // The line that says where the logs are ends the run (the port's own
    // lines may come before its final line).
    QObject::connect(p.window().rtbLog, &LogBox::textChanged, p.window().rtbLog, [&] {
        const QList<LogBoxLine> now = p.logBox();
        if (!box.isEmpty() || now.isEmpty())
            return;
        for (const int where : {21500, 21501, 21502, 21575, 21612}) {
            if (now.last().text.startsWith(lead(where))) {
                box = now;
                serial = wholeSerialLog();
                storedThen = 0;
                for (const int kind : composed.logsByKind.keys())
                    storedThen += logs(kind);
            }
        }
    });

    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.isEmpty(); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(boxHas(box, CopyProofEnd::textsOf(CopyProofEnd::Kind::InstrumentGone).box, LogBoxColor::Failure))
        << "the box says the instrument was disconnected";
    EXPECT_FALSE(boxHas(box, DownloadTexts::BoxCopyInDoubtAfterIt, LogBoxColor::Failure));
    EXPECT_TRUE(box.last().text.startsWith(lead(DownloadTexts::BoxLogsOnlyOnInstrument)))
        << "nothing stored: still on the instrument only";
    EXPECT_EQ(storedThen, 0) << "nothing of the copy is stored";
    EXPECT_TRUE(inOrder(
        serial, {lead(5501), lead(CopyProofEnd::textsOf(CopyProofEnd::Kind::InstrumentGone).serial), lead(5511)}));
    EXPECT_EQ(indexOfPrefix(serial, lead(DownloadTexts::SerialCopyInDoubtAfterIt)), -1);
    EXPECT_EQ(indexOfPrefix(serial, lead(5556)), -1) << "no clear began";
}

INSTANTIATE_TEST_SUITE_P(BothChannels, CopyProofTest, ::testing::Bool(), channelName);

namespace {

// How a healthy instrument may answer that no guard may take for a fault:
// its station list holding bytes of its own writer's choosing (a Latin-1
// letter, a no-break space), or its reply fields separated by CR.
struct HealthyAnswers {
    const char* name;
    bool oddStations;
    bool crFields;
};

constexpr HealthyAnswers HealthyCases[] = {
    {"StationListBeyondAscii", true, false},
    {"FieldsSeparatedByCr", false, true},
};

void PrintTo(const HealthyAnswers& answers, std::ostream* out)
{
    *out << answers.name;
}

class HealthyAnswersTest : public EndToEndTest, public ::testing::WithParamInterface<std::tuple<HealthyAnswers, bool>> {
protected:
    const HealthyAnswers& answers() const { return std::get<0>(GetParam()); }
    LiveProgram& launchOnChannel() { return std::get<1>(GetParam()) ? launchInfrared() : launch(); }
};

std::string healthyName(const ::testing::TestParamInfo<std::tuple<HealthyAnswers, bool>>& info)
{
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Infrared" : "Serial");
}

} // namespace

// An instrument whose station list holds "M\xDCHLE-5" and "PLANT\xA0A" (the
// proof's first marker and its sixth read those entries), or that separates
// its reply fields by CR, is downloaded as a plain one: the proof proves the
// copy, every log is stored, the memory is erased and the instrument switched
// off.
TEST_P(HealthyAnswersTest, IsDownloadedStoredAndErasedAsAPlainOne)
{
    QStringList arguments;
    if (answers().oddStations) {
        const QString state = instrumentFolder.file(QStringLiteral("stations.json"));
        QFile file(state);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"stations": ["PLANT\u00a0A", "ST002", "ST003", "ST004", "ST005", "M\u00dcHLE-5"]})");
        file.close();
        arguments << QStringLiteral("--state") << state;
    }
    if (answers().crFields)
        arguments << QStringLiteral("--cr-fields");
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes(), arguments);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    LiveProgram& p = launchOnChannel();

    ASSERT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(p); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(p.logBox().first().text, boxText(5410)) << wholeSerialLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(p.logBox().last().text.startsWith(lead(DownloadTexts::BoxLogsStoredAndErased)));
    expectStored(composed);
    EXPECT_TRUE(p.memoryImageFile() == composed.image.bytes()) << "the proven copy took the image's name";
    EXPECT_GE(sim.count("XS,R,0005"), 2) << "read by the instrument read and by the proof";
    EXPECT_EQ(sim.count("XC,W,"), 1);
    EXPECT_EQ(sim.count("RO,W,"), 1);
    EXPECT_EQ(keptSerialLogs(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothChannels, HealthyAnswersTest,
                         ::testing::Combine(::testing::ValuesIn(HealthyCases), ::testing::Bool()), healthyName);

namespace {

struct ShiftedStore {
    bool infrared;
    bool removal;
};

class ShiftedStoreTest : public EndToEndTest, public ::testing::WithParamInterface<ShiftedStore> {
protected:
    LiveProgram& launchOnChannel() { return GetParam().infrared ? launchInfrared() : launch(); }
};

std::string shiftedStoreName(const ::testing::TestParamInfo<ShiftedStore>& info)
{
    return std::string(info.param.infrared ? "Infrared" : "Serial") + (info.param.removal ? "Removal" : "NoRemoval");
}

// The memory request by which block `block` is asked for: the whole memory
// block by block with the removal, without it the fast copy, which reads the
// power events' used half (64 blocks from block 0), then the ten alarm trends
// whole (blocks 0x080 to 0x16F), then the snapshots' probe (block 0x1FF)
// before their blocks from 0x180.
int requestOf(int block, bool removal)
{
    if (removal)
        return block + 1;
    if (block < 0x170)
        return 64 + (block - 0x80) + 1;
    return 64 + 240 + 1 + (block - 0x180) + 1;
}

} // namespace

// The shift of the issue, in a memory full of logs: the request for block
// 0x100 (inside the alarm trends) is answered first with block 0x0FF's bytes,
// the right block 0.3 s later, and the answer to 0x180 is lost. With or
// without the removal, nothing of the copy is stored (no log, no trend file),
// nothing is erased, and the box says why (the memory read again differs, or
// the answers came out of step: as the late bytes land) and to download
// again. A later download without the fault stores every log, and only then,
// with the removal, erases the memory.
TEST_P(ShiftedStoreTest, ACopyShiftedInTheAlarmTrendsStoresNothingAndALaterCleanOneStoresAll)
{
    const bool removal = GetParam().removal;
    const QStringList settings{removal ? QStringLiteral("Auto Load Mode\tTrue\tTrue")
                                       : QStringLiteral("Auto Load Mode\tTrue\tFalse")};
    const ComposedImage composed = MemoryImages::fullMemory(SerialNo);
    serve(composed.image.bytes(),
          {QStringLiteral("--in-order"), QStringLiteral("--fault"),
           QStringLiteral("EP,R:otherfirst:%1:3").arg(requestOf(0x100, removal)), QStringLiteral("--fault"),
           QStringLiteral("EP,R:drop:%1").arg(requestOf(0x180, removal))});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(settings));
    LiveProgram& p = launchOnChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(p); }, 3 * AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_NE(p.window().uclHL6130().CopiedImage().mid(0x100 * 512, 512), composed.image.bytes().mid(0x100 * 512, 512))
        << "the copy was shifted";
    EXPECT_TRUE(p.memoryImageFile().isEmpty()) << "no image is made of a copy not proven";
    EXPECT_EQ(sim.count("XC,W,"), 0);
    for (const int kind : composed.logsByKind.keys())
        EXPECT_EQ(logs(kind), 0) << "nothing of the copy is stored, kind " << kind;
    EXPECT_FALSE(QDirIterator(modMain::DataFolder(), QDir::Files, QDirIterator::Subdirectories).hasNext())
        << "no trend file";
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_TRUE(toldNotProvenOnce(box, wholeSerialLog(), lead(CopyProofEnd::textsOf(CopyProofEnd::Kind::Differs).box)));
    EXPECT_TRUE(box.last().text.startsWith(lead(DownloadTexts::BoxLogsOnlyOnInstrument)));

    // The instrument connected again, the line clean.
    program.reset();
    sim.stop(WaitMs);
    serve(composed.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    program = std::make_unique<LiveProgram>(startFolder.path());
    ASSERT_TRUE(program->writeSettings(settings));
    LiveProgram& again = launchOnChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(again); }, 3 * AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(again.logBox().first().text, boxText(5410));
    for (auto it = composed.logsByKind.cbegin(); it != composed.logsByKind.cend(); ++it)
        EXPECT_EQ(logs(it.key()), it.value()) << "Log_Head rows of Types " << it.key();
    QStringList trendFiles = composed.trendFiles;
    trendFiles.sort();
    EXPECT_EQ(again.trendFiles(), trendFiles);
    EXPECT_EQ(sim.count("XC,W,"), removal ? 1 : 0);
    if (removal) {
        // After the clear only the pages read back to see it done, and the
        // power events' first.
        const qsizetype clear = sim.indexOf("XC,W,");
        qsizetype blocksAfter = 0;
        for (qsizetype i = clear; i < sim.commands().size(); ++i)
            blocksAfter += sim.commands().at(i).startsWith("EP,R,") ? 1 : 0;
        EXPECT_LE(blocksAfter, 7);
    }
}

INSTANTIATE_TEST_SUITE_P(BothChannels, ShiftedStoreTest,
                         ::testing::Values(ShiftedStore{false, true}, ShiftedStore{true, true},
                                           ShiftedStore{false, false}, ShiftedStore{true, false}),
                         shiftedStoreName);

// An alarm event changed on file beside its key (downloaded without the
// removal, its gas name changed) is not what the instrument holds: the next
// automatic run with the removal stores the rest, names that log once with
// the way out, and leaves the instrument's memory as it is. The way out
// followed (the log deleted as the Data page deletes it, the instrument
// connected again) stores the instrument's rows and erases.
TEST_F(EndToEndTest, AnEventRowChangedOnFileStopsTheEraseUntilItsLogIsDeletedAndDownloadedAgain)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    const auto runOnce = [&](const QStringList& settings) -> LiveProgram& {
        program.reset();
        sim.stop(WaitMs);
        serve(composed.image.bytes());
        program = std::make_unique<LiveProgram>(startFolder.path());
        EXPECT_TRUE(program->writeSettings(settings));
        LiveProgram& p = launch();
        EXPECT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(p); }, AutomaticWaitMs))
            << wholeSerialLog().join(QLatin1Char('\n')).toStdString();
        return p;
    };
    const auto gasNames = [&] {
        QStringList names;
        auto db = LogDatabase::open(modMain::DatabasePathFor(startFolder.path()));
        auto rows =
            db ? db->query(QStringLiteral("SELECT GasName FROM Alarm_Event ORDER BY Dates, GasNo")) : std::nullopt;
        while (rows && rows->next())
            names << rows->value(0).toString();
        return names;
    };

    runOnce({QStringLiteral("Auto Load Mode\tTrue\tFalse")});
    ASSERT_FALSE(HasFatalFailure());
    const QStringList asTheInstrumentHolds = gasNames();
    ASSERT_FALSE(asTheInstrumentHolds.isEmpty());
    const QString dataFolder = modMain::DataFolder();
    {
        auto db = LogDatabase::open(modMain::DatabasePathFor(startFolder.path()));
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec(QStringLiteral(
            "UPDATE Alarm_Event SET GasName = 'XX' WHERE SeqNo = (SELECT min(SeqNo) FROM Alarm_Event)")));
    }

    LiveProgram& stopped = runOnce(AutomaticWithRemoval);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(sim.count("XC,W,"), 0) << "the instrument's memory is kept";
    const QList<LogBoxLine> box = stopped.logBox();
    const auto told = std::count_if(box.begin(), box.end(), [](const LogBoxLine& line) {
        // Named as the Data page names it, never by its table.
        return line.text.contains(QStringLiteral("rows (Alarm Events) hold other values"))
            && line.colour == LogBoxColor::Failure;
    });
    EXPECT_EQ(told, 1) << "the log that stopped the erase, once";
    EXPECT_TRUE(box.last().text.startsWith(lead(DownloadTexts::BoxLogsStoredButErasureStopped)))
        << box.last().text.toStdString();
    EXPECT_NE(gasNames(), asTheInstrumentHolds) << "kept as it was stored";

    {
        program.reset();
        auto db = LogDatabase::open(modMain::DatabasePathFor(startFolder.path()));
        ASSERT_TRUE(db);
        const auto shown = LogQueries::NodeListRows(*db, LogGroup::OfKind(KindAlarmEvents));
        ASSERT_TRUE(shown && shown->size() == 1u);
        const DeletionResult deleted = LogDeletion::DeleteOne(*db, KindAlarmEvents, shown->front(), dataFolder);
        ASSERT_EQ(deleted.outcome, DeletionOutcome::Deleted) << deleted.error.toStdString();
    }

    LiveProgram& again = runOnce(AutomaticWithRemoval);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(again.logBox().last().text.startsWith(lead(DownloadTexts::BoxLogsStoredAndErased)))
        << again.logBox().last().text.toStdString();
    EXPECT_EQ(sim.count("XC,W,"), 1);
    EXPECT_EQ(gasNames(), asTheInstrumentHolds);
    expectStored(composed);
}

namespace {

class MomentsTwiceTest : public EndToEndTest, public ::testing::WithParamInterface<bool> {
protected:
    LiveProgram& launchOnChannel() { return GetParam() ? launchInfrared() : launch(); }
};

} // namespace

// A healthy instrument's memory that holds moments twice (switched on and
// off within a second, calibrated twice in one minute, a snapshot stored
// twice): the automatic mode stores each moment once, as its first record
// gives it, says nothing of a stored log that differs, erases the memory and
// switches the instrument off. The database holds what the memory holds.
TEST_P(MomentsTwiceTest, AreStoredOnceAndTheMemoryIsErased)
{
    const ComposedImage composed = MemoryImages::momentsRecordedTwice(LogIdentity{SerialNo});
    serve(composed.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    LiveProgram& p = launchOnChannel();

    ASSERT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(p); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(p.logBox().first().text, boxText(5410)) << wholeSerialLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(p.logBox().last().text.startsWith(lead(DownloadTexts::BoxLogsStoredAndErased)))
        << p.logBox().last().text.toStdString();
    for (const LogBoxLine& line : p.logBox())
        EXPECT_NE(line.colour, LogBoxColor::Failure) << line.text.toStdString();
    EXPECT_EQ(indexOfPrefix(wholeSerialLog(), lead(DownloadTexts::SerialStoredLogDiffers)), -1);
    EXPECT_EQ(sim.count("XC,W,"), 1);
    EXPECT_EQ(sim.count("RO,W,"), 1);
    expectStored(composed);

    using namespace MemoryImages::TwiceFirst;
    const auto power = program->scalar(QStringLiteral("SELECT LogCnt FROM Power_Event WHERE Dates=?"),
                                       {QString::fromLatin1(PowerMoment)});
    ASSERT_TRUE(power.has_value());
    EXPECT_EQ(power->toLongLong(), PowerLogCnt);
    const auto on = program->scalar(QStringLiteral("SELECT Power_Type FROM Power_Event WHERE Dates=?"),
                                    {QString::fromLatin1(PowerMoment)});
    ASSERT_TRUE(on.has_value());
    EXPECT_TRUE(on->toBool()) << "the first event's, a power-on";
    const auto before = program->scalar(QStringLiteral("SELECT Gas1Before FROM cHistory"));
    ASSERT_TRUE(before.has_value());
    EXPECT_NEAR(before->toDouble(), CalibrationBefore, 1e-6);
    const auto reading = program->scalar(QStringLiteral("SELECT Gas1val FROM SnapShot"));
    ASSERT_TRUE(reading.has_value());
    EXPECT_NEAR(reading->toDouble(), SnapShotReading, 1e-6);
}

// The same memory downloaded without the removal, then once the ring has
// moved past the first record of each moment (only the later records left,
// newer records in the first's places): the first run keeps each later
// record beside its log and tells each once, the second finds them on file
// as kept, tells nothing more and erases the memory. Nothing is stored twice.
TEST_P(MomentsTwiceTest, AfterTheRingMovedPastTheFirstRecordsTheMemoryIsErased)
{
    const LogIdentity who{SerialNo};
    const auto runWith = [&](const QByteArray& image, const QStringList& settings) -> LiveProgram& {
        program.reset();
        sim.stop(WaitMs);
        serve(image);
        program = std::make_unique<LiveProgram>(startFolder.path());
        EXPECT_TRUE(program->writeSettings(settings));
        LiveProgram& p = launchOnChannel();
        EXPECT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(p); }, AutomaticWaitMs))
            << wholeSerialLog().join(QLatin1Char('\n')).toStdString();
        return p;
    };
    const auto kept = [&] {
        const auto n = program->scalar(QStringLiteral("SELECT count(*) FROM Second_Record"));
        return n ? n->toLongLong() : -1;
    };
    const auto toldKept = [&] { return wholeSerialLog().filter(lead(DownloadTexts::SerialSecondRecordsKept)).size(); };

    runWith(MemoryImages::momentsRecordedTwice(who).image.bytes(), {QStringLiteral("Auto Load Mode\tTrue\tFalse")});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(kept(), MemoryImages::TwiceFirst::LaterRecords);
    EXPECT_EQ(toldKept(), MemoryImages::TwiceFirst::LaterRecords) << "once a log";

    LiveProgram& p = runWith(MemoryImages::laterRecordsLeft(who).image.bytes(), AutomaticWithRemoval);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(p.logBox().last().text.startsWith(lead(DownloadTexts::BoxLogsStoredAndErased)))
        << p.logBox().last().text.toStdString() << "\n"
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();
    for (const LogBoxLine& line : p.logBox())
        EXPECT_NE(line.colour, LogBoxColor::Failure) << line.text.toStdString();
    EXPECT_EQ(indexOfPrefix(wholeSerialLog(), lead(DownloadTexts::SerialStoredLogDiffers)), -1);
    EXPECT_EQ(sim.count("XC,W,"), 1);
    EXPECT_EQ(kept(), MemoryImages::TwiceFirst::LaterRecords);
    EXPECT_EQ(toldKept(), 0) << "told in the first run, not again";
    expectStored(MemoryImages::laterRecordsLeft(who));
}

INSTANTIATE_TEST_SUITE_P(BothChannels, MomentsTwiceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Infrared" : "Serial");
                         });

// SIGTERM while the last store step runs (or just after it): the program
// ends without erasing the instrument or switching it off, whatever the run
// would have done next.
TEST_F(EndToEndTest, ATerminationDuringTheLastStoreStepNeitherErasesNorSwitchesOff)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    LiveProgram& p = launch();
    frmMain& w = p.window();
    TerminationSignal terminate([&w] { w.ShutDown(); });
    ASSERT_TRUE(terminate.installed());

    QTimer operatorHand;
    bool raised = false;
    GrowingFile serialLog(p.file(QStringLiteral("SerialLog.log")));
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        if (raised || !serialLog.gained(lead(5583).toUtf8()))
            return;
        raised = true;
        ::raise(SIGTERM);
    });
    operatorHand.start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Unloaded(); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();
    operatorHand.stop();
    ASSERT_TRUE(raised);

    EXPECT_EQ(sim.count("XC,W,"), 0) << "the instrument's memory must stay";
    EXPECT_EQ(sim.count("RO,W,"), 0) << "an ending program leaves the instrument on";
    const QStringList serial = wholeSerialLog();
    EXPECT_EQ(indexOfPrefix(serial, lead(5556)), -1) << "no removal was started";
    EXPECT_EQ(indexOfPrefix(serial, lead(5506)), -1) << "no power off was started";
}

namespace {

// A failure of the PC side, made before the program starts.
struct StoreFailure {
    const char* name;
    bool (*inject)(const LiveProgram& program);
    // The serial log line of the family that could not be stored.
    int failedLine;
    // A family stored after it: the run went on.
    int laterKind;
};

void PrintTo(const StoreFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

bool refuseAlarmEventRows(const LiveProgram& p)
{
    const QString path = modMain::DatabasePathFor(p.startFolder());
    if (!modMain::CreateDatabase(path))
        return false;
    auto db = LogDatabase::open(path);
    // A table that takes no row: an index of the operator's own whose
    // expression fails on every gas name. (A trigger, or a table defined
    // otherwise, would have the whole file refused at the start as no
    // database of this program.)
    return db && db->exec(QStringLiteral("CREATE INDEX Refuses ON Alarm_Event (json(GasName))"));
}

bool blockTrendYearFolder(const LiveProgram& p)
{
    // The trends of the image are of 2021: their year folder is a file.
    const QDir data(modMain::DataFolderFor(p.startFolder()));
    QDir().mkpath(data.path());
    QFile blocker(data.filePath(QStringLiteral("21")));
    return blocker.open(QIODevice::WriteOnly) && blocker.write("not a folder") > 0;
}

const StoreFailure StoreFailures[] = {
    {"TableRefusesRows", &refuseAlarmEventRows, 5575, MemoryImages::PowerEvents},
    {"TrendFolderCannotBeMade", &blockTrendYearFolder, 5527, MemoryImages::AlarmEvents},
};

class AutomaticStoreFailure : public EndToEndTest, public ::testing::WithParamInterface<StoreFailure> {};

} // namespace

TEST_P(AutomaticStoreFailure, KeepsTheInstrumentsDataAndStillSwitchesItOff)
{
    const StoreFailure& failure = GetParam();
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    ASSERT_TRUE(failure.inject(*program));
    LiveProgram& p = launch();

    ASSERT_TRUE(QTest::qWaitFor([&] { return automaticRunEnded(p); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(p.logBox().first().text, boxText(5411));
    EXPECT_EQ(p.logBox().first().colour, LogBoxColor::Failure);
    EXPECT_EQ(sim.count("XC,W,"), 0) << "the instrument's memory must stay";
    EXPECT_EQ(sim.count("RO,W,"), 1) << "the instrument is switched off all the same";
    EXPECT_TRUE(p.memoryImageFile() == composed.image.bytes());
    EXPECT_EQ(logs(failure.laterKind), 1) << "the families after the failed one are stored";
    const QStringList serial = wholeSerialLog();
    EXPECT_TRUE(
        inOrder(serial, {lead(5501), lead(failure.failedLine), lead(5585), lead(5558), lead(5506), lead(5511)}));
    EXPECT_EQ(indexOfPrefix(serial, lead(5556)), -1) << "no removal was started";
    EXPECT_GE(keptSerialLogs(), 1) << "support gets the log of the failed download";
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, AutomaticStoreFailure, ::testing::ValuesIn(StoreFailures),
                         [](const ::testing::TestParamInfo<StoreFailure>& info) {
                             return std::string(info.param.name);
                         });
