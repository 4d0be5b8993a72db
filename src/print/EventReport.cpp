/*
 * Prints a stored event log as a head block followed by a numbered table whose columns depend on
 * the log kind. PrintEventReport opens the database, reads the head row and prints it, then
 * selects the detail rows by the sequence number found there. layoutOf supplies headings and
 * alignments, and dataRow builds cells in the same column order, so a change to one needs the same
 * change in the other. Failures before the head block end the report with false; a failed row
 * query only logs a warning.
 */
#include "print/EventReport.h"

#include "app/UiTexts.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "graph/TwipSurface.h"
#include "logbook/LogKind.h"
#include "logbook/LogQueries.h"
#include "platform/OleDate.h"
#include "print/ReportFrame.h"

#include <QDebug>
#include <QStringList>

using namespace UiTexts;

namespace {

// Both alignment lists are indexed by column and go unconverted into the frame's ColumnAlign. They
// hold five codes even when a kind has fewer headings, so a layout overwrites the first five
// columns whatever was set before.
struct KindLayout {
    QStringList heading;
    QList<int> headingAlign;
    QList<int> dataAlign;
};

KindLayout layoutOf(LogKind kind)
{
    const QString no = modMain::LoadResText(TextNo);
    const QString date = modMain::LoadResText(TextDateTime);
    switch (kind) {
    case KindAlarmEvents:
        return {{no, date, QStringLiteral("Gas"), QStringLiteral("Event")}, {1, 1, 1, 1, 1}, {1, 0, 0, 0, 0}};
    case KindTroubleEvents:
        return {{no, date, QStringLiteral("Gas/Body"), QStringLiteral("Event")}, {1, 1, 1, 1, 1}, {1, 0, 0, 0, 0}};
    case KindPowerEvents:
        return {{no, date, QStringLiteral("Power")}, {1, 1, 1, 0, 0}, {1, 0, 0, 0, 0}};
    default:
        return {{no, date, QStringLiteral("SensorNO"), QStringLiteral("Gas"), QStringLiteral("FullScale")},
                {1, 1, 1, 1, 1},
                {1, 0, 0, 0, 1}};
    }
}

void applyAlign(ReportFrame& frame, const QList<int>& codes)
{
    for (int i = 0; i < codes.size(); ++i)
        frame.ColumnAlign[i] = codes[i];
}

QString dateCell(const std::optional<double>& date)
{
    return date ? modMain::GeneralDateText(*date) : QString();
}

// A Null prints as an empty cell.
QStringList dataRow(LogKind kind, const DetailRow& row, qint64 number)
{
    QStringList cells{QString::number(number), dateCell(row.dates)};
    switch (kind) {
    case KindAlarmEvents:
    case KindTroubleEvents:
        cells << row.gasName << (row.alarmType ? modGasCommon::CodeText(int(*row.alarmType)) : QString());
        break;
    case KindPowerEvents:
        // The power state has three cases: null gives an empty cell, true ON and false OFF.
        cells << (!row.powerOn ? QString() : *row.powerOn ? QStringLiteral("ON") : QStringLiteral("OFF"));
        break;
    default:
        cells << row.sensorNo << row.gasName << row.fullScale;
        break;
    }
    return cells;
}

// Leaves the frame in the data alignment, so rows can follow at once, both on the first page and
// after a page break.
void heading(ReportFrame& frame, const KindLayout& layout)
{
    applyAlign(frame, layout.headingAlign);
    frame.PrintRow(layout.heading);
    applyAlign(frame, layout.dataAlign);
    frame.RuleLine();
}

// Returns false in every case, so that a caller can store the reason and leave in one statement;
// error may be null.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

namespace EventReport {

QString TableOf(LogKind kind)
{
    return LogKinds::IsEventKind(kind) ? LogKinds::DetailTable(kind) : QString();
}

bool PrintEventReport(ReportFrame& frame, const QString& databasePath, qint64 seqNo, QString* error)
{
    frame.setColumnFractions({0.02, 0.1, 0.4, 0.55, 0.7, 0.85});
    frame.page().setForeColor(0);
    frame.BlankRow();
    frame.BlankRow();
    const LogKind kind = frame.DataType().log();
    const QString table = TableOf(kind);
    // A kind without a detail table is no error: the report ends here, before the database is
    // opened.
    if (table.isEmpty())
        return true;

    QString why;
    auto database = LogQueries::Open(databasePath, &why);
    if (!database)
        return fail(error, QStringLiteral("the database could not be opened: %1").arg(why));
    const auto head = LogQueries::Head(*database, seqNo, &why);
    if (!head)
        return fail(error, QStringLiteral("the log could not be read: %1").arg(why));
    // The result has two levels: an empty outer value means the query failed, an empty inner one
    // that no log has this number.
    if (!*head)
        return fail(error, QStringLiteral("no stored log has the number %1").arg(seqNo));
    // A reference into head, which must therefore outlive the row query below.
    const LogHead& stored = **head;

    frame.setAllAlign(AlignCentre);
    frame.PrintRow({modMain::LoadResText(TextProperty), QString(), modMain::LoadResText(TextValue)});
    frame.setAllAlign(AlignLeft);
    frame.RuleLine();
    frame.BlankRow();
    frame.PrintRow({modMain::LoadResText(TextSerialNo), QString(), stored.serialNo});
    frame.PrintRow({modMain::LoadResText(TextStationId), QString(), stored.stationId});
    frame.PrintRow({modMain::LoadResText(TextUserId), QString(), stored.userId});
    frame.PrintRow({modMain::LoadResText(TextLastDownload), QString(), dateCell(stored.dates)});
    frame.BlankRow();
    frame.BlankRow();

    const auto rows = LogQueries::DetailRows(*database, kind, stored.seqNo, &why);
    if (!rows) {
        qWarning() << "Report: the rows of log" << seqNo << "could not be read from" << table << ":" << why;
        return true;
    }
    const qint64 count = qint64(rows->size());
    // Leaving before the heading keeps an empty log from printing column titles with nothing under
    // them.
    if (count == 0)
        return true;
    const KindLayout layout = layoutOf(kind);
    heading(frame, layout);
    qint64 number = 0;
    for (const DetailRow& row : *rows) {
        ++number;
        frame.PrintRow(dataRow(kind, row, number));
        // Numbers start at 1, so number equals count exactly on the last row.
        if (frame.PageBreakDue(number == count)) {
            if (!frame.ContinuationPage())
                return fail(error, QStringLiteral("the printer refused a new page"));
            heading(frame, layout);
        }
    }
    return true;
}

} // namespace EventReport
