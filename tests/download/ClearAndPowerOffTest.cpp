#include "download/AutomaticMode.h"
#include "download/DownloadPage.h"

#include "support/DataRoot.h"
#include "support/EventImageBuilder.h"
#include "support/FakePageView.h"
#include "support/ImageBuilder.h"
#include "support/TempFolder.h"

#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "common/SharedFunctions.h"
#include "download/StepTexts.h"
#include "logbook/LogKind.h"
#include "model/clsInstrument.h"
#include "platform/OleDate.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace {

QString res(int id)
{
    return modMain::LoadResText(id);
}

class ScriptedNotifier : public Notifier {
public:
    bool answer = true;
    QStringList asked;
    void inform(const QString&, const QString&, NoticeIcon) override {}
    // Runs while the question is open (the link runs meanwhile).
    std::function<void()> whileAsked;
    bool askYesNo(const QString& text, const QString& title) override
    {
        asked << title + "|" + text;
        if (whileAsked)
            whileAsked();
        return answer;
    }
    bool askYesNoDefaultNo(const QString& text, const QString& title) override
    {
        askedDefaultNo << title;
        return askYesNo(text, title);
    }
    QStringList askedDefaultNo;
    // The answer to a question of more answers (-1: the one after the first,
    // "Clear", when `answer`, else the default).
    int choice = -1;
    int askChoice(const QString& text, const QString& title, const QStringList& answers, int defaultAnswer) override
    {
        asked << title + "|" + text;
        choices << answers;
        defaults << defaultAnswer;
        if (whileAsked)
            whileAsked();
        return choice >= 0 ? choice : answer ? 1 : defaultAnswer;
    }
    QList<QStringList> choices;
    QList<int> defaults;
};

class PowerView : public FakePageView {
public:
    std::vector<bool> exitStates;
    void setExitEnabled(bool enabled) override { exitStates.push_back(enabled); }
};

// A memory with logs in it: a snapshot, whose page the clear must be seen to
// erase.
ImageBuilder memoryWithLogs()
{
    return FourGasLog::oneSnapShot();
}

// Another instrument, at the cable once it was moved.
InstrumentIdentity otherThan(InstrumentIdentity identity)
{
    identity.serialNo = QStringLiteral("4820B00077");
    return identity;
}

class ClearFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.emplace(folder.path());
        ASSERT_TRUE(root_->ready()) << root_->error().toStdString();
        Notifier::install(&notifier);
        link.memory = memoryWithLogs().bytes();
        link.copyGives = link.memory;
        instrument.setSysDateOffset(2.0); // clocks two days apart
        Globals::ReplyReceived = true;
        // The instrument's information was read in this connection.
        instrument.setCommFlags(true);
        instrument.setReadConnection(link.connection);
        instrument.setReadIdentity(InstrumentIdentity::of(instrument));
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        Globals::ReplyReceived = false;
        root_.reset();
    }

    TempFolder folder;
    ScriptedNotifier notifier;
    FakeLink link{folder.path()};
    PowerView view;
    clsInstrument instrument;
    DownloadPage page{link, view, instrument, folder.path()};

private:
    std::optional<DataRoot> root_;
};

const std::array<bool, 6> Before{true, true, true, true, true, false};

} // namespace

// No to either question changes nothing. The clear asks only once the whole
// memory was read and held against the database: the snapshot the memory
// holds is not on file, so the question names it and offers Download first,
// No being what Enter gives; the read stored nothing.
TEST_F(ClearFixture, NoToEitherQuestionChangesNothing)
{
    notifier.answer = false;
    view.down = Before;
    page.cmdDown_Click(DownloadPage::ClearData);
    EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
    EXPECT_EQ(notifier.choices, (QList<QStringList>{{res(23212), res(23213), res(23214)}}));
    EXPECT_EQ(notifier.defaults, QList<int>{2});
    EXPECT_EQ(view.down, Before);
    EXPECT_EQ(DataRoot::count(QStringLiteral("Log_Head")), 0) << "the read before the question stores nothing";
    EXPECT_EQ(DataRoot::count(QStringLiteral("SnapShot")), 0);

    link.calls.clear();
    view.log.lines.clear();
    page.cmdDown_Click(DownloadPage::PowerOff);
    EXPECT_TRUE(view.log.lines.empty());
    EXPECT_EQ(view.down, Before);
    // It switches off: asked with No as the default answer.
    EXPECT_EQ(notifier.askedDefaultNo, (QStringList{res(5348)}));
    EXPECT_TRUE(link.calls.isEmpty());
}

namespace {

// Every way a clear can end, as the link tells it, and what follows from it:
// the expectations are written out here, never derived from ClearEnd's own
// functions, so that a change of what an end means fails here too.
struct EndCase {
    ClearEnd end;
    const char* name;
    int line;        // the end's own line, red in the box and in the serial log (0: none)
    bool failed;     // told as a failed removal (5435) first: nothing said it was taken
    int where;       // the automatic mode's last line
    bool poweredOff; // the automatic mode switches the instrument off after it
};
const EndCase EveryEnd[] = {
    {ClearEnd::NotSent, "not sent", 0, true, 21501, true},
    {ClearEnd::Refused, "refused", 21613, true, 21501, true},
    {ClearEnd::Confirmed, "confirmed", 0, false, 21500, true},
    // Its answer (and every check's) lost: it may have taken the clear and
    // may still be clearing.
    {ClearEnd::Unanswered, "unanswered", 21574, true, 21575, false},
    // The program stopped while the answer was on its way: told as the stop.
    {ClearEnd::Stopped, "stopped before its answer", 22240, true, 22241, false},
    {ClearEnd::Busy, "busy", 21576, false, 21578, false},
    {ClearEnd::FellSilent, "fell silent", 22200, false, 21578, false},
    {ClearEnd::Unchecked, "unchecked", 22201, false, 21578, false},
    {ClearEnd::LineLost, "line lost", 22202, false, 21578, false},
    // "Finished" heard, and the read-back: another instrument answers then;
    // the memory still holds its logs where they were; it reads partly
    // erased or not at all.
    {ClearEnd::OtherAnswered, "finished, then another instrument answers", 23103, true, 21578, false},
    {ClearEnd::NotDone, "finished, the memory as it was", 22951, true, 21501, true},
    {ClearEnd::NotShown, "finished, the memory not read back", 22952, true, 22953, true},
    // The copy held nothing the clear erases: not sent, and told so (green).
    {ClearEnd::NothingToClear, "nothing to clear", 23200, false, 23201, true},
};

// The end's own line is red but for nothing to clear, which is no failure.
std::uint32_t colourOf(const EndCase& c)
{
    return c.end == ClearEnd::NothingToClear ? LogBoxColor::Step : LogBoxColor::Failure;
}

// A memory with nothing the clear erases: its power events alone.
QByteArray powerEventsOnly()
{
    EventImageBuilder memory;
    memory.powerEvent(0, 100, ImageBytes::date(2024, 3, 1, 9, 0, 0), 1);
    return memory.bytes();
}

// The scripted link and instrument that end a clear as `end` says. The link
// ends the last three Confirmed: what follows "finished" makes them.
void scriptClear(FakeLink& link, ClearEnd end)
{
    link.clearErases = true;
    link.blocksReadEnd = CopyProofEnd{CopyProofEnd::Kind::Proven};
    link.during.erase(QStringLiteral("BodyDataClear"));
    link.clearEnd = end;
    switch (end) {
    case ClearEnd::OtherAnswered:
        link.clearEnd = ClearEnd::Confirmed;
        link.during[QStringLiteral("BodyDataClear")] = [&link] {
            link.identity = otherThan(link.identity.value_or(InstrumentIdentity::of(clsInstrument())));
        };
        break;
    case ClearEnd::NotDone:
        // Its command lost on the way: the idle instrument answers "finished".
        link.clearEnd = ClearEnd::Confirmed;
        link.clearErases = false;
        break;
    case ClearEnd::NotShown:
        link.clearEnd = ClearEnd::Confirmed;
        link.during[QStringLiteral("BodyDataClear")] = [&link] {
            link.blocksReadEnd = CopyProofEnd{CopyProofEnd::Kind::Unread, 0x180};
        };
        break;
    case ClearEnd::NothingToClear:
        link.clearEnd = ClearEnd::Confirmed;
        link.copyGives = ImageBuilder().bytes(); // erased
        link.memory = *link.copyGives;
        break;
    default:
        break;
    }
}

} // namespace

TEST(ClearEnds, TheTableNamesEveryEndOnce)
{
    ASSERT_EQ(std::size(EveryEnd), size_t(ClearEnd::NothingToClear) + 1);
    for (size_t i = 0; i < std::size(EveryEnd); ++i)
        EXPECT_EQ(EveryEnd[i].end, ClearEnd(i)) << EveryEnd[i].name;
}

// "Clear Logger Data" tells each end from the one ClearEnd the link gives:
// complete only when confirmed; a plain failure only when nothing said the
// instrument took it ("no response" in the serial log only when nothing
// answered at all); its own line with what it means and what to do.
TEST_F(ClearFixture, ClearLoggerDataTellsEveryEnd)
{
    for (const EndCase& c : EveryEnd) {
        SCOPED_TRACE(c.name);
        view.log.lines.clear();
        link.serial.clear();
        view.down = Before;
        link.identity.reset();
        link.calls.clear();
        link.memory = memoryWithLogs().bytes();
        link.copyGives = link.memory;
        scriptClear(link, c.end);
        page.cmdDown_Click(DownloadPage::ClearData);
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyDataClear")), c.end != ClearEnd::NothingToClear);
        const bool confirmed = c.end == ClearEnd::Confirmed;
        EXPECT_EQ(view.log.has(res(5434), LogBoxColor::Step), confirmed);
        EXPECT_EQ(view.log.count(res(5434)), confirmed ? 1 : 0);
        EXPECT_EQ(view.log.has(res(5435), LogBoxColor::Failure), c.failed);
        EXPECT_EQ(link.serial.contains(res(5558)), c.failed);
        EXPECT_FALSE(link.serial.contains(res(5559))) << "it answered: no \"no response\"";
        for (const EndCase& other : EveryEnd) {
            if (other.line == 0)
                continue;
            EXPECT_EQ(view.log.has(res(other.line), colourOf(other)), other.line == c.line) << other.name;
            EXPECT_EQ(link.serial.contains(res(other.line)), other.line == c.line) << other.name;
        }
        EXPECT_EQ(view.down, Before);
        EXPECT_TRUE(view.log.has(res(5591), LogBoxColor::Failure)); // the clock line closes every answered click
    }
    // Not connected: nothing sent, no response.
    view.log.lines.clear();
    link.serial.clear();
    link.calls.clear();
    link.connected = false;
    page.cmdDown_Click(DownloadPage::ClearData);
    EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
    EXPECT_TRUE(view.log.has(res(5436), LogBoxColor::Failure));
    EXPECT_TRUE(link.serial.contains(res(5559)));
    EXPECT_EQ(view.down, (std::array<bool, 6>{}));
}

namespace {

// The automatic mode with data removal over a stored copy, up to its clear.
class AutoClearFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.emplace(folder.path());
        ASSERT_TRUE(root_->ready()) << root_->error().toStdString();
        ASSERT_TRUE(memoryWithLogs().write(folder.file(QStringLiteral("MV4820.DAT"))));
        saved_ = AppSettings();
        AppSettings().CompletelyRead = false;
        AppSettings().AutoRemove = true;
        Globals::ReplyReceived = true;
        Notifier::install(&notifier);
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        root_.reset();
        Globals::ReplyReceived = false;
        AppSettings() = saved_;
    }

    TempFolder folder;
    ScriptedNotifier notifier;
    FakeLink link{folder.path()};
    FakePageView view;
    clsInstrument instrument;
    DownloadPage page{link, view, instrument, folder.path()};

private:
    std::optional<DataRoot> root_;
    AppSettingsData saved_;
};

QString whereLine(int id)
{
    return modMain::LoadResText(id, {QDir::toNativeSeparators(modMain::DatabasePath())});
}

} // namespace

// The automatic mode acts on the one ClearEnd the link gives: it switches
// the instrument off only after a clear that cannot be running (never sent,
// refused, confirmed); any other is left on with the box saying why, and
// the link looks for it. The box tells the end as the button does, and the
// last line where the logs are.
TEST_F(AutoClearFixture, TheAutomaticModeSwitchesOffOnlyAClearThatCannotBeRunning)
{
    for (const EndCase& c : EveryEnd) {
        SCOPED_TRACE(c.name);
        link.calls.clear();
        link.serial.clear();
        view.log.lines.clear();
        view.finished = 0;
        link.identity.reset();
        link.memory.clear();
        link.copyGives.reset();
        scriptClear(link, c.end);
        // A run that left an instrument clearing hands the next one to the
        // buttons: each end gets a mode of its own.
        AutomaticMode mode{link, page, view};
        std::vector<std::pair<QString, std::uint32_t>> beforePowerOff;
        link.during[QStringLiteral("BodyPowerOff")] = [&] { beforePowerOff = view.log.lines; };

        EXPECT_EQ(mode.RunAutomaticMode(), c.end == ClearEnd::Confirmed || c.end == ClearEnd::NothingToClear);
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyDataClear")), c.end != ClearEnd::NothingToClear);
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyPowerOff")), c.poweredOff);
        // Switched off after the one check the idle instrument answered
        // "finished", its identity read in between.
        if (c.poweredOff) {
            const qsizetype asked = link.calls.indexOf(QStringLiteral("AskClearFinished"));
            EXPECT_EQ(link.calls.count(QStringLiteral("AskClearFinished")), 1);
            EXPECT_EQ(link.calls.mid(asked), (QStringList{"AskClearFinished", "GetRomNo", "BodyPowerOff"}));
        }
        EXPECT_EQ(view.finished, c.poweredOff ? 1 : 0);
        EXPECT_EQ(link.calls.contains(QStringLiteral("ProbeUntilAnswered")), !c.poweredOff);
        // Not switched off, and why, in the box and the serial log.
        EXPECT_EQ(view.log.has(res(21577), LogBoxColor::Failure), !c.poweredOff);
        EXPECT_EQ(link.serial.contains(res(21577)), !c.poweredOff);
        // What was told before the power off emptied the box is in it after.
        const auto& told = c.poweredOff ? beforePowerOff : view.log.lines;
        const auto has = [&told](int id, std::uint32_t colour) {
            return std::any_of(told.begin(), told.end(),
                               [&](const auto& line) { return line.first == res(id) && line.second == colour; });
        };
        EXPECT_EQ(has(5434, LogBoxColor::Step), c.end == ClearEnd::Confirmed);
        EXPECT_EQ(has(5435, LogBoxColor::Failure), c.failed);
        EXPECT_EQ(link.serial.contains(res(5558)), c.failed);
        for (const EndCase& other : EveryEnd) {
            if (other.line != 0) {
                EXPECT_EQ(has(other.line, colourOf(other)), other.line == c.line) << other.name;
            }
        }
        if (c.line != 0) {
            EXPECT_TRUE(link.serial.contains(res(c.line)));
            if (colourOf(c) == LogBoxColor::Failure) {
                EXPECT_TRUE(view.log.has(res(c.line), LogBoxColor::Failure)) << "kept in sight to the end";
            }
        }
        ASSERT_FALSE(view.log.lines.empty());
        EXPECT_EQ(view.log.lines.back().first, whereLine(c.where));
    }
}

// The information read allows the clear only in its connection: after a
// connection made since (another instrument may answer it, and it may come
// without a lost line, as when one line changes), nothing is asked or erased
// and the button stays off until the information is read again.
TEST_F(ClearFixture, DataClearNeedsTheInformationReadInThisConnection)
{
    const struct {
        const char* name;
        bool newConnection;
    } cases[] = {{"read in this connection", false}, {"read before a new connection", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link.calls.clear();
        view.log.lines.clear();
        notifier.asked.clear();
        view.down = Before;
        if (c.newConnection)
            ++link.connection;
        page.cmdDown_Click(DownloadPage::ClearData);
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyDataClear")), !c.newConnection);
        EXPECT_EQ(notifier.asked.size(), c.newConnection ? 0 : 1);
        EXPECT_EQ(view.log.has(res(21684), LogBoxColor::Failure), c.newConnection);
        EXPECT_EQ(link.serial.contains(res(21684)), c.newConnection);
        std::array<bool, 6> after = Before;
        after[DownloadPage::ClearData] = !c.newConnection;
        EXPECT_EQ(view.down, after);
    }
}

// The cable moved to another instrument while the question was open: no line
// changed and the connection is the same, but the instrument that answers
// now is not the one read. Nothing is erased; the box says the removal was
// not sent and which instrument is there, and its information is read anew.
TEST_F(ClearFixture, AClearAfterTheCableMovedErasesNothingAndNamesTheInstrumentThere)
{
    const InstrumentIdentity a = *instrument.ReadIdentity();
    InstrumentIdentity b = a;
    b.serialNo = QStringLiteral("4820B00077");
    notifier.whileAsked = [&] { link.identity = b; };
    view.down = Before;
    page.cmdDown_Click(DownloadPage::ClearData);
    EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
    // Read after the answer, then the information of the one now there.
    const QStringList afterAnswer = link.calls.mid(link.calls.lastIndexOf(QStringLiteral("ReadBinDump")) + 1);
    EXPECT_EQ(afterAnswer.mid(0, 2), (QStringList{"GetRomNo", "GetInstrument"}));
    EXPECT_TRUE(view.log.has(res(21740), LogBoxColor::Failure));
    EXPECT_TRUE(view.log.has(modMain::LoadResText(21745, {b.serialNo, a.serialNo}), LogBoxColor::Failure));
    EXPECT_TRUE(link.serial.contains(res(21740)));
    // Neither complete nor failed: it was not sent.
    EXPECT_EQ(view.log.count(res(5434)), 0);
    EXPECT_EQ(view.log.count(res(5435)), 0);
    EXPECT_EQ(instrument.ReadIdentity(), b);
    EXPECT_EQ(view.down, Before);
}

TEST_F(ClearFixture, PowerOffResetsTheWindowAndKeepsTheButtonsForTheNextConnection)
{
    view.down = Before;
    view.option = true;
    instrument.setCommFlags(true);
    page.cmdDown_Click(DownloadPage::PowerOff);
    EXPECT_TRUE(link.calls.contains(QStringLiteral("BodyPowerOff")));
    EXPECT_EQ(view.finished, 1);
    EXPECT_FALSE(instrument.CommFlags());
    EXPECT_EQ(view.down, (std::array<bool, 6>{}));
    EXPECT_TRUE(view.option);
    EXPECT_EQ(view.exitStates, (std::vector<bool>{false, true}));
    // The log box was emptied; it says the instrument was switched off, and
    // the clock line follows.
    ASSERT_EQ(view.log.lines.size(), 2u);
    EXPECT_EQ(view.log.lines[0].first, modMain::LoadResText(22782, {InstrumentIdentity::of(instrument).serialNo}));
    EXPECT_EQ(view.log.lines[1].first, res(5591));
}

TEST_F(ClearFixture, PowerOffWhileNotConnected)
{
    link.connected = false;
    view.down = Before;
    page.cmdDown_Click(DownloadPage::PowerOff);
    EXPECT_TRUE(view.log.has(res(5409), LogBoxColor::Failure));
    EXPECT_EQ(view.finished, 0);
    EXPECT_EQ(view.down, (std::array<bool, 6>{}));
}

// The button's clear reads the whole memory in step and proves it before
// anything is asked: when the copy or its proof fails nothing is asked or
// sent, and the box says why and what helps.
TEST_F(ClearFixture, TheButtonsClearIsNotSentWhenTheMemoryCannotBeReadFirst)
{
    const struct {
        const char* name;
        bool copied;
        CopyProofEnd::Kind proof;
    } cases[] = {
        {"the copy failed", false, CopyProofEnd::Kind::Proven},
        {"a block not read again", true, CopyProofEnd::Kind::Unread},
        {"answers out of step", true, CopyProofEnd::Kind::OutOfStep},
        {"a marker unreadable", true, CopyProofEnd::Kind::MarkerUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link.calls.clear();
        view.log.lines.clear();
        notifier.asked.clear();
        link.copyInDoubt = false;
        link.answers[QStringLiteral("GetBinDump")] = c.copied;
        link.proofEnd = CopyProofEnd{c.proof, 0x180, 3};
        page.cmdDown_Click(DownloadPage::ClearData);
        EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
        EXPECT_TRUE(notifier.asked.isEmpty());
        EXPECT_TRUE(view.log.has(res(21740), LogBoxColor::Failure));
        EXPECT_TRUE(view.log.has(res(23206), LogBoxColor::Failure));
        EXPECT_EQ(view.log.count(res(5434)), 0);
    }
}

// The evidence comes in its order: the identity, the whole memory copied and
// proven, the identity again, its logs held against the database, the
// question, the identity right before the clear, the clear, then the memory read back and last the identity of
// the instrument that answers, so that one put on the line meanwhile is the
// one named.
TEST_F(ClearFixture, AConfirmedClearRestsOnTheMemoryReadBackAndTheIdentityAfterIt)
{
    link.calls.clear();
    page.cmdDown_Click(DownloadPage::ClearData);
    QStringList calls = link.calls;
    calls.removeAll(QStringLiteral("ReadBinDump"));
    EXPECT_EQ(calls,
              (QStringList{"GetRomNo", "GetBinDump", "ProveCopy", "GetRomNo", "GetRomNo", "BodyDataClear",
                           "ReadBlocksInStep", "GetRomNo"}));
    EXPECT_EQ(link.calls.count(QStringLiteral("ReadBinDump")), 7) << "every kind held against the database";
    EXPECT_TRUE(view.log.has(res(5434), LogBoxColor::Step));
}

// What the clear would lose is named before it is asked, by kind, how many
// and when; "Download" stores the copy just read and asks again, now that
// every log is on file; the clear then goes.
TEST_F(ClearFixture, TheQuestionNamesWhatTheClearWouldLoseAndDownloadStoresItFirst)
{
    notifier.choice = 0; // Download
    page.cmdDown_Click(DownloadPage::ClearData);
    ASSERT_EQ(notifier.choices.size(), 1);
    const QString snapshot = modMain::LoadResText(
        23215,
        {StepTexts::KindName(KindSnapShot), modMain::LoadResText(23219, {1}),
         modMain::GeneralDateText(OleDate::fromDateTime(QDateTime(QDate(2024, 3, 1), QTime(10, 0))))});
    const QString database = QDir::toNativeSeparators(modMain::DatabasePath());
    EXPECT_TRUE(notifier.asked.first().endsWith(modMain::LoadResText(23210, {database, snapshot})))
        << notifier.asked.first().toStdString();
    // Stored once, then asked whether to clear what is all on file now.
    EXPECT_EQ(DataRoot::count(QStringLiteral("SnapShot")), 1);
    ASSERT_EQ(notifier.askedDefaultNo, (QStringList{res(23209)}));
    EXPECT_TRUE(notifier.asked.last().endsWith(modMain::LoadResText(23208, {database})));
    EXPECT_EQ(link.calls.count(QStringLiteral("GetBinDump")), 1) << "the copy read once";
    EXPECT_TRUE(link.calls.contains(QStringLiteral("BodyDataClear")));
    EXPECT_TRUE(view.log.has(res(5434), LogBoxColor::Step));
}

// The witnesses come from the whole memory, wherever a ring put its logs: a
// ring wrapped to its bottom page holds them above an erased first block. A
// clear whose command was lost leaves them where they were, and the idle
// instrument's "finished" is not taken for it. A memory of power events
// alone holds nothing the clear erases: nothing is asked or sent.
TEST_F(ClearFixture, TheWitnessesComeFromTheWholeMemory)
{
    ImageBuilder wrapped;
    wrapped.snapShot(6, FourGasLog::header("SN00000001", 1, ImageBytes::date(2024, 3, 1, 10, 0, 0)),
                     {100, 209, 5, 12, 400}, {0, 0, 0, 0, 0});
    link.copyGives = wrapped.bytes();
    link.memory = wrapped.bytes();
    link.clearErases = false; // the command lost: the idle instrument answers "finished"
    page.cmdDown_Click(DownloadPage::ClearData);
    EXPECT_TRUE(link.calls.contains(QStringLiteral("BodyDataClear")));
    EXPECT_EQ(view.log.count(res(5434)), 0);
    EXPECT_TRUE(view.log.has(res(22951), LogBoxColor::Failure));

    link.calls.clear();
    view.log.lines.clear();
    notifier.asked.clear();
    link.copyGives = powerEventsOnly();
    link.memory = *link.copyGives;
    page.cmdDown_Click(DownloadPage::ClearData);
    EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
    EXPECT_TRUE(notifier.asked.isEmpty());
    EXPECT_TRUE(view.log.has(res(23200), LogBoxColor::Step));
    EXPECT_EQ(view.log.count(res(5434)), 0);
}

// After a confirmed clear the power events' first page is read back too, and
// what it shows is told; it never decides the clear.
TEST_F(ClearFixture, AConfirmedClearTellsWhereThePowerEventsAre)
{
    EventImageBuilder memory;
    memory.powerEvent(0, 100, ImageBytes::date(2024, 3, 1, 9, 0, 0), 1);
    QByteArray bytes = memory.bytes();
    const QByteArray logs = memoryWithLogs().bytes();
    bytes.replace(0x30000, 0x100, logs.mid(0x30000, 0x100));
    link.copyGives = bytes;
    link.memory = bytes;
    page.cmdDown_Click(DownloadPage::ClearData);
    ASSERT_TRUE(view.log.has(res(5434), LogBoxColor::Step));
    EXPECT_TRUE(view.log.has(res(23203), LogBoxColor::Step)) << "the clear keeps the power events";
    EXPECT_EQ(link.calls.count(QStringLiteral("ReadBlocksInStep")), 2);
}

// A clear that may still run stays with the instrument, not the connection:
// it falls silent and answers again as a new connection. Before the power
// off is sent to it, it is asked whether the clear has finished, and
// switched off only when it says so; the box names the clear left in doubt.
TEST_F(ClearFixture, AClearInDoubtHoldsThePowerOffOfThatInstrumentAcrossConnections)
{
    using Check = LinkOperations::ClearCheck;
    const InstrumentIdentity a = *instrument.ReadIdentity();
    const struct {
        const char* name;
        Check check;
        bool sent;
        int told; // why it stays on (0: switched off)
    } cases[] = {
        {"still clearing", Check::Busy, false, 22958},
        {"no answer to the check", Check::Unanswered, false, 22959},
        {"finished", Check::Finished, true, 0},
    };
    link.clearEnd = ClearEnd::Busy;
    page.cmdDown_Click(DownloadPage::ClearData);
    ASSERT_TRUE(view.log.has(res(21576), LogBoxColor::Failure));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // It answers again: a new connection, its information read anew.
        ++link.connection;
        instrument.setReadConnection(link.connection);
        link.calls.clear();
        link.serial.clear();
        view.log.lines.clear();
        view.finished = 0;
        link.clearCheck = c.check;
        page.cmdDown_Click(DownloadPage::PowerOff);
        EXPECT_TRUE(link.calls.contains(QStringLiteral("AskClearFinished")));
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyPowerOff")), c.sent);
        EXPECT_EQ(view.finished, c.sent ? 1 : 0);
        if (c.told != 0) {
            EXPECT_TRUE(view.log.has(res(22203), LogBoxColor::Failure));
            EXPECT_TRUE(view.log.has(modMain::LoadResText(c.told, {a.serialNo}), LogBoxColor::Failure));
        } else {
            EXPECT_TRUE(link.serial.contains(modMain::LoadResText(22960, {a.serialNo})));
        }
    }
    // Finished: asked as every instrument is, and no longer told as in doubt.
    ++link.connection;
    instrument.setReadIdentity(a);
    instrument.setReadConnection(link.connection);
    link.calls.clear();
    link.serial.clear();
    page.cmdDown_Click(DownloadPage::PowerOff);
    EXPECT_TRUE(link.calls.contains(QStringLiteral("AskClearFinished")));
    EXPECT_TRUE(link.calls.contains(QStringLiteral("BodyPowerOff")));
    EXPECT_FALSE(link.serial.contains(modMain::LoadResText(22960, {a.serialNo})));
}

// A clear the instrument took and never said had finished stays in doubt
// until the instrument itself answers "finished": a second clear that the
// instrument refuses (NAK: it is still clearing) ends nothing. Power Off
// after it asks, hears "busy", sends no "RO,W" and names the clear in doubt.
TEST_F(ClearFixture, ARefusedSecondClearKeepsTheClearInDoubt)
{
    const InstrumentIdentity a = *instrument.ReadIdentity();
    link.clearEnd = ClearEnd::FellSilent;
    page.cmdDown_Click(DownloadPage::ClearData);
    link.clearEnd = ClearEnd::Refused;
    view.log.lines.clear();
    page.cmdDown_Click(DownloadPage::ClearData);
    ASSERT_TRUE(view.log.has(res(21613), LogBoxColor::Failure));
    link.calls.clear();
    view.log.lines.clear();
    link.clearCheck = LinkOperations::ClearCheck::Busy;
    page.cmdDown_Click(DownloadPage::PowerOff);
    EXPECT_EQ(link.calls, (QStringList{"AskClearFinished", "GetRomNo"}));
    EXPECT_EQ(view.finished, 0);
    EXPECT_TRUE(view.log.has(modMain::LoadResText(22958, {a.serialNo}), LogBoxColor::Failure));
}

// Every power off asks the instrument first, whatever this program knows:
// a program started anew knows nothing of a clear the run before it left
// running (nor of one another program sent), and the instrument's answer is
// all that says it is not clearing. An idle instrument answers "finished"
// and is switched off after that one check, from the button and from the
// automatic mode alike; one answering "busy", or nothing, is left on and the
// box says why and what to do.
TEST_F(ClearFixture, EveryPowerOffAsksTheInstrumentWhetherItIsClearing)
{
    using Check = LinkOperations::ClearCheck;
    const InstrumentIdentity a = *instrument.ReadIdentity();
    const struct {
        const char* name;
        Check check;
        int told; // 0: switched off
    } cases[] = {
        {"idle: finished", Check::Finished, 0},
        {"still clearing", Check::Busy, 23100},
        {"no answer to the check", Check::Unanswered, 23101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run of the program: nothing known of any clear.
        DownloadPage fresh{link, view, instrument, folder.path()};
        link.calls.clear();
        view.log.lines.clear();
        view.finished = 0;
        link.clearCheck = c.check;
        fresh.cmdDown_Click(DownloadPage::PowerOff);
        if (c.told == 0) {
            EXPECT_EQ(link.calls, (QStringList{"AskClearFinished", "GetRomNo", "BodyPowerOff"}));
            EXPECT_EQ(view.finished, 1);
        } else {
            EXPECT_EQ(link.calls, (QStringList{"AskClearFinished", "GetRomNo"}));
            EXPECT_EQ(view.finished, 0);
            EXPECT_TRUE(view.log.has(res(22203), LogBoxColor::Failure));
            EXPECT_TRUE(view.log.has(modMain::LoadResText(c.told, {a.serialNo}), LogBoxColor::Failure));
        }
    }
}

// The read-back decides whether the clear is told done, and one frame lost
// on the line spoils a whole read of it: it is read again, a bounded number
// of times, before the clear is told not shown. A read that cannot come
// right by trying again (the line gone, an instrument answering a marker
// with no entry) is not tried again. When no try read it, the box says why,
// as for the read before the clear.
TEST_F(ClearFixture, TheReadBackIsReadAgainBeforeTheClearIsToldNotShown)
{
    using Kind = CopyProofEnd::Kind;
    const struct {
        const char* name;
        std::vector<Kind> tries; // how the reads after the clear end, in turn
        int reads;               // reads made after the clear
        bool confirmed;
    } cases[] = {
        {"a marker or block not answered, then read", {Kind::Unread}, 2, true},
        {"an answer out of step, then read", {Kind::OutOfStep}, 2, true},
        {"twice not answered, then read", {Kind::Unread, Kind::OutOfStep}, 3, true},
        {"never read", {Kind::Unread, Kind::Unread, Kind::OutOfStep, Kind::Unread}, 3, false},
        {"the instrument gone", {Kind::InstrumentGone}, 1, false},
        {"a marker's answer names no entry", {Kind::MarkerUnreadable}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link.memory = memoryWithLogs().bytes();
        link.calls.clear();
        link.serial.clear();
        view.log.lines.clear();
        link.during[QStringLiteral("BodyDataClear")] = [&] {
            for (const Kind kind : c.tries)
                link.blocksReadNext.push_back(CopyProofEnd{kind, 0x180, 2});
        };
        page.cmdDown_Click(DownloadPage::ClearData);
        link.blocksReadNext.clear();
        const qsizetype clear = link.calls.indexOf(QStringLiteral("BodyDataClear"));
        ASSERT_GE(clear, 0);
        EXPECT_EQ(link.calls.mid(clear + 1).count(QStringLiteral("ReadBlocksInStep")), c.reads);
        EXPECT_EQ(view.log.has(res(5434), LogBoxColor::Step), c.confirmed);
        EXPECT_EQ(view.log.has(res(22952), LogBoxColor::Failure), !c.confirmed);
        const auto toldWhy = [&view = view](const QString& lead) {
            return std::count_if(view.log.lines.begin(), view.log.lines.end(),
                                 [&](const auto& line) { return line.first.startsWith(lead); });
        };
        const QString lead = modMain::LoadResText(23102).section(QLatin1Char('('), 0, 0);
        if (c.confirmed) {
            EXPECT_EQ(toldWhy(lead), 0);
            continue;
        }
        const CopyProofEnd last{c.tries.at(size_t(c.reads - 1)), 0x180, 2};
        const QString why = modMain::LoadResText(CopyProofEnd::textsOf(last.kind).reason, {last.subject()});
        const QString told = modMain::LoadResText(23102, {why, c.reads});
        EXPECT_TRUE(view.log.has(told, LogBoxColor::Failure));
        EXPECT_EQ(toldWhy(lead), 1);
        EXPECT_TRUE(link.serial.contains(told));
    }
}

// Right after "Connection Successful.", before any page was read, the Power
// Off button switches off the instrument that answers and names it. It is
// refused only when the pages show another instrument, or when nothing
// gives an identity.
TEST_F(ClearFixture, PowerOffRightAfterAConnectionSwitchesOffTheInstrumentThatAnswers)
{
    const InstrumentIdentity a = *instrument.ReadIdentity();
    const InstrumentIdentity b = otherThan(a);
    const struct {
        const char* name;
        std::optional<InstrumentIdentity> shown; // the pages' instrument, read in an earlier connection
        std::optional<InstrumentIdentity> answers;
        bool sent;
    } cases[] = {
        {"no page shown", std::nullopt, b, true},
        {"the pages show the one that answers", a, a, true},
        {"the pages show another", a, b, false},
        {"no page shown, no identity given", std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsInstrument fresh;
        instrument = fresh;
        instrument.setReadIdentity(c.shown);
        instrument.setReadConnection(c.shown ? link.connection : 0);
        ++link.connection; // connected since: nothing read in this connection
        link.identity = c.answers;
        link.answers[QStringLiteral("GetRomNo")] = c.answers.has_value();
        link.calls.clear();
        view.log.lines.clear();
        view.finished = 0;
        page.cmdDown_Click(DownloadPage::PowerOff);
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyPowerOff")), c.sent);
        if (c.sent)
            EXPECT_TRUE(view.log.has(modMain::LoadResText(22782, {c.answers->serialNo}), LogBoxColor::Step));
        else
            EXPECT_TRUE(view.log.has(res(22203), LogBoxColor::Failure));
    }
}
