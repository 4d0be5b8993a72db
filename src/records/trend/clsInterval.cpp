/*
 * Holds one interval trend: its header and gases, a table of samples, a table of events, and the
 * pending trend file that parsing writes. SetHeader names the log, OpenTrendFile uses that name,
 * SetData then takes four-byte records of sample runs or events, and SetTrailer reads the
 * summaries. Per-gas sample counters date both samples and events, so records must be fed in
 * order. In memory, dataCount_ and eventCount_ mark how much of the two tables is valid; the
 * vectors may be longer. Lookups and the merged walk return one-based rows, positive for samples
 * and negative for events.
 */
#include "records/trend/clsInterval.h"

#include "common/BinaryDump.h"
#include "common/DatabaseFile.h"
#include "common/GasCommon.h"
#include "logbook/TrendFile.h"
#include "platform/OleDate.h"
#include "records/LogBlockHeader.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr qint64 SecondsPerDay = 86400;

// Dates are compared as whole seconds because two doubles for the same second can differ in their
// last digits. Half a day, 0.5, gives 43200.
qint64 wholeSeconds(double oleDate)
{
    return std::llround(oleDate * SecondsPerDay);
}

// A summary value or a sample word: the special value of a marker word, or
// the word scaled by the slot's decimals.
std::optional<float> wordValue(const QByteArray& b, int at, int decimals)
{
    const int code = modBinaryDump::SentinelCode(modBinaryDump::ByteAt(b, at), modBinaryDump::ByteAt(b, at + 1));
    if (code != 0)
        return static_cast<float>(code);
    // No value comes back when the word cannot be scaled; callers decide what that means.
    return LogBlockHeaderCodec::scaled(modBinaryDump::WordAt(b, at), decimals);
}

bool isMarkerWord(const QByteArray& b, int at)
{
    return modBinaryDump::SentinelCode(modBinaryDump::ByteAt(b, at), modBinaryDump::ByteAt(b, at + 1)) != 0;
}

// A trailer date: DD DD in its first two bytes is no date.
double trailerDate(const QByteArray& b, int at)
{
    if (modBinaryDump::ByteAt(b, at) == 0xDD && modBinaryDump::ByteAt(b, at + 1) == 0xDD)
        return OleDate::Empty;
    return modBinaryDump::ImageDate(b, at);
}

} // namespace

clsInterval::clsInterval()
{
    ClearDatas();
}

clsInterval::~clsInterval() = default;

// The sample and event vectors keep their old rows; the zero counts put these out of reach until
// they are reused. The cursors of getOrder are not reset here, so setGetOrder has to be called
// before a new walk.
void clsInterval::ClearDatas()
{
    seqNo_ = 0;
    dataCount_ = 0;
    eventCount_ = 0;
    eventIndex_.clear();
    databasePath_ = modMain::DatabasePath();
    sampleCounter_.fill(0);
    duplicate_ = false;
    error_ = false;
    header_.clear();
    last_ = OleDate::Empty;
    trailerHasValue_ = false;
    for (int g = 0; g < 5; ++g)
        gases_[static_cast<size_t>(g)].clear();
    pending_.discard();
}

QVariant clsInterval::GasBaseInfo(int index) const
{
    // The date of the last sample is kept outside header_, set from the trailer, and cannot be
    // changed through setGasBaseInfo.
    if (index == BaseInfoIndex::Last)
        return last_;
    return header_.get(index);
}

void clsInterval::setGasBaseInfo(int index, const QVariant& value)
{
    if (index == BaseInfoIndex::Last)
        return;
    header_.set(index, value);
}

// ---- samples and events ------------------------------------------------------

void clsInterval::setDataCount(qint64 count)
{
    // A count out of range is ignored, not cut down to the limit.
    if (count < 0 || count >= CondenseAbove)
        return;
    // The vector only grows. Lowering the count hides rows without erasing them, and raising it
    // again shows them with their old contents.
    if (static_cast<qint64>(samples_.size()) < count)
        samples_.resize(static_cast<size_t>(count));
    dataCount_ = count;
}

void clsInterval::setEventCount(qint64 count)
{
    if (count < 0 || count > EventRows)
        return;
    if (static_cast<qint64>(events_.size()) < count)
        events_.resize(static_cast<size_t>(count));
    eventCount_ = count;
    // Rows may have appeared or gone, so the index is dropped and built anew at the next
    // AddEvents.
    eventIndex_.clear();
}

double clsInterval::DateTimes(qint64 row) const
{
    return row >= 0 && row < dataCount_ ? samples_[static_cast<size_t>(row)].DateTimes : 0.0;
}

void clsInterval::setDateTimes(qint64 row, double date)
{
    if (row >= 0 && row < dataCount_)
        samples_[static_cast<size_t>(row)].DateTimes = date;
}

double clsInterval::StartTime(qint64 row) const
{
    return row >= 0 && row < dataCount_ ? samples_[static_cast<size_t>(row)].StartTime : 0.0;
}

void clsInterval::setStartTime(qint64 row, double date)
{
    if (row >= 0 && row < dataCount_)
        samples_[static_cast<size_t>(row)].StartTime = date;
}

double clsInterval::EventDateTimes(qint64 row) const
{
    return row >= 0 && row < eventCount_ ? events_[static_cast<size_t>(row)].DateTimes : 0.0;
}

void clsInterval::setEventDateTimes(qint64 row, double date)
{
    if (row >= 0 && row < eventCount_) {
        events_[static_cast<size_t>(row)].DateTimes = date;
        // The index is keyed by the second of each event, so a changed date makes it stale.
        eventIndex_.clear();
    }
}

QVariant clsInterval::GasValue(int gas, qint64 row) const
{
    if (gas < 0 || gas > 4 || row < 0 || row >= dataCount_)
        return {};
    return samples_[static_cast<size_t>(row)].Values[static_cast<size_t>(gas)];
}

void clsInterval::setGasValue(int gas, qint64 row, const QVariant& value)
{
    if (gas < 0 || gas > 4 || row < 0 || row >= dataCount_)
        return;
    // A value that is not a number leaves the stored one as it was.
    if (const auto n = variantNumber(value))
        samples_[static_cast<size_t>(row)].Values[static_cast<size_t>(gas)] = static_cast<float>(*n);
}

QVariant clsInterval::GasEvent(int gas, qint64 row) const
{
    if (gas < 0 || gas > 5 || row < 0 || row >= eventCount_)
        return {};
    return events_[static_cast<size_t>(row)].Codes[static_cast<size_t>(gas)];
}

void clsInterval::setGasEvent(int gas, qint64 row, const QVariant& value)
{
    if (gas < 0 || gas > 5 || row < 0 || row >= eventCount_)
        return;
    if (const auto n = variantNumber(value))
        events_[static_cast<size_t>(row)].Codes[static_cast<size_t>(gas)] = static_cast<float>(*n);
}

// Brings the index in step with the table. Entry i must stand for event row i, so only missing
// rows at the end are added, and an index longer than the table is rebuilt from the start.
void clsInterval::indexEvents()
{
    if (eventIndex_.size() > eventCount_)
        eventIndex_.clear();
    for (qint64 i = eventIndex_.size(); i < eventCount_; ++i)
        eventIndex_.add(wholeSeconds(events_[static_cast<size_t>(i)].DateTimes));
}

// Puts an event code into a row of its second and returns that row, or -1 for a bad gas or a full
// table. Events of gases 0 and 2 in the same second share a row; a second event of gas 0 in that
// second finds its place taken and opens another row.
qint64 clsInterval::AddEvents(int gas, double date, int code, double base)
{
    if (gas < 0 || gas > 5)
        return -1;
    const qint64 when = wholeSeconds(date);
    indexEvents();
    // The last row of that second still free for this gas.
    qint64 row = -1;
    for (qint64 i = eventIndex_.last(when); i >= 0; i = eventIndex_.earlier(i)) {
        if (events_[static_cast<size_t>(i)].Codes[static_cast<size_t>(gas)] == NoData) {
            row = i;
            break;
        }
    }
    if (row < 0) {
        if (eventCount_ >= EventRows)
            return -1;
        row = eventCount_;
        if (static_cast<qint64>(events_.size()) <= row)
            events_.resize(static_cast<size_t>(row + 1));
        // The row may be a leftover from before ClearDatas, so old codes are wiped; otherwise its
        // gases would look taken.
        for (int g = 0; g < 5; ++g)
            events_[static_cast<size_t>(row)].Codes[static_cast<size_t>(g)] = NoData;
        ++eventCount_;
        // Added together with the count, which keeps index and table the same length.
        eventIndex_.add(when);
    }
    Event& e = events_[static_cast<size_t>(row)];
    e.DateTimes = date;
    e.Codes[static_cast<size_t>(gas)] = static_cast<float>(code);
    e.BaseDate = base;
    return row;
}

// Tells whether a new event code may replace the current one. An empty or zero current code gives
// way, and a new code outside -107 to -102 replaces whatever is there. Within that range the order
// matters: -106 replaces -107, but -107 does not replace -106, and -105 is replaced by none.
bool clsInterval::priorityEvent(int newCode, float current)
{
    if (current == NoData || current == 0.0f || newCode < -107 || newCode > -102)
        return true;
    switch (static_cast<int>(current)) {
    case -103:
        return newCode == -102;
    case -104:
        return newCode >= -107 && newCode <= -104;
    case -105:
        return false;
    case -106:
        return newCode == -105;
    case -107:
        return newCode == -105 || newCode == -106;
    default:
        return true;
    }
}

// Stores a sample in the row of its second, making one if needed, and returns the row or -1.
// Unlike AddEvents, a second value for the same gas and second overwrites the first.
qint64 clsInterval::AddValue(int gas, double date, float value)
{
    if (gas < 0 || gas > 4)
        return -1;
    const qint64 when = wholeSeconds(date);
    qint64 row = -1;
    // Searched from the end, so samples arriving in time order find their row quickly.
    for (qint64 i = dataCount_ - 1; i >= 0; --i) {
        if (wholeSeconds(samples_[static_cast<size_t>(i)].DateTimes) == when) {
            row = i;
            break;
        }
    }
    if (row < 0) {
        if (dataCount_ >= SampleRows)
            return -1;
        row = dataCount_;
        if (static_cast<qint64>(samples_.size()) <= row)
            samples_.resize(static_cast<size_t>(row + 1));
        for (int g = 0; g < 4; ++g)
            samples_[static_cast<size_t>(row)].Values[static_cast<size_t>(g)] = NoData;
        ++dataCount_;
    }
    Sample& s = samples_[static_cast<size_t>(row)];
    s.DateTimes = date;
    s.Values[static_cast<size_t>(gas)] = value;
    return row;
}

void clsInterval::setGetOrder(qint64 n)
{
    sampleCursor_ = n;
    eventCursor_ = n;
}

// Merges samples and events by time, one row per call, with 0 at the end. Samples at 10 and 20
// seconds and an event at 20 give 1, 2, -1, 0: on equal seconds the sample comes first. Both
// tables must be in date order for the merge to be in order.
qint64 clsInterval::getOrder()
{
    const bool samplesLeft = sampleCursor_ >= 0 && sampleCursor_ < dataCount_;
    const bool eventsLeft = eventCursor_ >= 0 && eventCursor_ < eventCount_;
    if (samplesLeft && eventsLeft) {
        const qint64 sample = wholeSeconds(samples_[static_cast<size_t>(sampleCursor_)].DateTimes);
        const qint64 event = wholeSeconds(events_[static_cast<size_t>(eventCursor_)].DateTimes);
        if (event - sample >= 0)
            return ++sampleCursor_;
        return -(++eventCursor_);
    }
    if (samplesLeft)
        return ++sampleCursor_;
    if (eventsLeft)
        return -(++eventCursor_);
    return 0;
}

// Finds the row with the earliest date later than the given one, or -1. The whole table from start
// on is searched, so rows need not be sorted.
qint64 clsInterval::SerchDatas(double date, qint64 start) const
{
    qint64 found = -1;
    for (qint64 i = std::max<qint64>(start, 0); i < dataCount_; ++i) {
        const double d = samples_[static_cast<size_t>(i)].DateTimes;
        if (!(d > date))
            continue;
        // With equal dates the later row wins: dates 3, 5, 5 searched from 4 give row 2.
        if (found < 0 || samples_[static_cast<size_t>(found)].DateTimes >= d)
            found = i;
    }
    return found;
}

qint64 clsInterval::SerchEvent(double date, qint64 start) const
{
    qint64 found = -1;
    for (qint64 i = std::max<qint64>(start, 0); i < eventCount_; ++i) {
        const double d = events_[static_cast<size_t>(i)].DateTimes;
        if (!(d > date))
            continue;
        if (found < 0 || events_[static_cast<size_t>(found)].DateTimes >= d)
            found = i;
    }
    return found;
}

// Finds the first sample or event after a date, numbered as in getOrder, with 0 for none. Dates
// not strictly between the two limits also give 0.
qint64 clsInterval::SerchValue(double date) const
{
    const double low = *OleDate::make(1998, 1, 1, 0, 0, 0);
    const double high = *OleDate::make(2199, 1, 1, 0, 0, 0);
    if (!(date > low && date < high))
        return 0;
    qint64 s = SerchDatas(date, 0);
    qint64 e = SerchEvent(date, 0);
    if (s >= 0 && !(samples_[static_cast<size_t>(s)].DateTimes > low))
        s = -1;
    if (e >= 0 && !(events_[static_cast<size_t>(e)].DateTimes > low))
        e = -1;
    if (s < 0 && e < 0)
        return 0;
    if (s < 0)
        return -(e + 1);
    if (e < 0)
        return s + 1;
    const qint64 sample = wholeSeconds(samples_[static_cast<size_t>(s)].DateTimes);
    const qint64 event = wholeSeconds(events_[static_cast<size_t>(e)].DateTimes);
    // On equal seconds the event is chosen, the opposite of getOrder: sample row 4 and event row 1
    // in the same second give -2.
    return sample >= event ? -(e + 1) : s + 1;
}

void clsInterval::addSampleRow(const Sample& sample)
{
    // Once the table is full, further samples are dropped without a sign to the caller.
    if (dataCount_ >= SampleRows)
        return;
    if (static_cast<qint64>(samples_.size()) <= dataCount_)
        samples_.resize(static_cast<size_t>(dataCount_ + 1));
    Sample& row = samples_[static_cast<size_t>(dataCount_)];
    // The row is numbered by its place in this table, not by the number it had in the source.
    row.No = dataCount_;
    row.DateTimes = sample.DateTimes;
    row.Values = sample.Values;
    ++dataCount_;
}

// ---- parsing ---------------------------------------------------------------

void clsInterval::nameLog()
{
    // A start on 5 March 2021 at 14:07:09 with serial number X1 gives "iv05140709_X1" in folder
    // "03/21". Both are needed to find the file, as the name has no month or year.
    header_.Names = QStringLiteral("iv") + OleDate::format(header_.Dates, QStringLiteral("ddHHmmss")) + QLatin1Char('_')
        + header_.SerialNo;
    header_.FolderID = OleDate::format(header_.Dates, QStringLiteral("MM/yy"));
}

QString clsInterval::trendFilePath() const
{
    return TrendStore::trendFilePath(header_.FolderID, header_.Names);
}

bool clsInterval::SetHeader(const QByteArray& page, int& position)
{
    if (!applyLogBlockHeader(page, position, header_, gases_))
        return false;
    nameLog();
    // A start that is no date names no log (the walk refuses it): no folder
    // of the year 1900 is made for it.
    if (header_.Dates == OleDate::Empty)
        return true;
    if (!modTrendFile::CreateTrendFolders(modMain::DataFolder(), header_.FolderID))
        qWarning().noquote() << "trend folders of" << header_.Names << "could not be made";
    return true;
}

bool clsInterval::OpenTrendFile()
{
    // A file already begun is reopened, so that more records can be added after it has been
    // closed.
    if (pending_.isBegun())
        return pending_.reopen();
    const QString path = trendFilePath();
    return !path.isEmpty() && pending_.begin(path);
}

void clsInterval::CloseTrendFile()
{
    pending_.close();
}

qint64 clsInterval::SampleCounter(int gas) const
{
    return gas >= 0 && gas < 5 ? sampleCounter_[static_cast<size_t>(gas)] : 0;
}

// Adds one event for a gas, timed from the last sample of that gas. An unnamed slot is passed over
// as a success, which lets SetData send an event to several slots without checking them.
bool clsInterval::eventSlot(int slot, int code, quint16 offset)
{
    const bool named = !gases_[static_cast<size_t>(slot)].Name.isEmpty();
    // One code is let through on slot 0 even when that slot has no name, provided the fifth gas
    // has one.
    const bool bodyOnSlot0 = slot == 0 && code == -175 && !gases_[4].Name.isEmpty();
    if (!named && !bodyOnSlot0)
        return true;
    if (slot > 4)
        return false; // events of a described sixth gas have no sample counter to time them by
    qint64 seconds = offset;
    // An offset above 900 is reduced to its remainder within one interval. With an interval of 60
    // and 10 samples counted, 930 becomes 30 and the event falls 630 seconds after Dates. A zero
    // interval is refused first, as it cannot divide.
    if (seconds > 900) {
        if (header_.Interval == 0)
            return false;
        seconds %= header_.Interval;
    }
    seconds += sampleCounter_[static_cast<size_t>(slot)] * header_.Interval;
    return AddEvents(slot, OleDate::addSeconds(header_.Dates, seconds), code, header_.Dates) >= 0;
}

// Reads one record: a word, a kind byte and a last byte. The top bit of the kind tells a run of
// samples from an event, and its low four bits give the slot. The position moves on by four even
// when the record is refused.
bool clsInterval::SetData(const QByteArray& page, int& position)
{
    const int at = position;
    position += 4;
    if (!modBinaryDump::InRange(page, at, 4))
        return false;
    const quint8 kind = modBinaryDump::ByteAt(page, at + 2);
    const quint8 last = modBinaryDump::ByteAt(page, at + 3);
    const int slot = kind & 0x0F;

    if (kind & 0x80) { // a run of equal samples
        if (last == 0)
            return true;
        if (slot > 4)
            return false;
        const auto value = wordValue(page, at, gases_[static_cast<size_t>(slot)].Point);
        if (!value || !pending_.isOpen())
            return false;
        qint64& counter = sampleCounter_[static_cast<size_t>(slot)];
        TrendFileWriter& file = pending_.writer();
        const OleDate::SecondsAfter start(header_.Dates);
        // The last byte is the run length. Kind 0x82 with a length of 5, after 10 samples, writes
        // records 11 to 15 of slot 2, dated 11 to 15 intervals after Dates; so the first sample of
        // a log lies one interval after its start.
        for (int k = 0; k < last; ++k) {
            ++counter;
            const double date = start.at(counter * header_.Interval);
            if (!file.write(counter, slot + 1, *value, date))
                return false;
        }
        return true;
    }

    const int code = modGasCommon::EventCodeToValue(last);
    const quint16 offset = modBinaryDump::WordAt(page, at);
    // Slot 15 addresses the first five slots at once. The loop stops at the first failure, and
    // events already added stay.
    if (slot == 15) {
        for (int s = 0; s < 5; ++s) {
            if (!eventSlot(s, code, offset))
                return false;
        }
        return true;
    }
    if (slot > 5)
        return false;
    return eventSlot(slot, code, offset);
}

// Reads the summaries of the gases and the date of the last sample. Everything is collected first
// and applied only when the whole trailer was in range, so a cut-off trailer leaves gases, last
// date and position untouched.
bool clsInterval::SetTrailer(const QByteArray& page, int& position)
{
    struct Section {
        int slot;
        float avr, max, min;
        double maxDate, minDate;
    };
    std::vector<Section> sections;
    bool hasValue = false;
    const auto summary = [&](int at, int decimals) {
        const auto v = wordValue(page, at, decimals);
        // Only a real reading counts, not a marker word, and only when Sampling is 1.
        if (v && !isMarkerWord(page, at) && header_.Sampling == 1)
            hasValue = true;
        return v.value_or(NoData);
    };

    int p = position + 4;
    int slot = 0;
    while (true) {
        if (!modBinaryDump::InRange(page, p, 1))
            return false;
        const quint8 code = modBinaryDump::ByteAt(page, p);
        if (code == 0x26 || code == 0x66)
            break;
        // Two code ranges name the same slots: 0x23 and 0x63 both mean slot 3. The two codes
        // tested above end the list instead.
        if (code >= 0x20 && code <= 0x25)
            slot = code - 0x20;
        else if (code >= 0x60 && code <= 0x65)
            slot = code - 0x60;
        // A section is 19 bytes: the code, average and maximum of two bytes each, a six-byte date,
        // the minimum of two bytes and its six-byte date.
        if (!modBinaryDump::InRange(page, p, 19))
            return false;
        const int decimals = gases_[static_cast<size_t>(slot)].Point;
        Section s{slot, 0, 0, 0, 0, 0};
        s.avr = summary(p + 1, decimals);
        s.max = summary(p + 3, decimals);
        s.maxDate = trailerDate(page, p + 5);
        s.min = summary(p + 11, decimals);
        s.minDate = trailerDate(page, p + 13);
        sections.push_back(s);
        p += 19;
    }
    ++p;
    if (!modBinaryDump::InRange(page, p, 6))
        return false;
    last_ = trailerDate(page, p);
    p += 6;

    for (const Section& s : sections) {
        LogGasSlot& gas = gases_[static_cast<size_t>(s.slot)];
        gas.Avr = s.avr;
        gas.Max = s.max;
        gas.MaxDate = s.maxDate;
        gas.Min = s.min;
        gas.MinDate = s.minDate;
    }
    // Only ever raised here; ClearDatas lowers it again.
    if (hasValue)
        trailerHasValue_ = true;
    // Now just past the trailer: with two sections that is 4 + 2 * 19 + 1 + 6 = 49 bytes on.
    position = p;
    return true;
}

QString clsInterval::failureSubject() const
{
    return QStringLiteral("interval trend ") + header_.Names;
}
