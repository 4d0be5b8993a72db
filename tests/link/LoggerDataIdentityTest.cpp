// "Download Logger Data" pressed in a new session, before the instrument's
// information was read: the logs it stores are filed under the connected
// instrument, never under the empty identity of a model not read yet.
#include "support/ConnectedLink.h"

#include "support/DataRoot.h"
#include "support/EventImageBuilder.h"
#include "support/FakePageView.h"

#include "download/DownloadPage.h"
#include "download/HlifLinkOperations.h"
#include "platform/LogDatabase.h"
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

    static qint64 powerHeadsNotOf(const QString& serial)
    {
        const auto db = DataRoot::open();
        auto rows =
            db->query(QStringLiteral("SELECT COUNT(*) AS n FROM Log_Head WHERE Types=7 AND SerialNo<>?"), {serial});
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

} // namespace
