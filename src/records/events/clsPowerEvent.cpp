/*
 * Collects power events, one from each image block or text line, and stores them under a single
 * head row. SetData and SetDataF0 both append at count_, and Update writes the first count_ items
 * with the identity of the instrument model, which must be set by then. ReLoad goes the other way
 * for the head only: it fills header_ and gases_ and brings back no events.
 */
#include "records/events/clsPowerEvent.h"

#include "common/BinaryDump.h"
#include "common/DatabaseFile.h"
#include "common/SharedFunctions.h"
#include "logbook/EventLogStore.h"
#include "logbook/HeadFields.h"
#include "logbook/LogHeadRow.h"
#include "logbook/StoredLogCheck.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "records/RecordSerialLog.h"

#include <QDebug>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Two bytes LogCnt, six bytes date and one byte for the power state.
constexpr int PowerBlockBytes = 9;
constexpr quint8 PowerOnByte = 1;

} // namespace

clsPowerEvent::clsPowerEvent()
{
    ClearDatas();
}

qint32 clsPowerEvent::LogCnt(int item) const
{
    return readable(item) ? itemAt(item).LogCnt : 0;
}

void clsPowerEvent::setLogCnt(int item, qint32 logCnt)
{
    // Checks the fixed range and not count_, so an item can be set before it is counted;
    // setDataCount makes it count.
    if (readable(item))
        items_.slot(item).LogCnt = logCnt;
}

bool clsPowerEvent::Flags(int item) const
{
    return readable(item) && itemAt(item).PowerOn;
}

void clsPowerEvent::setFlags(int item, bool powerOn)
{
    if (readable(item))
        items_.slot(item).PowerOn = powerOn;
}

double clsPowerEvent::Dates(int item) const
{
    return readable(item) ? itemAt(item).Dates : 0.0;
}

void clsPowerEvent::setDates(int item, double date)
{
    if (readable(item))
        items_.slot(item).Dates = date;
}

void clsPowerEvent::ClearDatas()
{
    error_ = false;
    // The log number is reset here, so it has to be set after clearing and before ReLoad. The
    // instrument is kept.
    seqNo_ = 0;
    count_ = 0;
    header_.clear();
    for (int g = 0; g < 5; ++g)
        gases_[static_cast<size_t>(g)].clear();
    items_.clear();
    databasePath_ = modMain::DatabasePath();
}

void clsPowerEvent::setDataCount(int count)
{
    count_ = std::clamp(count, 0, ReadableItems);
}

QVariant clsPowerEvent::GasBaseInfo(int index) const
{
    return header_.get(index);
}

void clsPowerEvent::setGasBaseInfo(int index, const QVariant& value)
{
    header_.set(index, value);
}

bool clsPowerEvent::SetData(const QByteArray& block)
{
    // Tested before the slot is taken, so a refused block leaves the items and the count as they
    // were.
    if (count_ >= ItemSlots || block.size() < PowerBlockBytes)
        return false;
    Item& it = items_.slot(count_);
    // High byte first: 0x01 0x2C gives 300.
    it.LogCnt = static_cast<quint8>(block[0]) * 256 + static_cast<quint8>(block[1]);
    it.Dates = modBinaryDump::ImageDate(block, 2);
    it.PowerOn = static_cast<quint8>(block[8]) == PowerOnByte;
    ++count_;
    return true;
}

QString clsPowerEvent::failureSubject() const
{
    return QStringLiteral("Power Events ") + key_;
}

bool clsPowerEvent::Update(QString* error)
{
    if (error_)
        return fail(QStringLiteral("record in error, not stored"), error);
    // Nothing to store counts as success, and neither the instrument nor the database is needed
    // for it.
    if (count_ <= 0)
        return true;
    if (!instrument_)
        return fail(QStringLiteral("no instrument model to take the identity from"), error);

    // Blank values become dashes here, so the check below compares with the dashed form of an
    // empty text.
    const QString user = modMain::BlankToDashes(instrument_->UserID(), modMain::UserIdKind);
    const QString station = modMain::BlankToDashes(instrument_->StationID(), modMain::StationIdKind);
    const QString serial = modMain::BlankToDashes(instrument_->SerialNo(), modMain::SerialNoKind);
    // A model that was never read from an instrument has no identity at all:
    // its events would go under a log that no instrument owns and that no
    // later download finds again.
    const auto blank = [](const QString& text, int kind) { return text == modMain::BlankToDashes(QString(), kind); };
    // Refused only when all three are blank; one known value is enough to file the events.
    if (blank(user, modMain::UserIdKind) && blank(station, modMain::StationIdKind)
        && blank(serial, modMain::SerialNoKind))
        return fail(QStringLiteral("the instrument's identity was not read, no log to file the events under"), error);
    // The head number and the ROM number are passed as 0; the real ROM number goes to the store
    // call as its own argument.
    LogHeadInsert row =
        LogHeadRow::identityRow(0, QStringLiteral("Power Events"), OleDate::now(), Types, 0, user, station, serial);
    row.withLogNo = false;
    LogHeaderFields zeroed; // a power head stores no interval, counts or ranges
    // The events as they are written, and as each must be found stored
    // before the instrument's memory is erased, every value of it.
    std::vector<EventLogStore::PowerEvent> events;
    events.reserve(static_cast<std::size_t>(count_));
    for (int i = 0; i < count_; ++i) {
        // Read with itemAt and not through the accessors, which stop at 1024 items and would give
        // zeros for the 1025th that SetData accepts.
        const Item it = itemAt(i);
        events.push_back({it.LogCnt, it.Dates, it.PowerOn});
    }
    // Holds events by reference, so the vector must live until store has returned.
    const auto addEvents = [&events](LogDatabase& db, const EventLogStore::Head& head, QString* why) {
        return EventLogStore::addPowerEvents(db, head, events, why);
    };
    // Built from the same vector that is written, so the values looked for later cannot differ
    // from those stored.
    std::vector<StoredMoment> moments = StoredLogCheck::Moments(
        count_, [&events](int i) { return EventLogStore::momentOf(events[static_cast<std::size_t>(i)]); });
    QString why;
    if (!EventLogStore::store(shared_.get(), databasePath_, row, instrument_->RomNumber(), zeroed, gases_, addEvents,
                              std::move(moments), &why))
        return fail(why, error);
    return true;
}

bool clsPowerEvent::ReLoad(QString* error)
{
    QString why;
    const auto head = StoredHeads::ReadFrom(databasePath_, seqNo_, &why);
    // No result is a read failure; an empty inner value is a missing row and still returns true.
    if (!head)
        return fail(why, error);
    if (*head) {
        const StoredHead& stored = **head;
        HeadFields::applyLogHead(stored, header_);
        // The stored count goes into the header field only; count_ and DataCount stay as they
        // were.
        header_.Dcount = HeadFields::dcountOf(stored);
        HeadFields::applyRanges(stored, header_);
        for (size_t g = 0; g < 4; ++g)
            HeadFields::applyGas(stored.gases[g], gases_[g]);
    }
    return true;
}

bool clsPowerEvent::SetDataF0(const QString& line, bool test)
{
    // On a full record the line is dropped, and the caller still gets true.
    if (test || count_ >= ItemSlots)
        return true;
    Item& it = items_.slot(count_);
    const QString d = line.mid(4, 6);
    const QString t = line.mid(10, 6);
    std::optional<double> when;
    // Digits are checked first because toInt gives 0 for text it cannot read. The two-digit year
    // counts from 2000, so 07 is 2007.
    if (d.size() == 6 && t.size() == 6 && modMain::IsDigits(d) && modMain::IsDigits(t))
        when = OleDate::make(2000 + d.left(2).toInt(), d.mid(2, 2).toInt(), d.mid(4, 2).toInt(), t.left(2).toInt(),
                             t.mid(2, 2).toInt(), t.mid(4, 2).toInt());
    if (when) {
        it.Dates = *when;
    } else {
        // The event is still kept and counted, with date 0, but the error makes Update refuse the
        // whole record, its good events included.
        error_ = true;
        it.Dates = 0.0;
        RecordSerialLog::append(QStringLiteral("<<< improper date in SetDataF0() >>> ") + line);
    }
    it.PowerOn = line.mid(16, 4) == QLatin1String("1111");
    ++count_;
    return true;
}
