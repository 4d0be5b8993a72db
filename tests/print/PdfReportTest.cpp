// One report of each kind printed to a real PDF file through QPrinter, read
// back with poppler's pdftotext: page count, page headers and texts, and
// where the words lie on the page.
#include "PrintDatabase.h"
#include "PrintTestSupport.h"
#include "RecordFixtures.h"

#include "common/Notifier.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <functional>

using namespace PrintTest;
using namespace RecordFixtures;

namespace {

// The operator answers Yes when a report is to replace a file.
class ReplacingNotifier : public Notifier {
public:
    void inform(const QString&, const QString&, NoticeIcon) override {}
    // Any question gets Yes, so one about an existing file does not hold up a job.
    bool askYesNo(const QString&, const QString&) override { return true; }
};

// Sends reports through the platform's own devices but answers the two questions about the output
// itself: the last entry of the printer list, then the file name in pdf. A test sets up a
// frmPrint, runs print() and reads the file back with pages() for text or words() for positions.
class PdfReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        Notifier::install(&notifier_);
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        // The list is emptied whatever printers the machine has, so the entries offered do not
        // depend on it.
        PrinterList::setInstalledForTests(QStringList{});
        devices_ = frmPrint::platformDevices();
        // The last entry is the one that leads to a PDF file; its index is size - 1.
        devices_.choosePrinter = [](const QStringList& entries, int) { return static_cast<int>(entries.size()) - 1; };
        devices_.askPdfFileName = [this] { return pdf; };
        frmPrint::installDevices(&devices_);
    }
    // GoogleTest runs this even when SetUp has skipped, so each line must also work with nothing
    // installed. The pointers to devices_ and notifier_ have to go before the members do.
    void TearDown() override
    {
        frmPrint::installDevices(nullptr);
        PrinterList::setInstalledForTests(std::nullopt);
        Notifier::install(nullptr);
    }

    // The text of each page.
    QStringList pages(const QString& file) const
    {
        QProcess tool;
        // -layout keeps the columns of the page side by side in the text, and the closing "-"
        // sends it to standard output.
        tool.start("pdftotext", {"-layout", file, "-"});
        EXPECT_TRUE(tool.waitForFinished(30000));
        // pdftotext ends each page with a form feed, so "A\fB\f" splits into "A", "B" and an empty
        // piece. Dropping that one piece leaves 2 pages; a blank last page still counts, and empty
        // output gives no pages at all.
        QStringList out = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!out.isEmpty() && out.last().trimmed().isEmpty())
            out.removeLast();
        return out;
    }

    // A word of the text layer, in points from the page's top-left corner.
    struct Word {
        QString text;
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    };
    using Page = QList<Word>;

    // The words of each page, as pdftotext -bbox gives them.
    QList<Page> words(const QString& file) const
    {
        QProcess tool;
        tool.start("pdftotext", {"-bbox", file, "-"});
        EXPECT_TRUE(tool.waitForFinished(30000));
        QList<Page> out;
        QXmlStreamReader xml(tool.readAllStandardOutput());
        // readNextStartElement returns false at an end tag, which is no reason to stop: the loop
        // goes on until atEnd, which is also true after an XML error. This visits the nested
        // elements as one flat sequence.
        while (!xml.atEnd()) {
            if (!xml.readNextStartElement())
                continue;
            if (xml.name() == QLatin1String("page")) {
                // Words follow their page in the output, so each one belongs to the page appended
                // last.
                out.append(Page{});
            } else if (xml.name() == QLatin1String("word") && !out.isEmpty()) {
                // The attributes have to be taken first: readElementText moves the reader on to
                // the end of the word.
                const QXmlStreamAttributes a = xml.attributes();
                Word w{QString(), a.value("xMin").toDouble(), a.value("yMin").toDouble(), a.value("xMax").toDouble(),
                       a.value("yMax").toDouble()};
                w.text = xml.readElementText();
                out.last().append(w);
            }
        }
        return out;
    }

    // The words on the line of a word, left to right.
    static Page lineOf(const Page& page, const Word& word)
    {
        Page line;
        // Words set on one line can differ slightly in yMin, so less than a point either way
        // counts as the same line: from 100, 100.6 is in and 101 is out. The word itself is
        // included.
        for (const Word& w : page)
            if (std::abs(w.yMin - word.yMin) < 1.0)
                line.append(w);
        // Callers go by position, line[0] or the word before another, so the order must be that of
        // the page and not of the text layer.
        std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
        return line;
    }

    // The printable area of the pages the program writes, in points.
    static QRectF printableArea()
    {
        // A new QPrinter has the default page size and margins; paintRect leaves the margins out
        // and gives points, the unit of Word.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        return printer.pageLayout().paintRect(QPageLayout::Point);
    }

    // An ASSERT here leaves just this helper, so the test goes on after a failure and needs its
    // own check of the page count before it indexes a page.
    void print(frmPrint& form)
    {
        ASSERT_EQ(form.GoPrinter(), PrintOutcome::Printed) << form.LastError().toStdString();
        ASSERT_TRUE(QFileInfo::exists(pdf));
    }

    // The suffix begins with two spaces and -layout can widen gaps, so both sides are reduced to
    // single spaces before they are compared.
    void expectHeaders(const QStringList& printed, const QString& suffix)
    {
        for (const QString& page : printed)
            EXPECT_TRUE(page.simplified().contains(("MV-4820 Data Logger" + suffix).simplified()))
                << page.left(200).toStdString();
    }

    // MV4820_PDF_OUT names a folder that keeps the files to look at.
    static QString pdfPath(const TempFolder& folder)
    {
        // The running test's name becomes the file name, so tests that share the kept folder do
        // not overwrite each other.
        const QString name =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pdf";
        const QString keep = qEnvironmentVariable("MV4820_PDF_OUT");
        return keep.isEmpty() ? folder.file(name) : keep + "/" + name;
    }

    TempFolder folder;
    // Members are initialised in the order they are declared, so folder has to stay above pdf.
    QString pdf = pdfPath(folder);

private:
    frmPrint::Devices devices_;
    ReplacingNotifier notifier_;
};

} // namespace

// One report of each kind: its page count, the header of every page and the
// texts it must show.
TEST_F(PdfReportTest, EveryReportKindPrintsItsPagesHeaderAndTexts)
{
    QList<QStringList> lastRows{{"No.", "SerialNo", "UserID", "StationID", "Gas", "Last Download"}};
    for (int n = 1; n <= 3; ++n)
        lastRows << QStringList{QString::number(n), QStringLiteral("SERIAL%1").arg(n), "USER", "STATION", "CO",
                                "2024/03/05"};
    auto lastList = grid(lastRows, 6);

    const int count = 200;
    auto longInterval = interval(count);
    QList<QStringList> longRows{{"No", "Date/Time", "CO"}};
    // Row n carries the text ROWn, so a page's text tells which rows reached it; the seconds are n
    // % 60 padded to two digits, 61 giving 01.
    for (int n = 1; n <= count; ++n)
        longRows << QStringList{QString::number(n),
                                QStringLiteral("03/05 10:00:%1").arg(n % 60, 2, 10, QLatin1Char('0')),
                                QStringLiteral("ROW%1").arg(n)};
    auto longTable = grid(longRows, 3);

    auto graphed = interval(300, [](qint64 i, int) { return static_cast<float>(i % 40); });
    auto snap = snapshot(12.0f, 0.0f);
    auto snapTable =
        grid({{"No", "Date/Time", "CO(500.0ppm)"}, {"1", "2024/03/05 10:00:00", "12.0 ppm"}, {"", "", "-----"}}, 3);

    PrintDatabase db;
    const double day = *OleDate::make(2024, 3, 5, 8, 0, 0);
    db.head(1, 5, day);
    db.alarmEvent(1, day);
    // The second argument matches the kind later given to setDataType: record 1 is of kind 5,
    // record 2 of kind 10.
    db.head(2, 10, day);
    db.bumpTest(2, day);

    // Escaping makes the brackets and dots of a text such as CO(500.0ppm) match as they stand.
    auto text = [](const char* t) { return QRegularExpression(QRegularExpression::escape(QLatin1String(t))); };
    // Each entry sets up a fresh form and lists what to find. The records and tables are handed
    // over as plain pointers, so their owners above must outlive the loop.
    const struct {
        const char* kind;
        std::function<void(frmPrint&)> set;
        int pages;
        bool orMore;        // at least `pages`
        const char* header; // the page header's suffix; nullptr: the report has none
        // Row 1 needs \b on both sides in its pattern, since ROW1 alone would also match ROW10.
        QList<QRegularExpression> firstPage;
        QList<QRegularExpression> lastPage;
        QList<QRegularExpression> laterPages; // on every page after the first
    } reports[] = {
        {"last calibration list",
         [&](frmPrint& f) { f.setDataType(4), f.setHistoryGrid(lastList.get()); },
         1,
         false,
         "  (Last Calibration)",
         {text("SERIAL3")},
         {},
         {}},
        {"interval table over pages",
         [&](frmPrint& f) {
             f.setDataType(1), f.setIntervalData(longInterval.get()), f.setBrowseGrid(longTable.get());
         },
         3,
         true,
         "  (Interval Trend)",
         {text("Gas(FullScale)"), QRegularExpression("\\bROW1\\b")},
         {text("ROW200")},
         {text("CO(500.0ppm)")}},
        {"interval graph on one page",
         [&](frmPrint& f) { f.setDataType(1), f.setPrintType(-1), f.setIntervalData(graphed.get()); },
         1,
         false,
         nullptr,
         {text("Data Browse (iv05100000_SERIAL-C) - Interval Trend"), text("Interval Time (sec)")},
         {},
         {}},
        {"snapshot table",
         [&](frmPrint& f) { f.setDataType(11), f.setSnapData(snap.get()), f.setBrowseGrid(snapTable.get()); },
         1,
         false,
         "  (Snap Shot)",
         {text("12.0 ppm")},
         {},
         {}},
        {"alarm events",
         [&](frmPrint& f) { f.setDataType(5), f.setSeqNo(1), f.setDatabasePath(db.path); },
         1,
         false,
         "  (Alarm Event)",
         {text("SERIAL-C"), text("H2S"), text("ALARM")},
         {},
         {}},
        {"bump test history",
         [&](frmPrint& f) { f.setDataType(10), f.setSeqNo(2), f.setDatabasePath(db.path); },
         1,
         false,
         "  (Bump Test)",
         {text("48.0 ppm"), text("PASS")},
         {},
         {}},
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(report.kind);
        // All kinds write to the same file; removing it first means the check in print() proves
        // that this report wrote one.
        QFile::remove(pdf);
        frmPrint form;
        report.set(form);
        print(form);
        const QStringList printed = pages(pdf);
        // ASSERT and not EXPECT, because printed[0] and printed.last() below need a page to be
        // there.
        if (report.orMore) {
            ASSERT_GE(printed.size(), report.pages);
        } else {
            ASSERT_EQ(printed.size(), report.pages);
        }
        if (report.header)
            expectHeaders(printed, QString::fromLatin1(report.header));
        for (const QRegularExpression& t : report.firstPage)
            EXPECT_TRUE(printed[0].contains(t)) << t.pattern().toStdString();
        for (const QRegularExpression& t : report.lastPage)
            EXPECT_TRUE(printed.last().contains(t)) << t.pattern().toStdString();
        for (int p = 1; p < printed.size(); ++p) {
            for (const QRegularExpression& t : report.laterPages)
                EXPECT_TRUE(printed[p].contains(t)) << t.pattern().toStdString() << " repeated on page " << p + 1;
        }
    }
}

TEST_F(PdfReportTest, StoppedJobLeavesNoDocumentBehind)
{
    frmPrint::Devices stopping = frmPrint::platformDevices();
    stopping.choosePrinter = [](const QStringList& entries, int) { return static_cast<int>(entries.size()) - 1; };
    stopping.askPdfFileName = [this] { return pdf; };
    // Page 1 goes ahead and page 2 is refused, so the job ends in the middle of the list with a
    // page already begun.
    stopping.pageBegun = [](int page) { return page < 2; };
    frmPrint::installDevices(&stopping);
    // One sample is enough: the 200 rows that carry the job past page 1 come from the table, not
    // from the record.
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
    // A missing, an empty and an unreadable file all pass. The order matters, as pdftotext is run
    // just when there is something to read.
    EXPECT_FALSE(QFileInfo::exists(pdf) && QFileInfo(pdf).size() > 0 && pages(pdf).size() > 0)
        << "a stopped job must not leave a readable partial report";
}

TEST_F(PdfReportTest, AlarmTableRowNumbersEndBeforeTheirDates)
{
    const QStringList numbers{"9", "99", "100", "111", "187", "720", "16361"};
    QList<QStringList> rows{{"No", "Date/Time", "CO"}};
    for (const QString& n : numbers)
        rows << QStringList{n, "1 Mar 2024 09:30:00", "V" + n};
    auto table = grid(rows, 3);
    auto record = alarm(1, [](int, int) { return 1.0f; });
    frmPrint form;
    form.setDataType(2);
    form.setAlarmData(record.get());
    form.setBrowseGrid(table.get());
    print(form);
    const QList<Page> printed = words(pdf);
    ASSERT_EQ(printed.size(), 1);
    for (const QString& n : numbers) {
        // V plus the number occurs once in the table and marks its line; the number itself might
        // not be found as a word if it had run into the date.
        const auto value =
            std::find_if(printed[0].begin(), printed[0].end(), [&](const Word& w) { return w.text == "V" + n; });
        ASSERT_NE(value, printed[0].end()) << n.toStdString();
        const Page line = lineOf(printed[0], *value);
        ASSERT_GE(line.size(), 3);
        // pdftotext joins texts that touch: 100 and the date's leading 1 would come back as the
        // word 1001.
        EXPECT_EQ(line[0].text, n) << "the number stands apart from the date";
        EXPECT_EQ(line[1].text, "1");
        EXPECT_LT(line[0].xMax + 1.0, line[1].xMin) << "row " << n.toStdString();
    }
}

TEST_F(PdfReportTest, HistoryDatesEndBeforeTheGasLabel)
{
    PrintDatabase db;
    db.head(2, 3, *OleDate::make(2025, 5, 23, 12, 0, 0));
    // RelNo 2 ties each record to head 2. The dates run back from 23 to 21 May with the same time,
    // so every date ends in :58.
    for (int i = 0; i < 3; ++i)
        db.exec("INSERT INTO cHistory (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, Gas1Before, Gas1After) "
                "VALUES (?, 2, ?, 'CO', 'ppm', 1, 48, 50)",
                {i + 1, LogDatabase::dateParam(*OleDate::make(2025, 5, 23 - i, 12, 38, 58))});
    frmPrint form;
    form.setDataType(3);
    form.setSeqNo(2);
    form.setDatabasePath(db.path);
    print(form);
    const QList<Page> printed = words(pdf);
    ASSERT_EQ(printed.size(), 1);
    int groups = 0;
    for (const Word& w : printed[0]) {
        if (w.text != "Gas")
            continue;
        ++groups;
        const Page line = lineOf(printed[0], w);
        const auto gas = std::find_if(line.begin(), line.end(), [](const Word& x) { return x.text == "Gas"; });
        // std::prev needs a word before the label; without one it would step off the front of the
        // line.
        ASSERT_NE(gas, line.begin());
        EXPECT_TRUE(std::prev(gas)->text.endsWith(":58")) << std::prev(gas)->text.toStdString();
        EXPECT_LT(std::prev(gas)->xMax + 1.0, gas->xMin) << "group " << groups;
    }
    // Without this count the loop would pass on a page with no label found as a word of its own,
    // as when a date has run into it.
    EXPECT_EQ(groups, 3);
}

TEST_F(PdfReportTest, PrintedGraphStaysInsideItsPartOfThePage)
{
    // Two samples: a time label under each end of the plot.
    auto record = interval(2, [](qint64 i, int) { return static_cast<float>(10 * i); });
    frmPrint form;
    form.setDataType(1);
    form.setPrintType(-1);
    form.setIntervalData(record.get());
    print(form);
    const QList<Page> printed = words(pdf);
    ASSERT_EQ(printed.size(), 1);
    const QRectF area = printableArea();
    // The graph's part ends at 97 % of the printable width and starts 40 % down. With an area 500
    // wide from 50, right is 535 and the last time label has to end past 450.
    const double right = area.left() + 0.97 * area.width();
    const double graphTop = area.top() + 0.4 * area.height();
    const QRegularExpression time("^\\d\\d:\\d\\d:\\d\\d$");
    double lastLabelEnd = 0;
    for (const Word& w : printed[0]) {
        if (w.yMin < graphTop)
            continue; // the header and the summary span the page
        EXPECT_LE(w.xMax, right + 0.5) << w.text.toStdString();
        if (time.match(w.text).hasMatch())
            lastLabelEnd = std::max(lastLabelEnd, w.xMax);
    }
    // Staying inside the edge would also hold if the label were left out, so one has to end in the
    // right fifth; with no time found, lastLabelEnd stays 0 and this fails.
    EXPECT_GT(lastLabelEnd, area.left() + 0.8 * area.width()) << "the last time label is printed";
}

// A Japanese desktop whose default face is Noto Sans CJK JP: its digits came
// out of the text layer, so "SN9001" read "SN" and "MV-4820" read "MV-".
TEST_F(PdfReportTest, JapaneseReportTextLayerKeepsItsDigits)
{
    // The application font is shared by the whole process, and the fixture does not put it back.
    const QFont saved = QApplication::font();
    QFont noto(QStringLiteral("Noto Sans CJK JP"), 9);
    // QFontInfo names the face really matched, so another family here means a substitute. Skipping
    // before setFont leaves nothing to restore.
    if (QFontInfo(noto).family() != noto.family())
        GTEST_SKIP() << "Noto Sans CJK JP (fonts-noto-cjk) is not installed";
    QApplication::setFont(noto);
    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    PrintDatabase db;
    const double day = *OleDate::make(2025, 6, 10, 8, 0, 0);
    db.exec("INSERT INTO Log_Head (SeqNo, Names, Types, UserID, StationID, SerialNo, Dates, Gas1Name, Gas1Full, "
            "Gas1Point, Gas1Unit, Gas1Enable) VALUES (1, 'log', 5, 'USER42', 'PLANT-7', 'SN9001', ?, 'CO', 500, 1, "
            "'ppm', 1)",
            {LogDatabase::dateParam(day)});
    db.alarmEvent(1, day);
    frmPrint form;
    form.setDataType(5);
    form.setSeqNo(1);
    form.setDatabasePath(db.path);
    print(form);
    // Font and language go back before the next ASSERT, which would leave the test and skip
    // anything after it.
    QApplication::setFont(saved);
    const QStringList printed = pages(pdf);
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    ASSERT_EQ(printed.size(), 1);
    for (const char* expected : {"MV-4820", "SN9001", "USER42", "PLANT-7", "H2S"})
        EXPECT_TRUE(printed[0].contains(QLatin1String(expected))) << expected << " in\n" << printed[0].toStdString();
    // LoadResText answers in the language now set, so Japanese has to be on while the expected
    // label is looked up.
    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    EXPECT_TRUE(printed[0].contains(modMain::LoadResText(5608))) << "the Japanese labels are there too";
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// The operator agreed to replace a report; the old one stays until the new
// one is complete, and nothing is left beside it either way.
TEST_F(PdfReportTest, ReplacedFileSurvivesAStoppedJob)
{
    const struct {
        const char* what;
        int stopAtPage; // 0: runs to its end
    } cases[] = {{"stopped", 2}, {"completed", 0}};
    for (const auto& c : cases) {
        TempFolder place;
        const QString target = place.file("Report.pdf");
        {
            // The block closes the file, so its text is on disk before the report is printed.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old report");
        }
        frmPrint::Devices stopping = frmPrint::platformDevices();
        stopping.choosePrinter = [](const QStringList& entries, int) { return static_cast<int>(entries.size()) - 1; };
        stopping.askPdfFileName = [&] { return target; };
        // 0 lets every page through; 2 lets page 1 begin and refuses page 2.
        stopping.pageBegun = [&](int page) { return c.stopAtPage == 0 || page < c.stopAtPage; };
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
        const PrintOutcome outcome = form.GoPrinter();
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        const QByteArray content = file.readAll();
        if (c.stopAtPage) {
            EXPECT_EQ(outcome, PrintOutcome::Cancelled);
            EXPECT_EQ(content, QByteArray("the old report")) << c.what;
        } else {
            EXPECT_EQ(outcome, PrintOutcome::Printed);
            EXPECT_TRUE(content.startsWith("%PDF")) << c.what;
            EXPECT_GE(pages(target).size(), 3);
        }
        // Hidden files are listed too, so a temporary file left under a dotted name would show up.
        EXPECT_EQ(QDir(place.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Report.pdf"}) << c.what;
    }
}

// A PDF file named through a link is written as every export writes one:
// the file the link names is replaced, and the link stays a link.
TEST_F(PdfReportTest, AReportThroughALinkReplacesTheFileItNames)
{
    TempFolder place;
    const QString target = place.file("Report.pdf");
    const QString link = place.file("latest.pdf");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old report");
    }
    ASSERT_TRUE(QFile::link(target, link));
    frmPrint::Devices devices = frmPrint::platformDevices();
    devices.choosePrinter = [](const QStringList& entries, int) { return static_cast<int>(entries.size()) - 1; };
    devices.askPdfFileName = [&] { return link; };
    frmPrint::installDevices(&devices);
    auto record = interval(1);
    auto table = grid({{"No", "Date/Time", "CO"}, {"1", "d", "v"}}, 3);
    frmPrint form;
    form.setDataType(1);
    form.setIntervalData(record.get());
    form.setBrowseGrid(table.get());
    ASSERT_EQ(form.GoPrinter(), PrintOutcome::Printed) << form.LastError().toStdString();
    // A report moved onto the link's own name would have turned it into an ordinary file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    // QDir sorts by name without regard to case by default, hence latest.pdf before Report.pdf.
    EXPECT_EQ(QDir(place.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{"latest.pdf", "Report.pdf"}));
}

// No two words of a printed report lie over each other, for every kind of
// report, in English and in Japanese.
TEST_F(PdfReportTest, WordsOfEveryReportKindStandApart)
{
    PrintDatabase db;
    const double day = *OleDate::make(2024, 3, 5, 8, 0, 0);
    // Heads 1, 2 and 3 are of kinds 5, 3 and 10, the pairs that setSeqNo and setDataType name
    // below.
    db.head(1, 5, day);
    db.alarmEvent(1, day);
    db.head(2, 3, *OleDate::make(2025, 5, 23, 12, 0, 0));
    db.exec("INSERT INTO cHistory (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, Gas1Before, Gas1After) "
            "VALUES (1, 2, ?, 'CO', 'ppm', 1, 48, 50)",
            {LogDatabase::dateParam(*OleDate::make(2025, 5, 23, 12, 38, 58))});
    db.head(3, 10, day);
    db.bumpTest(3, day);

    auto intervalRecord = interval(120, [](qint64 i, int) { return static_cast<float>(i % 40); });
    auto alarmRecord = alarm(1, [](int, int) { return 1.0f; });
    auto snapRecord = snapshot(12.0f, 0.0f);
    QList<QStringList> trendRows{{"No", "Date/Time", "CO"}};
    // The numbers run from 137 to 16440, so one table covers three to five digits.
    for (int n = 1; n <= 120; ++n)
        trendRows << QStringList{QString::number(n * 137), "1 Mar 2024 09:30:00", QString::number(n * 0.5, 'f', 1)};
    auto trendTable = grid(trendRows, 3);
    auto snapTable = grid({{"No", "Date/Time", "CO(500.0ppm)"}, {"1", "2024/03/05 10:00:00", "12.0 ppm"}}, 3);
    // Short identities, and identities at their full length: a 20-character
    // serial number and 16-character IDs of the widest letters.
    QList<QStringList> lastRows{{"No.", "SerialNo", "UserID", "StationID", "CO", "Last Download"},
                                {"1", "SERIAL1", "USER", "STATION", "23 May 2025 12:38:58", "15 Dec 2026 07:58:29"}};
    // Two such rows together put full-length texts below each other as well as side by side.
    for (int n = 2; n <= 3; ++n)
        lastRows << QStringList{QString::number(n),
                                QString(20, QLatin1Char('W')),
                                QString(16, QLatin1Char('W')),
                                QString(16, QLatin1Char('W')),
                                "23 May 2025 12:38:58",
                                "15 Dec 2026 07:58:29"};
    auto lastList = grid(lastRows, 6);

    const struct {
        const char* kind;
        std::function<void(frmPrint&)> set;
    } reports[] = {
        {"interval table",
         [&](frmPrint& f) {
             f.setDataType(1), f.setIntervalData(intervalRecord.get()), f.setBrowseGrid(trendTable.get());
         }},
        {"interval graph",
         [&](frmPrint& f) { f.setDataType(1), f.setPrintType(-1), f.setIntervalData(intervalRecord.get()); }},
        {"alarm table",
         [&](frmPrint& f) { f.setDataType(2), f.setAlarmData(alarmRecord.get()), f.setBrowseGrid(trendTable.get()); }},
        {"snapshot table",
         [&](frmPrint& f) { f.setDataType(11), f.setSnapData(snapRecord.get()), f.setBrowseGrid(snapTable.get()); }},
        {"alarm events", [&](frmPrint& f) { f.setDataType(5), f.setSeqNo(1), f.setDatabasePath(db.path); }},
        {"calibration history", [&](frmPrint& f) { f.setDataType(3), f.setSeqNo(2), f.setDatabasePath(db.path); }},
        {"bump test history", [&](frmPrint& f) { f.setDataType(10), f.setSeqNo(3), f.setDatabasePath(db.path); }},
        {"last calibration list", [&](frmPrint& f) { f.setDataType(4), f.setHistoryGrid(lastList.get()); }},
        {"last bump test list", [&](frmPrint& f) { f.setDataType(12), f.setHistoryGrid(lastList.get()); }},
    };
    for (auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        // The language is set for the whole process, so it holds for each form made in the inner
        // loop and is put back at the end.
        MessageCatalog::setLanguage(language);
        for (const auto& report : reports) {
            SCOPED_TRACE(std::string(report.kind)
                         + (language == MessageCatalog::Language::Japanese ? " (Japanese)" : " (English)"));
            QFile::remove(pdf);
            frmPrint form;
            report.set(form);
            print(form);
            const QList<Page> printed = words(pdf);
            for (int p = 0; p < printed.size(); ++p) {
                const Page& page = printed[p];
                // j starts after i, so each pair is tested once and no word against itself.
                for (int i = 0; i < page.size(); ++i)
                    for (int j = i + 1; j < page.size(); ++j) {
                        const Word& a = page[i];
                        const Word& b = page[j];
                        // A word's box holds its face's whole ascent and descent: the
                        // boxes of two lines set one under the other touch by a point
                        // or so where no glyph does.
                        const double slack = 0.25 * std::min(a.yMax - a.yMin, b.yMax - b.yMin);
                        // Negative when the words stand apart: 10 to 40 and 45 to 60 give 40 - 45
                        // = -5, while 10 to 40 and 38 to 60 give 2.
                        const double across = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
                        const double down = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
                        // Both overlaps are needed for a clash. Boxes 12 and 10 high give a slack
                        // of 2.5, so lines overlapping by 2 pass, while two words on one line
                        // overlap by about their height and depend on across.
                        EXPECT_FALSE(across > 0.5 && down > slack) << "page " << p + 1 << ": '" << a.text.toStdString()
                                                                   << "' over '" << b.text.toStdString() << "'";
                    }
            }
        }
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}
