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

struct KindLayout {
    QStringList heading;
    QList<int> headingAlign;
    QList<int> dataAlign;
};

KindLayout layoutOf(int dataType)
{
    const QString no = modMain::LoadResText(TextNo);
    const QString date = modMain::LoadResText(TextDateTime);
    switch (dataType) {
    case 5:
        return {{no, date, QStringLiteral("Gas"), QStringLiteral("Event")}, {1, 1, 1, 1, 1}, {1, 0, 0, 0, 0}};
    case 6:
        return {{no, date, QStringLiteral("Gas/Body"), QStringLiteral("Event")}, {1, 1, 1, 1, 1}, {1, 0, 0, 0, 0}};
    case 7:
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

QString dateCell(const Rows& rows, const QString& column)
{
    const std::optional<double> date = rows.date(column);
    return date ? modMain::GeneralDateText(*date) : QString();
}

// A Null prints as an empty cell.
QString plainCell(const Rows& rows, const QString& column)
{
    return rows.isNull(column) ? QString() : rows.value(column).toString();
}

QStringList dataRow(int dataType, const Rows& rows, qint64 number)
{
    QStringList cells{QString::number(number), dateCell(rows, QStringLiteral("Dates"))};
    switch (dataType) {
    case 5:
    case 6: {
        const QString type = QStringLiteral("Alarm_Type");
        cells << plainCell(rows, QStringLiteral("GasName"))
              << (rows.isNull(type) ? QString() : modGasCommon::CodeText(rows.value(type).toInt()));
        break;
    }
    case 7: {
        const QString type = QStringLiteral("Power_Type");
        cells << (rows.isNull(type)               ? QString()
                      : rows.value(type).toBool() ? QStringLiteral("ON")
                                                  : QStringLiteral("OFF"));
        break;
    }
    default:
        cells << plainCell(rows, QStringLiteral("SensorNo")) << plainCell(rows, QStringLiteral("GasName"))
              << plainCell(rows, QStringLiteral("FullScale"));
        break;
    }
    return cells;
}

void heading(ReportFrame& frame, const KindLayout& layout)
{
    applyAlign(frame, layout.headingAlign);
    frame.PrintRow(layout.heading);
    applyAlign(frame, layout.dataAlign);
    frame.RuleLine();
}

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

namespace EventReport {

QString TableOf(int dataType)
{
    return LogKinds::IsEventKind(dataType) ? LogKinds::DetailTable(dataType) : QString();
}

bool PrintEventReport(ReportFrame& frame, const QString& databasePath, qint64 seqNo, QString* error)
{
    frame.setColumnFractions({0.02, 0.1, 0.4, 0.55, 0.7, 0.85});
    frame.page().setForeColor(0);
    frame.BlankRow();
    frame.BlankRow();
    const QString table = TableOf(frame.DataType());
    if (table.isEmpty())
        return true;

    QString why;
    auto database = LogQueries::Open(databasePath, &why);
    if (!database)
        return fail(error, QStringLiteral("the database could not be opened: %1").arg(why));
    auto head = LogQueries::Head(*database, seqNo, &why);
    if (!head)
        return fail(error, QStringLiteral("the log could not be read: %1").arg(why));
    if (!head->next())
        return fail(error, QStringLiteral("no stored log has the number %1").arg(seqNo));
    const qint64 relNo = head->value(QStringLiteral("SeqNo")).toLongLong();

    frame.setAllAlign(AlignCentre);
    frame.PrintRow({modMain::LoadResText(TextProperty), QString(), modMain::LoadResText(TextValue)});
    frame.setAllAlign(AlignLeft);
    frame.RuleLine();
    frame.BlankRow();
    frame.PrintRow({modMain::LoadResText(TextSerialNo), QString(), plainCell(*head, QStringLiteral("SerialNo"))});
    frame.PrintRow({modMain::LoadResText(TextStationId), QString(), plainCell(*head, QStringLiteral("StationID"))});
    frame.PrintRow({modMain::LoadResText(TextUserId), QString(), plainCell(*head, QStringLiteral("UserID"))});
    frame.PrintRow({modMain::LoadResText(TextLastDownload), QString(), dateCell(*head, QStringLiteral("Dates"))});
    frame.BlankRow();
    frame.BlankRow();
    head.reset();

    auto rows = LogQueries::DetailRows(*database, frame.DataType(), relNo, &why);
    if (!rows) {
        qWarning() << "Report: the rows of log" << seqNo << "could not be read from" << table << ":" << why;
        return true;
    }
    const int count = rows->count();
    if (count == 0)
        return true;
    const KindLayout layout = layoutOf(frame.DataType());
    heading(frame, layout);
    qint64 number = 0;
    while (rows->next()) {
        ++number;
        frame.PrintRow(dataRow(frame.DataType(), *rows, number));
        if (frame.PageBreakDue(number == count)) {
            if (!frame.ContinuationPage())
                return fail(error, QStringLiteral("the printer refused a new page"));
            heading(frame, layout);
        }
    }
    return true;
}

} // namespace EventReport
