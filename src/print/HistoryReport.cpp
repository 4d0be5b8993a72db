/*
 * Prints a calibration or bump-test history as a head block and then one group of rows for each
 * stored date. PrintHistory loads the record from the database and passes it to
 * PrintLoadedHistory, which can also be called with a record already in memory. Both kinds read
 * the same Before and After fields; the bump flag changes their labels and adds a judgement row.
 * Columns are fitted to the texts before the first row is printed, so that all pages share the
 * same edges.
 */
#include "print/HistoryReport.h"

#include "app/UiTexts.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "graph/TwipSurface.h"
#include "logbook/LogRecordFields.h"
#include "platform/OleDate.h"
#include "print/ReportFrame.h"
#include "records/events/clsHistory.h"

using namespace UiTexts;

namespace {

const QString Dashes = QStringLiteral("-----");

QString text(int id)
{
    return modMain::LoadResText(id);
}

QString dateText(double oleDate)
{
    return modMain::GeneralDateText(oleDate);
}

// Decimals and unit come from the record's gas 0 and apply to every group. A unit is added only to
// numeric text, so 20.9 with the unit % prints as "20.9 %", while a text that is no number stands
// alone.
QString valueText(const clsHistory& record, bool unnamed, float value)
{
    if (unnamed)
        return Dashes;
    const QString shown = modGasCommon::ValueText(value, record.GasListInfo(0, GasInfoIndex::Point).toInt());
    if (ReportFrame::IsNumericText(shown))
        return shown + QLatin1Char(' ') + record.GasListInfo(0, GasInfoIndex::Unit).toString();
    return shown;
}

// The judgement is a code held in a float: 2 is a pass, 1 a fail, and other values, such as 0,
// print as dashes.
QString judgeText(bool unnamed, float judge)
{
    if (unnamed)
        return Dashes;
    if (judge == 2.0f)
        return QStringLiteral("PASS");
    if (judge == 1.0f)
        return QStringLiteral("FAIL");
    return Dashes;
}

// For a bump test the record's Before value is printed as the test result and its After value as
// the concentration, so these two labels must stay paired with the rows in PrintLoadedHistory.
QString firstLabel(bool bump)
{
    return text(bump ? TextTestResult : TextBefore);
}

QString secondLabel(bool bump)
{
    return text(bump ? TextConcentration : TextAfter);
}

// A regional date with its time ("23 May 2025 12:00:00") is wider than the
// date column, and a label wider than its own, so the columns take what the
// groups hold; the head block's labels run on into the empty column 1 as
// they always have.
void fitColumns(ReportFrame& frame, const clsHistory& record, bool bump)
{
    QStringList numbers{text(TextNo)};
    QStringList dates{text(TextDateTime)};
    const qint64 count = record.DataCount();
    for (qint64 i = 0; i < count; ++i) {
        numbers << QString::number(i + 1);
        dates << dateText(record.Dates(static_cast<int>(i)));
    }
    // The judgement label is measured only for a bump test, the one kind that prints it.
    QStringList labels{text(TextGas), firstLabel(bump), secondLabel(bump)};
    if (bump)
        labels << text(TextJudge);
    frame.FitColumn(0, numbers);
    frame.FitColumn(1, dates);
    frame.FitColumn(2, labels);
}

} // namespace

namespace HistoryReport {

bool PrintHistory(ReportFrame& frame, const QString& databasePath, qint64 seqNo, QString* error)
{
    clsHistory record;
    // The path and number tell ReLoad what to load, so both are set before the call.
    record.setDatabasePath(databasePath);
    record.setSeqNo(seqNo);
    QString why;
    if (!record.ReLoad(&why)) {
        if (error)
            *error = QStringLiteral("the history %1 could not be loaded: %2").arg(seqNo).arg(why);
        return false;
    }
    return PrintLoadedHistory(frame, record, error);
}

bool PrintLoadedHistory(ReportFrame& frame, const clsHistory& record, QString* error)
{
    TwipSurface& page = frame.page();
    const bool bump = frame.DataType() == KindBumpTest;
    frame.setColumnFractions({0.02, 0.05, 0.2, 0.28, 0.42});
    fitColumns(frame, record, bump);
    frame.setAllAlign(AlignLeft);
    page.setForeColor(0);
    page.setCurrentY(page.scaleHeight() * ReportFrame::FirstLineFraction);

    frame.PrintRow({text(TextProperty), QString(), text(TextValue)});
    frame.RuleLine();
    frame.BlankRow();
    frame.PrintRow({text(TextSerialNo), QString(), record.GasBaseInfo(BaseInfoIndex::SerialNo).toString()});
    frame.PrintRow({text(TextStationId), QString(), record.GasBaseInfo(BaseInfoIndex::StationID).toString()});
    frame.PrintRow({text(TextUserId), QString(), record.GasBaseInfo(BaseInfoIndex::UserID).toString()});
    frame.PrintRow({text(TextLastDownload), QString(), dateText(record.GasBaseInfo(BaseInfoIndex::Dates).toDouble())});
    frame.BlankRow();
    frame.BlankRow();

    frame.setAllAlign(AlignCentre);
    frame.PrintRow({text(TextNo), text(TextDateTime), QString(), QString()});
    frame.ColumnAlign[1] = AlignLeft;
    frame.ColumnAlign[2] = AlignLeft;
    frame.RuleLine();
    frame.BlankRow();

    const QString caption = modGasCommon::GasCaption(record, 0);
    // Decided once from the record's caption: with no gas name, the values and judgements of all
    // groups print as dashes.
    const bool unnamed = caption == modGasCommon::EmptyGasCaption;
    const QString first = firstLabel(bump);
    const QString second = secondLabel(bump);
    const qint64 count = record.DataCount();
    for (qint64 i = 0; i < count; ++i) {
        const int row = static_cast<int>(i);
        frame.PrintRow({QString::number(i + 1), dateText(record.Dates(row)), text(TextGas), record.GasName(0, row)});
        frame.PrintRow({QString(), QString(), first, valueText(record, unnamed, record.Before(0, row))});
        frame.PrintRow({QString(), QString(), second, valueText(record, unnamed, record.After(0, row))});
        if (bump)
            frame.PrintRow({QString(), QString(), text(TextJudge), judgeText(unnamed, record.Judge(0, row))});
        // Asked once per group, after its three or four rows, so a break made here falls between
        // groups and not inside one.
        if (frame.PageBreakDue(i == count - 1)) {
            if (!frame.ContinuationPage()) {
                if (error)
                    *error = QStringLiteral("the printer refused a new page");
                return false;
            }
            // Only column 1 changes for the repeated heading; it goes back to left afterwards for
            // the dates. Unlike the first heading, this one carries the gas caption in the last
            // column.
            frame.ColumnAlign[1] = AlignCentre;
            frame.PrintRow({text(TextNo), text(TextDateTime), QString(), caption});
            frame.RuleLine();
            frame.ColumnAlign[1] = AlignLeft;
        }
    }
    // Reached with an empty history too, which then prints the head block, the column heading and
    // this rule.
    frame.ClosingRule();
    return true;
}

} // namespace HistoryReport
