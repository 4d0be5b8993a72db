/*
 * Turns one snapshot slot into a record and carries it to and from the log database. SetHeader has
 * to run before SetData, because the readings are scaled with the decimals the header put into
 * gases_. Store hands TrendStore::storeLog the header fields, the gases and a callback that writes
 * the reading row; ReLoad fetches both rows again by seqNo_. Store and ReLoad use databasePath_,
 * which ClearDatas takes from modMain.
 */
#include "records/trend/clsSnapShot.h"

#include "common/BinaryDump.h"
#include "common/DatabaseFile.h"
#include "logbook/HeadFields.h"
#include "logbook/LogHeadRow.h"
#include "logbook/TrendRows.h"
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
    // The constructor clears too, so a new record has its path from the start.
    databasePath_ = modMain::DatabasePath();
}

QVariant clsSnapShot::GasBaseInfo(int index) const
{
    // The last date is kept beside header_, not in it, so it is answered here; the setter ignores
    // it without a report.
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
    // Index 5 is accepted although SetData and the header fill only gases 0 to 4.
    if (gas < 0 || gas > 5 || set < 0 || set > 1)
        return {};
    return readings_[static_cast<size_t>(set)].Status[static_cast<size_t>(gas)];
}

void clsSnapShot::setGasEvent(int gas, int set, const QVariant& value)
{
    if (gas < 0 || gas > 5 || set < 0 || set > 1)
        return;
    // A value that is no number leaves the old status standing.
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
    // A snapshot of 5 March 2024, 14:07:09, with serial number 123 is named ss05140709_123 and
    // filed under 03/24. The name holds neither month nor year, so it does not identify a snapshot
    // by itself.
    header_.Names = QStringLiteral("ss") + OleDate::format(header_.Dates, QStringLiteral("ddHHmmss")) + QLatin1Char('_')
        + header_.SerialNo;
    header_.FolderID = OleDate::format(header_.Dates, QStringLiteral("MM/yy"));
    // The moment of reading the slot, not that of the snapshot, which is header_.Dates.
    last_ = OleDate::now();
    return true;
}

bool clsSnapShot::SetData(const QByteArray& block, int& position, int)
{
    const int p = position;
    // All fifteen bytes are checked before the first is used, so a failed call changes neither the
    // readings nor position.
    if (!modBinaryDump::InRange(block, p, 15))
        return false;
    Reading& r = readings_[0];
    for (int i = 0; i < 5; ++i) {
        // Three bytes per gas: high byte, low byte, status. Gas 2 thus lies at p + 6 to p + 8.
        const int at = p + 3 * i;
        const quint8 hi = modBinaryDump::ByteAt(block, at);
        const quint8 lo = modBinaryDump::ByteAt(block, at + 1);
        // A nonzero code takes the place of the reading and is kept unscaled; the gas's decimals
        // apply only to a plain word.
        const int code = modBinaryDump::SentinelCode(hi, lo);
        // A gas the header never described has no decimals: no data.
        r.Value[static_cast<size_t>(i)] = code != 0
            ? static_cast<float>(code)
            : LogBlockHeaderCodec::scaled(modBinaryDump::Word(hi, lo), gases_[static_cast<size_t>(i)].Point)
                  .value_or(NoData);
        r.Status[static_cast<size_t>(i)] = modBinaryDump::ByteAt(block, at + 2);
    }
    // Fifteen bytes of readings and two more that are passed over unread.
    position = p + 17;
    return true;
}

QString clsSnapShot::failureSubject() const
{
    return QStringLiteral("snapshot ") + header_.Names;
}

TrendStore::Outcome clsSnapShot::Store(QString* error)
{
    // One reading, and no trend file.
    LogHeaderFields fields = header_;
    // Set on the copy, so header_ keeps its own count.
    fields.Dcount = 1;
    TrendStore::LogToStore log(fields, gases_, KindSnapShot, instrument_);
    log.inError = error_;
    log.last = last_;
    log.writeRows = [this](LogDatabase& db, qint64 head, QString* why) { return writeReadingRow(db, head, why); };
    log.detailRows = {1};
    return TrendStore::storeLog(log, shared_.get(), databasePath_, [&](const QString& why) { fail(why, error); });
}

// Runs as storeLog's writeRows callback. The head number ties the reading to its Log_Head row, and
// only reading set 0 is written.
bool clsSnapShot::writeReadingRow(LogDatabase& db, qint64 head, QString* why) const
{
    TrendRows::SnapShotInsert reading;
    reading.head = head;
    reading.userID = header_.UserID;
    reading.stationID = header_.StationID;
    reading.serialNo = header_.SerialNo;
    reading.written = OleDate::now();
    reading.dates = header_.Dates;
    reading.gases = &gases_;
    for (size_t g = 0; g < reading.values.size(); ++g) {
        reading.values[g] = readings_[0].Value[g];
        reading.status[g] = static_cast<int>(readings_[0].Status[g]);
    }
    return TrendRows::insertSnapShot(db, reading, why);
}

bool clsSnapShot::Update(QString* error)
{
    return TrendStore::succeeded(Store(error));
}

bool clsSnapShot::ReLoad(QString* error)
{
    QString why;
    auto db = LogHeadRow::openExisting(databasePath_, &why);
    // No database file means nothing has been stored yet, which counts as success and leaves the
    // record as it was. A file that exists but cannot be opened is a failure.
    if (!db)
        return QFileInfo::exists(databasePath_) ? fail(why, error) : true;
    const auto head = StoredHeads::Read(*db, seqNo_, &why);
    if (!head)
        return fail(why, error);
    // The outer optional is empty when the query failed, the inner one when there is no such row.
    // A missing row leaves the fields untouched and still ends in true, so true does not prove
    // that anything was loaded.
    if (*head) {
        const StoredHead& stored = **head;
        HeadFields::applyLogHead(stored, header_);
        last_ = HeadFields::lastOf(stored);
        HeadFields::applyRanges(stored, header_);
        for (size_t g = 0; g < 5; ++g)
            HeadFields::applyGas(stored.gases[g], gases_[g]);
    }
    // Read after the head fields are applied, so a failure here leaves the record with the stored
    // head but its former readings.
    const auto detail = TrendRows::snapShotReading(*db, seqNo_, &why);
    if (!detail)
        return fail(why, error);
    if (*detail) {
        const TrendRows::StoredSnapShot& stored = **detail;
        Reading& reading = readings_[0];
        reading.SeqNo = stored.seqNo;
        for (size_t g = 0; g < stored.values.size(); ++g) {
            reading.Value[g] = HeadFields::readingOf(stored.values[g]);
            reading.Status[g] = HeadFields::readingOf(stored.status[g]);
        }
    }
    return true;
}
