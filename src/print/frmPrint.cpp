/*
 * Runs one print job from the choice of a device to the end of the document. GoPrinter fills the
 * graph when the job has one; cmdPrint_Click then asks for a printer or PDF file, opens a surface
 * on it and hands that to PrintDocument, which prints the header and passes the body to the report
 * module of the job's kind. The steps share lastError_, lastFileFailure_ and cancelled_, from
 * which the outcome and the operator's message are made. The printer current at construction is
 * put back once, after the job or in the destructor, so a form is good for one job.
 */
#include "print/frmPrint.h"

#include "app/ExportFailure.h"
#include "app/FlexGridModel.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/frmUpload.h"
#include "common/DatabaseFile.h"
#include "common/FileFailureText.h"
#include "common/FontSizes.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "graph/uclZetGraph.h"
#include "logbook/LogRecordFields.h"
#include "print/BrowseTableReport.h"
#include "print/EventReport.h"
#include "print/GraphReport.h"
#include "print/HistoryReport.h"
#include "print/LastListReport.h"
#include "print/PrinterList.h"
#include "print/PrinterReportSurface.h"
#include "print/ReportFrame.h"
#include "print/SummaryReport.h"
#include "print/frmSetPrinter.h"
#include "records/trend/clsAlarm.h"
#include "records/trend/clsInterval.h"
#include "records/trend/clsSnapShot.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <exception>

using namespace UiTexts;

namespace {

// Pen widths are device pixels; a PDF page is drawn as a printer of this
// resolution would draw it.
constexpr int PdfResolution = 600;

// Not owned: whoever installs a set must keep it alive until it is replaced or reset to nullptr.
// While this is null, devices() answers the platform's set.
const frmPrint::Devices* installedDevices = nullptr;

int showPrinterDialog(const QStringList& entries, int preselected)
{
    frmSetPrinter dialog(entries, preselected, QApplication::activeWindow());
    dialog.exec();
    return dialog.SelNo();
}

QString askPdfFile()
{
    // Lives as long as the program, so the next PDF job starts in the folder of the last one; a
    // cancelled dialog leaves it as it was.
    static QString lastFolder = QDir::homePath();
    // The job asks whether to replace a file there itself, once the name
    // has its suffix, and asks nothing about what the write refuses.
    QString file = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), PrinterList::PdfEntry, QDir(lastFolder).filePath(QStringLiteral("Report.pdf")),
        QStringLiteral("PDF (*.pdf)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty())
        return {};
    // "Report" becomes "Report.pdf", while "Report.txt" keeps its own suffix. This has to happen
    // before the replace question in cmdPrint_Click, which must ask about the name that is really
    // written.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    lastFolder = QFileInfo(file).absolutePath();
    return file;
}

std::unique_ptr<ReportSurface> openPrinter(const QString& printerName, const QString& pdfFile, int orientation,
                                           QString* error, FileFailure* fileFailure)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("MV-4820 Data Logger"));
    if (pdfFile.isEmpty()) {
        printer->setPrinterName(printerName);
        // An unknown printer is turned away here, before a document is begun. The check is made
        // for printers only; a PDF file that cannot be written is reported through begin, which
        // gets fileFailure.
        if (!printer->isValid()) {
            if (error)
                *error = QStringLiteral("the printer %1 is not available").arg(printerName);
            return nullptr;
        }
    } else {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(PdfResolution);
        printer->setOutputFileName(pdfFile);
    }
    // The printer is moved into begin and must be fully set up by now: this function cannot touch
    // it afterwards.
    return PrinterReportSurface::begin(std::move(printer), orientation, error, fileFailure);
}

const frmPrint::Devices& devices()
{
    // Built on first use and kept, so the returned reference stays valid for the whole job.
    static const frmPrint::Devices platform = frmPrint::platformDevices();
    return installedDevices ? *installedDevices : platform;
}

} // namespace

frmPrint::Devices frmPrint::platformDevices()
{
    // The empty fourth member makes pageBegun fall through to the form's own progress window.
    return {showPrinterDialog, askPdfFile, openPrinter, {}};
}

void frmPrint::installDevices(const Devices* devices)
{
    installedDevices = devices;
}

frmPrint::frmPrint(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    // The form exists for its font, its graph control and its settings; this attribute keeps it
    // off the screen even if something shows it.
    setAttribute(Qt::WA_DontShowOnScreen);
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setAccessibleName(QStringLiteral("Print"));
    zetPrint = new uclZetGraph(this);
    zetPrint->setAccessibleName(QStringLiteral("Print graph"));
    zetPrint->setAutoRedraw(false);
    // The controls take the settings font; the form's own font stays the
    // platform's, and that is the face the page header gives the printer.
    // A size past the largest the windows take is drawn at that largest.
    FontSetting drawn = AppSettings().Font;
    drawn.Size = std::min(drawn.Size, FontSizes::Largest);
    for (QWidget* control : {static_cast<QWidget*>(cmdPrint), static_cast<QWidget*>(zetPrint)}) {
        QFont controlFont = control->font();
        modMain::CopyFont(controlFont, drawn);
        control->setFont(controlFont);
    }
    databasePath_ = modMain::DatabasePath();
    // The list is kept beside the index, because the index means something only in this very list;
    // cmdPrint_Click reads a fresh one, which may differ if printers came or went.
    savedEntries_ = PrinterList::entries();
    savedPrinterIndex_ = PrinterList::indexOfCurrent(savedEntries_);
}

frmPrint::~frmPrint()
{
    // Covers a form that is destroyed without GoPrinter having run; after a job the flag in unload
    // makes this call do nothing.
    unload();
    delete progress_;
}

// A job of more than one page shows the progress window, with a Cancel
// button, from its second page on, and keeps the windows answering.
bool frmPrint::pageBegun(int page)
{
    if (devices().pageBegun)
        return devices().pageBegun(page);
    if (!progress_) {
        // The parent is the caller's window and not this form, so the destructor deletes the
        // progress window itself.
        progress_ = new frmUpload(frmObj_ ? frmObj_->window() : QApplication::activeWindow());
        progress_->Open();
        progress_->setWindowTitle(modMain::LoadResText(TextPrintTitle));
        progress_->cmdUpload->setVisible(true);
        progress_->ArrangeControls();
    }
    progress_->ShowProgressText(modMain::LoadResText(TextNowPrinting, {page}));
    // Delivers a waiting click on Cancel before Canceled is read below; without it the button
    // would not react while the job draws its pages.
    QApplication::processEvents();
    return !progress_->Canceled();
}

void frmPrint::unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    // With an index of -1 no listed printer was current at the start, so there is none to go back
    // to and the choice made by the job stays.
    if (savedPrinterIndex_ >= 0 && savedPrinterIndex_ < savedEntries_.size())
        PrinterList::setCurrentPrinterName(savedEntries_[savedPrinterIndex_]);
}

PrintOutcome frmPrint::GoPrinter()
{
    lastError_.clear();
    lastFileFailure_ = {};
    // Stays Failed when an exception leaves the block below, so a throw from any report module is
    // logged and shown like an ordinary failure.
    PrintOutcome outcome = PrintOutcome::Failed;
    try {
        // The graph must hold its data before cmdPrint_Click, since the body draws from zetPrint
        // while the document is open.
        if (GraphLayout())
            GraphReport::FillBrowseGraph(*zetPrint, dataType_, intervalData_, alarmData_);
        outcome = cmdPrint_Click();
    } catch (const std::exception& e) {
        lastError_ = QString::fromLocal8Bit(e.what());
    } catch (...) {
        lastError_ = QStringLiteral("unexpected failure");
    }
    // Restored before the failure message, which may wait for the operator, so the job's printer
    // does not stay current meanwhile.
    unload();
    if (outcome == PrintOutcome::Failed) {
        qWarning().noquote() << "Report of kind" << dataType_.number() << "was not printed:" << lastError_;
        // A PDF file that could not be written is told in the operator's
        // words, as every file fault of the program.
        const QString why = lastFileFailure_.failed() ? modMain::FileFailureText(lastFileFailure_) : lastError_;
        Notifier::current().inform(modMain::LoadResText(TextPrintingFailed, {why}),
                                   modMain::LoadResText(TextPrintTitle), NoticeIcon::Warning);
    }
    return outcome;
}

PrintOutcome frmPrint::cmdPrint_Click()
{
    const Devices& device = devices();
    const QStringList entries = PrinterList::entries();
    const int selNo = device.choosePrinter(entries, PrinterList::indexOfCurrent(entries));
    // Takes in both the -1 of a cancelled dialog and an index past the list, which an installed
    // device could return.
    if (selNo < 0 || selNo >= entries.size())
        return PrintOutcome::Cancelled;
    QString pdfFile;
    if (PrinterList::isPdfEntry(entries, selNo)) {
        pdfFile = device.askPdfFileName();
        if (pdfFile.isEmpty() || !ExportFailure::confirmReplace(pdfFile))
            return PrintOutcome::Cancelled;
    }
    // Done only after the last question, so a job cancelled in a dialog never changes the current
    // printer. unload puts the old one back.
    PrinterList::setCurrentPrinterName(entries[selNo]);
    const int orientation = dataType_.isList() ? ReportSurface::Landscape : ReportSurface::Portrait;
    std::unique_ptr<ReportSurface> surface =
        device.open(entries[selNo], pdfFile, orientation, &lastError_, &lastFileFailure_);
    if (!surface)
        return PrintOutcome::Failed;
    const bool printed = PrintDocument(*surface);
    if (progress_)
        progress_->Close();
    // A body that gave up must not be finished as a document, so it is aborted. cancelled_, set by
    // PrintDocument, tells the operator's stop from a real failure.
    if (!printed) {
        surface->Abort();
        return cancelled_ ? PrintOutcome::Cancelled : PrintOutcome::Failed;
    }
    if (!surface->EndDoc()) {
        lastError_ = QStringLiteral("the document could not be finished");
        lastFileFailure_ = surface->fileFailure();
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}

bool frmPrint::PrintDocument(ReportSurface& surface)
{
    cancelled_ = false;
    ReportFrame frame(surface, dataType_, font().family());
    // Set before the header so that the frame has its watcher from the start. The lambda holds
    // this form, which outlives the local frame.
    frame.setPageWatcher([this](int page) { return pageBegun(page); });
    if (dataType_ == KindAlarmTrend && alarmData_)
        frame.setSampling(alarmData_->GasBaseInfo(BaseInfoIndex::Sampling).toInt());
    frame.PrintPageHeader();
    const bool printed = printBody(frame);
    cancelled_ = frame.Cancelled();
    // A body that was stopped may have noted a refused page as its error; a cancel is no failure,
    // so that text is dropped.
    if (cancelled_)
        lastError_.clear();
    return printed;
}

bool frmPrint::printBody(ReportFrame& frame)
{
    // Stands in for a table the caller did not set, so the table reports can take a reference in
    // each case.
    const FlexGridModel empty;
    // Tested before the switch because kinds 1 and 2 have two layouts: with print type -1 they
    // print the graph here, with 0 they go on to the browse table below.
    if (GraphLayout()) {
        SummaryReport::PrintSummary(frame, intervalData_, alarmData_, snapData_);
        GraphReport::PrintGraph(frame, *zetPrint);
        return true;
    }
    switch (dataType_.number()) {
    case KindInterval:
    case KindAlarmTrend:
    case KindSnapShot: {
        SummaryReport::PrintSummary(frame, intervalData_, alarmData_, snapData_);
        // The casts give the three branches one common type. A record that was not set stays a
        // null pointer and is passed on as such.
        const GasInfoSource* record = dataType_ == KindInterval ? static_cast<const GasInfoSource*>(intervalData_)
            : dataType_ == KindAlarmTrend                       ? static_cast<const GasInfoSource*>(alarmData_)
                                                                : static_cast<const GasInfoSource*>(snapData_);
        if (!BrowseTableReport::PrintBrowseTable(frame, browseGrid_ ? *browseGrid_ : empty, record)) {
            lastError_ = QStringLiteral("the printer refused a new page");
            return false;
        }
        return true;
    }
    case KindBarHole:
        SummaryReport::PrintSummary(frame, intervalData_, alarmData_, snapData_);
        return true;
    case KindCalHistory:
    case KindBumpTest:
        return HistoryReport::PrintHistory(frame, databasePath_, seqNo_, &lastError_);
    case ReportKind::LastCalibrationList:
    case ReportKind::LastBumpTestList: {
        const FlexGridModel& grid = historyGrid_ ? *historyGrid_ : empty;
        // A font sized in pixels has no point size; the body size stands in.
        const double points = font().pointSizeF() > 0 ? font().pointSizeF() : ReportFrame::BodyPoints;
        const bool ok = dataType_ == ReportKind::LastCalibrationList
            ? LastListReport::PrintLastCalibration(frame, grid, points)
            : LastListReport::PrintLastBumpTest(frame, grid, points);
        if (!ok)
            lastError_ = QStringLiteral("the printer refused a new page");
        return ok;
    }
    case KindAlarmEvents:
    case KindTroubleEvents:
    case KindPowerEvents:
    case KindSensorHistory:
        return EventReport::PrintEventReport(frame, databasePath_, seqNo_, &lastError_);
    // A kind without a body of its own still counts as printed: the page carries the header alone.
    default:
        return true;
    }
}
