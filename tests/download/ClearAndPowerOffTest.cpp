#include "download/DownloadPage.h"

#include "support/FakePageView.h"
#include "support/TempFolder.h"

#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "model/clsInstrument.h"

#include <gtest/gtest.h>

#include <functional>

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

TEST_F(ClearFixture, DataClearOutcomes)
{
    struct Case {
        const char* name;
        bool connected, cleared;
        bool unconfirmed;   // the clear left and was never answered
        bool refused;       // the instrument answered the clear with a refusal
        bool stillClearing; // it answered "busy" until the link stopped asking
        int line;
        std::uint32_t colour;
        bool serialFailed;
    } const cases[] = {
        {"confirmed", true, true, false, false, false, 5434, LogBoxColor::Step, false},
        // Reply data came, yet the erase was not confirmed: red, never complete.
        {"refused", true, false, false, true, false, 5435, LogBoxColor::Failure, true},
        {"failed and not sent", true, false, false, false, false, 5435, LogBoxColor::Failure, true},
        // No answer to the clear: its memory may be erased, and the box says so.
        {"not answered", true, false, true, false, false, 5435, LogBoxColor::Failure, true},
        // It answered all along that it was clearing: not "no response", not
        // "no answer", but still clearing and what to do.
        {"still clearing", true, false, false, false, true, 21576, LogBoxColor::Failure, false},
        {"not connected", false, false, false, false, false, 5436, LogBoxColor::Failure, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.log.lines.clear();
        link.serial.clear();
        view.down = Before;
        link.connected = c.connected;
        link.answers[QStringLiteral("BodyDataClear")] = c.cleared;
        link.clearUnconfirmed = c.unconfirmed;
        link.clearRefused = c.refused;
        link.clearStillRunning = c.stillClearing;
        page.cmdDown_Click(DownloadPage::ClearData);
        // A refusal says so, and how to clear the memory later.
        EXPECT_EQ(view.log.has(res(21613), LogBoxColor::Failure), c.refused);
        EXPECT_EQ(link.serial.contains(res(21613)), c.refused);
        EXPECT_TRUE(view.log.has(res(c.line), c.colour));
        EXPECT_EQ(view.log.has(res(21574), LogBoxColor::Failure), c.unconfirmed);
        EXPECT_EQ(link.serial.contains(res(21574)), c.unconfirmed);
        EXPECT_EQ(link.serial.contains(res(21576)), c.stillClearing);
        EXPECT_EQ(view.log.count(res(5435)), c.line == 5435 ? 1 : 0);
        EXPECT_EQ(view.log.count(res(5434)), c.cleared ? 1 : 0);
        EXPECT_EQ(link.serial.contains(res(5559)), c.serialFailed);
        // Without the line the buttons stay off until the instrument connects again.
        EXPECT_EQ(view.down, (c.connected ? Before : std::array<bool, 6>{}));
        EXPECT_TRUE(view.log.has(res(5591), LogBoxColor::Failure)); // the clock line closes every answered click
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
