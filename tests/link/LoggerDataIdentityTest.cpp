// "Download Logger Data" pressed in a new session, before the instrument's
// information was read, or after a lost line brought another instrument: the
// logs it stores are filed under the connected instrument, never under the
// empty identity of a model not read yet nor under the instrument read before.
#include "support/ConnectedLink.h"

#include "support/DataRoot.h"
#include "support/EventImageBuilder.h"
#include "support/FakePageView.h"

#include "download/DownloadPage.h"
#include "download/HlifLinkOperations.h"
#include "platform/LogDatabase.h"
#include "platform/PortControl.h"
#include "platform/Rows.h"

#include <initializer_list>
#include <memory>

namespace {

constexpr const char* InstrumentSerial = "4820A00077";

class LoggerDataIdentityTest : public LinkTest {
protected:
    // Two power events and an alarm-event log of the instrument.
    static QByteArray instrumentMemory()
    {
        EventImageBuilder b;
        b.powerEvent(0, 1, ImageBytes::date(2022, 5, 6, 6, 55, 0), 1);
        b.powerEvent(1, 2, ImageBytes::date(2022, 5, 6, 17, 5, 0), 0);
        HeaderSpec header;
        header.serialNo = InstrumentSerial;
        header.date = ImageBytes::date(2022, 5, 6, 7, 0, 0);
        b.alarmEventBlock(0, header, EventBytes::event(0, 2) + EventBytes::event(0, 3));
        return b.bytes();
    }

    // One session of the program: a model of its own, the instrument
    // connected anew, and the download buttons pressed in this order.
    void session(const QString& startFolder, std::initializer_list<int> buttons)
    {
        clsInstrument fresh;
        sl = std::make_unique<SimulatedLink>();
        link().setInstrument(&fresh);
        sim().setSerialNo(QString::fromLatin1(InstrumentSerial));
        sim().setImage(instrumentMemory());
        ASSERT_TRUE(sl->connect());
        HlifLinkOperations ops(link());
        FakePageView view;
        DownloadPage page(ops, view, fresh, startFolder);
        for (const int button : buttons)
            page.cmdDown_Click(button);
        sl.reset();
    }

    // The instrument at the end of the line: its identity and its memory.
    void instrumentAtTheLine(const char* serial, const char* station, const char* user, const QByteArray& memory)
    {
        sim().setSerialNo(QString::fromLatin1(serial));
        sim().setStationId(QString::fromLatin1(station));
        sim().setUserId(QString::fromLatin1(user));
        sim().setImage(memory);
    }

    // The cable pulled (the link loses the line) and put into another
    // instrument, which the probe connects.
    void lineLostThenConnected(const char* serial, const char* station, const char* user, const QByteArray& memory)
    {
        port().setLines(0);
        ASSERT_TRUE(sl->tickUntil([this] { return !link().Connected(); }, 20));
        instrumentAtTheLine(serial, station, user, memory);
        port().setLines(PortControl::LineCts | PortControl::LineDsr);
        ASSERT_TRUE(sl->tickUntil([this] { return link().Connected(); }, 200));
    }

    static qint64 powerHeadsNotOf(const QString& serial)
    {
        const auto db = DataRoot::open();
        auto rows =
            db->query(QStringLiteral("SELECT COUNT(*) AS n FROM Log_Head WHERE Types=7 AND SerialNo<>?"), {serial});
        return rows && rows->next() ? rows->value(QStringLiteral("n")).toLongLong() : -1;
    }

    static qint64 powerHeadsOf(const QString& serial, const QString& station, const QString& user)
    {
        const auto db = DataRoot::open();
        auto rows = db->query(
            QStringLiteral(
                "SELECT COUNT(*) AS n FROM Log_Head WHERE Types=7 AND SerialNo=? AND StationID=? AND UserID=?"),
            {serial, station, user});
        return rows && rows->next() ? rows->value(QStringLiteral("n")).toLongLong() : -1;
    }
};

TEST_F(LoggerDataIdentityTest, EveryOrderOfTheButtonsStoresEachLogOnceUnderItsInstrument)
{
    const struct {
        const char* name;
        std::initializer_list<int> buttons;
    } cases[] = {
        {"logger data alone", {DownloadPage::LoggerData}},
        {"instrument information, then logger data", {DownloadPage::InstrumentInfo, DownloadPage::LoggerData}},
        {"all download", {DownloadPage::AllDownload}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        ASSERT_TRUE(root.isValid());
        DataRoot data(root.path());
        ASSERT_TRUE(data.ready());
        // A folder that already holds a download, then a new session.
        session(root.path(), {DownloadPage::AllDownload});
        ASSERT_EQ(DataRoot::count(QStringLiteral("Log_Head")), 2);
        session(root.path(), c.buttons);

        EXPECT_EQ(DataRoot::count(QStringLiteral("Log_Head")), 2) << "the power events and the alarm events";
        EXPECT_EQ(DataRoot::count(QStringLiteral("Power_Event")), 2);
        EXPECT_EQ(powerHeadsNotOf(QString::fromLatin1(InstrumentSerial)), 0);
    }
}

TEST_F(LoggerDataIdentityTest, LogsCopiedAfterTheLineWasLostAreFiledUnderTheInstrumentConnectedNow)
{
    const QString serialB = QString::fromLatin1(InstrumentSerial);
    const QString stationB = QStringLiteral("STATION-B");
    const QString userB = QStringLiteral("USER-B");
    // What is pressed while instrument A is connected, then, after the line
    // was lost and instrument B connected, while B is.
    const struct {
        const char* name;
        std::initializer_list<int> withA;
        std::initializer_list<int> withB;
    } cases[] = {
        {"A's information, then B's logger data", {DownloadPage::InstrumentInfo}, {DownloadPage::LoggerData}},
        {"A's all download, then B's logger data", {DownloadPage::AllDownload}, {DownloadPage::LoggerData}},
        {"A's logger data, then B's logger data", {DownloadPage::LoggerData}, {DownloadPage::LoggerData}},
        {"A's information, then B's logger data twice",
         {DownloadPage::InstrumentInfo},
         {DownloadPage::LoggerData, DownloadPage::LoggerData}},
        {"A's information, then B's all download", {DownloadPage::InstrumentInfo}, {DownloadPage::AllDownload}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        ASSERT_TRUE(root.isValid());
        DataRoot data(root.path());
        ASSERT_TRUE(data.ready());
        clsInstrument live;
        sl = std::make_unique<SimulatedLink>();
        link().setInstrument(&live);
        // A holds no log: every log stored is B's.
        instrumentAtTheLine("4820A00011", "STATION-A", "USER-A", EventImageBuilder().bytes());
        ASSERT_TRUE(sl->connect());
        HlifLinkOperations ops(link());
        FakePageView view;
        DownloadPage page(ops, view, live, root.path());
        for (const int button : c.withA)
            page.cmdDown_Click(button);
        ASSERT_EQ(live.SerialNo(), QStringLiteral("4820A00011"));

        lineLostThenConnected(InstrumentSerial, "STATION-B", "USER-B", instrumentMemory());
        for (const int button : c.withB)
            page.cmdDown_Click(button);

        EXPECT_EQ(live.SerialNo(), serialB) << "the live model is B's";
        EXPECT_EQ(DataRoot::count(QStringLiteral("Power_Event")), 2);
        EXPECT_EQ(powerHeadsNotOf(serialB), 0) << "no power events filed under A";
        EXPECT_EQ(powerHeadsOf(serialB, stationB, userB), 1) << "B's power events under B's identity";
        EXPECT_EQ(DataRoot::count(QStringLiteral("Log_Head")), 2);
        sl.reset();
    }
}

} // namespace
