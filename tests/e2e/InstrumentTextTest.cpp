// The instrument's own IDs hold whatever wrote them. A Latin-1 letter is
// read as the logs' IDs are read from the memory, so its logs, power events
// included, are filed under the one identity the instrument gives, and the
// automatic mode erases as for any instrument. A comma inside an ID splits
// its answer: nothing is read, copied or erased, and the box says what to
// change on the instrument, never to download again.
#include "EndToEndFixture.h"

#include "app/KeyedTreeWidget.h"
#include "app/frmMain.h"
#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "model/clsInstrument.h"

#include <QCheckBox>
#include <QFile>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <string>

using namespace e2e;

namespace {

const QStringList AutomaticWithRemoval{QStringLiteral("Auto Load Mode\tTrue\tTrue")};

// "MÜHLE" and "Jürgen": the bytes 0xDC and 0xFC as the instrument holds them.
const QByteArray Station = "M\xDC"
                           "HLE";
const QByteArray User = "J\xFC"
                        "rgen";

class InstrumentTextTest : public EndToEndTest, public ::testing::WithParamInterface<bool> {
protected:
    // The simulated instrument with its own IDs as the JSON text `identity`
    // gives them, serving `image`.
    void serveWith(const QByteArray& identity, const QByteArray& image)
    {
        const QString state = instrumentFolder.file(QStringLiteral("identity.json"));
        QFile file(state);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"identity\": " + identity + "}");
        file.close();
        serve(image, {QStringLiteral("--state"), state});
    }
    LiveProgram& launchOnChannel() { return GetParam() ? launchInfrared() : launch(); }

    qint64 logsUnder(const QString& user, const QString& station) const
    {
        const auto n = program->scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head WHERE UserID=? AND StationID=?"),
                                       {user, station});
        return n ? n->toLongLong() : -1;
    }
};

std::string channelName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Infrared" : "Serial";
}

} // namespace

// Station "MÜHLE" and user "Jürgen" on the instrument and in its logs: the
// run downloads, proves, stores and erases as for any instrument; every log,
// the power events filed under the instrument's own identity among them,
// is under that one identity, and the Data page shows one station "MÜHLE".
TEST_P(InstrumentTextTest, Latin1IdsAreDownloadedStoredUnderTheInstrumentsIdentityAndErased)
{
    const ComposedImage composed = MemoryImages::everyLogKind(LogIdentity{SerialNo, User, Station});
    serveWith(R"({"stationId": "M\u00dcHLE", "userId": "J\u00fcrgen"})", composed.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    LiveProgram& p = launchOnChannel();
    const auto ended = [&] {
        const QList<LogBoxLine> box = p.logBox();
        return !box.isEmpty() && (box.last().text.startsWith(lead(21500)) || box.last().text.startsWith(lead(21502)));
    };
    ASSERT_TRUE(QTest::qWaitFor(ended, AutomaticWaitMs)) << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(p.logBox().first().text, boxText(5410)) << wholeSerialLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(p.logBox().last().text.startsWith(lead(DownloadTexts::BoxLogsStoredAndErased)));
    expectStored(composed);
    const QString station = QString::fromLatin1(Station);
    EXPECT_EQ(logsUnder(QString::fromLatin1(User), station), composed.logCount());
    EXPECT_EQ(sim.count("XC,W,"), 1);
    EXPECT_EQ(sim.count("RO,W,"), 1);

    frmMain& w = p.window();
    EXPECT_EQ(w.Instrument().StationID(), station);
    w.chkLog[1]->setChecked(true);
    w.chkLog_Click(1);
    QStringList stations;
    for (QTreeWidgetItemIterator it(w.tvwLog); *it; ++it) {
        if ((*it)->text(0).contains(QStringLiteral("HLE")))
            stations << (*it)->text(0);
    }
    ASSERT_EQ(stations.size(), 1) << stations.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(stations.first().startsWith(station)) << stations.first().toStdString();
}

// A comma in the instrument's station ID: its answer is refused after the
// resends, nothing more is read, nothing is copied or erased, and the box and
// the serial log say to remove the comma from the station ID on the
// instrument; neither that line nor the run's last one says to download
// again.
TEST_P(InstrumentTextTest, ACommaInTheStationIdIsToldWithWhatToChangeOnTheInstrument)
{
    serveWith(R"({"stationId": "PLANT,NORTH"})", MemoryImages::everyLogKind(SerialNo).image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(AutomaticWithRemoval));
    LiveProgram& p = launchOnChannel();
    const int textUnreadable = DownloadTexts::BoxLogsOnlyOnInstrumentTextUnreadable;
    const auto ended = [&] {
        const QList<LogBoxLine> box = p.logBox();
        return !box.isEmpty() && box.last().text.startsWith(lead(textUnreadable));
    };
    ASSERT_TRUE(QTest::qWaitFor(ended, AutomaticWaitMs)) << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    const QString told = modMain::LoadResText(DownloadTexts::BoxTextHoldsComma,
                                              {modMain::LoadResText(DownloadTexts::TextNameStationId)});
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_TRUE(boxHas(box, DownloadTexts::BoxInstrumentFailed, LogBoxColor::Failure));
    bool named = false;
    for (const LogBoxLine& line : box) {
        named = named || (line.text.startsWith(told) && line.colour == LogBoxColor::Failure);
        EXPECT_FALSE(line.text.contains(QStringLiteral("download again"))) << line.text.toStdString();
    }
    EXPECT_TRUE(named) << told.toStdString();
    EXPECT_GE(indexOfPrefix(wholeSerialLog(), told), 0) << "the support engineer reads it too";
    EXPECT_GT(sim.count("XS,R,****"), 0);
    EXPECT_EQ(sim.count("IN,R,"), 0) << "nothing after the station ID is read";
    EXPECT_EQ(sim.indexOf("EP,R,"), -1) << "nothing copied";
    EXPECT_EQ(sim.count("XC,W,"), 0);
    EXPECT_EQ(sim.count("RO,W,"), 0) << "an instrument never identified is not switched off";
}

INSTANTIATE_TEST_SUITE_P(BothChannels, InstrumentTextTest, ::testing::Bool(), channelName);
