#include "datatree/EventDetail.h"

#include "app/FlexGridModel.h"
#include "app/frmMain.h"
#include "common/GasCommon.h"
#include "datatree/DateText.h"
#include "datatree/TreeKeys.h"
#include "logbook/LogKind.h"
#include "platform/LogDatabase.h"

#include <QDebug>

namespace EventDetail {

namespace {

const QString Dashes = QStringLiteral("-----");
constexpr int ShortLog = 10;

struct Layout {
    QChar letter;
    QStringList titles;
};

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

float number(const Rows& rows, const QString& column, float missing = -101.0f)
{
    bool ok = false;
    const double d = rows.value(column).toDouble(&ok);
    return ok ? float(d) : missing;
}

QString dateOf(const Rows& rows)
{
    return DateText::General(rows.date(QStringLiteral("Dates")));
}

// The caption and decimals of a history record: its own gas name, unit and
// decimals with the full scale of the log's header row.
struct HistoryGas {
    QString caption;
    int point = 0;
    QString unit;
};

HistoryGas historyGasOf(const Rows& record, float headerFullScale)
{
    HistoryGas gas;
    gas.point = record.value(QStringLiteral("Gas1Point")).toInt();
    gas.unit = record.value(QStringLiteral("Gas1Unit")).toString();
    gas.caption = modGasCommon::GasCaptionOf(record.value(QStringLiteral("Gas1Name")).toString(), gas.unit,
                                             headerFullScale, gas.point);
    return gas;
}

QStringList recordCells(QChar letter, const Rows& record, float headerFullScale)
{
    switch (letter.unicode()) {
    case u'P':
        return {dateOf(record),
                record.value(QStringLiteral("Power_Type")).toBool() ? QStringLiteral("ON") : QStringLiteral("OFF")};
    case u'Q':
        return {dateOf(record), record.value(QStringLiteral("SensorNo")).toString(),
                record.value(QStringLiteral("GasName")).toString(),
                record.value(QStringLiteral("FullScale")).toString()};
    case u'W':
    case u'V':
        return {dateOf(record), record.value(QStringLiteral("GasName")).toString(),
                modGasCommon::CodeText(record.value(QStringLiteral("Alarm_Type")).toInt())};
    default:
        break;
    }
    // Histories.
    const HistoryGas gas = historyGasOf(record, headerFullScale);
    if (gas.caption == modGasCommon::EmptyGasCaption)
        return {dateOf(record), gas.caption, Dashes, Dashes};
    const float before = number(record, QStringLiteral("Gas1Before"));
    const float after = number(record, QStringLiteral("Gas1After"));
    if (letter == u'b') {
        auto valueWithUnit = [&](float v) {
            return modGasCommon::ValueText(v, gas.point) + QLatin1Char(' ') + (v == -101.0f ? QString() : gas.unit);
        };
        const int judge = record.value(QStringLiteral("Gas1Judge")).toInt();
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

    qint64 relNo = 0;
    float headerFullScale = -1.0f;
    if (database && seqNo) {
        auto head = database->query(QStringLiteral("SELECT SeqNo, Gas1Full FROM Log_Head WHERE SeqNo = ?"), {*seqNo});
        if (head && head->next()) {
            relNo = head->value(QStringLiteral("SeqNo")).toLongLong();
            headerFullScale = number(*head, QStringLiteral("Gas1Full"), -1.0f);
        }
    }
    // The sensor change table is made by other programs only: a file without
    // it has no such records.
    std::optional<Rows> records;
    const TreeKeys::KindInfo* kind = TreeKeys::ByItemLetter(letter);
    const QString table = kind ? LogKinds::DetailTable(kind->logKind) : QString();
    if (database && relNo != 0 && !table.isEmpty() && database->tableExists(table)) {
        QString error;
        records = database->query(QStringLiteral("SELECT * FROM %1 WHERE RelNo = ? ORDER BY Dates DESC").arg(table),
                                  {relNo}, &error);
        if (!records)
            qWarning() << "Detail grid: the records of log" << relNo << "cannot be read:" << error;
    }
    const qint64 count = records ? records->count() : 0;
    if (count > 0) {
        const bool bump = letter == u'b';
        const int step = bump ? 6 : 1;
        int shown = int(count);
        if (count <= ShortLog) {
            grid.setRows(int(count) * step + 1);
        } else {
            grid.setRows((letter == u'b' || letter == u'H') ? 14 : 11);
            shown = bump ? 2 : (letter == u'H' ? 11 : 8);
        }
        for (int i = 0; i < shown && records->next(); ++i)
            writeRow(grid, i * step + 1, recordCells(letter, *records, headerFullScale));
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
