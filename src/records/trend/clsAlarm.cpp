/*
 * Holds one alarm trend, either parsed from a memory block or loaded back from storage. While
 * parsing, SetHeader fills the header and names the log, OpenTrendFile needs that name for its
 * path, and SetData then writes each row straight to the pending file without touching the
 * in-memory rows. Store hands header, gases and pending file to TrendStore. ReLoad goes the other
 * way, from the head row and trend file into the rows that the accessors read. ClearDatas returns
 * the record to its empty state and drops the pending file.
 */
#include "records/trend/clsAlarm.h"

#include "common/BinaryDump.h"
#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/NumberText.h"
#include "logbook/HeadFields.h"
#include "logbook/LogHeadRow.h"
#include "logbook/TrendFile.h"
#include "logbook/TrendRows.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "records/LogBlockHeader.h"
#include "records/trend/RawExport.h"

#include <QDebug>
#include <QFileInfo>

clsAlarm::clsAlarm()
{
    ClearDatas();
}

clsAlarm::~clsAlarm() = default;

// No range check is made here, so a caller must pass a row within the array; the accessors test 0
// to 719 first.
const clsAlarm::Sample& clsAlarm::rowAt(int row) const
{
    static const Sample blank;
    return rows_ ? (*rows_)[static_cast<size_t>(row)] : blank;
}

clsAlarm::Sample& clsAlarm::writableRow(int row)
{
    // All 721 rows are made at once and zeroed, so rows around the one being written read as 0 and
    // not as leftover memory.
    if (!rows_)
        rows_ = std::make_unique<std::array<Sample, Rows + 1>>();
    return (*rows_)[static_cast<size_t>(row)];
}

void clsAlarm::ClearDatas()
{
    for (int g = 0; g < 5; ++g)
        sampleCounter_[static_cast<size_t>(g)] = 0;
    error_ = false;
    duplicate_ = false;
    seqNo_ = 0;
    dataCount_ = 0;
    header_.clear();
    for (int g = 0; g < 5; ++g)
        gases_[static_cast<size_t>(g)].clear();
    if (rows_) {
        for (int k = 0; k < Rows; ++k) {
            Sample& s = (*rows_)[static_cast<size_t>(k)];
            s.No = 0;
            s.Values[0] = 0.0f;
        }
    }
    databasePath_ = modMain::DatabasePath();
    pending_.discard();
}

QVariant clsAlarm::GasBaseInfo(int index) const
{
    if (index == BaseInfoIndex::Last)
        return {};
    return header_.get(index);
}

void clsAlarm::setGasBaseInfo(int index, const QVariant& value)
{
    if (index == BaseInfoIndex::Last)
        return;
    header_.set(index, value);
}

void clsAlarm::setDataCount(int count)
{
    if (count < 0)
        return;
    // Only the count changes. Rows that were never written still read as blank ones, so a raised
    // count by itself shows zeros.
    dataCount_ = std::min(count, Rows);
}

double clsAlarm::DateTimes(int row) const
{
    return row >= 0 && row < Rows ? rowAt(row).DateTimes : 0.0;
}

void clsAlarm::setDateTimes(int row, double date)
{
    if (row >= 0 && row < Rows)
        writableRow(row).DateTimes = date;
}

float clsAlarm::value(int gas, int row) const
{
    if (gas < 0 || gas > 4 || row < 0 || row >= Rows)
        return 0.0f;
    return rowAt(row).Values[static_cast<size_t>(gas)];
}

void clsAlarm::setValue(int gas, int row, float value)
{
    if (gas >= 0 && gas <= 4 && row >= 0 && row < Rows)
        writableRow(row).Values[static_cast<size_t>(gas)] = value;
}

// ---- parsing ---------------------------------------------------------------

void clsAlarm::nameLog()
{
    // The name carries day and time but neither month nor year, so it identifies a log only
    // together with FolderID. A moment of 5 March 2021, 14:07:09 with serial number X1 gives
    // "al05140709_X1" in folder "03/21".
    header_.Names = QStringLiteral("al") + OleDate::format(header_.Dates, QStringLiteral("ddHHmmss")) + QLatin1Char('_')
        + header_.SerialNo;
    header_.FolderID = OleDate::format(header_.Dates, QStringLiteral("MM/yy"));
}

QString clsAlarm::trendFilePath() const
{
    return TrendStore::trendFilePath(header_.FolderID, header_.Names);
}

bool clsAlarm::SetHeader(const QByteArray& block, int& position)
{
    // Every block of the alarm area is an alarm trend, whatever its gas codes.
    const qint16 sampling = header_.Sampling;
    if (!applyLogBlockHeader(block, position, header_, gases_))
        return false;
    // The header decoder works on header_ as a whole, so the value saved before the call is put
    // back over whatever it set.
    header_.Sampling = sampling;
    nameLog();
    // A folder that cannot be made is only logged; the header still counts as read.
    if (!modTrendFile::CreateTrendFolders(modMain::DataFolder(), header_.FolderID))
        qWarning().noquote() << "trend folders of" << header_.Names << "could not be made";
    return true;
}

bool clsAlarm::OpenTrendFile()
{
    const QString path = trendFilePath();
    // An empty path means the log has no name yet, and no pending file is begun for it.
    return !path.isEmpty() && pending_.begin(path);
}

void clsAlarm::CloseTrendFile()
{
    pending_.close();
}

int clsAlarm::SampleCounter(int gas) const
{
    return gas >= 0 && gas < 6 ? sampleCounter_[static_cast<size_t>(gas)] : 0;
}

bool clsAlarm::SetData(const QByteArray& block, int& position, int rowOffset)
{
    const int at = position;
    // The position moves on before the checks, so a refused row is still stepped over and the next
    // call reads the next row.
    position += RowBytes;
    if (!modBinaryDump::InRange(block, at, RowBytes) || !pending_.isOpen())
        return false;
    // The row lies inside the block (checked above): its bytes are read straight.
    const auto* row = reinterpret_cast<const quint8*>(block.constData()) + at;
    // Bit g of the mask says whether gas g has a word in this row: a mask of 0x05 takes the words
    // of gases 0 and 2, and the others are written as NoData.
    const quint8 mask = row[1];
    const double date = OleDate::addSeconds(header_.Dates, qint64(rowOffset) * header_.Interval);
    TrendFileWriter& file = pending_.writer();
    bool ok = true;
    for (int g = 0; g < 5; ++g) {
        // Words start at byte 2 and take two bytes each, so gas 0 is at bytes 2 and 3 and gas 4 at
        // bytes 10 and 11.
        const quint8* word = row + 2 + 2 * g;
        int& n = sampleCounter_[static_cast<size_t>(g)];
        // The counter rises for a masked-out gas too. That keeps record n of each gas on the same
        // row, and so on the same date.
        ++n;
        float v = NoData;
        if (mask & (1 << g)) {
            const int code = modBinaryDump::SentinelCode(word[0], word[1]);
            // A gas the header never described has no decimals: no data.
            v = code != 0 ? static_cast<float>(code)
                          : LogBlockHeaderCodec::scaled(modBinaryDump::Word(word[0], word[1]),
                                                        gases_[static_cast<size_t>(g)].Point)
                                .value_or(NoData);
        }
        // The write stands before "&& ok" so that the remaining gases are still written after one
        // has failed.
        ok = file.write(n, g + 1, v, date) && ok;
    }
    return ok;
}

// ---- storing and loading ---------------------------------------------------

QString clsAlarm::failureSubject() const
{
    return QStringLiteral("alarm trend ") + header_.Names;
}

TrendStore::Outcome clsAlarm::Store(QString* error)
{
    TrendStore::LogToStore log(header_, gases_, KindAlarmTrend, instrument_);
    log.inError = error_;
    log.pending = &pending_;
    // Dcount of an unnamed log (no trend file) stays as the header gave it.
    log.countRows = [this](qint64 samples) {
        // The count is capped before the cast, as a larger number would not fit the 32-bit field.
        if (!header_.Names.isEmpty())
            header_.Dcount = static_cast<qint32>(std::min<qint64>(samples, INT32_MAX));
    };
    log.writeRows = [this](LogDatabase& db, qint64 head, QString* why) { return writeAlarmRows(db, head, why); };
    log.detailRows = {dataCount_};
    return TrendStore::storeLog(log, shared_.get(), databasePath_, [&](const QString& why) { fail(why, error); });
}

bool clsAlarm::writeAlarmRows(LogDatabase& db, qint64 head, QString* why) const
{
    // Gas 5 is stored as its offset from full scale.
    const auto sampleAt = [this](qint64 row) {
        // With a full scale of 25, a reading of 20.9 is handed on as -4.1. The row itself keeps
        // 20.9.
        const Sample& s = rowAt(static_cast<int>(row));
        return TrendRows::AlarmSample{
            s.DateTimes, {s.Values[0], s.Values[1], s.Values[2], s.Values[3], s.Values[4] - gases_[4].Full}};
    };
    // Parsing leaves dataCount_ at 0, so for a freshly parsed log the count passed here is 0 and
    // its samples travel in the pending file.
    return TrendRows::insertAlarmSamples(db, head, dataCount_, sampleAt, why);
}

bool clsAlarm::Update(QString* error)
{
    return TrendStore::succeeded(Store(error));
}

bool clsAlarm::ReLoad(QString* error)
{
    QString why;
    auto db = LogHeadRow::openExisting(databasePath_, &why);
    if (!db) {
        // A database file that does not exist is no failure: the record stays as it was. One that
        // exists but cannot be opened is reported.
        if (QFileInfo::exists(databasePath_))
            return fail(why, error);
        return true;
    }
    bool ok = true;
    const auto head = StoredHeads::Read(*db, seqNo_, &why);
    // The samples the head counts (an alarm trend's Dcount counts nothing else).
    qint32 storedSamples = 0;
    // A failed read and a missing row differ: the first is an error, the second leaves the header
    // as it stands. In both cases the trend file named by the current header is still tried.
    if (!head) {
        ok = fail(why, error);
    } else if (*head) {
        HeadFields::applyLogHead(**head, header_);
        HeadFields::applyGas((*head)->gases[0], gases_[0]);
        storedSamples = HeadFields::dcountOf(**head);
    }

    dataCount_ = 0;
    unreadTrendFile_.clear();
    unreadTrendFileFailure_ = {};
    const QString path = trendFilePath();
    FileFailure unopened;
    if (auto file = TrendFileReader::open(path, &unopened)) {
        const int n = static_cast<int>(std::min<qint64>(file->count(), Rows));
        if (file->count() > Rows)
            qWarning().noquote() << "alarm trend" << header_.Names << "has" << file->count() << "records; the first"
                                 << Rows << "are shown";
        TrendRecord record;
        for (int k = 1; k <= n; ++k) {
            if (!file->read(k, record)) {
                ok = failTrendFileRead(path, k, error);
                break;
            }
            Sample& s = writableRow(k - 1);
            s.No = k - 1;
            s.DateTimes = record.date;
            s.Values[0] = modTrendFile::ReadValue(record.values[0]);
            // Raised record by record, so a read that fails at record 100 leaves the 99 rows
            // before it usable.
            dataCount_ = k;
        }
    } else if (!path.isEmpty() && (trendFileStandsAt(path) || storedSamples > 0)) {
        // A file gone while its head counts samples (a database copied
        // without its Data folder) is said, not shown as a trend without any.
        ok = failTrendFile(path, unopened, error);
    }

    // The export covers the rows read so far, even when an error cut the loading short.
    if (Globals::RawExportSwitch) {
        QStringList lines;
        for (int i = 0; i < dataCount_; ++i) {
            const Sample& s = rowAt(i);
            QString line = RawExport::sampleDateText(s.DateTimes);
            for (int g = 0; g < 5; ++g)
                line += QLatin1Char(',') + NumberText::generalSingle(s.Values[static_cast<size_t>(g)]);
            lines << line;
        }
        RawExport::write(header_.Names, lines);
    }
    return ok;
}
