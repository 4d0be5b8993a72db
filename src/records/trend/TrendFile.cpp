/*
 * Names, reads and writes the binary trend files. A record is a little-endian double date followed
 * by one float per gas column, and records and columns count from 1. The free functions build
 * paths and handle single values; TrendFileReader serves records from a chunk held in memory, and
 * TrendFileWriter gathers changes in pages that reach the disk on a full cache or on close. Bytes
 * never written are zero and mean no value, so a measured zero is stored as StoredZero.
 */
#include "records/trend/TrendFile.h"

#include "common/Rounding.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>
#include <memory>

namespace modTrendFile {

namespace {

// Control characters and the characters Windows forbids in file names; everything else, also
// non-ASCII letters, passes.
bool unsafeInName(QChar c)
{
    const ushort u = c.unicode();
    if (u < 32 || u == 127)
        return true;
    switch (u) {
    case '*':
    case '/':
    case '\\':
    case ':':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return true;
    default:
        return false;
    }
}

// A folder name taken from FolderID: made safe, and never "." or "..".
std::optional<QString> folderPart(const QString& text)
{
    QString part = MakeSafeFileName(text);
    if (part.isEmpty())
        return std::nullopt;
    // A part of dots alone would name the current or the parent folder, so ".." becomes "__".
    if (part.count(QLatin1Char('.')) == part.size())
        part.fill(QLatin1Char('_'));
    return part;
}

bool isInside(const QString& folder, const QString& path)
{
    // The system sees the path's bytes up to a NUL: a path with one is not
    // the path checked here.
    // (Only a NUL character encodes to a NUL byte.)
    if (path.contains(QChar::Null) || folder.contains(QChar::Null))
        return false;
    // Both paths are made absolute and cleaned first, so that ".." steps are resolved before the
    // comparison.
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps a sibling out: "/data2/x" starts with "/data" but not with "/data/".
    return full.startsWith(root + QLatin1Char('/'));
}

} // namespace

QString MakeSafeFileName(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe) {
        if (unsafeInName(c))
            c = QLatin1Char('_');
    }
    return safe;
}

// A plain zero would read back as no value; ReadValue turns the substitute into 0 again.
float StoredValue(float value)
{
    return value == 0.0f ? StoredZero : value;
}

float ReadValue(float stored)
{
    if (stored == 0.0f)
        return NoDataValue;
    if (stored == StoredZero)
        return 0.0f;
    return stored;
}

// A partial last record counts by rounding: 2.5 records give 2, 3.5 give 4, and 2.7 give 3.
// Readers must therefore expect a counted record to reach past the end of the file.
qint64 RecordCount(qint64 bytes)
{
    if (bytes <= 0)
        return 0;
    return static_cast<qint64>(roundHalfEven(static_cast<double>(bytes) / RecordSize));
}

std::optional<Location> Locate(const QString& dataFolder, const QString& folderId, const QString& names)
{
    if (dataFolder.isEmpty())
        return std::nullopt;
    // The id holds the month first and the year last, while the folders nest the other way: "0324"
    // gives "24/03".
    const auto year = folderPart(folderId.right(2));
    const auto month = folderPart(folderId.left(2));
    if (!year || !month)
        return std::nullopt;
    Location where;
    where.folder = QDir(dataFolder).filePath(*year + QLatin1Char('/') + *month);
    where.filePath = where.folder + QLatin1Char('/') + MakeSafeFileName(names) + QStringLiteral(".Dat");
    if (!isInside(dataFolder, where.filePath))
        return std::nullopt;
    return where;
}

bool CreateTrendFolders(const QString& dataFolder, const QString& folderId)
{
    // The name is only a filler to satisfy Locate; just the folder part of the result is used.
    const auto where = Locate(dataFolder, folderId, QStringLiteral("x"));
    return where && QDir().mkpath(where->folder);
}

bool WriteTrendValue(QFileDevice& file, qint64 record, int column, float value, double date)
{
    if (record < 1 || column < 1 || column > GasColumns)
        return false;
    // Record 1 starts at byte 0; its column 1 lies at byte 8 and its column 3 at byte 16. The date
    // is written again with each value of the record.
    const qint64 base = (record - 1) * RecordSize;
    char dateBytes[8];
    qToLittleEndian(date, dateBytes);
    char valueBytes[4];
    qToLittleEndian(StoredValue(value), valueBytes);
    if (!file.seek(base) || file.write(dateBytes, 8) != 8)
        return false;
    return file.seek(base + 8 + 4 * (column - 1)) && file.write(valueBytes, 4) == 4;
}

std::optional<float> ReadTrendValue(QFileDevice& file, qint64 record, int column)
{
    if (record < 1 || column < 1 || column > GasColumns)
        return std::nullopt;
    const qint64 at = (record - 1) * RecordSize + 8 + 4 * (column - 1);
    // Zeros stand in for whatever the file does not hold, so a place past its end reads as
    // NoDataValue rather than as a failure.
    char bytes[4] = {0, 0, 0, 0};
    if (at < file.size()) {
        if (!file.seek(at))
            return std::nullopt;
        file.read(bytes, 4);
    }
    return ReadValue(qFromLittleEndian<float>(bytes));
}

void DeleteFolder(const QString& path)
{
    // An empty path means the current directory to QDir, which would then be removed with all its
    // contents.
    if (path.isEmpty())
        return;
    QDir(path).removeRecursively();
}

bool DeleteTrendFile(const QString& dataFolder, const QString& folderId, const QString& names)
{
    const auto where = Locate(dataFolder, folderId, names);
    // A name that gives no path has no file to delete, so this counts as done, like a file that is
    // missing already.
    if (!where)
        return true;
    QFile file(where->filePath);
    return !file.exists() || file.remove();
}

} // namespace modTrendFile

// ---------------------------------------------------------------------------

namespace {
constexpr qint64 ReaderChunkRecords = 2048;
}

std::optional<TrendFileReader> TrendFileReader::open(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    TrendFileReader reader;
    reader.file_ = std::make_unique<QFile>(path);
    if (!reader.file_->open(QIODevice::ReadOnly))
        return std::nullopt;
    reader.size_ = reader.file_->size();
    // Size and count are taken once here; records added to the file later are not seen by this
    // reader.
    reader.count_ = modTrendFile::RecordCount(reader.size_);
    return reader;
}

bool TrendFileReader::fill(qint64 firstRecord)
{
    const qint64 offset = (firstRecord - 1) * modTrendFile::RecordSize;
    const qint64 records = std::min(ReaderChunkRecords, count_ - firstRecord + 1);
    // Filled with zeros because the rounded count can include a last record the file holds only in
    // part; its missing columns then read as no value.
    chunk_ = QByteArray(records * modTrendFile::RecordSize, '\0');
    if (offset < size_) {
        if (!file_->seek(offset))
            return false;
        const qint64 want = std::min<qint64>(chunk_.size(), size_ - offset);
        if (file_->read(chunk_.data(), want) < 0)
            return false;
    }
    chunkFirst_ = firstRecord;
    return true;
}

bool TrendFileReader::read(qint64 record, TrendRecord& out)
{
    if (record < 1 || record > count_)
        return false;
    const qint64 held = chunk_.size() / modTrendFile::RecordSize;
    // Records count from 1, so 0 marks that no chunk is loaded. A new chunk starts at the wanted
    // record: reading 1 loads up to 2048 records, and 2049 loads the next ones.
    if (chunkFirst_ == 0 || record < chunkFirst_ || record >= chunkFirst_ + held) {
        if (!fill(record))
            return false;
    }
    const char* p = chunk_.constData() + (record - chunkFirst_) * modTrendFile::RecordSize;
    out.date = qFromLittleEndian<double>(p);
    // Values are handed out as stored; ReadValue is not applied here.
    for (int g = 0; g < modTrendFile::GasColumns; ++g)
        out.values[static_cast<size_t>(g)] = qFromLittleEndian<float>(p + 8 + 4 * g);
    return true;
}

// ---------------------------------------------------------------------------

TrendFileWriter::~TrendFileWriter()
{
    // Writes the pages still cached, but the result is lost here; call close() beforehand to learn
    // of a failure.
    close();
}

bool TrendFileWriter::open(const QString& path, bool truncate)
{
    // Comes before the reset of failed_, since closing the previous file may set it.
    close();
    failed_ = false;
    pages_.clear();
    lastPageBytes_ = nullptr;
    file_.setFileName(path);
    // The writer keeps its own pages and writes each whole: a buffer of the
    // file's as well would only copy every page once more.
    QIODevice::OpenMode mode = QIODevice::ReadWrite | QIODevice::Unbuffered;
    if (truncate)
        mode |= QIODevice::Truncate;
    if (!file_.open(mode)) {
        failed_ = true;
        return false;
    }
    fileBytes_ = file_.size();
    return true;
}

// Returns the place of a record inside its cached page, loading the page first if needed. Record
// PageRecords + 1 is the first record of page 1. The pointer holds only until the next flushAll,
// so it must not be kept across calls.
char* TrendFileWriter::slot(qint64 record)
{
    const qint64 page = (record - 1) / PageRecords;
    if (!lastPageBytes_ || page != lastPage_) {
        auto it = pages_.find(page);
        if (it == pages_.end()) {
            // A full cache is written out and emptied as a whole; a page needed again later is
            // read back from the file.
            if (pages_.size() >= MaxPages && !flushAll())
                return nullptr;
            QByteArray bytes(PageRecords * modTrendFile::RecordSize, '\0');
            const qint64 offset = page * PageRecords * modTrendFile::RecordSize;
            const qint64 onDisk = file_.size();
            // A page beyond the present end of the file has nothing to read and starts as zeros.
            if (offset < onDisk) {
                if (!file_.seek(offset))
                    return nullptr;
                if (file_.read(bytes.data(), std::min<qint64>(bytes.size(), onDisk - offset)) < 0)
                    return nullptr;
            }
            it = pages_.emplace(page, std::move(bytes)).first;
        }
        lastPage_ = page;
        lastPageBytes_ = it->second.data();
    }
    const qint64 end = record * modTrendFile::RecordSize;
    // Tracks the end of the data including pages not yet written, which the size on disk does not
    // show.
    if (end > fileBytes_)
        fileBytes_ = end;
    return lastPageBytes_ + ((record - 1) % PageRecords) * modTrendFile::RecordSize;
}

bool TrendFileWriter::write(qint64 record, int column, float value, double date)
{
    // A bad index is only refused; a closed file or a page that cannot be had also marks the whole
    // writer as failed.
    if (record < 1 || column < 1 || column > modTrendFile::GasColumns)
        return false;
    if (!file_.isOpen()) {
        failed_ = true;
        return false;
    }
    char* p = slot(record);
    if (!p) {
        failed_ = true;
        return false;
    }
    qToLittleEndian(date, p);
    qToLittleEndian(modTrendFile::StoredValue(value), p + 8 + 4 * (column - 1));
    return true;
}

bool TrendFileWriter::writeRecord(qint64 record, double date,
                                  const std::array<float, modTrendFile::GasColumns>& values)
{
    if (record < 1)
        return false;
    if (!file_.isOpen()) {
        failed_ = true;
        return false;
    }
    char* p = slot(record);
    if (!p) {
        failed_ = true;
        return false;
    }
    qToLittleEndian(date, p);
    for (int g = 0; g < modTrendFile::GasColumns; ++g)
        qToLittleEndian(modTrendFile::StoredValue(values[static_cast<size_t>(g)]), p + 8 + 4 * g);
    return true;
}

qint64 TrendFileWriter::recordCount() const
{
    return modTrendFile::RecordCount(fileBytes_);
}

bool TrendFileWriter::flushPage(qint64 page, const QByteArray& bytes)
{
    const qint64 offset = page * PageRecords * modTrendFile::RecordSize;
    // The last page is cut at the end of the data; writing it whole would append empty records and
    // raise the record count.
    const qint64 length = std::min<qint64>(bytes.size(), fileBytes_ - offset);
    if (length <= 0)
        return true;
    return file_.seek(offset) && file_.write(bytes.constData(), length) == length;
}

bool TrendFileWriter::flushAll()
{
    bool ok = true;
    for (const auto& [page, bytes] : pages_)
        ok = flushPage(page, bytes) && ok;
    pages_.clear();
    lastPageBytes_ = nullptr;
    if (!ok)
        failed_ = true;
    return ok;
}

bool TrendFileWriter::close()
{
    if (!file_.isOpen())
        return !failed_;
    flushAll();
    file_.close();
    // Checked after the close, because closing itself can fail.
    if (file_.error() != QFileDevice::NoError)
        failed_ = true;
    return !failed_;
}
