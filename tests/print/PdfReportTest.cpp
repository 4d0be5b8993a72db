// One report of each kind printed to a real PDF file through QPrinter, read
// back with poppler's pdftotext: page count, page headers and texts.
#include "PrintDatabase.h"
#include "PrintTestSupport.h"
#include "RecordFixtures.h"

#include "common/Notifier.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace PrintTest;
using namespace RecordFixtures;

namespace {

class PdfReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        PrinterList::setInstalledForTests(QStringList{});
        devices_ = frmPrint::platformDevices();
        devices_.choosePrinter = [](const QStringList& entries, int) { return static_cast<int>(entries.size()) - 1; };
        devices_.askPdfFileName = [this] { return pdf; };
        frmPrint::installDevices(&devices_);
    }
    void TearDown() override
    {
        frmPrint::installDevices(nullptr);
        PrinterList::setInstalledForTests(std::nullopt);
    }

    // The text of each page.
    QStringList pages(const QString& file) const
    {
        QProcess tool;
        tool.start("pdftotext", {"-layout", file, "-"});
        EXPECT_TRUE(tool.waitForFinished(30000));
        QStringList out = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!out.isEmpty() && out.last().trimmed().isEmpty())
            out.removeLast();
        return out;
    }

    void print(frmPrint& form)
    {
        ASSERT_EQ(form.GoPrinter(), PrintOutcome::Printed) << form.LastError().toStdString();
        ASSERT_TRUE(QFileInfo::exists(pdf));
    }

    void expectHeaders(const QStringList& printed, const QString& suffix)
    {
        for (const QString& page : printed)
            EXPECT_TRUE(page.simplified().contains(("MV-4820 Data Logger" + suffix).simplified()))
                << page.left(200).toStdString();
    }

    // MV4820_PDF_OUT names a folder that keeps the files to look at.
    static QString pdfPath(const TempFolder& folder)
    {
        const QString name =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pdf";
        const QString keep = qEnvironmentVariable("MV4820_PDF_OUT");
        return keep.isEmpty() ? folder.file(name) : keep + "/" + name;
    }

    TempFolder folder;
    QString pdf = pdfPath(folder);

private:
    frmPrint::Devices devices_;
};

} // namespace

TEST_F(PdfReportTest, LastCalibrationList)
{
    QList<QStringList> rows{{"No.", "SerialNo", "UserID", "StationID", "Gas", "Last Download"}};
    for (int n = 1; n <= 3; ++n)
        rows << QStringList{QString::number(n), QStringLiteral("SERIAL%1").arg(n), "USER", "STATION", "CO",
                            "2024/03/05"};
    auto list = grid(rows, 6);
    frmPrint form;
    form.setDataType(4);
    form.setHistoryGrid(list.get());
    print(form);
    const QStringList printed = pages(pdf);
    ASSERT_EQ(printed.size(), 1);
    expectHeaders(printed, "  (Last Calibration)");
    EXPECT_TRUE(printed[0].contains("SERIAL3"));
}

TEST_F(PdfReportTest, IntervalTableRunsOverPages)
{
    const int count = 200;
    auto record = interval(count);
    QList<QStringList> rows{{"No", "Date/Time", "CO"}};
    for (int n = 1; n <= count; ++n)
        rows << QStringList{QString::number(n), QStringLiteral("03/05 10:00:%1").arg(n % 60, 2, 10, QLatin1Char('0')),
                            QStringLiteral("ROW%1").arg(n)};
    auto table = grid(rows, 3);
    frmPrint form;
    form.setDataType(1);
    form.setIntervalData(record.get());
    form.setBrowseGrid(table.get());
    print(form);
    const QStringList printed = pages(pdf);
    ASSERT_GE(printed.size(), 3);
    expectHeaders(printed, "  (Interval Trend)");
    EXPECT_TRUE(printed[0].contains("Gas(FullScale)"));
    EXPECT_TRUE(printed[0].contains(QRegularExpression("\\bROW1\\b")));
    EXPECT_TRUE(printed.last().contains("ROW200"));
    for (int p = 1; p < printed.size(); ++p)
        EXPECT_TRUE(printed[p].contains("CO(500.0ppm)")) << "heading repeated on page " << p + 1;
}

TEST_F(PdfReportTest, GraphReportIsOnePage)
{
    auto record = interval(300, [](qint64 i, int) { return static_cast<float>(i % 40); });
    frmPrint form;
    form.setDataType(1);
    form.setPrintType(-1);
    form.setIntervalData(record.get());
    print(form);
    const QStringList printed = pages(pdf);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains("Data Browse (iv05100000_SERIAL-C) - Interval Trend"));
    EXPECT_TRUE(printed[0].contains("Interval Time (sec)"));
}

TEST_F(PdfReportTest, SnapshotTable)
{
    auto record = snapshot(12.0f, 0.0f);
    auto table =
        grid({{"No", "Date/Time", "CO(500.0ppm)"}, {"1", "2024/03/05 10:00:00", "12.0 ppm"}, {"", "", "-----"}}, 3);
    frmPrint form;
    form.setDataType(11);
    form.setSnapData(record.get());
    form.setBrowseGrid(table.get());
    print(form);
    const QStringList printed = pages(pdf);
    ASSERT_EQ(printed.size(), 1);
    expectHeaders(printed, "  (Snap Shot)");
    EXPECT_TRUE(printed[0].contains("12.0 ppm"));
}

TEST_F(PdfReportTest, AlarmEventReport)
{
    PrintDatabase db;
    const double day = *OleDate::make(2024, 3, 5, 8, 0, 0);
    db.head(1, 5, day);
    db.exec(
        "INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (1, 1, 0, 'H2S', -104, ?)",
        {LogDatabase::dateParam(day)});
    frmPrint form;
    form.setDataType(5);
    form.setSeqNo(1);
    form.setDatabasePath(db.path);
    print(form);
    const QStringList printed = pages(pdf);
    ASSERT_EQ(printed.size(), 1);
    expectHeaders(printed, "  (Alarm Event)");
    EXPECT_TRUE(printed[0].contains("SERIAL-C"));
    EXPECT_TRUE(printed[0].contains("H2S"));
    EXPECT_TRUE(printed[0].contains("ALARM"));
}

TEST_F(PdfReportTest, BumpTestHistory)
{
    PrintDatabase db;
    const double day = *OleDate::make(2024, 3, 5, 8, 0, 0);
    db.head(2, 10, day);
    db.exec("INSERT INTO Bump (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, Gas1Before, Gas1After, Gas1Judge) "
            "VALUES (1, 2, ?, 'CO', 'ppm', 1, 48, 50, 2)",
            {LogDatabase::dateParam(day)});
    frmPrint form;
    form.setDataType(10);
    form.setSeqNo(2);
    form.setDatabasePath(db.path);
    print(form);
    const QStringList printed = pages(pdf);
    ASSERT_EQ(printed.size(), 1);
    expectHeaders(printed, "  (Bump Test)");
    EXPECT_TRUE(printed[0].contains("48.0 ppm"));
    EXPECT_TRUE(printed[0].contains("PASS"));
}

TEST_F(PdfReportTest, StoppedJobLeavesNoDocumentBehind)
{
    frmPrint::Devices stopping = frmPrint::platformDevices();
    stopping.choosePrinter = [](const QStringList& entries, int) { return static_cast<int>(entries.size()) - 1; };
    stopping.askPdfFileName = [this] { return pdf; };
    stopping.pageBegun = [](int page) { return page < 2; };
    frmPrint::installDevices(&stopping);
    auto record = interval(1);
    QList<QStringList> rows{{"No", "Date/Time", "CO"}};
    for (int n = 1; n <= 200; ++n)
        rows << QStringList{QString::number(n), "d", "v"};
    auto table = grid(rows, 3);
    frmPrint form;
    form.setDataType(1);
    form.setIntervalData(record.get());
    form.setBrowseGrid(table.get());
    EXPECT_EQ(form.GoPrinter(), PrintOutcome::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(pdf) && QFileInfo(pdf).size() > 0 && pages(pdf).size() > 0)
        << "a stopped job must not leave a readable partial report";
}
