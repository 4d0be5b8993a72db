/*
 * Turns one history block into dated rows of per-gas cells, stores them as a log and reads a
 * stored log back. SetHeader has to run before SetData, because an entry carries no date, decimal
 * point or gas name and takes them from header_ and gases_. HistoryUpdate writes the first dcount_
 * rows; ReLoad fills the same rows_ but reports its number in dataCount_ and leaves dcount_ alone.
 * header_.Sampling decides which of the two history kinds the record is stored as.
 */
#include "records/events/clsHistory.h"

#include "logbook/LogWriteScope.h"
#include "logbook/StoredLogCheck.h"

#include "common/BinaryDump.h"
#include "common/DatabaseFile.h"
#include "common/GasCommon.h"
#include "logbook/HeadFields.h"
#include "logbook/HistoryRows.h"
#include "logbook/LogHeadRow.h"
#include "logbook/SecondRecords.h"
#include "logbook/SharedDatabase.h"
#include "logbook/StoreKeys.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "records/RecordSerialLog.h"
#include "records/events/EventBlockHeader.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// An entry code is one of these bases plus the gas slot: 0x63 is a calibration of slot 3, 0x72 a
// bump test of slot 2.
constexpr int CalibrationCode = 0x60;
constexpr int BumpCode = 0x70;
// The code byte and two byte pairs, before and after; a bump entry adds the judgement byte.
constexpr int CalibrationEntryBytes = 5;
constexpr int BumpEntryBytes = 6;

float scaled(quint8 hi, quint8 lo, int point)
{
    // A sentinel is returned undivided, otherwise the decimal point would turn it into something
    // that looks like a reading.
    if (const int code = modBinaryDump::SentinelCode(hi, lo); code != 0)
        return static_cast<float>(code);
    // High byte first: bytes 0 and 209 with point 1 give 20.9.
    return static_cast<float>((hi * 256 + lo) / std::pow(10.0, point));
}

} // namespace

clsHistory::clsHistory()
{
    ClearDatas();
}

// The instrument is dropped too, so it must be set again before HistoryUpdate. seqNo_ and key_
// stay as they are.
void clsHistory::ClearDatas()
{
    databasePath_ = modMain::DatabasePath();
    instrument_ = nullptr;
    error_ = false;
    header_.clear();
    for (int g = 0; g < 5; ++g)
        gases_[static_cast<size_t>(g)].clear();
    rows_.clear();
    dcount_ = 0;
    dataCount_ = 0;
}

::LogKind clsHistory::LogKind() const
{
    return header_.Sampling == 0 ? KindCalHistory : KindBumpTest;
}

void clsHistory::setDcount(int rows)
{
    // The upper bound keeps rowIfAny from returning null for a row below dcount_, which
    // AddHistory, SetData and HistoryUpdate rely on when they dereference it unchecked. A count
    // above the rows written is allowed; the extra rows read as cleared ones.
    dcount_ = std::clamp(rows, 0, addressableRows());
}

QVariant clsHistory::GasBaseInfo(int index) const
{
    return header_.get(index);
}

void clsHistory::setGasBaseInfo(int index, const QVariant& value)
{
    header_.set(index, value);
}

const clsHistory::Row* clsHistory::rowIfAny(int row) const
{
    // One constant row shared by all records stands in for rows not written yet, so reading never
    // allocates.
    static const Row cleared;
    if (row < 0 || row >= addressableRows())
        return nullptr;
    return row < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(row)] : &cleared;
}

// Growing rows_ can move it, so pointers and references from rowIfAny, cell or an earlier call
// must not be used after this one.
clsHistory::Row& clsHistory::rowToWrite(int row)
{
    // Rows skipped over are made as cleared ones: writing row 7 of an empty record makes eight
    // rows, the first seven with date 0.
    if (row >= static_cast<int>(rows_.size()))
        rows_.resize(static_cast<size_t>(row) + 1);
    return rows_[static_cast<size_t>(row)];
}

const clsHistory::Cell* clsHistory::cell(int gas, int row) const
{
    const Row* r = gas >= 0 && gas < GasSlots ? rowIfAny(row) : nullptr;
    return r ? &r->cells[static_cast<size_t>(gas)] : nullptr;
}

clsHistory::Cell* clsHistory::cell(int gas, int row)
{
    // as_const selects the const overload for the range check; without it this method would call
    // itself forever.
    if (!std::as_const(*this).cell(gas, row))
        return nullptr;
    return &rowToWrite(row).cells[static_cast<size_t>(gas)];
}

double clsHistory::Dates(int row) const
{
    const Row* r = rowIfAny(row);
    return r ? r->Dates : 0.0;
}

void clsHistory::setDates(int row, double date)
{
    // rowIfAny serves as the range check here, so a set can make a row but never widen the
    // addressable range.
    if (rowIfAny(row))
        rowToWrite(row).Dates = date;
}

float clsHistory::Before(int gas, int row) const
{
    const Cell* c = cell(gas, row);
    return c ? c->Before : NoData;
}

void clsHistory::setBefore(int gas, int row, float value)
{
    if (Cell* c = cell(gas, row))
        c->Before = value;
}

float clsHistory::After(int gas, int row) const
{
    const Cell* c = cell(gas, row);
    return c ? c->After : NoData;
}

void clsHistory::setAfter(int gas, int row, float value)
{
    if (Cell* c = cell(gas, row))
        c->After = value;
}

float clsHistory::Judge(int gas, int row) const
{
    const Cell* c = cell(gas, row);
    return c ? c->Judge : 0.0f;
}

void clsHistory::setJudge(int gas, int row, float value)
{
    // Rounds to a whole number and limits it to what qint16 holds: 40000 becomes 32767.
    if (Cell* c = cell(gas, row))
        c->Judge = static_cast<qint16>(std::clamp(std::nearbyint(double(value)), -32768.0, 32767.0));
}

QString clsHistory::GasName(int gas, int row) const
{
    const Cell* c = cell(gas, row);
    return c ? c->GasName : QString();
}

void clsHistory::setGasName(int gas, int row, const QString& name)
{
    if (Cell* c = cell(gas, row))
        c->GasName = name;
}

qint64 clsHistory::CellID(int gas, int row) const
{
    const Cell* c = cell(gas, row);
    return c ? c->ID : -1;
}

void clsHistory::AddHistory(int gas, double date, float before, float after, const QString& name, int /*decimals*/)
{
    // With 300 rows held every call ends here, also one whose date already has a row.
    if (dcount_ >= TextPathRows || gas < 0 || gas >= GasSlots)
        return;
    int row = -1;
    // The loop runs on after a match, so the last row of that date wins. Dates are compared
    // exactly, so gases share a row only if their dates were computed alike.
    for (int i = 0; i < dcount_; ++i) {
        if (rowIfAny(i)->Dates == date)
            row = i;
    }
    if (row < 0) {
        row = dcount_;
        rowToWrite(row).Dates = date;
        ++dcount_;
    }
    // A second call for the same gas and date overwrites the cell's readings and name; its Judge
    // and ID are not touched.
    Cell& c = rowToWrite(row).cells[static_cast<size_t>(gas)];
    c.Before = before;
    c.After = after;
    c.GasName = name;
}

bool clsHistory::SetHeader(const QByteArray& block, int& st)
{
    return applyBlockHeader(block, st, header_, gases_);
}

bool clsHistory::SetData(const QByteArray& block, int& st)
{
    if (st < 0 || st >= block.size())
        return false;
    const int code = static_cast<quint8>(block[st]);
    const bool bump = code >= BumpCode;
    // Codes below 0x60 give a negative slot, and 0x66 to 0x6F give 6 or more; the range check
    // below refuses both.
    const int slot = code - (bump ? BumpCode : CalibrationCode);
    // A bad code must not turn the record into the other kind of history.
    if (slot < 0 || slot >= GasSlots)
        return false;
    const int length = bump ? BumpEntryBytes : CalibrationEntryBytes;
    // Every refusal comes before st or the record changes, so parseBlock can still read the
    // failing code at st.
    if (!modBinaryDump::InRange(block, st, length))
        return false;
    // Set even when the entry keeps no cell below, so the last accepted entry decides the kind.
    header_.Sampling = bump ? 1 : 0;

    const LogGasSlot& gas = gases_[static_cast<size_t>(slot)];
    // An entry of a slot with Point -101 leaves no cell, but st still moves past it and the call
    // succeeds.
    if (gas.Point != -101) {
        // Entries of one block share its header date and so one row: the first makes row 0 and
        // dcount_ 1, the next steps back to row 0 and leaves dcount_ at 1.
        int row = dcount_;
        if (row > 0 && rowIfAny(row - 1)->Dates == header_.Dates)
            row -= 1;
        Row& r = rowToWrite(row);
        r.Dates = header_.Dates;
        Cell& c = r.cells[static_cast<size_t>(slot)];
        const auto at = [&](int k) { return static_cast<quint8>(block[st + k]); };
        c.Before = scaled(at(1), at(2), gas.Point);
        c.After = scaled(at(3), at(4), gas.Point);
        c.GasName = gas.Name;
        // The byte is stored plus one, so a bump byte of 0 becomes 1 and stays distinct from the 0
        // of a calibration cell.
        c.Judge = bump ? static_cast<qint16>(at(5) + 1) : 0;
        dcount_ = row + 1;
    }
    st += length;
    return true;
}

void clsHistory::SetSerialLog(const QString& text) const
{
    RecordSerialLog::append(text);
}

QString clsHistory::failureSubject() const
{
    return QStringLiteral("History ") + key_;
}

// Works in three steps: build all rows in memory, replace the head row, then add the detail rows
// whose date is not stored under that head. Each failure after the rows are built leaves through
// notStored, before the commit.
bool clsHistory::HistoryUpdate(QString* error)
{
    if (error_)
        return fail(QStringLiteral("record in error, not stored"), error);
    if (!instrument_)
        return fail(QStringLiteral("no instrument model to take the ROM number from"), error);

    const ::LogKind kind = LogKind();
    const bool bump = kind == KindBumpTest;
    // Identity as stored and matched: trimmed, dashes when blank.
    const QString user = header_.get(BaseInfoIndex::UserID).toString();
    const QString station = header_.get(BaseInfoIndex::StationID).toString();
    const QString serial = header_.get(BaseInfoIndex::SerialNo).toString();
    // Taken once, so the head and all its rows carry the same time of writing.
    const double now = OleDate::now();
    const QString names = bump ? QStringLiteral("Bump Test") : QStringLiteral("Calibration Histories");

    // Every row as it is written, and as it must be found stored before the
    // instrument's memory is erased, every value of it: known before the
    // database is asked, so that a row of a log whose store fails is still
    // held against the database (an earlier download may have stored it).
    std::vector<HistoryRows::HistoryInsert> rows;
    std::vector<StoredMoment> moments;
    rows.reserve(static_cast<std::size_t>(dcount_ > 0 ? dcount_ : 0));
    for (int i = 0; i < dcount_; ++i) {
        const Row& r = *rowIfAny(i);
        HistoryRows::HistoryInsert values;
        values.userID = user;
        values.stationID = station;
        values.serialNo = serial;
        values.written = now;
        values.date = r.Dates;
        // Only the address is kept, so gases_ must not change while these rows are in use.
        values.gases = &gases_;
        for (size_t g = 0; g < values.cells.size(); ++g)
            values.cells[g] = {r.cells[g].Before, r.cells[g].After, int(r.cells[g].Judge)};
        // Has to come before the push_back, which moves values away.
        if (shared_)
            moments.push_back(HistoryRows::momentOf(kind, values));
        rows.push_back(std::move(values));
    }
    // Moves moments out, so it can give the full key only once. That holds because notStored is
    // followed by a return and noteStored runs only on the way that reached the commit.
    const auto logKey = [&] { return EventLogKey(kind, user, station, serial, names, std::move(moments)); };
    const auto notStored = [&](const QString& why) {
        if (shared_)
            shared_->noteNotStored(logKey());
        return fail(why, error);
    };

    QString why;
    LogWriteScope scope(shared_.get(), databasePath_);
    if (!scope.isOpen())
        return notStored(scope.error());
    LogDatabase* db = &scope.db();
    Transaction& transaction = scope.transaction();

    // No result means the search failed; a negative number means there is no such head yet.
    const std::optional<qint64> found = LogHeadRow::find(*db, user, station, serial, kind, &why);
    if (!found)
        return notStored(why);
    qint64 head = *found;
    if (head < 0) {
        const std::optional<qint64> next = db->nextSeqNo(QStringLiteral("Log_Head"));
        if (!next)
            return notStored(db->lastError());
        // An existing head is deleted and inserted again under the same SeqNo, since the detail
        // rows are looked up by that number and would otherwise lose their head.
        head = *next;
    } else if (!LogHeadRow::remove(*db, head, &why)) {
        return notStored(why);
    }

    const LogHeadInsert row =
        LogHeadRow::identityRow(head, names, now, kind, instrument_->RomNumber(), user, station, serial);
    if (!LogHeadRow::insert(*db, row, header_, gases_, &why))
        return notStored(why);

    // A later record of a date in this copy (calibrated twice in a minute)
    // that holds other values than the row on file is kept apart from it.
    const StoredLogKey thisLog = EventLogKey(kind, user, station, serial, names, {});
    // Without shared_ there is no key, later stays false for every row, and rows already stored
    // are simply skipped.
    const std::optional<QByteArray> thisLogKey = shared_ ? StoreKeys::LogKey(thisLog) : std::nullopt;
    for (HistoryRows::HistoryInsert& values : rows) {
        values.head = head;
        const std::optional<QByteArray> rowKey =
            thisLogKey ? StoreKeys::RowKey(StoreKeys::RowKeyValues(kind, values.date, 0, 0)) : std::nullopt;
        // Asked before the database and for new rows too, so that a second record of the same date
        // in this copy is recognised after the first was inserted.
        const bool later = rowKey && shared_->meetRow(*thisLogKey + *rowKey);
        const std::optional<bool> stored = HistoryRows::isStored(*db, kind, head, values.date, &why);
        if (!stored)
            return notStored(why);
        // A stored row is never overwritten.
        if (*stored) {
            if (later
                && !SecondRecords::KeepLaterRow(*db, *shared_, thisLog, head, HistoryRows::momentOf(kind, values),
                                                &why))
                return notStored(why);
            continue;
        }
        if (!HistoryRows::insert(*db, kind, values, &why))
            return notStored(why);
    }
    if (!transaction.commit())
        return notStored(db->lastError());
    // Only after the commit, so that nothing is noted as stored that the database does not hold.
    if (shared_)
        shared_->noteStored(logKey());
    return true;
}

// Overwrites rows from index 0 and removes none, so rows of an earlier, longer load would remain
// without a ClearDatas first.
bool clsHistory::ReLoad(QString* error)
{
    QString why;
    auto db = LogHeadRow::openExisting(databasePath_, &why);
    if (!db)
        return fail(why, error);
    const auto head = StoredHeads::Read(*db, seqNo_, &why);
    if (!head)
        return fail(why, error);
    ::LogKind kind = KindNone;
    // An empty inner value means there is no head row; that is no failure, and the detail rows are
    // still read.
    if (*head) {
        const StoredHead& stored = **head;
        kind = HeadFields::kindOf(stored);
        HeadFields::applyHistoryHead(stored, header_);
        HeadFields::applyGas(stored.gases[0], gases_[0], HeadFields::GasDescription | HeadFields::GasUnit);
    }

    // A log of no history kind reads as a bump test, as it always has.
    const ::LogKind table = kind == KindCalHistory ? KindCalHistory : KindBumpTest;
    const auto rows = HistoryRows::rows(*db, table, seqNo_, &why);
    if (!rows)
        return fail(why, error);
    dataCount_ = static_cast<int>(rows->size());
    for (int i = 0; i < dataCount_; ++i) {
        const HistoryRows::StoredRow& stored = (*rows)[static_cast<size_t>(i)];
        // May grow rows_ beyond the initial 301, which widens the addressable range as well. The
        // reference is good for this turn only.
        Row& row = rowToWrite(i);
        row.Dates = HeadFields::momentOf(stored.date);
        // Every cell of the row gets the SeqNo, though only the first gas gets readings.
        for (Cell& c : row.cells)
            c.ID = stored.seqNo;
        Cell& c = row.cells[0];
        c.Before = HeadFields::readingOf(stored.before);
        c.After = HeadFields::readingOf(stored.after);
        // A calibration cell keeps the Judge it had, which is 0 after clearing.
        if (table == KindBumpTest)
            c.Judge = static_cast<qint16>(HeadFields::whole(stored.judge, -101));
        c.GasName = modGasCommon::GasCaptionOf(HeadFields::textOf(stored.gasName), HeadFields::textOf(stored.gasUnit),
                                               100.0f, HeadFields::whole(stored.gasPoint, 0));
    }
    return true;
}
