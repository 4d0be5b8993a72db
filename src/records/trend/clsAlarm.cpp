#include "records/trend/clsAlarm.h"

#include "common/BinaryDump.h"
#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/NumberText.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "records/LogBlockHeader.h"
#include "records/LogHeadRow.h"
#include "records/trend/RawExport.h"
#include "records/trend/TrendFile.h"

#include <QDebug>
#include <QFileInfo>

clsAlarm::clsAlarm()
{
    ClearDatas();
}

clsAlarm::~clsAlarm() = default;

void clsAlarm::ClearDatas()
{
    for (int g = 0; g < 5; ++g)
        m_sampleCounter[static_cast<size_t>(g)] = 0;
    m_error = false;
    m_duplicate = false;
    m_seqNo = 0;
    m_dataCount = 0;
    m_header.clear();
    for (int g = 0; g < 5; ++g)
        m_gases[static_cast<size_t>(g)].clear();
    for (int k = 0; k < Rows; ++k) {
        m_rows[static_cast<size_t>(k)].No = 0;
        m_rows[static_cast<size_t>(k)].Values[0] = 0.0f;
    }
    m_databasePath = modMain::DatabasePath();
    m_pending.discard();
}

QVariant clsAlarm::GasBaseInfo(int index) const
{
    if (index == BaseInfoIndex::Last)
        return {};
    return m_header.get(index);
}

void clsAlarm::setGasBaseInfo(int index, const QVariant& value)
{
    if (index == BaseInfoIndex::Last)
        return;
    m_header.set(index, value);
}

void clsAlarm::setDataCount(int count)
{
    if (count < 0)
        return;
    m_dataCount = std::min(count, Rows);
}

double clsAlarm::DateTimes(int row) const
{
    return row >= 0 && row < Rows ? m_rows[static_cast<size_t>(row)].DateTimes : 0.0;
}

void clsAlarm::setDateTimes(int row, double date)
{
    if (row >= 0 && row < Rows)
        m_rows[static_cast<size_t>(row)].DateTimes = date;
}

float clsAlarm::value(int gas, int row) const
{
    if (gas < 0 || gas > 4 || row < 0 || row >= Rows)
        return 0.0f;
    return m_rows[static_cast<size_t>(row)].Values[static_cast<size_t>(gas)];
}

void clsAlarm::setValue(int gas, int row, float value)
{
    if (gas >= 0 && gas <= 4 && row >= 0 && row < Rows)
        m_rows[static_cast<size_t>(row)].Values[static_cast<size_t>(gas)] = value;
}

// ---- parsing ---------------------------------------------------------------

void clsAlarm::nameLog()
{
    m_header.Names = QStringLiteral("al") + OleDate::format(m_header.Dates, QStringLiteral("ddHHmmss"))
                     + QLatin1Char('_') + m_header.SerialNo;
    m_header.FolderID = OleDate::format(m_header.Dates, QStringLiteral("MM/yy"));
}

QString clsAlarm::trendFilePath() const
{
    return TrendStore::trendFilePath(m_header.FolderID, m_header.Names);
}

bool clsAlarm::SetHeader(const QByteArray& block, int& position)
{
    // Every block of the alarm area is an alarm trend, whatever its gas codes.
    const qint16 sampling = m_header.Sampling;
    if (!applyLogBlockHeader(block, position, m_header, m_gases))
        return false;
    m_header.Sampling = sampling;
    nameLog();
    if (!modTrendFile::CreateTrendFolders(modMain::DataFolder(), m_header.FolderID))
        qWarning().noquote() << "trend folders of" << m_header.Names << "could not be made";
    return true;
}

bool clsAlarm::OpenTrendFile()
{
    const QString path = trendFilePath();
    return !path.isEmpty() && m_pending.begin(path);
}

void clsAlarm::CloseTrendFile()
{
    m_pending.close();
}

int clsAlarm::SampleCounter(int gas) const
{
    return gas >= 0 && gas < 6 ? m_sampleCounter[static_cast<size_t>(gas)] : 0;
}

bool clsAlarm::SetData(const QByteArray& block, int& position, int rowOffset)
{
    const int at = position;
    position += RowBytes;
    if (!modBinaryDump::InRange(block, at, RowBytes) || !m_pending.isOpen())
        return false;
    const quint8 mask = modBinaryDump::ByteAt(block, at + 1);
    const double date = OleDate::addSeconds(m_header.Dates, qint64(rowOffset) * m_header.Interval);
    TrendFileWriter& file = m_pending.writer();
    bool ok = true;
    for (int g = 0; g < 5; ++g) {
        const int word = at + 2 + 2 * g;
        int& n = m_sampleCounter[static_cast<size_t>(g)];
        ++n;
        float v = NoData;
        if (mask & (1 << g)) {
            const int code = modBinaryDump::SentinelCode(modBinaryDump::ByteAt(block, word),
                                                         modBinaryDump::ByteAt(block, word + 1));
            // A gas the header never described has no decimals: no data.
            v = code != 0
                ? static_cast<float>(code)
                : LogBlockHeaderCodec::scaled(modBinaryDump::WordAt(block, word), m_gases[static_cast<size_t>(g)].Point)
                      .value_or(NoData);
        }
        ok = file.write(n, g + 1, v, date) && ok;
    }
    return ok;
}

// ---- storing and loading ---------------------------------------------------

bool clsAlarm::fail(const QString& what, QString* error) const
{
    const QString text = QStringLiteral("alarm trend %1: %2").arg(m_header.Names, what);
    qWarning().noquote() << text;
    if (error)
        *error = text;
    return false;
}

TrendStore::Outcome clsAlarm::Store(QString* error)
{
    TrendStore::LogToStore log(m_header, m_gases, 2, m_instrument);
    log.inError = m_error;
    log.pending = &m_pending;
    // Dcount of an unnamed log (no trend file) stays as the header gave it.
    log.countRows = [this](qint64 samples) {
        if (!m_header.Names.isEmpty())
            m_header.Dcount = static_cast<qint32>(std::min<qint64>(samples, INT32_MAX));
    };
    log.writeRows = [this](LogDatabase& db, qint64 head, QString* why) { return writeAlarmRows(db, head, why); };
    return TrendStore::storeLog(log, m_shared.get(), m_databasePath, [&](const QString& why) { fail(why, error); });
}

bool clsAlarm::writeAlarmRows(LogDatabase& db, qint64 head, QString* why) const
{
    // Gas 5 is stored as its offset from full scale.
    const auto values = [this, head](qint64 seqNo, qint64 row) {
        const Sample& s = m_rows[static_cast<size_t>(row)];
        return QVariantList{seqNo,
                            head,
                            LogDatabase::dateParam(s.DateTimes),
                            LogHeadRow::single(s.Values[0]),
                            LogHeadRow::single(s.Values[1]),
                            LogHeadRow::single(s.Values[2]),
                            LogHeadRow::single(s.Values[3]),
                            LogHeadRow::single(s.Values[4] - m_gases[4].Full)};
    };
    return TrendStore::insertRows(db, QStringLiteral("Alarm_Data"),
                                  QStringLiteral("INSERT INTO Alarm_Data (SeqNo,RelNo,Datetimes,Gas1Value,Gas2Value,"
                                                 "Gas3Value,Gas4Value,Gas5Value) VALUES (?,?,?,?,?,?,?,?)"),
                                  m_dataCount, values, why);
}

bool clsAlarm::Update(QString* error)
{
    return TrendStore::succeeded(Store(error));
}

bool clsAlarm::ReLoad(QString* error)
{
    QString why;
    auto db = LogHeadRow::openExisting(m_databasePath, &why);
    if (!db) {
        if (QFileInfo::exists(m_databasePath))
            return fail(why, error);
        return true;
    }
    bool ok = true;
    auto rows = db->query(QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo=?"), {m_seqNo}, &why);
    if (!rows) {
        ok = fail(why, error);
    } else if (rows->next()) {
        using namespace LogHeadRow;
        const ::Rows& r = *rows;
        readTrendHead(r, m_header);
        readGas(r, 1, m_gases[0]);
    }

    m_dataCount = 0;
    const QString path = trendFilePath();
    if (auto file = TrendFileReader::open(path)) {
        const int n = static_cast<int>(std::min<qint64>(file->count(), Rows));
        if (file->count() > Rows)
            qWarning().noquote() << "alarm trend" << m_header.Names << "has" << file->count()
                                 << "records; the first" << Rows << "are shown";
        TrendRecord record;
        for (int k = 1; k <= n; ++k) {
            if (!file->read(k, record)) {
                ok = fail(QStringLiteral("trend file %1 could not be read").arg(path), error);
                break;
            }
            Sample& s = m_rows[static_cast<size_t>(k - 1)];
            s.No = k - 1;
            s.DateTimes = record.date;
            s.Values[0] = modTrendFile::ReadValue(record.values[0]);
            m_dataCount = k;
        }
    } else if (!path.isEmpty() && QFileInfo::exists(path)) {
        ok = fail(QStringLiteral("trend file %1 could not be opened").arg(path), error);
    }

    if (Globals::RawExportSwitch) {
        QStringList lines;
        for (int i = 0; i < m_dataCount; ++i) {
            const Sample& s = m_rows[static_cast<size_t>(i)];
            QString line = RawExport::dateText(s.DateTimes);
            for (int g = 0; g < 5; ++g)
                line += QLatin1Char(',') + NumberText::generalSingle(s.Values[static_cast<size_t>(g)]);
            lines << line;
        }
        RawExport::write(m_header.Names, lines);
    }
    return ok;
}
