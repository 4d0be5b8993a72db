// Two whole memory images (fixtures/records/*.DAT.qz, qCompress form) stored
// the way the download stores them (interval trends, snapshots, alarm trends),
// against the rows and trend files they must give (*.rows.txt).
//
// The images were composed with the image builder by goldenImage() below; to
// compose them again and rewrite the expected rows, run the test with
// MV4820_WRITE_TREND_GOLDEN=1 and review the differences before keeping them.
#include "TrendTestSupport.h"
#include "support/ImageBuilder.h"

#include "common/ImageBuffer.h"
#include "common/NumberText.h"
#include "logbook/TrendFile.h"
#include "platform/OleDate.h"
#include "records/trend/clsAlarms.h"
#include "records/trend/clsIntervals.h"
#include "records/trend/clsSnapShots.h"

#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// The build has to define MV4820_FIXTURES as a string literal, since it is joined to "/records"
// while compiling.
const QString FixtureFolder = QStringLiteral(MV4820_FIXTURES "/records");

// Interval, alarm and snapshot headers of both images come from here, so each of them carries
// 0xDDDD as the twa of its second gas.
HeaderSpec fourGasHeader(quint16 logNo, const QByteArray& date, quint8 type = 0x00)
{
    HeaderSpec h = FourGasLog::header("4820A0012345", logNo, date, type);
    h.gases[1].twa = 0xDDDD;
    return h;
}

// The peak is given by hand, not worked out from the samples: shift() reaches 585, while its
// trailers say 590, 585, 600 and 605. An expected row that shows 600 therefore has it from the
// trailer and not from the runs.
TrailerSpec fourGasTrailer(quint8 family, const QByteArray& end, quint16 ch4Max)
{
    TrailerSpec t = FourGasLog::trailer(family, end, ch4Max);
    t.sections[3].minDate = QByteArray("\xDD\xDD\xDD\xDD\xDD\xDD", 6);
    return t;
}

// A working shift: quiet readings, a methane alarm and its end, a pump
// failure of the whole instrument, and a calibration.
std::vector<QByteArray> shift(int seed)
{
    using namespace IntervalItem;
    // Items lie in time order, and an event follows the four runs of its minute. That makes 30 * 4
    // runs and 4 events, 124 items, with 30 * 6 = 180 samples for each gas.
    std::vector<QByteArray> items;
    for (int minute = 0; minute < 30; ++minute) {
        // Minutes 10 to 13 give 570, 575, 580 and 585; the others cycle through 0, 3, 6 and 9. The
        // seed shifts that cycle, so the logs of one image differ in their quiet samples too:
        // minute 0 gives 0 for seed 0 and 3 for seed 1.
        const quint16 ch4 =
            static_cast<quint16>(minute >= 10 && minute < 14 ? 520 + 5 * minute : 3 * ((minute + seed) % 4));
        items.push_back(run(ch4, 0, 6));
        items.push_back(run(static_cast<quint16>(209 - (minute % 3 == 0 ? 1 : 0)), 1, 6));
        items.push_back(run(static_cast<quint16>((minute + seed) % 3), 2, 6));
        items.push_back(run(minute == 20 ? 0xFEFE : 4, 3, 6));
        if (minute == 10)
            items.push_back(event(5, 0, 2));
        if (minute == 14)
            items.push_back(event(2, 0, 7));
        // 15 stands where the methane events have gas 0, because this event belongs to the
        // instrument and not to one gas.
        if (minute == 22)
            items.push_back(event(1200, 15, 34));
        if (minute == 25)
            items.push_back(event(0, 1, 48));
    }
    return items;
}

// Called only when the fixtures are rewritten. An ordinary run reads the stored files, so a change
// made here has no effect until they are composed again. A value other than 1 gives the wrapped
// image.
ImageBuilder goldenImage(int which)
{
    ImageBuilder image;
    if (which == 1) {
        // Interval ring, not wrapped: two shifts and a bar-hole check.
        auto ring = image.ring();
        ring.header(fourGasHeader(1, ImageBytes::date(2021, 3, 4, 7, 0, 0)))
            .data(shift(0))
            .trailer(fourGasTrailer(0x20, ImageBytes::date(2021, 3, 4, 12, 0, 0), 590));
        // 30 samples at an interval of 1 last 30 seconds, hence the trailer's 12:30:30 after a
        // start at 12:30:00. Type 0x40 and family 0x60 set this log apart from the shifts, which
        // use 0x00 and 0x20.
        HeaderSpec bar = fourGasHeader(2, ImageBytes::date(2021, 3, 4, 12, 30, 0), 0x40);
        bar.interval = 1;
        ring.header(bar)
            .data({IntervalItem::run(45, 0, 30), IntervalItem::run(209, 1, 30), IntervalItem::run(0, 2, 30),
                   IntervalItem::run(3, 3, 30)})
            .trailer(fourGasTrailer(0x60, ImageBytes::date(2021, 3, 4, 12, 30, 30), 45));
        ring.header(fourGasHeader(3, ImageBytes::date(2021, 3, 5, 7, 0, 0)))
            .data(shift(1))
            .trailer(fourGasTrailer(0x20, ImageBytes::date(2021, 3, 5, 12, 0, 0), 585));
        // Alarm trends of the two methane alarms.
        image.alarmBlock(0, fourGasHeader(0, ImageBytes::date(2021, 3, 4, 8, 40, 5)),
                         ImageBuilder::alarmRows(20, 0x0F));
        image.alarmBlock(1, fourGasHeader(1, ImageBytes::date(2021, 3, 5, 8, 40, 5)),
                         ImageBuilder::alarmRows(25, 0x0F));
        // Snapshots taken during the first shift.
        const std::array<quint8, 5> normal{0, 0, 0, 0, 0};
        image.snapShot(0, fourGasHeader(1, ImageBytes::date(2021, 3, 4, 8, 0, 0)), {3, 209, 0, 4, 0xFFFF}, normal);
        image.snapShot(1, fourGasHeader(2, ImageBytes::date(2021, 3, 4, 8, 41, 0)), {545, 208, 1, 4, 0xFFFF},
                       {0x02, 0, 0, 0, 0});
    } else {
        // Interval ring wrapped: the oldest log begins inside a page, behind
        // the tail of a log that was overwritten; the newest ends below the
        // erased page.
        TrailerSpec tail = fourGasTrailer(0x20, ImageBytes::date(2022, 1, 9, 5, 0, 0), 9);
        tail.sections.resize(1);
        // The remains start 0x30 bytes before the first header of the ring, so they are data and a
        // trailer without a header of their own. They have to fit into those 48 bytes, or the
        // header written next covers their end.
        image.put(0x4FD00, IntervalItem::run(7, 0, 3) + IntervalItem::run(209, 1, 3) + tail.encode());
        auto ring = image.ring(0x4FD30);
        ring.header(fourGasHeader(40, ImageBytes::date(2022, 1, 10, 6, 0, 0)))
            .data(shift(2))
            .trailer(fourGasTrailer(0x20, ImageBytes::date(2022, 1, 10, 11, 0, 0), 600));
        ring.header(fourGasHeader(41, ImageBytes::date(2022, 1, 11, 6, 0, 0)))
            .data(shift(3))
            .trailer(fourGasTrailer(0x20, ImageBytes::date(2022, 1, 11, 11, 0, 0), 605));
        // The address is asked for after both logs are written, so that it lies behind them; the
        // 0x100 added keeps the erasing off the page in which the newest log ends.
        image.eraseIntervalPages(ring.address() + 0x100, 2);
        // Alarm ring wrapped around its erased block 3: nine alarm trends.
        for (int k : {4, 5, 6, 7, 8, 9, 0, 1, 2}) {
            // Turns the block number into an age rank: block 4 gives 0, block 9 gives 5, block 0
            // gives 6 and block 2 gives 8. The dates thus run from January 1 in block 4 to January
            // 9 in block 2, across the wrap, and the sample start 10 * order tells the trends
            // apart.
            const int order = (k + 6) % 10;
            image.alarmBlock(k, fourGasHeader(static_cast<quint16>(k), ImageBytes::date(2022, 1, 1 + order, 9, k, 0)),
                             ImageBuilder::alarmRows(static_cast<quint16>(10 * order), 0x03));
        }
    }
    return image;
}

QString imagePath(int which)
{
    return FixtureFolder + QStringLiteral("/trend_image_%1.DAT.qz").arg(which);
}

QString rowsPath(int which)
{
    return FixtureFolder + QStringLiteral("/trend_image_%1.rows.txt").arg(which);
}

// A null is spelled out so that it does not look like an empty text. Doubles go through
// NumberText, so the expected rows depend on its formatting as well as on the stored value.
QString cell(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Double)
        return NumberText::generalDouble(v.toDouble());
    return v.toString();
}

// Prints whatever columns the table has, so a column added to the schema changes the expected rows
// unless it is named in `skip`. Sorting by SeqNo keeps the output independent of the order in
// which the database returns rows.
void dumpTable(QTextStream& out, const TrendDataRoot& root, const QString& table, const QStringList& skip)
{
    out << "[" << table << "]\n";
    auto rows = root.db()->query(QStringLiteral("SELECT * FROM %1 ORDER BY SeqNo").arg(table));
    while (rows && rows->next()) {
        QStringList cells;
        for (const QString& c : rows->columns()) {
            if (!skip.contains(c, Qt::CaseInsensitive))
                cells << c + QLatin1Char('=') + cell(rows->value(c));
        }
        out << cells.join(QLatin1Char('|')) << "\n";
    }
}

QString recordText(qint64 n, const TrendRecord& r)
{
    QStringList v;
    for (float x : r.values)
        v << NumberText::generalSingle(x);
    return QStringLiteral("  %1: %2 %3\n").arg(n).arg(OleDate::toSqlText(r.date), v.join(QLatin1Char(',')));
}

// A trend file that cannot be opened leaves no line here; the comparison with the expected rows
// then shows it as missing.
void dumpTrendFiles(QTextStream& out, const TrendDataRoot& root)
{
    out << "[trend files]\n";
    for (const QString& name : root.trendFiles()) {
        auto file = TrendFileReader::open(modMain::DataFolder() + QLatin1Char('/') + name);
        if (!file)
            continue;
        out << name << " records=" << file->count() << "\n";
        // The sum takes in the records that are not printed, so a changed sample among them still
        // shows.
        double sum = 0;
        TrendRecord r;
        for (qint64 n = 1; n <= file->count(); ++n) {
            file->read(n, r);
            for (float x : r.values)
                sum += x;
            // Of 720 records this prints 1, 100, 200, 300, 361, 400, 500, 600, 700 and 720. Record
            // 361 opens the second half of a full alarm trend, where the alarm moment lies.
            if (n == 1 || n == 361 || n == file->count() || n % 100 == 0)
                out << recordText(n, r);
        }
        out << "  sum=" << NumberText::generalDouble(sum) << "\n";
    }
}

// Stores an image as the download does and renders what it left.
QString storeAndRender(const ImageBuffer& image, const TrendDataRoot& root, QString* results)
{
    QStringList outcomes;
    // Generic because the three collections are separate types that share these method names. The
    // instrument is set before the scan, and each record's outcome goes on a line of its own, at
    // the end, where the test looks for it.
    auto storeAll = [&](auto& logs, const char* name) {
        logs.setInstruments(root.instrument());
        outcomes << QStringLiteral("%1 %2").arg(QLatin1String(name), scanResultText(logs.ReadBinaryLog(image)));
        for (auto* r : logs)
            outcomes << QStringLiteral("  %1 %2").arg(r->Key(), TrendStore::outcomeText(r->Store()));
    };
    // The order of the three is part of the expected text: their outcomes are listed as they are
    // stored.
    clsIntervals intervals;
    storeAll(intervals, "interval trends");
    clsSnapShots snapshots;
    storeAll(snapshots, "snapshots");
    clsAlarms alarms;
    storeAll(alarms, "alarm trends");
    *results = outcomes.join(QLatin1Char('\n'));

    QString text;
    QTextStream out(&text);
    dumpTable(out, root, QStringLiteral("Log_Head"), {});
    dumpTable(out, root, QStringLiteral("Interval_Event"), {});
    dumpTable(out, root, QStringLiteral("Interval_Data"), {});
    dumpTable(out, root, QStringLiteral("Alarm_Data"), {});
    dumpTable(out, root, QStringLiteral("SnapShot"), {QStringLiteral("WriteDates")});
    dumpTrendFiles(out, root);
    out.flush();
    // The moment a snapshot was read is no part of the image.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // The bars on both sides keep the match to the whole value, so Types=110 would not pass.
        // Without the replacement the text would change with the time of the run, and the second
        // pass could not equal the first.
        if (line.contains(QLatin1String("|Types=11|")))
            line.replace(QRegularExpression(QStringLiteral("\\|Last=[^|]*")), QStringLiteral("|Last=(read)"));
    }
    return lines.join(QLatin1Char('\n'));
}

// A damaged fixture ends as nullopt too: qUncompress gives an empty array for it, which fails the
// size check.
std::optional<ImageBuffer> loadFixture(int which)
{
    QFile f(imagePath(which));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = qUncompress(f.readAll());
    if (bytes.size() != ImageBuilder::ImageSize)
        return std::nullopt;
    return ImageBuffer::fromBytes(bytes);
}

} // namespace

class TrendGoldenImage : public ::testing::TestWithParam<int> {};

TEST_P(TrendGoldenImage, StoresTheExpectedRowsAndTrendFiles)
{
    const int which = GetParam();
    // The file is closed at the end of this block, before loadFixture() opens it. A rewriting run
    // thus goes through the same stored form as an ordinary one.
    if (qEnvironmentVariableIsSet("MV4820_WRITE_TREND_GOLDEN")) {
        QFile image(imagePath(which));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(qCompress(goldenImage(which).bytes(), 9));
    }
    const auto image = loadFixture(which);
    ASSERT_TRUE(image) << imagePath(which).toStdString();

    TrendDataRoot root;
    QString results;
    const QString tables = storeAndRender(*image, root, &results);
    const QString rendered = QStringLiteral("[scan]\n") + results + QStringLiteral("\n") + tables;
    // As with the image, the block closes the file before it is read back below, so a rewriting
    // run compares the text with what it has just written.
    if (qEnvironmentVariableIsSet("MV4820_WRITE_TREND_GOLDEN")) {
        QFile rows(rowsPath(which));
        ASSERT_TRUE(rows.open(QIODevice::WriteOnly));
        rows.write(rendered.toUtf8());
    }
    QFile expected(rowsPath(which));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << rowsPath(which).toStdString();
    const QStringList want = QString::fromUtf8(expected.readAll()).split(QLatin1Char('\n'));
    const QStringList got = rendered.split(QLatin1Char('\n'));
    // Runs to the end of the longer list. value() gives an empty string past the end, so missing
    // or surplus lines fail unless they are empty. The first difference ends the test, as the
    // lines after it would mostly be shifted.
    for (int i = 0; i < std::max(want.size(), got.size()); ++i) {
        ASSERT_EQ(got.value(i).toStdString(), want.value(i).toStdString()) << "line " << i + 1;
    }

    // Reading the same memory again stores nothing more and changes no trend file.
    const QStringList filesBefore = root.trendFiles();
    QString again;
    // Uses the same root, so the database and the trend files of the first pass are still there.
    // Equal text means no added rows and unchanged sums in the trend files.
    const QString second = storeAndRender(*image, root, &again);
    for (const QString& line : again.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.endsWith(QLatin1String(" stored"))) << line.toStdString();
    EXPECT_EQ(second, tables);
    EXPECT_EQ(root.trendFiles(), filesBefore);
}

// The values choose both the fixture files and the branch of goldenImage(). Test names count from
// 0, so image 1 runs as Images/TrendGoldenImage.StoresTheExpectedRowsAndTrendFiles/0.
INSTANTIATE_TEST_SUITE_P(Images, TrendGoldenImage, ::testing::Values(1, 2));
