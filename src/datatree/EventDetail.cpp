/*
 * Fills the grid with a table of one log's records. The letter picks a Layout, whose titles set
 * the number of columns; Fill then reads the log's header for its number and first gas, and with
 * that number the records. recordCells turns each record into one row of texts, and histories also
 * need the header's gas for their caption. Up to ten records are all shown, while a longer log
 * gets a fixed number of rows ending in a total. finishLayout comes last because it works on the
 * final row count.
 */
#include "datatree/EventDetail.h"

#include "app/FlexGridModel.h"
#include "app/frmMain.h"
#include "common/GasCommon.h"
#include "common/SharedFunctions.h"
#include "common/ValueCodes.h"
#include "datatree/DateText.h"
#include "datatree/TreeKeys.h"
#include "logbook/LogQueries.h"
#include "logbook/LogRecordFields.h"

#include <QDebug>

namespace EventDetail {

namespace {

const QString Dashes = QStringLiteral("-----");
constexpr int ShortLog = 10;

struct Layout {
    QChar letter;
    QStringList titles;
};

// The table is static, so the returned pointer stays valid after the call. nullptr marks a letter
// without a table here, which is what Handles reports.
const Layout* layoutOf(QChar letter)
{
    static const Layout layouts[] = {
        {u'P', {"DateTime", "Power"}},
        {u'Q', {"DateTime", "SensorNO", "Gas", "FullScale"}},
        {u'W', {"DateTime", "Gas/Body", "Event"}},
        {u'V', {"DateTime", "Gas", "Event"}},
        {u'b', {"DateTime", "Gas", "Test Result", "Concentration", "Judge"}},
        {u'H', {"DateTime", "Gas", "Before", "After"}},
    };
    for (const Layout& l : layouts) {
        if (l.letter == letter)
            return &l;
    }
    return nullptr;
}

void writeRow(FlexGridModel& grid, int row, const QStringList& values)
{
    QVariantList cells;
    for (const QString& v : values)
        cells << v;
    frmMain::SetGridRow(grid, row, 0, false, cells);
}

QString dateOf(const DetailRow& record)
{
    return DateText::General(record.dates);
}

// Gas 1 of a history's header row. A slot without a gas (no name, or the
// no-data full scale) gives its records nothing to show.
struct HeaderGas {
    bool present = false;
    QString name;
    float fullScale = -1.0f;
};

// The name is stored trimmed, as historyGasOf compares it with a trimmed record name. A missing
// full scale becomes -1, which still counts as present; only an empty name or the no-data value
// does not.
HeaderGas headerGasOf(const LogHead& head)
{
    const HeadGas& gas1 = head.gases[0];
    HeaderGas gas;
    gas.name = modMain::TrimBlanks(gas1.name);
    gas.fullScale = gas1.full.value_or(-1.0f);
    gas.present = !gas.name.isEmpty() && gas.fullScale != float(SpecialValue::NoData);
    return gas;
}

// The caption and decimals of a history record: its own gas name, unit and
// decimals, since one log may hold records of different gases. A record
// stores no full scale: the header's is the record's only when both name the
// same gas; a record of another gas shows none rather than the header's,
// which would make a caption no instrument has.
struct HistoryGas {
    QString caption;
    int point = 0;
    QString unit;
};

HistoryGas historyGasOf(const DetailGas& record, const HeaderGas& header)
{
    HistoryGas gas;
    gas.point = int(record.point);
    gas.unit = record.unit;
    // Blanks around the names and upper or lower case do not make two gases different.
    const bool headerGas = modMain::TrimBlanks(record.name).compare(header.name, Qt::CaseInsensitive) == 0;
    gas.caption = modGasCommon::GasCaptionOf(record.name, gas.unit, headerGas ? header.fullScale : -1.0f, gas.point);
    return gas;
}

// The cells must follow the order of the titles in layoutOf. Power, sensor and event rows return
// from the switch; bump tests (b) and calibrations (H) fall through to the history part below.
QStringList recordCells(QChar letter, const DetailRow& record, const HeaderGas& header)
{
    switch (letter.unicode()) {
    case u'P':
        // A record without a stored power state reads as OFF.
        return {dateOf(record), record.powerOn.value_or(false) ? QStringLiteral("ON") : QStringLiteral("OFF")};
    case u'Q':
        return {dateOf(record), record.sensorNo, record.gasName, record.fullScale};
    case u'W':
    case u'V':
        return {dateOf(record), record.gasName, modGasCommon::CodeText(int(record.alarmType.value_or(0)))};
    default:
        break;
    }
    // Histories.
    const HistoryGas gas = historyGasOf(record.gas, header);
    if (!header.present || gas.caption == modGasCommon::EmptyGasCaption)
        return {dateOf(record), modGasCommon::EmptyGasCaption, Dashes, Dashes};
    const float before = record.gas.before.value_or(NoData);
    const float after = record.gas.after.value_or(NoData);
    if (letter == u'b') {
        auto valueWithUnit = [&](float v) {
            // Exactly -101 gets no unit, though the space after the text stays. The calibration
            // version below also leaves out the unit for values under -101.
            return modGasCommon::ValueText(v, gas.point) + QLatin1Char(' ') + (v == -101.0f ? QString() : gas.unit);
        };
        const int judge = int(record.gas.judge);
        // Dashes stay for a judge other than 1 or 2, and for either of them when the first value
        // is -101.
        QString verdict = Dashes;
        if (before != -101.0f && judge == 2)
            verdict = QStringLiteral("PASS");
        else if (before != -101.0f && judge == 1)
            verdict = QStringLiteral("FAIL");
        return {dateOf(record), gas.caption, valueWithUnit(before), valueWithUnit(after), verdict};
    }
    auto valueWithUnit = [&](float v) {
        return modGasCommon::ValueText(v, gas.point) + QLatin1Char(' ') + (v <= -101.0f ? QString() : gas.unit);
    };
    return {dateOf(record), gas.caption, valueWithUnit(before), valueWithUnit(after)};
}

// The columns are aligned before row 0, so that the titles end up centred over left-aligned
// columns as well.
void finishLayout(FlexGridModel& grid, QChar letter)
{
    const int lastCol = grid.Cols() - 1;
    if (letter == u'P' || letter == u'b' || letter == u'H') {
        for (int c = 0; c <= lastCol; ++c)
            grid.setColAlignment(c, FlexGridModel::AlignCenterCenter);
        grid.setColAlignment(0, FlexGridModel::AlignLeftCenter);
        grid.setColAlignment(1, FlexGridModel::AlignLeftCenter);
    } else {
        for (int c = 0; c <= lastCol; ++c)
            grid.setColAlignment(c, FlexGridModel::AlignLeftCenter);
        if (letter == u'Q')
            grid.setColAlignment(3, FlexGridModel::AlignCenterCenter);
    }
    grid.Cell(FlexGridModel::SettingAlignment, 0, 0, 0, lastCol, FlexGridModel::AlignCenterCenter);
    for (int r = 0; r < grid.Rows(); ++r)
        grid.setMergeRow(r, false);
}

} // namespace

bool Handles(QChar itemLetter)
{
    return layoutOf(itemLetter) != nullptr;
}

void Fill(FlexGridModel& grid, LogDatabase* database, QChar letter, std::optional<qint64> seqNo)
{
    const Layout* layout = layoutOf(letter);
    if (!layout)
        return;
    grid.setCols(int(layout->titles.size()));
    grid.setRows(2);
    grid.setMergeCells(FlexGridModel::MergeRestrictRows);
    writeRow(grid, 0, layout->titles);

    // 0 stands for no header found, and no records are then read.
    qint64 relNo = 0;
    HeaderGas header;
    if (database && seqNo) {
        const auto head = LogQueries::Head(*database, *seqNo);
        if (head && *head) {
            relNo = (*head)->seqNo;
            header = headerGasOf(**head);
        }
    }
    // The sensor change table is made by other programs only: a file without
    // it has no such records.
    std::optional<std::vector<DetailRow>> records;
    const TreeKeys::KindInfo* kind = TreeKeys::ByItemLetter(letter);
    // The order of the tests matters: database and kind are used only once they are known to be
    // there, and the table is looked for before it is queried, so a file without it logs no
    // warning.
    if (database && relNo != 0 && kind && LogQueries::HasDetailTable(*database, kind->logKind)) {
        QString error;
        records = LogQueries::DetailRows(*database, kind->logKind, relNo, &error);
        if (!records)
            qWarning() << "Detail grid: the records of log" << relNo << "cannot be read:" << error;
    }
    const qint64 count = records ? qint64(records->size()) : 0;
    if (count > 0) {
        const bool bump = letter == u'b';
        // A bump test takes six rows, the first of them written: three records give 19 rows, with
        // texts in rows 1, 7 and 13.
        const int step = bump ? 6 : 1;
        int shown = int(count);
        if (count <= ShortLog) {
            grid.setRows(int(count) * step + 1);
        } else {
            // Row counts for a long log include the titles and the total. Bump tests show two
            // records, in rows 1 and 7, and calibrations eleven, in rows 1 to 11, both with the
            // total in row 13. The others show eight, with the total in row 10. A calibration log
            // of 11 records therefore shows them all and still gets a total.
            grid.setRows((letter == u'b' || letter == u'H') ? 14 : 11);
            shown = bump ? 2 : (letter == u'H' ? 11 : 8);
        }
        for (int i = 0; i < shown && i < int(count); ++i)
            writeRow(grid, i * step + 1, recordCells(letter, (*records)[size_t(i)], header));
        if (count > ShortLog) {
            const QString n = QString::number(count);
            if (letter == u'P' || letter == u'Q')
                writeRow(grid, 10, {QStringLiteral("..."), QStringLiteral("Total ") + n + QStringLiteral(" Datas")});
            else if (letter == u'W' || letter == u'V')
                writeRow(grid, 10, {QStringLiteral("..."), QStringLiteral("Total"), n + QStringLiteral(" Datas")});
            else
                writeRow(grid, 13, {QStringLiteral("..."), QStringLiteral("Total"), n, QStringLiteral("Datas")});
        }
    }
    finishLayout(grid, letter);
}

} // namespace EventDetail
