#include "records/trend/clsInterval.h"

#include "common/BinaryDump.h"
#include "common/DatabaseFile.h"
#include "common/GasCommon.h"
#include "platform/OleDate.h"
#include "records/LogBlockHeader.h"
#include "records/trend/TrendFile.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr qint64 SecondsPerDay = 86400;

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

void clsInterval::ClearDatas()
{
    m_seqNo = 0;
    m_dataCount = 0;
    m_eventCount = 0;
    m_databasePath = modMain::DatabasePath();
    m_sampleCounter.fill(0);
    m_duplicate = false;
    m_error = false;
    m_header.clear();
    m_last = OleDate::Empty;
    m_trailerHasValue = false;
    for (int g = 0; g < 5; ++g)
        m_gases[static_cast<size_t>(g)].clear();
    m_pending.discard();
}

QVariant clsInterval::GasBaseInfo(int index) const
{
    if (index == BaseInfoIndex::Last)
        return m_last;
    return m_header.get(index);
}

void clsInterval::setGasBaseInfo(int index, const QVariant& value)
{
    if (index == BaseInfoIndex::Last)
        return;
    m_header.set(index, value);
}

// ---- samples and events ------------------------------------------------------

void clsInterval::setDataCount(qint64 count)
{
    if (count < 0 || count >= CondenseAbove)
        return;
    if (static_cast<qint64>(m_samples.size()) < count)
        m_samples.resize(static_cast<size_t>(count));
    m_dataCount = count;
}

void clsInterval::setEventCount(qint64 count)
{
    if (count < 0 || count > EventRows)
        return;
    if (static_cast<qint64>(m_events.size()) < count)
        m_events.resize(static_cast<size_t>(count));
    m_eventCount = count;
}

double clsInterval::DateTimes(qint64 row) const
{
    return row >= 0 && row < m_dataCount ? m_samples[static_cast<size_t>(row)].DateTimes : 0.0;
}

void clsInterval::setDateTimes(qint64 row, double date)
{
    if (row >= 0 && row < m_dataCount)
        m_samples[static_cast<size_t>(row)].DateTimes = date;
}

double clsInterval::StartTime(qint64 row) const
{
    return row >= 0 && row < m_dataCount ? m_samples[static_cast<size_t>(row)].StartTime : 0.0;
}

void clsInterval::setStartTime(qint64 row, double date)
{
    if (row >= 0 && row < m_dataCount)
        m_samples[static_cast<size_t>(row)].StartTime = date;
}

double clsInterval::EventDateTimes(qint64 row) const
{
    return row >= 0 && row < m_eventCount ? m_events[static_cast<size_t>(row)].DateTimes : 0.0;
}

void clsInterval::setEventDateTimes(qint64 row, double date)
{
    if (row >= 0 && row < m_eventCount)
        m_events[static_cast<size_t>(row)].DateTimes = date;
}

QVariant clsInterval::GasValue(int gas, qint64 row) const
{
    if (gas < 0 || gas > 4 || row < 0 || row >= m_dataCount)
        return {};
    return m_samples[static_cast<size_t>(row)].Values[static_cast<size_t>(gas)];
}

void clsInterval::setGasValue(int gas, qint64 row, const QVariant& value)
{
    if (gas < 0 || gas > 4 || row < 0 || row >= m_dataCount)
        return;
    if (const auto n = variantNumber(value))
        m_samples[static_cast<size_t>(row)].Values[static_cast<size_t>(gas)] = static_cast<float>(*n);
}

QVariant clsInterval::GasEvent(int gas, qint64 row) const
{
    if (gas < 0 || gas > 5 || row < 0 || row >= m_eventCount)
        return {};
    return m_events[static_cast<size_t>(row)].Codes[static_cast<size_t>(gas)];
}

void clsInterval::setGasEvent(int gas, qint64 row, const QVariant& value)
{
    if (gas < 0 || gas > 5 || row < 0 || row >= m_eventCount)
        return;
    if (const auto n = variantNumber(value))
        m_events[static_cast<size_t>(row)].Codes[static_cast<size_t>(gas)] = static_cast<float>(*n);
}

qint64 clsInterval::AddEvents(int gas, double date, int code, double base)
{
    if (gas < 0 || gas > 5)
        return -1;
    const qint64 when = wholeSeconds(date);
    qint64 row = -1;
    for (qint64 i = m_eventCount - 1; i >= 0; --i) {
        const Event& e = m_events[static_cast<size_t>(i)];
        if (wholeSeconds(e.DateTimes) == when && e.Codes[static_cast<size_t>(gas)] == NoData) {
            row = i;
            break;
        }
    }
    if (row < 0) {
        if (m_eventCount >= EventRows)
            return -1;
        row = m_eventCount;
        if (static_cast<qint64>(m_events.size()) <= row)
            m_events.resize(static_cast<size_t>(row + 1));
        for (int g = 0; g < 5; ++g)
            m_events[static_cast<size_t>(row)].Codes[static_cast<size_t>(g)] = NoData;
        ++m_eventCount;
    }
    Event& e = m_events[static_cast<size_t>(row)];
    e.DateTimes = date;
    e.Codes[static_cast<size_t>(gas)] = static_cast<float>(code);
    e.BaseDate = base;
    return row;
}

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

qint64 clsInterval::AddValue(int gas, double date, float value)
{
    if (gas < 0 || gas > 4)
        return -1;
    const qint64 when = wholeSeconds(date);
    qint64 row = -1;
    for (qint64 i = m_dataCount - 1; i >= 0; --i) {
        if (wholeSeconds(m_samples[static_cast<size_t>(i)].DateTimes) == when) {
            row = i;
            break;
        }
    }
    if (row < 0) {
        if (m_dataCount >= SampleRows)
            return -1;
        row = m_dataCount;
        if (static_cast<qint64>(m_samples.size()) <= row)
            m_samples.resize(static_cast<size_t>(row + 1));
        for (int g = 0; g < 4; ++g)
            m_samples[static_cast<size_t>(row)].Values[static_cast<size_t>(g)] = NoData;
        ++m_dataCount;
    }
    Sample& s = m_samples[static_cast<size_t>(row)];
    s.DateTimes = date;
    s.Values[static_cast<size_t>(gas)] = value;
    return row;
}

void clsInterval::setGetOrder(qint64 n)
{
    m_sampleCursor = n;
    m_eventCursor = n;
}

qint64 clsInterval::getOrder()
{
    const bool samplesLeft = m_sampleCursor >= 0 && m_sampleCursor < m_dataCount;
    const bool eventsLeft = m_eventCursor >= 0 && m_eventCursor < m_eventCount;
    if (samplesLeft && eventsLeft) {
        const qint64 sample = wholeSeconds(m_samples[static_cast<size_t>(m_sampleCursor)].DateTimes);
        const qint64 event = wholeSeconds(m_events[static_cast<size_t>(m_eventCursor)].DateTimes);
        if (event - sample >= 0)
            return ++m_sampleCursor;
        return -(++m_eventCursor);
    }
    if (samplesLeft)
        return ++m_sampleCursor;
    if (eventsLeft)
        return -(++m_eventCursor);
    return 0;
}

qint64 clsInterval::SerchDatas(double date, qint64 start) const
{
    qint64 found = -1;
    for (qint64 i = std::max<qint64>(start, 0); i < m_dataCount; ++i) {
        const double d = m_samples[static_cast<size_t>(i)].DateTimes;
        if (!(d > date))
            continue;
        if (found < 0 || m_samples[static_cast<size_t>(found)].DateTimes >= d)
            found = i;
    }
    return found;
}

qint64 clsInterval::SerchEvent(double date, qint64 start) const
{
    qint64 found = -1;
    for (qint64 i = std::max<qint64>(start, 0); i < m_eventCount; ++i) {
        const double d = m_events[static_cast<size_t>(i)].DateTimes;
        if (!(d > date))
            continue;
        if (found < 0 || m_events[static_cast<size_t>(found)].DateTimes >= d)
            found = i;
    }
    return found;
}

qint64 clsInterval::SerchValue(double date) const
{
    const double low = *OleDate::make(1998, 1, 1, 0, 0, 0);
    const double high = *OleDate::make(2199, 1, 1, 0, 0, 0);
    if (!(date > low && date < high))
        return 0;
    qint64 s = SerchDatas(date, 0);
    qint64 e = SerchEvent(date, 0);
    if (s >= 0 && !(m_samples[static_cast<size_t>(s)].DateTimes > low))
        s = -1;
    if (e >= 0 && !(m_events[static_cast<size_t>(e)].DateTimes > low))
        e = -1;
    if (s < 0 && e < 0)
        return 0;
    if (s < 0)
        return -(e + 1);
    if (e < 0)
        return s + 1;
    const qint64 sample = wholeSeconds(m_samples[static_cast<size_t>(s)].DateTimes);
    const qint64 event = wholeSeconds(m_events[static_cast<size_t>(e)].DateTimes);
    return sample >= event ? -(e + 1) : s + 1;
}

void clsInterval::addSampleRow(const Sample& sample)
{
    if (m_dataCount >= SampleRows)
        return;
    if (static_cast<qint64>(m_samples.size()) <= m_dataCount)
        m_samples.resize(static_cast<size_t>(m_dataCount + 1));
    Sample& row = m_samples[static_cast<size_t>(m_dataCount)];
    row.No = m_dataCount;
    row.DateTimes = sample.DateTimes;
    row.Values = sample.Values;
    ++m_dataCount;
}

// ---- parsing ---------------------------------------------------------------

void clsInterval::nameLog()
{
    m_header.Names = QStringLiteral("iv") + OleDate::format(m_header.Dates, QStringLiteral("ddHHmmss"))
                     + QLatin1Char('_') + m_header.SerialNo;
    m_header.FolderID = OleDate::format(m_header.Dates, QStringLiteral("MM/yy"));
}

QString clsInterval::trendFilePath() const
{
    return TrendStore::trendFilePath(m_header.FolderID, m_header.Names);
}

bool clsInterval::SetHeader(const QByteArray& page, int& position)
{
    if (!applyLogBlockHeader(page, position, m_header, m_gases))
        return false;
    nameLog();
    if (!modTrendFile::CreateTrendFolders(modMain::DataFolder(), m_header.FolderID))
        qWarning().noquote() << "trend folders of" << m_header.Names << "could not be made";
    return true;
}

bool clsInterval::OpenTrendFile()
{
    if (m_pending.isBegun())
        return m_pending.reopen();
    const QString path = trendFilePath();
    return !path.isEmpty() && m_pending.begin(path);
}

void clsInterval::CloseTrendFile()
{
    m_pending.close();
}

qint64 clsInterval::SampleCounter(int gas) const
{
    return gas >= 0 && gas < 5 ? m_sampleCounter[static_cast<size_t>(gas)] : 0;
}

bool clsInterval::eventSlot(int slot, int code, quint16 offset)
{
    const bool named = !m_gases[static_cast<size_t>(slot)].Name.isEmpty();
    const bool bodyOnSlot0 = slot == 0 && code == -175 && !m_gases[4].Name.isEmpty();
    if (!named && !bodyOnSlot0)
        return true;
    if (slot > 4)
        return false; // events of a described sixth gas have no sample counter to time them by
    qint64 seconds = offset;
    if (seconds > 900) {
        if (m_header.Interval == 0)
            return false;
        seconds %= m_header.Interval;
    }
    seconds += m_sampleCounter[static_cast<size_t>(slot)] * m_header.Interval;
    return AddEvents(slot, OleDate::addSeconds(m_header.Dates, seconds), code, m_header.Dates) >= 0;
}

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
        const auto value = wordValue(page, at, m_gases[static_cast<size_t>(slot)].Point);
        if (!value || !m_pending.isOpen())
            return false;
        qint64& counter = m_sampleCounter[static_cast<size_t>(slot)];
        TrendFileWriter& file = m_pending.writer();
        for (int k = 0; k < last; ++k) {
            ++counter;
            const double date = OleDate::addSeconds(m_header.Dates, counter * m_header.Interval);
            if (!file.write(counter, slot + 1, *value, date))
                return false;
        }
        return true;
    }

    const int code = modGasCommon::EventCodeToValue(QString::number(last));
    const quint16 offset = modBinaryDump::WordAt(page, at);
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
        if (v && !isMarkerWord(page, at) && m_header.Sampling == 1)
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
        if (code >= 0x20 && code <= 0x25)
            slot = code - 0x20;
        else if (code >= 0x60 && code <= 0x65)
            slot = code - 0x60;
        if (!modBinaryDump::InRange(page, p, 19))
            return false;
        const int decimals = m_gases[static_cast<size_t>(slot)].Point;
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
    m_last = trailerDate(page, p);
    p += 6;

    for (const Section& s : sections) {
        LogGasSlot& gas = m_gases[static_cast<size_t>(s.slot)];
        gas.Avr = s.avr;
        gas.Max = s.max;
        gas.MaxDate = s.maxDate;
        gas.Min = s.min;
        gas.MinDate = s.minDate;
    }
    if (hasValue)
        m_trailerHasValue = true;
    position = p;
    return true;
}

bool clsInterval::fail(const QString& what, QString* error) const
{
    const QString text = QStringLiteral("interval trend %1: %2").arg(m_header.Names, what);
    qWarning().noquote() << text;
    if (error)
        *error = text;
    return false;
}
