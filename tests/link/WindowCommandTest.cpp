// The window's commands over the real link and the in-process simulator:
// each starts afresh, whatever an earlier command left behind.
#include "support/ConnectedLink.h"

#include "support/DataRoot.h"
#include "support/FakePageView.h"
#include "support/ImageBuilder.h"

#include "common/AppSettings.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "download/DownloadPage.h"
#include "download/HlifLinkOperations.h"
#include "download/LogStore.h"
#include "download/OptionCommands.h"
#include "platform/OleDate.h"

#include <QDir>

#include <memory>

namespace {

class YesNotifier : public Notifier {
public:
    std::function<void()> whileAsking;
    void inform(const QString&, const QString&, NoticeIcon) override {}
    bool askYesNo(const QString&, const QString&) override
    {
        if (whileAsking)
            whileAsking();
        return true;
    }
    // The clear's question of logs not on file: "Clear".
    int askChoice(const QString&, const QString&, const QStringList&, int) override
    {
        if (whileAsking)
            whileAsking();
        return 1;
    }
};

class WindowCommandTest : public ConnectedLinkTest {
protected:
    void SetUp() override
    {
        ConnectedLinkTest::SetUp();
        Notifier::install(&notifier);
        ops = std::make_unique<HlifLinkOperations>(link());
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        ops.reset();
        LinkTest::TearDown();
    }

    YesNotifier notifier;
    FakePageView view;
    std::unique_ptr<HlifLinkOperations> ops;
};

TEST_F(WindowCommandTest, EveryCommandStartsWithCancelCleared)
{
    // What a cancelled download leaves behind.
    link().setCancel(true);
    OptionCommands commands(*ops, view, model);
    EXPECT_TRUE(commands.DateTimeSet());

    const QString image = folder.file(QStringLiteral("MV4820.DAT"));
    {
        QFile blank(image);
        ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
        blank.write(QByteArray(Mv4820Simulator::ImageSize, char(0xFF)));
    }
    DownloadPage page(*ops, view, model, folder.path());
    link().setCancel(true);
    page.cmdInportDat_Click();
    EXPECT_EQ(view.log.count(modMain::LoadResText(5462)), 0); // "canceled"

    // The power off switches off only an instrument whose identity was read
    // in this connection.
    page.cmdDown_Click(DownloadPage::InstrumentInfo);
    link().setCancel(true);
    page.cmdDown_Click(DownloadPage::PowerOff);
    EXPECT_TRUE(sim().poweredOff());
    EXPECT_FALSE(serialLog().contains(QStringLiteral("Power off not confirmed")));
}

TEST_F(WindowCommandTest, DateTimeSetSendsTheTimeOfSendingNotOfTheClick)
{
    QDateTime clock = QDateTime(QDate(2026, 5, 4), QTime(10, 0, 0));
    OptionCommands commands(*ops, view, model);
    commands.Clock = [&clock] { return clock; };
    // The operator takes five minutes to answer the question.
    notifier.whileAsking = [&clock] { clock = clock.addSecs(300); };
    EXPECT_TRUE(commands.DateTimeSet());
    EXPECT_EQ(sim().receivedBodies().last(), QByteArray("HC,W,260504100500"));
}

TEST_F(WindowCommandTest, EachScanProblemReachesTheSerialLogOnce)
{
    // An image that is not there: every family fails with the same finding.
    const QString missing = folder.file(QStringLiteral("missing.DAT"));
    LogStore store(*ops, view.log, model, missing, folder.path());
    EXPECT_FALSE(store.StoreAll());
    QString logs = serialLog();
    const QDir kept(folder.file(QStringLiteral("ErrorLogs")));
    for (const QString& name : kept.entryList(QDir::Files)) {
        QFile file(kept.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            logs += QString::fromUtf8(file.readAll());
    }
    EXPECT_EQ(logs.count(QStringLiteral("does not exist")), LogFamilyCount);
}

} // namespace

// "Clear Logger Data" over the link: the window says how long the clear has
// run, never a time left that stays put; an instrument that keeps answering
// "busy" until the link stops asking is told as still clearing, with what to
// do, and never as one that gave no answer.
TEST_F(WindowCommandTest, ClearLoggerDataTellsWhatIsKnownOfTheClear)
{
    const qint16 delayBefore = AppSettings().Delay;
    // The clear reads the whole memory and holds it against the database
    // first: a log it has to erase, and a database to hold it against.
    const DataRoot root(folder.path());
    ASSERT_TRUE(root.ready()) << root.error().toStdString();
    model.setCommFlags(true);
    // The clear is sent only to the instrument the page was read from.
    ASSERT_TRUE(link().GetRomNo(&model));
    model.setReadConnection(link().ConnectionNumber());
    model.setReadIdentity(InstrumentIdentity::of(model));
    DownloadPage page(*ops, view, model, folder.path());
    const auto res = [](int id, const QVariantList& values = {}) { return modMain::LoadResText(id, values); };
    const struct {
        const char* name;
        qint16 delay;
        int busyChecks;
        int answerTicks; // each check's answer comes this late
        bool confirmed;
    } cases[] = {
        {"Delay 5, a clear of some 24 s", 5, 48, 0, true},
        {"no Delay line, busy beyond the clear's time", 0, 1000000, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings().Delay = c.delay;
        sim().clearFaults();
        sim().setImage(FourGasLog::oneSnapShot().bytes());
        sim().setClearBusyChecks(c.busyChecks);
        if (c.answerTicks > 0)
            sim().addFault({"XC,C", Mv4820Simulator::FaultKind::Slow, -1, c.answerTicks});
        view.log.lines.clear();
        view.log.progress.clear();
        page.cmdDown_Click(DownloadPage::ClearData);
        sl->tick(20); // a late answer comes and goes

        // The time run, second by second, up to the clear's end.
        const QString ranLong = QStringLiteral("text ") + res(21583, {c.confirmed ? 24 : 299});
        EXPECT_TRUE(view.log.progress.contains(ranLong)) << view.log.progress.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(view.log.progress.contains(QStringLiteral("text ") + res(21583, {1})));
        EXPECT_EQ(view.log.has(res(5434), LogBoxColor::Step), c.confirmed);
        EXPECT_EQ(view.log.has(res(21576), LogBoxColor::Failure), !c.confirmed);
        // Never silent: neither "no response" nor "gave no answer".
        EXPECT_EQ(view.log.count(res(5436)), 0);
        EXPECT_EQ(view.log.count(res(21574)), 0);
        EXPECT_FALSE(serialLog().contains(QStringLiteral("No response")));
        EXPECT_EQ(serialLog().contains(res(21576)), !c.confirmed);
    }
    AppSettings().Delay = delayBefore;
}
