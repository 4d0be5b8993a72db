#include "records/trend/clsAlarm.h"

#include "records/LogWriteScope.h"

#include "common/BinaryDump.h"
#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/NumberText.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "records/LogBlockHeader.h"
#include "records/LogHeadRow.h"
#include "records/trend/RawExport.h"
#include "records/trend/TrendFile.h"

#include <QDebug>
#include <QFileInfo>

namespace {

quint16 be16(const QByteArray& b, int at)
{
    return static_cast<quint16>((modBinaryDump::ByteAt(b, at) << 8) | modBinaryDump::ByteAt(b, at + 1));
}

} // namespace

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

QVariant clsAlarm::GasListInfo(int gas, int index) const
{
    return gasListInfo(m_gases, gas, index);
}

void clsAlarm::setGasListInfo(int gas, int index, const QVariant& value)
{
    ::setGasListInfo(m_gases, gas, index, value);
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
            v = code != 0 ? static_cast<float>(code)
                          : LogBlockHeaderCodec::scaled(be16(block, word), m_gases[static_cast<size_t>(g)].Point)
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
    using TrendStore::Outcome;
    if (m_error) {
        m_pending.discard();
        fail(QStringLiteral("record in error, not stored"), error);
        return Outcome::InError;
    }
    if (!m_instrument) {
        fail(QStringLiteral("no instrument model to take the ROM number from"), error);
        return Outcome::Failed;
    }
    QString why;
    LogWriteScope scope(m_shared.get(), m_databasePath);
    if (!scope.isOpen()) {
        fail(scope.error(), error);
        return Outcome::Failed;
    }
    LogDatabase* db = &scope.db();
    Transaction& transaction = scope.transaction();
    TrendStore::StoredName storedName;
    const auto stored = TrendStore::isStored(*db, m_header.Dates, m_header.UserID, m_header.StationID,
                                             m_header.SerialNo, 2, &why, &storedName);
    if (!stored) {
        fail(why, error);
        return Outcome::Failed;
    }
    if (*stored) {
        const Outcome outcome = TrendStore::completeDuplicate(storedName, m_pending, &why);
        if (outcome == Outcome::Failed)
            fail(why, error);
        return outcome;
    }
    if (!TrendStore::keepTrendFileApart(*db, m_header, m_pending, &why)) {
        fail(why, error);
        return Outcome::Failed;
    }
    m_pending.close();
    if (!m_header.Names.isEmpty()) {
        const qint64 records = m_pending.isBegun() ? m_pending.recordCount() : TrendStore::recordsIn(trendFilePath());
        m_header.Dcount = static_cast<qint32>(std::min<qint64>(records, INT32_MAX));
    }

    const auto head = db->nextSeqNo(QStringLiteral("Log_Head"));
    if (!head) {
        fail(db->lastError(), error);
        return Outcome::Failed;
    }
    const LogHeadInsert row = LogHeadRow::trendRow(*head, 2, m_instrument->RomNumber(), m_header);
    if (!LogHeadRow::insert(*db, row, m_header, m_gases, &why)) {
        fail(why, error);
        return Outcome::Failed;
    }
    if (m_dataCount > 0) {
        auto seq = db->nextSeqNo(QStringLiteral("Alarm_Data"));
        if (!seq) {
            fail(db->lastError(), error);
            return Outcome::Failed;
        }
        for (int i = 0; i < m_dataCount; ++i) {
            const Sample& s = m_rows[static_cast<size_t>(i)];
            if (!db->exec(QStringLiteral("INSERT INTO Alarm_Data (SeqNo,RelNo,Datetimes,Gas1Value,Gas2Value,"
                                         "Gas3Value,Gas4Value,Gas5Value) VALUES (?,?,?,?,?,?,?,?)"),
                          {(*seq)++, *head, LogDatabase::dateParam(s.DateTimes), LogHeadRow::single(s.Values[0]),
                           LogHeadRow::single(s.Values[1]), LogHeadRow::single(s.Values[2]),
                           LogHeadRow::single(s.Values[3]), LogHeadRow::single(s.Values[4] - m_gases[4].Full)},
                          &why)) {
                fail(why, error);
                return Outcome::Failed;
            }
        }
    }
    if (!TrendStore::commitLog(m_pending, transaction, *db, m_shared.get(), &why)) {
        fail(why, error);
        return Outcome::Failed;
    }
    return Outcome::Stored;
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
        m_header.Names = text(r, QStringLiteral("Names"), QStringLiteral("Name None"));
        m_header.Dates = date(r, QStringLiteral("Dates"), OleDate::now());
        readIdentity(r, m_header);
        m_header.Interval = whole(r, QStringLiteral("Interval"), 0);
        m_header.Sampling = static_cast<qint16>(whole(r, QStringLiteral("Sampling"), 0));
        m_header.FolderID = text(r, QStringLiteral("FolderID"), QStringLiteral("00/00"));
        LogGasSlot& gas = m_gases[0];
        gas.Name = text(r, QStringLiteral("Gas1Name"), QString());
        gas.Full = single(r, QStringLiteral("Gas1Full"), NoData);
        gas.Desit = single(r, QStringLiteral("Gas1Desit"), NoData);
        gas.Point = static_cast<qint16>(whole(r, QStringLiteral("Gas1Point"), -101));
        gas.Warning = single(r, QStringLiteral("Gas1Warning"), NoData);
        gas.Alarm = single(r, QStringLiteral("Gas1Alarm"), NoData);
        gas.Avr = single(r, QStringLiteral("Gas1Avr"), NoData);
        gas.Max = single(r, QStringLiteral("Gas1Max"), NoData);
        gas.Min = single(r, QStringLiteral("Gas1Min"), NoData);
        gas.MaxDate = date(r, QStringLiteral("Gas1MaxDate"), -101.0);
        gas.MinDate = date(r, QStringLiteral("Gas1MinDate"), -101.0);
        gas.Enable = flag(r, QStringLiteral("Gas1Enable"), true);
        gas.Unit = text(r, QStringLiteral("Gas1Unit"), QString());
        gas.Stel = single(r, QStringLiteral("Gas1Stel"), NoData);
        gas.Twa = single(r, QStringLiteral("Gas1Twa"), NoData);
        gas.Ratio = single(r, QStringLiteral("Gas1Ratio"), NoData);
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
