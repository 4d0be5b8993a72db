#include "records/trend/clsSnapShot.h"

#include "common/BinaryDump.h"
#include "common/DatabaseFile.h"
#include "logbook/LogHeadRow.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "records/LogBlockHeader.h"

#include <QDebug>
#include <QFileInfo>

clsSnapShot::clsSnapShot()
{
    ClearDatas();
}

clsSnapShot::~clsSnapShot() = default;

void clsSnapShot::ClearDatas()
{
    error_ = false;
    duplicate_ = false;
    seqNo_ = 0;
    header_.clear();
    last_ = OleDate::Empty;
    for (int g = 0; g < 5; ++g)
        gases_[static_cast<size_t>(g)].clear();
    databasePath_ = modMain::DatabasePath();
}

QVariant clsSnapShot::GasBaseInfo(int index) const
{
    if (index == BaseInfoIndex::Last)
        return last_;
    if (index == BaseInfoIndex::Dcount)
        return {};
    return header_.get(index);
}

void clsSnapShot::setGasBaseInfo(int index, const QVariant& value)
{
    if (index == BaseInfoIndex::Last || index == BaseInfoIndex::Dcount)
        return;
    header_.set(index, value);
}

QVariant clsSnapShot::GasEvent(int gas, int set) const
{
    if (gas < 0 || gas > 5 || set < 0 || set > 1)
        return {};
    return readings_[static_cast<size_t>(set)].Status[static_cast<size_t>(gas)];
}

void clsSnapShot::setGasEvent(int gas, int set, const QVariant& value)
{
    if (gas < 0 || gas > 5 || set < 0 || set > 1)
        return;
    if (const auto n = variantNumber(value))
        readings_[static_cast<size_t>(set)].Status[static_cast<size_t>(gas)] = static_cast<float>(*n);
}

QVariant clsSnapShot::GasValue(int gas) const
{
    if (gas < 0 || gas > 5)
        return {};
    return readings_[0].Value[static_cast<size_t>(gas)];
}

void clsSnapShot::setGasValue(int gas, const QVariant& value)
{
    if (gas < 0 || gas > 5)
        return;
    if (const auto n = variantNumber(value))
        readings_[0].Value[static_cast<size_t>(gas)] = static_cast<float>(*n);
}

bool clsSnapShot::SetHeader(const QByteArray& block, int& position)
{
    LogBlockHeaderRules rules;
    rules.snapshotCodes = true;
    rules.serialEtxRule = false;
    if (!applyLogBlockHeader(block, position, header_, gases_, rules))
        return false;
    header_.Names = QStringLiteral("ss") + OleDate::format(header_.Dates, QStringLiteral("ddHHmmss")) + QLatin1Char('_')
        + header_.SerialNo;
    header_.FolderID = OleDate::format(header_.Dates, QStringLiteral("MM/yy"));
    last_ = OleDate::now();
    return true;
}

bool clsSnapShot::SetData(const QByteArray& block, int& position, int)
{
    const int p = position;
    if (!modBinaryDump::InRange(block, p, 15))
        return false;
    Reading& r = readings_[0];
    for (int i = 0; i < 5; ++i) {
        const int at = p + 3 * i;
        const quint8 hi = modBinaryDump::ByteAt(block, at);
        const quint8 lo = modBinaryDump::ByteAt(block, at + 1);
        const int code = modBinaryDump::SentinelCode(hi, lo);
        // A gas the header never described has no decimals: no data.
        r.Value[static_cast<size_t>(i)] = code != 0
            ? static_cast<float>(code)
            : LogBlockHeaderCodec::scaled(modBinaryDump::Word(hi, lo), gases_[static_cast<size_t>(i)].Point)
                  .value_or(NoData);
        r.Status[static_cast<size_t>(i)] = modBinaryDump::ByteAt(block, at + 2);
    }
    position = p + 17;
    return true;
}

bool clsSnapShot::fail(const QString& what, QString* error) const
{
    const QString text = QStringLiteral("snapshot %1: %2").arg(header_.Names, what);
    qWarning().noquote() << text;
    if (error)
        *error = text;
    return false;
}

TrendStore::Outcome clsSnapShot::Store(QString* error)
{
    // One reading, and no trend file.
    LogHeaderFields fields = header_;
    fields.Dcount = 1;
    TrendStore::LogToStore log(fields, gases_, 11, instrument_);
    log.inError = error_;
    log.last = last_;
    log.writeRows = [this](LogDatabase& db, qint64 head, QString* why) { return writeReadingRow(db, head, why); };
    return TrendStore::storeLog(log, shared_.get(), databasePath_, [&](const QString& why) { fail(why, error); });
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
                        header_.UserID,
                        header_.StationID,
                        header_.SerialNo,
                        LogDatabase::dateParam(OleDate::now()),
                        LogDatabase::dateParam(header_.Dates)};
    for (int g = 0; g < 5; ++g) {
        const LogGasSlot& gas = gases_[static_cast<size_t>(g)];
        const QString p = QStringLiteral("Gas%1").arg(g + 1);
        for (const char* c : {"Name", "Full", "Desit", "Point", "Unit", "Enable", "val", "sts"})
            columns << p + QLatin1String(c);
        values << (gas.Name.isEmpty() ? QStringLiteral(" ") : gas.Name) << LogHeadRow::single(gas.Full)
               << LogHeadRow::single(gas.Desit) << int(gas.Point)
               << (gas.Unit.isEmpty() ? QStringLiteral(" ") : gas.Unit) << gas.Enable
               << LogHeadRow::single(readings_[0].Value[static_cast<size_t>(g)])
               << static_cast<int>(readings_[0].Status[static_cast<size_t>(g)]);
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
    auto db = LogHeadRow::openExisting(databasePath_, &why);
    if (!db)
        return QFileInfo::exists(databasePath_) ? fail(why, error) : true;
    using namespace LogHeadRow;
    auto head = db->query(QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo=?"), {seqNo_}, &why);
    if (!head)
        return fail(why, error);
    if (head->next()) {
        const ::Rows& r = *head;
        readTrendHead(r, header_);
        last_ = date(r, QStringLiteral("Last"), OleDate::Empty);
        header_.LunchBreak = static_cast<qint16>(whole(r, QStringLiteral("LunchBreak"), 0));
        readRanges(r, header_);
        for (int g = 0; g < 5; ++g)
            readGas(r, g + 1, gases_[static_cast<size_t>(g)]);
    }
    auto detail = db->query(QStringLiteral("SELECT * FROM SnapShot WHERE RelNo=?"), {seqNo_}, &why);
    if (!detail)
        return fail(why, error);
    if (detail->next()) {
        Reading& reading = readings_[0];
        reading.SeqNo = detail->value(QStringLiteral("SeqNo")).toLongLong();
        for (int g = 0; g < 5; ++g) {
            reading.Value[static_cast<size_t>(g)] = single(*detail, QStringLiteral("Gas%1val").arg(g + 1), NoData);
            reading.Status[static_cast<size_t>(g)] = single(*detail, QStringLiteral("Gas%1sts").arg(g + 1), NoData);
        }
    }
    return true;
}
