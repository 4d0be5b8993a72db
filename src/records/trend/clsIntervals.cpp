#include "records/trend/clsIntervals.h"

#include "common/BinaryDump.h"
#include "common/Globals.h"
#include "common/ImageBuffer.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "logbook/TrendStore.h"
#include "platform/OleDate.h"
#include "records/UiPacer.h"

namespace {

constexpr int PageSize = int(modBinaryDump::IntervalArea.pageSize);
constexpr quint8 Marker = 0xEE;
constexpr quint8 Erased = 0xFF;

bool isHeaderType(quint8 t)
{
    return t == 0x00 || t == 0x40;
}

bool isTrailerCode(quint8 t)
{
    return (t >= 0x20 && t <= 0x25) || (t >= 0x60 && t <= 0x65);
}

// A marker whose type byte still lies in the page.
bool markerAt(const QByteArray& page, int position)
{
    return modBinaryDump::InRange(page, position, 5) && modBinaryDump::ByteAt(page, position) == Marker
        && modBinaryDump::ByteAt(page, position + 1) == Marker;
}

// EE EE at the position, whatever follows.
bool markerStartsAt(const QByteArray& page, int position)
{
    return modBinaryDump::InRange(page, position, 2) && modBinaryDump::ByteAt(page, position) == Marker
        && modBinaryDump::ByteAt(page, position + 1) == Marker;
}

bool pageEndsAt(const QByteArray& page, int position)
{
    return position >= PageSize || modBinaryDump::ByteAt(page, position) == Erased;
}

// Why the header at the position names no log, or empty when it does. The
// instrument dates every log it begins, so a start that is no date marks
// bytes that only look like a header; taken, they would file a log under
// 1900-01-01 (and a second one would be dropped as its duplicate).
QString readHeader(clsInterval& record, const QByteArray& page, int& position)
{
    if (!record.SetHeader(page, position))
        return QStringLiteral("its header runs past the end of its page");
    if (record.header().Dates == OleDate::Empty)
        return QStringLiteral("its start date is not a valid date");
    return {};
}

} // namespace

ScanResult clsIntervals::scanImage(const ImageBuffer& image)
{
    if (image.isShort()) {
        noteProblem(QStringLiteral("interval trends: the memory image is short (%1 bytes); the ring is not read")
                        .arg(image.size()));
        return ScanResult::Failed;
    }
    const modBinaryDump::RingArea area = modBinaryDump::FindIntervalArea(image);
    if (area.mode == RingMode::Empty)
        return ScanResult::Empty;
    if (area.start < 0) {
        noteProblem(QStringLiteral("interval trends: the ring holds data but no log header"));
        return ScanResult::Failed;
    }

    RingMode mode = area.mode;
    // The walk reads whole pages; a first log that begins inside a page is
    // read from its header on, so no byte of the ring is walked twice.
    qint64 address = area.start & ~qint64(PageSize - 1);
    int position = static_cast<int>(area.start - address);
    QByteArray page = modBinaryDump::ReadIntervalBlock(image, address, PageSize);
    int erasedRun = 0;
    bool stopped = false;
    bool failed = false;
    bool anyLog = false;
    clsInterval* open = nullptr; // the log whose header was read and whose trailer was not yet

    const auto nextPage = [&]() {
        if (!modBinaryDump::NextIntervalBlock(mode, image, area.end, address, position, PageSize, page, erasedRun))
            stopped = true;
        return !stopped;
    };
    const auto failLog = [&](clsInterval* record, const QString& why) {
        record->setError(true);
        record->DiscardTrendFile();
        noteProblem(QStringLiteral("interval trends: log %1 not read: %2").arg(record->Key(), why));
        failed = true;
        if (open == record)
            open = nullptr;
    };

    while (!stopped) {
        if (markerAt(page, position)) {
            const quint8 type = modBinaryDump::ByteAt(page, position + 4);
            if (isHeaderType(type)) {
                clsInterval* interrupted = open;
                if (open)
                    open->CloseTrendFile();
                open = nullptr;
                const QString key = blockKey(address + position);
                clsInterval* record = Item(key);
                if (!record)
                    record = append(key, 0);
                record->ClearDatas();
                record->setError(false);
                anyLog = true;
                const QString unreadable = readHeader(*record, page, position);
                if (unreadable.isEmpty()) {
                    open = record;
                } else {
                    failLog(record, unreadable);
                    // The type byte of a data section is its first item's
                    // slot byte, so data can look like a header here. The
                    // open log's data may go on behind it: stored, the log
                    // would lack it, and being on file already, it would
                    // never be stored whole from a later download.
                    if (interrupted && interrupted != record)
                        failLog(interrupted,
                                QStringLiteral("a log header that cannot be read (%1) follows its data at %2")
                                    .arg(unreadable, key));
                    nextPage();
                }
            } else if (isTrailerCode(type)) {
                clsInterval* record = open;
                open = nullptr;
                if (!record) {
                    nextPage();
                } else if (!record->SetTrailer(page, position)) {
                    failLog(record, QStringLiteral("its trailer runs past the end of its page"));
                    nextPage();
                } else {
                    record->CloseTrendFile();
                }
            } else if (!open) {
                nextPage(); // data of a log whose header lies outside the walk
            } else if (!open->OpenTrendFile()) {
                failLog(open, QStringLiteral("its trend file cannot be written"));
                nextPage();
            } else {
                position += 2;
                while (!markerStartsAt(page, position)) {
                    open->SetData(page, position);
                    if (pageEndsAt(page, position) && !nextPage())
                        break;
                    UiPacer::breathe();
                }
            }
        } else {
            nextPage();
        }
        if (stopped)
            break;
        if (pageEndsAt(page, position))
            nextPage();
        UiPacer::breathe();
    }
    if (open)
        open->CloseTrendFile();

    if (failed)
        return ScanResult::Failed;
    return anyLog ? ScanResult::Parsed : ScanResult::Empty;
}

bool clsIntervals::SetDatas(const QString& text, bool test)
{
    using TrendStore::mid;
    QString line = StripControlChars(text, 127);
    QString logNo = lastLogNo_;
    QString type = lastType_;
    bool continuation = true;
    if (line.startsWith(QLatin1Char('/'))) {
        line = line.mid(1);
        continuation = false;
        if (line.size() >= 3 && line.at(2) == QLatin1Char('A')) { // mid(line, 3, 1) is "A"
            logNo = mid(line, 1, 2);
            type = mid(line, 3, 2);
        } else {
            line = lastLogNo_ + lastType_ + line;
        }
    }
    const QString& key = textLogKey(logNo);
    clsInterval* record = Item(key);
    if (!record)
        record = append(key, 0);

    bool result = false;
    if (type == QLatin1String("AB")) {
        if (line.size() >= 16) {
            if (!test) {
                record->setGasBaseInfo(BaseInfoIndex::SerialNo, mid(line, 5, 12));
                const QString sampling = mid(line, 23, 1);
                if (modMain::IsDigits(sampling) && !sampling.isEmpty())
                    record->setGasBaseInfo(BaseInfoIndex::Sampling, sampling.toInt());
            }
            result = true;
        }
    } else if (type == QLatin1String("AA")) {
        if (line.size() >= 24) {
            if (!test) {
                record->setGasBaseInfo(BaseInfoIndex::UserID, mid(line, 5, 10));
                record->setGasBaseInfo(BaseInfoIndex::StationID, mid(line, 15, 10));
            }
            result = true;
        }
    } else if (type == QLatin1String("AC")) {
        result = line.size() >= 24 && record->SetDataAC(line, test);
    } else if (type == QLatin1String("AD")) {
        if (line.size() >= 24) {
            result = record->SetDataAD(line, test);
            if (Globals::TestMode && !test && !record->Duplicate())
                setMessageString(modMain::LoadResText(4001, {record->GasBaseInfo(BaseInfoIndex::Names)}));
        }
    } else if (type >= QLatin1String("AE") && type <= QLatin1String("AI") && type.size() == 2) {
        result = line.size() >= 24 && record->SetDataAE(line, test);
    } else if (type.size() == 2 && type.at(0) == QLatin1Char('A') && type.at(1) >= QLatin1Char('0')
               && type.at(1) <= QLatin1Char('7')) {
        result = record->SetDataA0(line, test, continuation);
        if (Globals::TestMode && record->Error())
            setMessageString(QStringLiteral("<<< error catch in SetDataA0() >>>"));
    } else {
        result = true;
    }
    if (test && !result)
        appendFailLine(line);
    lastLogNo_ = logNo;
    lastType_ = type;
    return result;
}
