#include "download/AutomaticMode.h"
#include "download/DownloadPage.h"

#include "support/DataRoot.h"
#include "support/FakePageView.h"
#include "support/ImageBuilder.h"
#include "support/TempFolder.h"

#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "model/clsInstrument.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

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
};

class PowerView : public FakePageView {
public:
    std::vector<bool> exitStates;
    void setExitEnabled(bool enabled) override { exitStates.push_back(enabled); }
};

class ClearFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Notifier::install(&notifier);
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
    }

    TempFolder folder;
    ScriptedNotifier notifier;
    FakeLink link{folder.path()};
    PowerView view;
    clsInstrument instrument;
    DownloadPage page{link, view, instrument, folder.path()};
};

const std::array<bool, 6> Before{true, true, true, true, true, false};

} // namespace

TEST_F(ClearFixture, NoToEitherQuestionChangesNothing)
{
    notifier.answer = false;
    for (int button : {DownloadPage::ClearData, DownloadPage::PowerOff}) {
        view.down = Before;
        page.cmdDown_Click(button);
        EXPECT_TRUE(view.log.lines.empty());
        EXPECT_EQ(view.down, Before);
    }
    EXPECT_EQ(notifier.asked, (QStringList{res(5344) + "|" + res(5343), res(5348) + "|" + res(5347)}));
    // Both erase or switch off: asked with No as the default answer.
    EXPECT_EQ(notifier.askedDefaultNo, (QStringList{res(5344), res(5348)}));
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
};

} // namespace

TEST(ClearEnds, TheTableNamesEveryEndOnce)
{
    ASSERT_EQ(std::size(EveryEnd), size_t(ClearEnd::LineLost) + 1);
    for (size_t i = 0; i < std::size(EveryEnd); ++i)
        EXPECT_EQ(EveryEnd[i].end, ClearEnd(i)) << EveryEnd[i].name;
}

// "Clear Logger Data" tells each end from the one ClearEnd the link gives:
// complete only when confirmed; a plain failure (and "no response" in the
// serial log) only when nothing said the instrument took it; its own line
// with what it means and what to do.
TEST_F(ClearFixture, ClearLoggerDataTellsEveryEnd)
{
    for (const EndCase& c : EveryEnd) {
        SCOPED_TRACE(c.name);
        view.log.lines.clear();
        link.serial.clear();
        view.down = Before;
        link.clearEnd = c.end;
        page.cmdDown_Click(DownloadPage::ClearData);
        ASSERT_TRUE(link.calls.contains(QStringLiteral("BodyDataClear")));
        const bool confirmed = c.end == ClearEnd::Confirmed;
        EXPECT_EQ(view.log.has(res(5434), LogBoxColor::Step), confirmed);
        EXPECT_EQ(view.log.count(res(5434)), confirmed ? 1 : 0);
        EXPECT_EQ(view.log.has(res(5435), LogBoxColor::Failure), c.failed);
        EXPECT_EQ(link.serial.contains(res(5559)), c.failed);
        for (const EndCase& other : EveryEnd) {
            if (other.line == 0)
                continue;
            EXPECT_EQ(view.log.has(res(other.line), LogBoxColor::Failure), other.line == c.line) << other.name;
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
        ASSERT_TRUE(ImageBuilder().write(folder.file(QStringLiteral("MV4820.DAT"))));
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
        link.clearEnd = c.end;
        // A run that left an instrument clearing hands the next one to the
        // buttons: each end gets a mode of its own.
        AutomaticMode mode{link, page, view};
        std::vector<std::pair<QString, std::uint32_t>> beforePowerOff;
        link.during[QStringLiteral("BodyPowerOff")] = [&] { beforePowerOff = view.log.lines; };

        EXPECT_EQ(mode.RunAutomaticMode(), c.end == ClearEnd::Confirmed);
        ASSERT_TRUE(link.calls.contains(QStringLiteral("BodyDataClear")));
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyPowerOff")), c.poweredOff);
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
                EXPECT_EQ(has(other.line, LogBoxColor::Failure), other.line == c.line) << other.name;
            }
        }
        if (c.line != 0) {
            EXPECT_TRUE(link.serial.contains(res(c.line)));
            EXPECT_TRUE(view.log.has(res(c.line), LogBoxColor::Failure)) << "kept in sight to the end";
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
    EXPECT_EQ(link.calls.mid(0, 2), (QStringList{"GetRomNo", "GetInstrument"}));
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
