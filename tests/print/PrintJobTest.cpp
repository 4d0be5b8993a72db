// Whole print jobs through GoPrinter: the printer choice, the layout of each
// kind, the current printer given back, and cancel and failure paths.
#include "PrintTestSupport.h"
#include "RecordFixtures.h"

#include "common/FileFailureText.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "graph/uclZetGraph.h"
#include "support/NotPlainTargets.h"
#include "support/SaveDialogDriver.h"
#include "support/TempFolder.h"

#include <cerrno>

using namespace PrintTest;
using namespace RecordFixtures;

namespace {

// Takes the place of the program's message boxes, so no job waits for an operator. It keeps only
// the texts, in the order they came, and drops titles and icons. A test that runs more than one
// job clears the lists between runs when it counts them.
class CountingNotifier : public Notifier {
public:
    void inform(const QString& text, const QString&, NoticeIcon) override { notices << text; }
    bool askYesNo(const QString& text, const QString&) override
    {
        questions << text;
        return answer;
    }
    QStringList notices;
    QStringList questions;
    // False answers No, which ends a job as Cancelled when its PDF file already exists.
    bool answer = false;
};

// Gives each test two printers, "Office" current and "Lab" beside it, so the PDF entry has index
// 2. Tests steer a job through `script` and read what came of it from `script` and `notifier`.
class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        PrinterList::setInstalledForTests(QStringList{"Office", "Lab"});
        PrinterList::setCurrentPrinterName("Office");
        // The callbacks capture the address of `script` and read its fields when called, so a test
        // may still change `script.choice` or `script.pdfFile` after SetUp.
        installed_ = script.devices();
        frmPrint::installDevices(&installed_);
        Notifier::install(&notifier);
    }
    void TearDown() override
    {
        // The installed devices and the notifier are members of this fixture, so they are taken
        // out before the fixture is destroyed.
        frmPrint::installDevices(nullptr);
        PrinterList::setInstalledForTests(std::nullopt);
        Notifier::install(nullptr);
    }

    PrintOutcome run(frmPrint& form) { return form.GoPrinter(); }
    // The page in hand counts too, so a job of one page has a first page. It needs a job that
    // reached `open` with `recordInstead` set; otherwise `lastRecording` is null.
    QList<RecordedOp> firstPage() const { return script.lastRecording->pages().first(); }

    ScriptedDevices script;
    CountingNotifier notifier;

private:
    frmPrint::Devices installed_;
};

} // namespace

TEST_F(PrintJobTest, CancelPrintsNothingAndSaysNothing)
{
    // -1 is the answer of a printer choice that was cancelled.
    script.choice = -1;
    frmPrint form;
    form.setDataType(5);
    EXPECT_EQ(run(form), PrintOutcome::Cancelled);
    EXPECT_EQ(script.choices, 1);
    // `lastRecording` is set only when a device is opened, so null shows that the job ended before
    // that.
    EXPECT_EQ(script.lastRecording, nullptr);
    EXPECT_TRUE(notifier.notices.isEmpty());
    EXPECT_EQ(script.entriesSeen, (QStringList{"Office", "Lab", "Print to PDF"}));
    EXPECT_EQ(script.preselectedSeen, 0);

    // The PDF entry without a file name is a cancel too.
    script.choice = 2;
    script.pdfFile.clear();
    frmPrint again;
    again.setDataType(5);
    EXPECT_EQ(run(again), PrintOutcome::Cancelled);
    EXPECT_EQ(script.lastRecording, nullptr);
}

TEST_F(PrintJobTest, ChosenPrinterIsCurrentOnlyForTheJob)
{
    // The name "Office" stands at 0 and at 2, to tell which of the two is taken as current.
    PrinterList::setInstalledForTests(QStringList{"Office", "Lab", "Office"});
    PrinterList::setCurrentPrinterName("Office");
    script.choice = 1;
    {
        // The form is gone before the current printer is read below, so the check holds whether
        // the name comes back at the end of GoPrinter or with the form.
        frmPrint form;
        EXPECT_EQ(form.SavedPrinterIndex(), 2); // the later of two equal names
        form.setDataType(9);
        EXPECT_EQ(run(form), PrintOutcome::Printed);
        EXPECT_EQ(script.preselectedSeen, 2);
        EXPECT_EQ(script.openedName, "Lab");
    }
    EXPECT_EQ(PrinterList::currentPrinterName(), "Office");

    // A current printer that is not in the list is not preselected, and the
    // printer chosen for the job then stays current.
    PrinterList::setCurrentPrinterName("Elsewhere");
    // `script.choice` is still 1, so this job goes to "Lab" as well.
    frmPrint form;
    EXPECT_EQ(form.SavedPrinterIndex(), -1);
    form.setDataType(9);
    EXPECT_EQ(run(form), PrintOutcome::Printed);
    EXPECT_EQ(script.preselectedSeen, -1);
    EXPECT_EQ(PrinterList::currentPrinterName(), "Lab");
}

TEST_F(PrintJobTest, ListsAreLandscapeWhateverThePrintType)
{
    script.choice = 0;
    auto list =
        grid({{"No.", "SerialNo", "UserID", "StationID", "Gas", "Last Download"}, {"1", "S1", "U", "S", "CO", "x"}}, 6);
    frmPrint form;
    form.setDataType(12);
    // A list keeps its landscape page even with -1 as the print type, the value the graph report
    // below prints with in portrait.
    form.setPrintType(-1);
    form.setHistoryGrid(list.get());
    EXPECT_EQ(run(form), PrintOutcome::Printed);
    EXPECT_EQ(script.orientationAsked, ReportSurface::Landscape);
    EXPECT_TRUE(script.lastRecording->ended);
    const QList<RecordedOp> page = firstPage();
    // The heading follows from data type 12 alone; the grid does not hold this text.
    EXPECT_TRUE(hasText(page, "  (Last Bump Test)"));
    EXPECT_TRUE(hasText(page, "S1"));
}

TEST_F(PrintJobTest, BarHoleTablePrintsHeaderAndSummaryOnly)
{
    script.choice = 0;
    auto record = interval(5);
    // The table is handed over on purpose: its "Date/Time" heading must be missing from the page
    // below, which shows that the rows are left out and not merely absent.
    auto table = grid({{"No", "Date/Time", "CO"}, {"1", "d", "v"}}, 3);
    frmPrint form;
    form.setDataType(9);
    form.setIntervalData(record.get());
    form.setBrowseGrid(table.get());
    EXPECT_EQ(run(form), PrintOutcome::Printed);
    EXPECT_EQ(script.orientationAsked, ReportSurface::Portrait);
    const QList<RecordedOp> page = firstPage();
    EXPECT_TRUE(hasText(page, "  (Bar Hole)"));
    EXPECT_TRUE(hasText(page, "Gas(FullScale)"));
    EXPECT_FALSE(hasText(page, "Date/Time"));
}

TEST_F(PrintJobTest, AlarmTrendSampledAsIntervalIsHeadedSo)
{
    script.choice = 0;
    // 720 samples 10 s apart cover 7200 s, two hours.
    auto record = alarm(720, [](int, int) { return 1.0f; });
    // This value decides the heading: the record is a clsAlarm printed as data type 2, yet it is
    // titled as an interval trend.
    record->setGasBaseInfo(BaseInfoIndex::Sampling, 2);
    frmPrint form;
    form.setDataType(2);
    form.setAlarmData(record.get());
    EXPECT_EQ(run(form), PrintOutcome::Printed);
    EXPECT_TRUE(hasText(firstPage(), "  (Interval Trend)"));
}

TEST_F(PrintJobTest, GraphReportDrawsTheGraphBelowTheSummary)
{
    script.choice = 0;
    // A sawtooth: the values climb from 0 to 49 and start again, four times in 200 samples, so the
    // curve has many slopes to draw.
    auto record = interval(200, [](qint64 i, int) { return static_cast<float>(i % 50); });
    frmPrint form;
    form.setDataType(1);
    form.setPrintType(-1);
    form.setIntervalData(record.get());
    EXPECT_EQ(run(form), PrintOutcome::Printed);
    EXPECT_GT(form.zetPrint->SampleCount(), 2);
    int graphLines = 0;
    // Only lines that start more than 6000 twips down the 15000-twip page count (0.4 x 15000),
    // which keeps the rules of the header and summary from passing for a graph.
    for (const RecordedOp& op : lines(firstPage()))
        graphLines += op.y1 > 0.4 * 15000 ? 1 : 0;
    EXPECT_GT(graphLines, 50);
    EXPECT_EQ(script.lastRecording->pageCount(), 1);
}

TEST_F(PrintJobTest, FailureAbortsRestoresThePrinterAndSaysSo)
{
    script.choice = 1;
    auto table = grid({{"No", "Date/Time", "CO"}}, 3);
    // Rows 1 to 399 at the 198-twip row step need 79002 twips, more than five pages of 15000, so
    // the job must ask for a second page.
    table->setRows(400);
    for (int r = 1; r < 400; ++r)
        table->setTextMatrix(r, 0, QString::number(r));
    auto record = interval(1);
    // The device refuses the second page.
    frmPrint::Devices refusing = script.devices();
    // The scripted `open` is copied before it is replaced, since the new one calls it. It has set
    // `lastRecording` by the time it returns, so the flag can be raised before the job draws
    // anything.
    auto open = refusing.open;
    refusing.open = [&, open](const QString& n, const QString& f, int o, QString* e, FileFailure* ff) {
        auto surface = open(n, f, o, e, ff);
        script.lastRecording->refuseNewPage = true;
        return surface;
    };
    // Only the address is installed, so `refusing` has to live until the job is over.
    frmPrint::installDevices(&refusing);
    {
        frmPrint form;
        form.setDataType(1);
        form.setIntervalData(record.get());
        form.setBrowseGrid(table.get());
        EXPECT_EQ(run(form), PrintOutcome::Failed);
        EXPECT_FALSE(form.LastError().isEmpty());
    }
    // The recording is owned by `script.keep`, not by the job, and can still be read after the
    // form is gone.
    EXPECT_TRUE(script.lastRecording->aborted);
    EXPECT_FALSE(script.lastRecording->ended);
    EXPECT_EQ(notifier.notices.size(), 1);
    EXPECT_TRUE(notifier.notices.value(0).startsWith("Printing failed.")) << notifier.notices.value(0).toStdString();
    EXPECT_EQ(PrinterList::currentPrinterName(), "Office");
}

// A PDF file that cannot be written names the file and why, in the words of
// the file-failure texts and the operator's language.
TEST_F(PrintJobTest, DeviceThatCannotBeginFailsWithAMessage)
{
    script.choice = 2;
    // From here on `open` goes to the platform's own devices, so a real PDF file is attempted. Its
    // folder does not exist, which gives ENOENT.
    script.recordInstead = false;
    script.pdfFile = "/nonexistent-folder/report.pdf";
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        // The notifier serves both passes, so it is emptied for the count of one notice to hold in
        // each.
        notifier.notices.clear();
        frmPrint form;
        form.setDataType(9);
        EXPECT_EQ(run(form), PrintOutcome::Failed);
        ASSERT_EQ(notifier.notices.size(), 1);
        const FileFailure failure{FileFailure::Kind::NotWritten, script.pdfFile, ENOENT};
        EXPECT_EQ(notifier.notices.value(0), modMain::LoadResText(9201, {modMain::FileFailureText(failure)}))
            << notifier.notices.value(0).toStdString();
        // Read while the form still lives: after a failed job the name is right as soon as
        // GoPrinter returns.
        EXPECT_EQ(PrinterList::currentPrinterName(), "Office");
    }
    // TearDown leaves the language alone, so it is put back here.
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// A PDF report is never written over a FIFO or a socket (nor through a link
// to one): the job fails before a page, names the file and why, and leaves
// the entry as it was and nothing beside it.
TEST_F(PrintJobTest, APdfFileThatIsNoPlainFileIsRefused)
{
    TempFolder folder;
    const QStringList targets = NotPlainTargets::plant(folder.path(), QStringLiteral("pdf"));
    ASSERT_FALSE(targets.isEmpty());
    // Compared again after all jobs in both languages, so a temporary file left by any one of them
    // would show.
    const QStringList before = NotPlainTargets::entries(folder.path());
    script.choice = 2;
    script.recordInstead = false;
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese})
        for (const QString& path : targets) {
            SCOPED_TRACE(path.toStdString());
            MessageCatalog::setLanguage(language);
            script.pdfFile = path;
            // Taken before the job, so that the check after it proves the entry kept its type.
            const mode_t kind = NotPlainTargets::typeOf(script.pdfFile);
            notifier.notices.clear();
            notifier.questions.clear();
            frmPrint form;
            form.setDataType(9);
            EXPECT_EQ(run(form), PrintOutcome::Failed);
            // Never replaced, so never asked about: the refusal alone.
            EXPECT_TRUE(notifier.questions.isEmpty());
            ASSERT_EQ(notifier.notices.size(), 1);
            // A link is told by the file it names, which the write would replace.
            const QString named = path == targets.last() ? targets.first() : path;
            const FileFailure failure{FileFailure::Kind::NotPlainFile, named};
            EXPECT_EQ(notifier.notices.value(0), modMain::LoadResText(9201, {modMain::FileFailureText(failure)}));
            EXPECT_EQ(NotPlainTargets::typeOf(script.pdfFile), kind);
        }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    EXPECT_EQ(NotPlainTargets::entries(folder.path()), before);
}

// A PDF file already there is replaced only when the operator says Yes to
// the program's question, asked of the name the file is written to.
TEST_F(PrintJobTest, AnOldPdfFileIsReplacedOnlyAfterYes)
{
    TempFolder folder;
    script.choice = 2;
    script.pdfFile = folder.file("Report.pdf");
    {
        // The inner block closes the file, so its content is on disk before the first job looks at
        // it.
        QFile old(script.pdfFile);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old report");
    }
    // `recordInstead` is still true, so even a Yes only opens a recording and the old file is
    // there for both passes.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        notifier.answer = yes;
        notifier.questions.clear();
        // A pointer from an earlier job would look like a device opened by this one.
        script.lastRecording = nullptr;
        frmPrint form;
        form.setDataType(9);
        EXPECT_EQ(run(form), yes ? PrintOutcome::Printed : PrintOutcome::Cancelled);
        EXPECT_EQ(notifier.questions, QStringList{"File Found. Over Write OK?"});
        EXPECT_EQ(script.lastRecording != nullptr, yes);
        EXPECT_TRUE(notifier.notices.isEmpty());
    }
}

// The save dialog itself asks nothing about a FIFO standing under the name
// (the job refuses it at once) and hands the name over.
TEST_F(PrintJobTest, TheSaveDialogAsksNothingAboutAFifo)
{
    TempFolder folder;
    const QString fifo = folder.file("fifo.pdf");
    ASSERT_TRUE(NotPlainTargets::make(fifo, NotPlainTargets::Kind::Fifo));
    // The driver has to be in place before the call, which comes back only once the dialog is
    // answered.
    SaveDialogDriver driver(fifo);
    const QString chosen = frmPrint::platformDevices().askPdfFileName();
    EXPECT_TRUE(driver.dialogSeen);
    EXPECT_TRUE(driver.boxes.isEmpty()) << driver.boxes.join(" | ").toStdString();
    EXPECT_EQ(chosen, fifo);
    EXPECT_EQ(NotPlainTargets::typeOf(fifo), mode_t(S_IFIFO));
}

// Something put under the name while the report was drawn (after the look
// at the target when the document began) is refused right before the
// rename, and stays as it was; nothing of the report is left beside it.
TEST_F(PrintJobTest, ATargetSwappedWhileTheReportIsDrawnIsNotReplaced)
{
    for (const auto kind : {NotPlainTargets::Kind::Fifo, NotPlainTargets::Kind::Socket}) {
        TempFolder folder;
        const QString target = folder.file("Report.pdf");
        SCOPED_TRACE(kind == NotPlainTargets::Kind::Fifo ? "FIFO" : "socket");
        frmPrint::Devices swapping = script.devices();
        swapping.askPdfFileName = [&] { return target; };
        swapping.open = [&](const QString& name, const QString& pdf, int orientation, QString* error,
                            FileFailure* fileFailure) {
            // The order matters: the folder is still empty when the platform opens the document,
            // so its first look finds nothing to refuse. Only then is the FIFO or socket put under
            // the name.
            auto surface = frmPrint::platformDevices().open(name, pdf, orientation, error, fileFailure);
            EXPECT_TRUE(surface != nullptr);
            EXPECT_TRUE(NotPlainTargets::make(target, kind));
            return surface;
        };
        frmPrint::installDevices(&swapping);
        script.choice = 2;
        notifier.notices.clear();
        frmPrint form;
        form.setDataType(9);
        EXPECT_EQ(run(form), PrintOutcome::Failed);
        ASSERT_EQ(notifier.notices.size(), 1);
        EXPECT_EQ(notifier.notices.value(0),
                  modMain::LoadResText(9201, {modMain::FileFailureText({FileFailure::Kind::NotPlainFile, target})}));
        EXPECT_EQ(NotPlainTargets::typeOf(target),
                  kind == NotPlainTargets::Kind::Fifo ? mode_t(S_IFIFO) : mode_t(S_IFSOCK));
        // QDir lists FIFOs and sockets only with the System filter, and Hidden brings up a
        // temporary file whose name starts with a dot.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"Report.pdf"});
    }
}

TEST_F(PrintJobTest, StoppingALongJobAbortsItQuietly)
{
    script.choice = 0;
    auto record = interval(1);
    QList<QStringList> rows{{"No", "Date/Time", "CO"}};
    // 300 rows at 198 twips take 59400 twips, nearly four full pages even without headings, so the
    // job has a second page to be stopped at.
    for (int n = 1; n <= 300; ++n)
        rows << QStringList{QString::number(n), "d", "v"};
    auto table = grid(rows, 3);
    frmPrint whole;
    whole.setDataType(1);
    whole.setIntervalData(record.get());
    whole.setBrowseGrid(table.get());
    EXPECT_EQ(run(whole), PrintOutcome::Printed);
    // Kept now, because the next job points `lastRecording` at a recording of its own.
    const int pages = script.lastRecording->pageCount();
    ASSERT_GE(pages, 3);
    // The callback is asked once less than there are pages.
    EXPECT_EQ(script.pagesBegun.size(), pages - 1);

    // The callback lets a page go on while its number is below 2, so it answers false when page 2
    // begins.
    script.stopAtPage = 2;
    frmPrint stopped;
    stopped.setDataType(1);
    stopped.setIntervalData(record.get());
    stopped.setBrowseGrid(table.get());
    EXPECT_EQ(run(stopped), PrintOutcome::Cancelled);
    EXPECT_TRUE(script.lastRecording->aborted);
    EXPECT_FALSE(script.lastRecording->ended);
    // A stop by the operator is no failure: the surface is aborted just as after a refused page,
    // but no message follows.
    EXPECT_TRUE(notifier.notices.isEmpty());
    EXPECT_EQ(PrinterList::currentPrinterName(), "Office");
}
