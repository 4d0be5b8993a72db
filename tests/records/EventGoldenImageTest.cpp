// A whole memory image with every event and history kind, stored the way the
// download stores it, against the rows it must give (fixtures/events).
#include "EventTestDatabase.h"
#include "support/EventImageBuilder.h"

#include "records/events/clsAlarmEvents.h"
#include "records/events/clsHistorys.h"
#include "records/events/clsPowerEvents.h"
#include "records/events/clsTroubleEvents.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// Builds the one image behind the golden rows. The first argument of each block call picks the
// block's place, and places left out (1 to 4 for alarms) stay unused. The fixture depends on each
// value set here, so a change to one needs a new golden file.
EventImageBuilder goldenImage()
{
    EventImageBuilder b;
    HeaderSpec one;
    GasBlockSpec o2;
    // Code 0x03 makes O2 gas 1, so event(1, 3) below gets the O2 caption. With one decimal, full
    // 250 reads as 25.0.
    o2.code = 0x03;
    o2.name = "O2";
    o2.full = 250;
    o2.format = 0x01;
    o2.warning = 195;
    o2.alarm = 180;
    GasBlockSpec h2s;
    h2s.code = 0x04;
    h2s.name = "H2S";
    h2s.full = 300;
    h2s.format = 0x20;
    h2s.warning = 0xDDDD;
    h2s.stel = 0xFEFE;
    h2s.ratio = 0xD001;
    one.gases.push_back(o2);
    one.gases.push_back(h2s);
    one.endCode = 0x08;
    one.ranges = {10, 20, 30, 40, 50, 60};

    // Adds no gas to the default header. The other serial number alone is enough to keep its
    // events apart from equal ones of the first header.
    HeaderSpec two;
    two.logNo = 9;
    two.userId = "";
    two.stationId = "ST-B";
    two.serialNo = "SN-B";
    two.date = ImageBytes::date(2016, 12, 31, 23, 59, 59);

    b.alarmEventBlock(0, one, EventBytes::event(0, 2) + EventBytes::event(1, 3) + EventBytes::event(2, 7));
    // Two equal entries in one alarm block count as one event, so this block adds a single row.
    b.alarmEventBlock(5, two, EventBytes::event(0, 0) + EventBytes::event(0, 0));
    b.alarmEventBlock(6, one, EventBytes::event(0, 2)); // stored already by block 0
    b.troubleEventBlock(1, one, EventBytes::event(15, 16) + EventBytes::event(2, 48) + EventBytes::event(5, 99));
    b.troubleEventBlock(2, two, EventBytes::event(15, 32));
    // The three entries carry no date of their own; they share the header's and so fill one row.
    // 209 at one decimal is 20.9.
    b.historyBlock(0, one,
                   EventBytes::calibration(0, 0, 1000) + EventBytes::calibration(1, 209, 0xFFFF)
                       + EventBytes::calibration(2, 0xFEFE, 250));
    // Same identity with a new date: the calibration joins the existing head but gets a second
    // row.
    HeaderSpec oneLater = one;
    oneLater.date = ImageBytes::date(2015, 7, 1, 8, 0, 0);
    b.historyBlock(1, oneLater, EventBytes::calibration(0, 3, 1000));
    b.historyBlock(3, two, EventBytes::bump(0, 480, 500, 1) + EventBytes::bump(3, 1, 2, 0));
    b.powerEvent(0, 100, ImageBytes::date(2016, 1, 1, 8, 0, 0), 1);
    b.powerEvent(1, 101, ImageBytes::date(2016, 1, 1, 17, 30, 0), 0);
    // Date and flag are filled with 0xFF while the number is still 102; the golden rows fix what
    // becomes of such a slot.
    b.powerEvent(2, 102, QByteArray(6, char(0xFF)), 0xFF);
    return b;
}

// Parses the image anew on each call, so a repeated event can be recognised only by what the
// database holds. The store call is a parameter because histories are stored by HistoryUpdate and
// the other records by Update.
template <class Collection, class Store>
void storeAll(const EventImageBuilder& image, const clsInstrument& model, Store store)
{
    Collection collection;
    EXPECT_EQ(collection.ReadBinaryLog(image.image()), ScanResult::Parsed);
    for (auto* record : collection) {
        record->setInstrument(&model);
        EXPECT_TRUE(store(*record));
    }
}

// The rows of a table as text, without the columns that hold the moment of
// storing.
QString dump(const EventTestDatabase& db, const QString& table, const QStringList& skip)
{
    QString out;
    QTextStream s(&out);
    // SQLite promises no row order without ORDER BY, and the text is compared line by line.
    Rows rows = db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY SeqNo").arg(table));
    s << "[" << table << "]\n";
    while (rows.next()) {
        QStringList fields;
        for (const QString& c : rows.columns()) {
            if (skip.contains(c, Qt::CaseInsensitive))
                continue;
            // NULL is written out so that it differs from an empty text, as in the LogNo of a
            // trouble head.
            fields << c + QLatin1Char('=') + (rows.isNull(c) ? QStringLiteral("NULL") : rows.value(c).toString());
        }
        s << fields.join(QLatin1Char('|')) << "\n";
    }
    return out;
}

TEST(EventGoldenImageTest, FullImageGivesTheExpectedRows)
{
    EventTestDatabase db;
    const EventImageBuilder image = goldenImage();
    const auto update = [](auto& r) { return r.Update(); };
    for (int pass = 0; pass < 2; ++pass) { // a second download adds nothing
        // Heads of all kinds share Log_Head and are numbered as they are inserted, so another
        // order here changes SeqNo and RelNo in the golden text.
        storeAll<clsAlarmEvents>(image, db.instrument, update);
        storeAll<clsTroubleEvents>(image, db.instrument, update);
        storeAll<clsHistorys>(image, db.instrument, [](clsHistory& r) { return r.HistoryUpdate(); });
        storeAll<clsPowerEvents>(image, db.instrument, update);
    }
    QString actual;
    // Dates is left out for each table because in Log_Head it is the moment of storing; the loop
    // below adds it back for the others.
    for (const char* table : {"Log_Head", "Alarm_Event", "Trouble_Event", "Power_Event", "cHistory", "Bump"})
        actual += dump(db, QString::fromLatin1(table), {QStringLiteral("WriteDates"), QStringLiteral("Dates")});
    // Event and history dates come from the image and must be kept.
    for (const char* table : {"Alarm_Event", "Trouble_Event", "Power_Event", "cHistory", "Bump"}) {
        Rows rows = db.rows(QStringLiteral("SELECT SeqNo, Dates FROM %1 ORDER BY SeqNo").arg(QLatin1String(table)));
        actual += QStringLiteral("[%1 dates]\n").arg(QLatin1String(table));
        while (rows.next())
            actual += rows.value(QStringLiteral("SeqNo")).toString() + QLatin1Char(' ')
                + rows.value(QStringLiteral("Dates")).toString() + QLatin1Char('\n');
    }

    const QString goldenPath = QStringLiteral(MV4820_FIXTURES "/events/full_image_rows.txt");
    // Only the presence of the variable counts, so even a value of 0 rewrites the file. The
    // comparison then reads what was just written, so the new rows have to be checked in the
    // file's diff.
    if (qEnvironmentVariableIsSet("MV4820_WRITE_GOLDEN")) {
        // Leaving the block closes and flushes this file before it is opened again for reading.
        QFile out(goldenPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.toUtf8());
    }
    QFile golden(goldenPath);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << goldenPath.toStdString();
    const QStringList expectedLines = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'));
    const QStringList actualLines = actual.split(QLatin1Char('\n'));
    // Must stop the test on a difference: the loop indexes both lists with the same i.
    ASSERT_EQ(actualLines.size(), expectedLines.size());
    for (int i = 0; i < actualLines.size(); ++i)
        EXPECT_EQ(actualLines[i].toStdString(), expectedLines[i].toStdString()) << "line " << i + 1;
}

} // namespace
