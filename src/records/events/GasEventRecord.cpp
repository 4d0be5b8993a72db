/*
 * Holds one event record in memory, fills it from a binary block or from text lines, and stores it
 * or loads its head. For a block, SetHeader comes first, because SetData dates each entry from the
 * header and moves the offset on to the next one. Update then turns the first count_ items into
 * events with captions and hands them to EventLogStore together with the head row. The Kind given
 * at construction decides the caption of gas 15, how items are cleared and how duplicates are
 * treated. A date line that does not read marks the record in error, and Update then refuses it.
 */
#include "records/events/GasEventRecord.h"

#include "common/DatabaseFile.h"
#include "common/GasCommon.h"
#include "common/SharedFunctions.h"
#include "logbook/EventLogStore.h"
#include "logbook/HeadFields.h"
#include "logbook/LogHeadRow.h"
#include "logbook/StoredLogCheck.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "records/events/EventBlockHeader.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Entry bytes count gases up from here: 0x70 is gas 0, 0x73 gas 3 and 0x7F gas 15, the number of
// the body. A lower byte gives a negative number, which GasCaption treats as an undescribed slot.
constexpr int GasByteBase = 0x70;
constexpr int BodyGasNo = 15;

} // namespace

// The kind is kept by reference, so it must outlive the record.
GasEventRecord::GasEventRecord(const Kind& kind) : kind_(kind)
{
    ClearDatas();
}

GasEventRecord::~GasEventRecord() = default;

// Resets the record for another log. It also sets seqNo_ to 0 and takes the database path afresh,
// so a SeqNo meant for ReLoad has to be set after this call.
void GasEventRecord::ClearDatas()
{
    seqNo_ = 0;
    header_.clear();
    for (int g = 0; g < 5; ++g)
        gases_[static_cast<size_t>(g)].clear();
    // Read once, so that the items dated here and the slots not made yet carry the same moment.
    const double now = OleDate::now();
    std::vector<Item>& made = items_.made();
    // Slots are reset in place and stay allocated; the work follows the number of slots made, not
    // the 1024 that can be addressed.
    const size_t cleared = std::min(made.size(), static_cast<size_t>(ReadableItems));
    for (size_t i = 0; i < cleared; ++i) {
        Item& it = made[i];
        it.Events = 0;
        if (kind_.clearSetsItemDates)
            it.Dates = now;
        else
            it.GasNo = 0;
    }
    // The slots not made yet read the same as the ones just cleared.
    if (kind_.clearSetsItemDates)
        items_.setUnmade(Item{0, 0, now});
    count_ = 0;
    databasePath_ = modMain::DatabasePath();
}

double GasEventRecord::Dates(int index) const
{
    return readableItem(index) ? item(index).Dates : OleDate::now();
}

// Writing by index makes that slot and the ones before it but leaves count_ alone: setting item 10
// of an empty record makes 11 slots, and Update still sees no events.
void GasEventRecord::setDates(int index, double date)
{
    if (readableItem(index))
        items_.slot(index).Dates = date;
}

int GasEventRecord::Events(int index) const
{
    return readableItem(index) ? item(index).Events : 0;
}

void GasEventRecord::setEvents(int index, int code)
{
    if (readableItem(index))
        items_.slot(index).Events = static_cast<qint16>(code);
}

int GasEventRecord::GasNo(int index) const
{
    return readableItem(index) ? item(index).GasNo : 0;
}

void GasEventRecord::setGasNo(int index, int gasNo)
{
    if (readableItem(index))
        items_.slot(index).GasNo = static_cast<qint16>(gasNo);
}

QVariant GasEventRecord::GasBaseInfo(int index) const
{
    return header_.get(index);
}

void GasEventRecord::setGasBaseInfo(int index, const QVariant& value)
{
    header_.set(index, value);
}

bool GasEventRecord::SetHeader(const QByteArray& block, int& st)
{
    return applyBlockHeader(block, st, header_, gases_);
}

// An entry needs both its bytes, so an offset on the last byte of the block is refused. On refusal
// st and count_ stay as they were, which lets the caller work out the reason from st. The FF end
// mark is not recognised here; the caller must test for it first.
bool GasEventRecord::SetData(const QByteArray& block, int& st)
{
    if (st < 0 || st + 1 >= block.size() || count_ >= ItemSlots)
        return false;
    Item& it = items_.slot(count_);
    it.GasNo = static_cast<qint16>(static_cast<quint8>(block[st]) - GasByteBase);
    it.Events = static_cast<qint16>(modGasCommon::EventCodeToValue(static_cast<quint8>(block[st + 1])));
    // Entries carry no time of their own, so the header must have been parsed before this.
    it.Dates = header_.Dates;
    ++count_;
    st += 2;
    return true;
}

// The body is tested before the range, since 15 lies beyond the five gas slots and would otherwise
// get the caption of an undescribed one.
QString GasEventRecord::GasCaption(int gasNo) const
{
    if (kind_.hasBody && gasNo == BodyGasNo)
        return QStringLiteral("Body");
    if (gasNo < 0 || gasNo >= static_cast<int>(gases_.size()))
        return modGasCommon::GasCaptionOf(QString(), QString(), NoData, 0); // an undescribed slot
    const LogGasSlot& gas = gases_[static_cast<size_t>(gasNo)];
    return modGasCommon::GasCaptionOf(gas.Name, gas.Unit, gas.Full, gas.Point);
}

QString GasEventRecord::failureSubject() const
{
    return QLatin1String(kind_.Names) + QLatin1Char(' ') + key_;
}

bool GasEventRecord::Update(QString* error)
{
    if (error_)
        return fail(QStringLiteral("record in error, not stored"), error);
    // An empty record counts as success and leaves the database untouched, without even a head
    // row.
    if (count_ <= 0)
        return true;

    // Identity as stored and matched: trimmed, dashes when blank.
    const QString user = header_.get(BaseInfoIndex::UserID).toString();
    const QString station = header_.get(BaseInfoIndex::StationID).toString();
    const QString serial = header_.get(BaseInfoIndex::SerialNo).toString();
    LogHeadInsert row =
        LogHeadRow::identityRow(0, QLatin1String(kind_.Names), OleDate::now(), kind_.Types, 0, user, station, serial);
    row.withLogNo = kind_.storesLogNo;
    // Without an instrument the number is passed as absent rather than as 0, so the store can tell
    // the two apart.
    const std::optional<qint64> rom = instrument_ ? std::optional<qint64>(instrument_->RomNumber()) : std::nullopt;
    // The events as they are written, and as each must be found stored
    // before the instrument's memory is erased, every value of it.
    std::vector<EventLogStore::GasEvent> events;
    events.reserve(static_cast<std::size_t>(count_));
    // A log's events name a handful of gases, each caption made once.
    QHash<int, QString> captions;
    for (int i = 0; i < count_; ++i) {
        const Item it = item(i);
        // With 60 events on 4 gases, GasCaption runs 4 times.
        auto caption = captions.constFind(it.GasNo);
        if (caption == captions.constEnd())
            caption = captions.insert(it.GasNo, GasCaption(it.GasNo));
        events.push_back({int(it.GasNo), *caption, int(it.Events), it.Dates});
    }
    std::vector<StoredMoment> moments = StoredLogCheck::Moments(
        count_, [&events](int i) { return EventLogStore::momentOf(events[static_cast<std::size_t>(i)]); });
    // Runs with the head the store settled on, since only then is it known whether that head is
    // new. It borrows the events by reference, so they must stay in place until the store returns.
    const auto addEvents = [this, &events](LogDatabase& db, const EventLogStore::Head& head, QString* why) {
        using EventLogStore::Duplicates;
        // A head that was already there may hold these events from an earlier download, so they
        // are compared with the stored ones. Under a new head only repeats within this record are
        // possible, and the kind decides whether those count as duplicates: added with
        // dedupUnderNewHead gives AmongThese, added without it gives Kept.
        const Duplicates duplicates = !head.added ? Duplicates::AgainstStored
            : kind_.dedupUnderNewHead             ? Duplicates::AmongThese
                                                  : Duplicates::Kept;
        return EventLogStore::addGasEvents(db, kind_.Types, head, events, duplicates, why);
    };
    QString why;
    if (!EventLogStore::store(shared_.get(), databasePath_, row, rom, header_, gases_, addEvents, std::move(moments),
                              &why))
        return fail(why, error);
    return true;
}

bool GasEventRecord::ReLoad(QString* error)
{
    QString why;
    // Two levels of result: an empty outer value is a failed read and is reported, an empty inner
    // one is a missing row and changes nothing.
    const auto head = StoredHeads::ReadFrom(databasePath_, seqNo_, &why);
    if (!head)
        return fail(why, error);
    if (*head) {
        // An event log's head keeps no sampling, unit or exposure of its own.
        HeadFields::applyLogHead(**head, header_, false);
        HeadFields::applyGas((*head)->gases[0], gases_[0],
                             HeadFields::GasDescription | HeadFields::GasReadings | HeadFields::GasSetPoints);
    }
    return true;
}

namespace {

// Surrounding blanks are allowed, so " 12.5" passes; a field of blanks only does not.
bool isNumericText(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    t.toDouble(&ok);
    return ok && !t.isEmpty();
}

// Positions count from 1, as the lines are described.
QString chars(const QString& line, int from, int count)
{
    // A field past the end of the line comes back short or empty, so callers check the length of
    // what they get.
    return line.mid(from - 1, count);
}

// The year is two digits counted from 2000: 240315 is 15 March 2024, at midnight.
std::optional<double> lineDate(const QString& line)
{
    const QString d = chars(line, 5, 6);
    if (!modMain::IsDigits(d) || d.size() != 6)
        return std::nullopt;
    return OleDate::make(2000 + d.left(2).toInt(), d.mid(2, 2).toInt(), d.mid(4, 2).toInt(), 0, 0, 0);
}

// Seconds since midnight: 013005 gives 3600 + 1800 + 5 = 5405. The highest accepted time, 235959,
// gives 86399.
std::optional<qint64> lineSeconds(const QString& line)
{
    const QString t = chars(line, 11, 6);
    if (!modMain::IsDigits(t) || t.size() != 6)
        return std::nullopt;
    const int h = t.left(2).toInt();
    const int m = t.mid(2, 2).toInt();
    const int s = t.mid(4, 2).toInt();
    if (h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return qint64(h) * 3600 + m * 60 + s;
}

} // namespace

// The error mark is set even with test, and it makes a later Update refuse the record. A good day
// with an unreadable time still dates the header, at midnight.
bool GasEventRecord::SetDataDateLine(const QString& line, bool test)
{
    const std::optional<double> day = lineDate(line);
    const std::optional<qint64> seconds = lineSeconds(line);
    if (!day || !seconds)
        error_ = true;
    if (test || !day)
        return true;
    header_.Dates = OleDate::addSeconds(*day, seconds.value_or(0));
    const QString prefix = kind_.hasBody ? QStringLiteral("te") : QStringLiteral("ae");
    // For the 15th at 01:30:05 this gives te15013005 for a kind with a body and ae15013005 for one
    // without.
    header_.Names = prefix + OleDate::format(header_.Dates, QStringLiteral("ddHHmmss"));
    header_.FolderID = OleDate::format(header_.Dates, QStringLiteral("MM/yy"));
    return true;
}

bool GasEventRecord::SetDataEventLine(const QString& line, bool test)
{
    const QString digit = chars(line, 4, 1);
    if (!modMain::IsDigits(digit) || digit.isEmpty() || digit == QLatin1String("0"))
        return false;
    if (test)
        return true;
    // A line describes one event and it goes into the first slot, so another event line replaces
    // it. The digit counts gases from 1 and the item from 0: digit 3 is stored as 2.
    Item& it = items_.slot(0);
    it.GasNo = static_cast<qint16>(digit.toInt() - 1);
    it.Events = static_cast<qint16>(modGasCommon::EventCodeToValue(chars(line, 5, 2)));
    count_ = 1;
    return true;
}

// With test the same checks run but neither gas is changed. Without it, gas 4 is written before
// gas 5 is checked, so a false result can leave gas 4 updated.
bool GasEventRecord::SetDataGasLine(const QString& line, bool test)
{
    // The last field covers columns 66 to 70; a line of 69 characters is accepted and leaves it
    // four characters.
    if (line.size() < 69)
        return false;
    bool result = true;
    LogGasSlot& gas4 = gases_[3];
    const QString name4 = chars(line, 5, 3);
    if (name4 == QLatin1String("***") || name4.trimmed().isEmpty()) {
        if (!test)
            gas4.Enable = false;
    } else if (isNumericText(chars(line, 47, 5)) && isNumericText(chars(line, 52, 5))) {
        if (!test) {
            gas4.Enable = true;
            // The name of gas 4 is spread over four pieces of three characters, 13 columns apart.
            gas4.Name = (chars(line, 5, 3) + chars(line, 18, 3) + chars(line, 31, 3) + chars(line, 44, 3)).trimmed();
            gas4.Full = modGasCommon::TextToValue(chars(line, 47, 5));
            gas4.Desit = modGasCommon::TextToValue(chars(line, 52, 5));
            gas4.Point = static_cast<qint16>(modGasCommon::DecimalsOf(chars(line, 52, 5)));
        }
    } else {
        // Unreadable numbers for gas 4 make the result false but do not stop gas 5 from being
        // read.
        result = false;
    }
    LogGasSlot& gas5 = gases_[4];
    const QString name5 = chars(line, 57, 4);
    if (name5 == QLatin1String("****") || name5.trimmed().isEmpty()) {
        if (!test)
            gas5.Enable = false;
    } else if (!isNumericText(chars(line, 61, 5)) || !isNumericText(chars(line, 66, 5))) {
        return false;
    } else if (!test) {
        gas5.Enable = true;
        gas5.Name = name5;
        gas5.Full = modGasCommon::TextToValue(chars(line, 61, 5));
        gas5.Desit = modGasCommon::TextToValue(chars(line, 66, 5));
        gas5.Point = static_cast<qint16>(modGasCommon::DecimalsOf(chars(line, 66, 5)));
    }
    return result;
}

bool GasEventRecord::SetDataSerialLine(const QString& line, bool test)
{
    const QString count = chars(line, 18, 4);
    const bool numeric = modMain::IsDigits(count) && count.size() == 4;
    if (!test) {
        // The serial number is taken even when the count does not read; only the result tells the
        // caller.
        header_.SerialNo = modMain::BlankToDashes(chars(line, 5, 12), modMain::SerialNoKind);
        // Capped at the slots a record may have: 0012 gives 12, 2000 gives 1025. No slots are made
        // here, so items counted but never filled read as unmade ones.
        if (numeric)
            count_ = std::min(count.toInt(), ItemSlots);
    }
    return numeric;
}
