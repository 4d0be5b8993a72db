#include "records/events/clsPowerEvent.h"

#include "logbook/LogWriteScope.h"

#include "common/BinaryDump.h"
#include "common/DatabaseFile.h"
#include "common/SharedFunctions.h"
#include "logbook/LogHeadRow.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "records/RecordSerialLog.h"
#include "records/events/EventStore.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr int PowerBlockBytes = 9;
constexpr quint8 PowerOnByte = 1;

} // namespace

clsPowerEvent::clsPowerEvent()
{
    ClearDatas();
}

clsPowerEvent::Item clsPowerEvent::itemAt(int item) const
{
    return item >= 0 && size_t(item) < items_.size() ? items_[size_t(item)] : Item();
}

clsPowerEvent::Item& clsPowerEvent::slot(int item)
{
    if (items_.size() <= size_t(item))
        items_.resize(size_t(item) + 1);
    return items_[size_t(item)];
}

qint32 clsPowerEvent::LogCnt(int item) const
{
    return readable(item) ? itemAt(item).LogCnt : 0;
}

void clsPowerEvent::setLogCnt(int item, qint32 logCnt)
{
    if (readable(item))
        slot(item).LogCnt = logCnt;
}

bool clsPowerEvent::Flags(int item) const
{
    return readable(item) && itemAt(item).PowerOn;
}

void clsPowerEvent::setFlags(int item, bool powerOn)
{
    if (readable(item))
        slot(item).PowerOn = powerOn;
}

double clsPowerEvent::Dates(int item) const
{
    return readable(item) ? itemAt(item).Dates : 0.0;
}

void clsPowerEvent::setDates(int item, double date)
{
    if (readable(item))
        slot(item).Dates = date;
}

void clsPowerEvent::ClearDatas()
{
    error_ = false;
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
    if (count_ >= ItemSlots || block.size() < PowerBlockBytes)
        return false;
    Item& it = slot(count_);
    it.LogCnt = static_cast<quint8>(block[0]) * 256 + static_cast<quint8>(block[1]);
    it.Dates = modBinaryDump::ImageDate(block, 2);
    it.PowerOn = static_cast<quint8>(block[8]) == PowerOnByte;
    ++count_;
    return true;
}

bool clsPowerEvent::fail(const QString& what, QString* error) const
{
    const QString text = QStringLiteral("Power Events %1: %2").arg(key_, what);
    qWarning().noquote() << text;
    if (error)
        *error = text;
    return false;
}

bool clsPowerEvent::Update(QString* error)
{
    if (error_)
        return fail(QStringLiteral("record in error, not stored"), error);
    if (count_ <= 0)
        return true;
    if (!instrument_)
        return fail(QStringLiteral("no instrument model to take the identity from"), error);

    QString why;
    LogWriteScope scope(shared_.get(), databasePath_);
    if (!scope.isOpen())
        return fail(scope.error(), error);
    LogDatabase* db = &scope.db();
    Transaction& transaction = scope.transaction();

    const QString user = modMain::BlankToDashes(instrument_->UserID(), 0);
    const QString station = modMain::BlankToDashes(instrument_->StationID(), 1);
    const QString serial = modMain::BlankToDashes(instrument_->SerialNo(), 2);
    LogHeadInsert row =
        LogHeadRow::identityRow(0, QStringLiteral("Power Events"), OleDate::now(), Types, 0, user, station, serial);
    row.withLogNo = false;
    LogHeaderFields zeroed; // a power head stores no interval, counts or ranges
    const std::optional<EventStore::Head> head =
        EventStore::keepHead(*db, row, instrument_->RomNumber(), zeroed, gases_, &why);
    if (!head)
        return fail(why, error);

    for (int i = 0; i < count_; ++i) {
        const Item it = itemAt(i);
        const QVariant when = LogDatabase::dateParam(it.Dates);
        if (!EventStore::addEvent(*db, QStringLiteral("Power_Event"), QStringLiteral("RelNo,LogCnt,Dates,Power_Type"),
                                  {head->seqNo, it.LogCnt, when, it.PowerOn}, true,
                                  QStringLiteral("RelNo=? AND Dates=?"), {head->seqNo, when}, &why))
            return fail(why, error);
    }
    if (!transaction.commit())
        return fail(db->lastError(), error);
    return true;
}

bool clsPowerEvent::ReLoad(QString* error)
{
    QString why;
    const bool read = EventStore::readHead(
        databasePath_, seqNo_,
        [this](const Rows& r) {
            using namespace LogHeadRow;
            readTrendHead(r, header_);
            header_.Dcount = whole(r, QStringLiteral("Dcount"), 0);
            header_.LunchBreak = static_cast<qint16>(whole(r, QStringLiteral("LunchBreak"), 0));
            readRanges(r, header_);
            for (int g = 0; g < 4; ++g)
                readGas(r, g + 1, gases_[static_cast<size_t>(g)]);
        },
        &why);
    return read || fail(why, error);
}

bool clsPowerEvent::SetDataF0(const QString& line, bool test)
{
    if (test || count_ >= ItemSlots)
        return true;
    Item& it = slot(count_);
    const QString d = line.mid(4, 6);
    const QString t = line.mid(10, 6);
    std::optional<double> when;
    if (d.size() == 6 && t.size() == 6 && modMain::IsDigits(d) && modMain::IsDigits(t))
        when = OleDate::make(2000 + d.left(2).toInt(), d.mid(2, 2).toInt(), d.mid(4, 2).toInt(), t.left(2).toInt(),
                             t.mid(2, 2).toInt(), t.mid(4, 2).toInt());
    if (when) {
        it.Dates = *when;
    } else {
        error_ = true;
        it.Dates = 0.0;
        RecordSerialLog::append(QStringLiteral("<<< improper date in SetDataF0() >>> ") + line);
    }
    it.PowerOn = line.mid(16, 4) == QLatin1String("1111");
    ++count_;
    return true;
}
