/*
 * Prints a record's summary as rows of property and value, without ever starting a new page.
 * PrintSummary sets the columns and the first line, then picks a block by the frame's report kind.
 * Each block copies the record's header fields into a Head and prints the shared opening and
 * identity rows from it. The interval and alarm blocks go on to the gas at index 0, whose readings
 * pass through GasValueText so that a disabled gas shows dashes.
 */
#include "print/SummaryReport.h"

#include "app/UiTexts.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "graph/TwipSurface.h"
#include "logbook/LogRecordFields.h"
#include "platform/OleDate.h"
#include "print/ReportFrame.h"
#include "records/trend/clsAlarm.h"
#include "records/trend/clsInterval.h"
#include "records/trend/clsSnapShot.h"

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

// Header fields every trend and snapshot record answers by index.
struct Head {
    QString names;
    double dates = OleDate::Empty;
    QString userId;
    QString stationId;
    QString serialNo;
    int interval = 0;
    int sampling = 0;

    // A template because the blocks pass different record classes; each needs only a GasBaseInfo
    // that answers these indexes.
    template <typename Record>
    static Head of(const Record& record)
    {
        Head h;
        h.names = record.GasBaseInfo(BaseInfoIndex::Names).toString();
        h.dates = record.GasBaseInfo(BaseInfoIndex::Dates).toDouble();
        h.userId = record.GasBaseInfo(BaseInfoIndex::UserID).toString();
        h.stationId = record.GasBaseInfo(BaseInfoIndex::StationID).toString();
        h.serialNo = record.GasBaseInfo(BaseInfoIndex::SerialNo).toString();
        h.interval = record.GasBaseInfo(BaseInfoIndex::Interval).toInt();
        h.sampling = record.GasBaseInfo(BaseInfoIndex::Sampling).toInt();
        return h;
    }
};

void opening(ReportFrame& frame, const Head& head)
{
    frame.PrintRow({text(TextProperty), text(TextValue)});
    frame.RuleLine();
    frame.BlankRow();
    frame.PrintRow({text(TextName), head.names});
}

void identityRows(ReportFrame& frame, const Head& head)
{
    frame.PrintRow({text(TextSerialNo), head.serialNo});
    frame.PrintRow({text(TextStationId), head.stationId});
    frame.PrintRow({text(TextUserId), head.userId});
}

void gasOpening(ReportFrame& frame, const GasInfoSource& record)
{
    frame.RuleLine();
    // These alignments stay in force for the rows that follow, so this must run after the identity
    // rows, which print left-aligned. On a width of 10000 the value column runs from 2500 to 4000,
    // so values now centre on 3250.
    frame.setAllAlign(AlignCentre);
    frame.ColumnAlign[0] = AlignLeft;
    frame.BlankRow();
    frame.PrintRow({text(TextGasFullScale), modGasCommon::GasCaption(record, 0)});
}

float gasFloat(const GasInfoSource& record, int index)
{
    return record.GasListInfo(0, index).toFloat();
}

void intervalBlock(ReportFrame& frame, const clsInterval& record, bool barHole)
{
    const Head head = Head::of(record);
    opening(frame, head);
    const double last = record.GasBaseInfo(BaseInfoIndex::Last).toDouble();
    // A record with no end date keeps the start and the separator, with nothing after them.
    QString span = dateText(head.dates) + text(TextDateRangeTo);
    if (last != OleDate::Empty)
        span += dateText(last);
    frame.PrintRow({text(TextSamplingDateTime), span});
    identityRows(frame, head);
    // A bar hole record has no count to show; the dashed row keeps the rows below at the same
    // height as in an interval summary. Otherwise events count as data, which the alarm block does
    // not do.
    if (barHole)
        frame.PrintRow({Dashes, Dashes});
    else
        frame.PrintRow({text(TextDataCount), QString::number(record.DataCount() + record.EventCount())});
    frame.PrintRow({text(TextInterval), QString::number(head.interval)});
    gasOpening(frame, record);
    frame.PrintRow({text(TextAvg), SummaryReport::GasValueText(record, gasFloat(record, GasInfoIndex::Avr))});
    const float max = gasFloat(record, GasInfoIndex::Max);
    frame.PrintRow({text(TextMax), SummaryReport::GasValueText(record, max)});
    const bool enabled = record.GasListInfo(0, GasInfoIndex::Enable).toBool();
    const double maxDate = record.GasListInfo(0, GasInfoIndex::MaxDate).toDouble();
    // The time does not go through GasValueText, so the enable flag is tested here to give dashes
    // like the values around it.
    frame.PrintRow({text(TextMaxDateTime), enabled ? modMain::FormatEventTime(max, maxDate) : Dashes});
    frame.PrintRow({text(TextWarning), SummaryReport::GasValueText(record, gasFloat(record, GasInfoIndex::Warning))});
    frame.PrintRow({text(TextAlarm), SummaryReport::GasValueText(record, gasFloat(record, GasInfoIndex::Alarm))});
    frame.ClosingRule();
}

void alarmBlock(ReportFrame& frame, const clsAlarm& record)
{
    const Head head = Head::of(record);
    opening(frame, head);
    // Sampling 2 is an interval trend, as HeaderSuffix also heads it, so its date is labelled as a
    // sampling time.
    frame.PrintRow({text(head.sampling == 2 ? TextSamplingDateTime : TextAlarmDate), dateText(head.dates)});
    identityRows(frame, head);
    frame.PrintRow({text(TextDataCount), QString::number(record.DataCount())});
    frame.PrintRow({text(TextInterval), QString::number(head.interval)});
    gasOpening(frame, record);
    frame.PrintRow({text(TextWarning), SummaryReport::GasValueText(record, gasFloat(record, GasInfoIndex::Warning))});
    frame.PrintRow({text(TextAlarm), SummaryReport::GasValueText(record, gasFloat(record, GasInfoIndex::Alarm))});
    frame.ClosingRule();
}

void snapshotBlock(ReportFrame& frame, const clsSnapShot& record)
{
    const Head head = Head::of(record);
    opening(frame, head);
    frame.PrintRow({text(TextSamplingDateTime), dateText(head.dates)});
    identityRows(frame, head);
    // No gas section follows. RuleLine leaves the position on its line, so the heavy rule falls 30
    // twips below the thin one.
    frame.RuleLine();
    frame.ClosingRule();
}

} // namespace

namespace SummaryReport {

QString GasValueText(const GasInfoSource& record, float value)
{
    if (!record.GasListInfo(0, GasInfoIndex::Enable).toBool())
        return Dashes;
    const int decimals = record.GasListInfo(0, GasInfoIndex::Point).toInt();
    const float full = gasFloat(record, GasInfoIndex::Full);
    // The value is rounded to text first and then checked against full scale, which may put other
    // wording in its place. The unit is added only while the result still reads as a number:
    // "12.5" with unit "ppm" gives "12.5 ppm".
    const QString shown = modGasCommon::OverText(modGasCommon::ValueText(value, decimals), full);
    if (ReportFrame::IsNumericText(shown))
        return shown + QLatin1Char(' ') + record.GasListInfo(0, GasInfoIndex::Unit).toString();
    return shown;
}

void PrintSummary(ReportFrame& frame, const clsInterval* interval, const clsAlarm* alarm, const clsSnapShot* snap)
{
    TwipSurface& page = frame.page();
    frame.setColumnFractions({0.02, 0.25, 0.40, 0.55, 0.70, 0.85, 1.0});
    frame.setAllAlign(AlignLeft);
    page.setForeColor(0);
    // A printable height of 15000 puts the first row at 750.
    page.setCurrentY(page.scaleHeight() * ReportFrame::FirstLineFraction);
    switch (frame.DataType().log()) {
    case KindInterval:
    case KindBarHole: {
        // Stands in for a null record, so the sheet still prints all its rows; it must outlive the
        // call, which takes it by reference.
        const clsInterval empty;
        intervalBlock(frame, interval ? *interval : empty, frame.DataType() == KindBarHole);
        break;
    }
    case KindSnapShot: {
        const clsSnapShot empty;
        snapshotBlock(frame, snap ? *snap : empty);
        break;
    }
    // Every kind without a case above is printed as an alarm summary.
    default: {
        const clsAlarm empty;
        alarmBlock(frame, alarm ? *alarm : empty);
        break;
    }
    }
}

} // namespace SummaryReport
