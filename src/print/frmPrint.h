#pragma once
// The report form: never shown, it is given one print job through its
// properties and runs it in GoPrinter: the printer choice, the page header
// and the body of the job's kind, page by page straight onto the device, and
// the end of the document. Whatever happens, the printer that was current
// before the job is current again afterwards.
#include "logbook/ReportKind.h"
#include "print/ReportSurface.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class FlexGridModel;
class QPushButton;
class ReportFrame;
class frmUpload;
class clsAlarm;
class clsInterval;
class clsSnapShot;
class uclZetGraph;

enum class PrintOutcome { Printed, Cancelled, Failed };

class frmPrint : public QWidget {
    Q_OBJECT
public:
    // The device side of a job, replaceable for tests and tools.
    struct Devices {
        // The index chosen in entries (-1: no printing); preselected is -1
        // when no entry is the current printer.
        std::function<int(const QStringList& entries, int preselected)> choosePrinter;
        // The PDF file to write; empty: no printing. The job itself asks
        // whether to replace a file standing there.
        std::function<QString()> askPdfFileName;
        // The document on the chosen printer (or PDF file, when pdfFile is
        // not empty); nullptr with the reason in error, and in fileFailure
        // when the PDF file could not be written.
        std::function<std::unique_ptr<ReportSurface>(const QString& printerName, const QString& pdfFile,
                                                     int orientation, QString* error, FileFailure* fileFailure)>
            open;
        // Told each new page of a long job; answers false when the operator
        // stopped it. Empty: the job runs to its end.
        std::function<bool(int page)> pageBegun;
    };
    // The devices of the program: the printer dialog, a save dialog and QPrinter.
    static Devices platformDevices();
    // Replaces the devices of every later job; nullptr restores the program's.
    static void installDevices(const Devices* devices);

    explicit frmPrint(QWidget* parent = nullptr);
    // Unloading: the printer current before the job becomes current again.
    ~frmPrint() override;

    ReportKind DataType() const { return dataType_; }
    void setDataType(ReportKind kind) { dataType_ = kind; }
    // 0: table report; any other value: graph report.
    qint16 PrintType() const { return printType_; }
    void setPrintType(qint16 type) { printType_ = type; }
    qint64 SeqNo() const { return seqNo_; }
    void setSeqNo(qint64 seqNo) { seqNo_ = seqNo; }
    clsInterval* IntervalData() const { return intervalData_; }
    void setIntervalData(clsInterval* record) { intervalData_ = record; }
    clsAlarm* AlarmData() const { return alarmData_; }
    void setAlarmData(clsAlarm* record) { alarmData_ = record; }
    clsSnapShot* SnapData() const { return snapData_; }
    void setSnapData(clsSnapShot* record) { snapData_ = record; }
    QWidget* frmObj() const { return frmObj_; }
    void setFrmObj(QWidget* caller) { frmObj_ = caller; }
    // The calling window's table (trend and snapshot table reports) and the
    // history page's list (kinds 4 and 12).
    const FlexGridModel* BrowseGrid() const { return browseGrid_; }
    void setBrowseGrid(const FlexGridModel* grid) { browseGrid_ = grid; }
    const FlexGridModel* HistoryGrid() const { return historyGrid_; }
    void setHistoryGrid(const FlexGridModel* grid) { historyGrid_ = grid; }
    // The database the event and history reports read; the program's own by default.
    QString databasePath() const { return databasePath_; }
    void setDatabasePath(const QString& path) { databasePath_ = path; }

    // Runs the job. A failure is logged and shown; a cancel is not.
    PrintOutcome GoPrinter();
    // Why the last job failed.
    QString LastError() const { return lastError_; }
    // The index in the printer list of the printer current when the form was made.
    int SavedPrinterIndex() const { return savedPrinterIndex_; }
    bool GraphLayout() const { return printType_ != 0 && (dataType_ == KindInterval || dataType_ == KindAlarmTrend); }

    // Prints the header and body of the job on a surface already begun:
    // false, with the reason in LastError, when the job must be abandoned.
    bool PrintDocument(ReportSurface& surface);

    QPushButton* cmdPrint = nullptr;
    uclZetGraph* zetPrint = nullptr;

private:
    PrintOutcome cmdPrint_Click();
    bool pageBegun(int page);
    bool printBody(ReportFrame& frame);
    void unload();

    ReportKind dataType_;
    qint16 printType_ = 0;
    qint64 seqNo_ = 0;
    clsInterval* intervalData_ = nullptr;
    clsAlarm* alarmData_ = nullptr;
    clsSnapShot* snapData_ = nullptr;
    QWidget* frmObj_ = nullptr;
    const FlexGridModel* browseGrid_ = nullptr;
    const FlexGridModel* historyGrid_ = nullptr;
    QString databasePath_;
    QString lastError_;
    // The file a PDF job could not write, and why: what the operator reads.
    FileFailure lastFileFailure_;
    int savedPrinterIndex_ = -1;
    QStringList savedEntries_;
    bool unloaded_ = false;
    bool cancelled_ = false;
    frmUpload* progress_ = nullptr;
};
