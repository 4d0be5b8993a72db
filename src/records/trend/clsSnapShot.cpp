#include "records/trend/clsSnapShot.h"

#include "common/BinaryDump.h"
#include "common/DatabaseFile.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "records/LogBlockHeader.h"
#include "records/LogHeadRow.h"

#include <QDebug>
#include <QFileInfo>

clsSnapShot::clsSnapShot()
{
    ClearDatas();
}

clsSnapShot::~clsSnapShot() = default;

void clsSnapShot::ClearDatas()
{
    m_error = false;
    m_duplicate = false;
    m_seqNo = 0;
    m_header.clear();
    m_last = OleDate::Empty;
    for (int g = 0; g < 5; ++g)
        m_gases[static_cast<size_t>(g)].clear();
    m_databasePath = modMain::DatabasePath();
}

QVariant clsSnapShot::GasBaseInfo(int index) const
{
    if (index == BaseInfoIndex::Last)
        return m_last;
    if (index == BaseInfoIndex::Dcount)
        return {};
    return m_header.get(index);
}

void clsSnapShot::setGasBaseInfo(int index, const QVariant& value)
{
    if (index == BaseInfoIndex::Last || index == BaseInfoIndex::Dcount)
        return;
    m_header.set(index, value);
}

QVariant clsSnapShot::GasEvent(int gas, int set) const
{
    if (gas < 0 || gas > 5 || set < 0 || set > 1)
        return {};
    return m_readings[static_cast<size_t>(set)].Status[static_cast<size_t>(gas)];
}

void clsSnapShot::setGasEvent(int gas, int set, const QVariant& value)
{
    if (gas < 0 || gas > 5 || set < 0 || set > 1)
        return;
    if (const auto n = variantNumber(value))
        m_readings[static_cast<size_t>(set)].Status[static_cast<size_t>(gas)] = static_cast<float>(*n);
}

QVariant clsSnapShot::GasValue(int gas) const
{
    if (gas < 0 || gas > 5)
        return {};
    return m_readings[0].Value[static_cast<size_t>(gas)];
}

void clsSnapShot::setGasValue(int gas, const QVariant& value)
{
    if (gas < 0 || gas > 5)
        return;
    if (const auto n = variantNumber(value))
        m_readings[0].Value[static_cast<size_t>(gas)] = static_cast<float>(*n);
}

bool clsSnapShot::SetHeader(const QByteArray& block, int& position)
{
    LogBlockHeaderRules rules;
    rules.snapshotCodes = true;
    rules.serialEtxRule = false;
    if (!applyLogBlockHeader(block, position, m_header, m_gases, rules))
        return false;
    m_header.Names = QStringLiteral("ss") + OleDate::format(m_header.Dates, QStringLiteral("ddHHmmss"))
                     + QLatin1Char('_') + m_header.SerialNo;
    m_header.FolderID = OleDate::format(m_header.Dates, QStringLiteral("MM/yy"));
    m_last = OleDate::now();
    return true;
}

bool clsSnapShot::SetData(const QByteArray& block, int& position, int)
{
    const int p = position;
    if (!modBinaryDump::InRange(block, p, 15))
        return false;
    Reading& r = m_readings[0];
    for (int i = 0; i < 5; ++i) {
        const int at = p + 3 * i;
        const quint8 hi = modBinaryDump::ByteAt(block, at);
        const quint8 lo = modBinaryDump::ByteAt(block, at + 1);
        const int code = modBinaryDump::SentinelCode(hi, lo);
        // A gas the header never described has no decimals: no data.
        r.Value[static_cast<size_t>(i)] = code != 0
            ? static_cast<float>(code)
            : LogBlockHeaderCodec::scaled(modBinaryDump::Word(hi, lo), m_gases[static_cast<size_t>(i)].Point)
                  .value_or(NoData);
        r.Status[static_cast<size_t>(i)] = modBinaryDump::ByteAt(block, at + 2);
    }
    position = p + 17;
    return true;
}

bool clsSnapShot::fail(const QString& what, QString* error) const
{
    const QString text = QStringLiteral("snapshot %1: %2").arg(m_header.Names, what);
    qWarning().noquote() << text;
    if (error)
        *error = text;
    return false;
}

TrendStore::Outcome clsSnapShot::Store(QString* error)
{
    // One reading, and no trend file.
    LogHeaderFields fields = m_header;
    fields.Dcount = 1;
    TrendStore::LogToStore log(fields, m_gases, 11, m_instrument);
    log.inError = m_error;
    log.last = m_last;
    log.writeRows = [this](LogDatabase& db, qint64 head, QString* why) { return writeReadingRow(db, head, why); };
    return TrendStore::storeLog(log, m_shared.get(), m_databasePath, [&](const QString& why) { fail(why, error); });
}

bool clsSnapShot::writeReadingRow(LogDatabase& db, qint64 head, QString* why) const
{
    const auto detail = db.nextSeqNo(QStringLiteral("SnapShot"));
    if (!detail) {
        *why = db.lastError();
        return false;
    }
    QStringList columns{QStringLiteral("SeqNo"),     QStringLiteral("RelNo"),    QStringLiteral("UserID"),
                        QStringLiteral("StationID"), QStringLiteral("SerialNo"), QStringLiteral("WriteDates"),
                        QStringLiteral("Dates")};
    QVariantList values{*detail,
                        head,
                        m_header.UserID,
                        m_header.StationID,
                        m_header.SerialNo,
                        LogDatabase::dateParam(OleDate::now()),
                        LogDatabase::dateParam(m_header.Dates)};
    for (int g = 0; g < 5; ++g) {
        const LogGasSlot& gas = m_gases[static_cast<size_t>(g)];
        const QString p = QStringLiteral("Gas%1").arg(g + 1);
        for (const char* c : {"Name", "Full", "Desit", "Point", "Unit", "Enable", "val", "sts"})
            columns << p + QLatin1String(c);
        values << (gas.Name.isEmpty() ? QStringLiteral(" ") : gas.Name) << LogHeadRow::single(gas.Full)
               << LogHeadRow::single(gas.Desit) << int(gas.Point)
               << (gas.Unit.isEmpty() ? QStringLiteral(" ") : gas.Unit) << gas.Enable
               << LogHeadRow::single(m_readings[0].Value[static_cast<size_t>(g)])
               << static_cast<int>(m_readings[0].Status[static_cast<size_t>(g)]);
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return db.exec(QStringLiteral("INSERT INTO SnapShot (%1) VALUES (%2)")
                       .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                   values, why);
}

bool clsSnapShot::Update(QString* error)
{
    return TrendStore::succeeded(Store(error));
}

bool clsSnapShot::ReLoad(QString* error)
{
    QString why;
    auto db = LogHeadRow::openExisting(m_databasePath, &why);
    if (!db)
        return QFileInfo::exists(m_databasePath) ? fail(why, error) : true;
    using namespace LogHeadRow;
    auto head = db->query(QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo=?"), {m_seqNo}, &why);
    if (!head)
        return fail(why, error);
    if (head->next()) {
        const ::Rows& r = *head;
        readTrendHead(r, m_header);
        m_last = date(r, QStringLiteral("Last"), OleDate::Empty);
        m_header.LunchBreak = static_cast<qint16>(whole(r, QStringLiteral("LunchBreak"), 0));
        readRanges(r, m_header);
        for (int g = 0; g < 5; ++g)
            readGas(r, g + 1, m_gases[static_cast<size_t>(g)]);
    }
    auto detail = db->query(QStringLiteral("SELECT * FROM SnapShot WHERE RelNo=?"), {m_seqNo}, &why);
    if (!detail)
        return fail(why, error);
    if (detail->next()) {
        Reading& reading = m_readings[0];
        reading.SeqNo = detail->value(QStringLiteral("SeqNo")).toLongLong();
        for (int g = 0; g < 5; ++g) {
            reading.Value[static_cast<size_t>(g)] = single(*detail, QStringLiteral("Gas%1val").arg(g + 1), NoData);
            reading.Status[static_cast<size_t>(g)] = single(*detail, QStringLiteral("Gas%1sts").arg(g + 1), NoData);
        }
    }
    return true;
}
