#include "logbook/TrendFile.h"

#include "common/Rounding.h"
#include "platform/FolderWrite.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace modTrendFile {

namespace {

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
    if (part.count(QLatin1Char('.')) == part.size())
        part.fill(QLatin1Char('_'));
    return part;
}

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QFileInfo(path).absoluteFilePath());
}

// Every log of a walk asks about the same data folder, so the last absolute
// one is kept (a relative one depends on the working folder).
QString cleanDataFolder(const QString& folder)
{
    if (!QDir::isAbsolutePath(folder))
        return cleanAbsolute(folder);
    thread_local QString lastFolder;
    thread_local QString lastClean;
    if (folder != lastFolder) {
        lastClean = QDir::cleanPath(folder);
        lastFolder = folder;
    }
    return lastClean;
}

bool isInside(const QString& folder, const QString& path)
{
    // The system sees the path's bytes up to a NUL: a path with one is not
    // the path checked here.
    // (Only a NUL character encodes to a NUL byte.)
    if (path.contains(QChar::Null) || folder.contains(QChar::Null))
        return false;
    const QString root = cleanDataFolder(folder);
    const QString full = cleanAbsolute(path);
    return full.size() > root.size() && full.startsWith(root) && full.at(root.size()) == QLatin1Char('/');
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

qint64 RecordCount(qint64 bytes)
{
    if (bytes <= 0)
        return 0;
    return static_cast<qint64>(roundHalfEven(static_cast<double>(bytes) / RecordSize));
}

bool IsMonthFolderId(const QString& folderId)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{2}/[0-9]{2}$"));
    return pattern.match(folderId).hasMatch();
}

std::optional<Location> Locate(const QString& dataFolder, const QString& folderId, const QString& names)
{
    if (dataFolder.isEmpty())
        return std::nullopt;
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
    const auto where = Locate(dataFolder, folderId, QStringLiteral("x"));
    return where && OpenFolder(where->folder, true).isOpen();
}

NoFollowFolder OpenFolder(const QString& folder, bool create)
{
    // A month folder lies two below the data folder ("Data"): those three
    // are the program's own, which others could have replaced by a link;
    // only the folder that holds the data folder is the operator's choice.
    const QFileInfo month(QDir::cleanPath(folder));
    const QFileInfo year(month.path());
    const QString data = year.path();
    if (create)
        QDir().mkpath(QFileInfo(data).path());
    NoFollowFolder opened = NoFollowFolder::openWithoutLinks(data, {year.fileName(), month.fileName()}, create);
    if (opened.status() == NoFollowFolder::Status::Linked)
        qWarning().noquote() << "Trend files: nothing is written, read or removed through" << opened.error();
    return opened;
}

QString RefusedFolderOn(const QString& filePath)
{
    const QFileInfo month(QDir::cleanPath(QFileInfo(filePath).path()));
    const QFileInfo year(month.path());
    const QFileInfo data(year.path());
    for (const QFileInfo& folder : {data, year, month}) {
        if (folder.isSymLink() || !folder.isDir())
            return folder.filePath();
    }
    return {};
}

NoFollowFolder OpenFolderOf(const QString& filePath, bool create)
{
    return OpenFolder(QFileInfo(filePath).path(), create);
}

bool RemoveFile(const QString& filePath)
{
    const NoFollowFolder folder = OpenFolderOf(filePath);
    if (folder.status() == NoFollowFolder::Status::Missing)
        return true;
    return folder.removeFile(QFileInfo(filePath).fileName());
}

bool WriteTrendValue(QFileDevice& file, qint64 record, int column, float value, double date)
{
    if (record < 1 || column < 1 || column > GasColumns)
        return false;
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
    char bytes[4] = {0, 0, 0, 0};
    if (at < file.size()) {
        if (!file.seek(at))
            return std::nullopt;
        file.read(bytes, 4);
    }
    return ReadValue(qFromLittleEndian<float>(bytes));
}

bool DeleteTrendFile(const QString& dataFolder, const QString& folderId, const QString& names)
{
    const auto where = Locate(dataFolder, folderId, names);
    if (!where)
        return true;
    return RemoveFile(where->filePath);
}

} // namespace modTrendFile

// ---------------------------------------------------------------------------

namespace {
constexpr qint64 ReaderChunkRecords = 2048;
}

namespace {

// The month folder of a trend file, opened without following a link. A year
// or month folder that is a link or no folder goes to `refused`, to name it.
NoFollowFolder openMonthFolder(const QString& path, FileFailure* failure, QString* refused)
{
    NoFollowFolder folder = modTrendFile::OpenFolderOf(path);
    if (folder.isOpen())
        return folder;
    if (failure)
        *failure = folder.failure();
    if (refused && folder.status() == NoFollowFolder::Status::Linked)
        *refused = modTrendFile::RefusedFolderOn(path);
    return folder;
}

// A plain file of the trend file's month folder, opened with `flags`
// (never through a link); -1 for anything else standing there.
int openPlainFile(const QString& path, int flags, FileFailure* failure = nullptr)
{
    const NoFollowFolder folder = openMonthFolder(path, failure, nullptr);
    if (!folder.isOpen())
        return -1;
    // Not blocked by a FIFO standing under the name; only a plain file is used.
    return folder.openPlainFile(QFileInfo(path).fileName(), flags, failure);
}

} // namespace

bool modTrendFile::OpenForReading(const QString& filePath, QFile& file, FileFailure* failure)
{
    if (filePath.isEmpty())
        return false;
    const int fd = openPlainFile(filePath, O_RDONLY, failure);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    if (failure)
        *failure = {FileFailure::Kind::NotOpened, filePath, errno != 0 ? errno : EBADF};
    ::close(fd);
    return false;
}

std::optional<TrendFileReader> TrendFileReader::open(const QString& path, FileFailure* failure)
{
    TrendFileReader reader;
    reader.file_ = std::make_unique<QFile>();
    if (!modTrendFile::OpenForReading(path, *reader.file_, failure))
        return std::nullopt;
    reader.size_ = reader.file_->size();
    reader.count_ = modTrendFile::RecordCount(reader.size_);
    return reader;
}

bool TrendFileReader::fill(qint64 firstRecord)
{
    const qint64 offset = (firstRecord - 1) * modTrendFile::RecordSize;
    const qint64 records = std::min(ReaderChunkRecords, count_ - firstRecord + 1);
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
    if (chunkFirst_ == 0 || record < chunkFirst_ || record >= chunkFirst_ + held) {
        if (!fill(record))
            return false;
    }
    const char* p = chunk_.constData() + (record - chunkFirst_) * modTrendFile::RecordSize;
    out.date = qFromLittleEndian<double>(p);
    for (int g = 0; g < modTrendFile::GasColumns; ++g)
        out.values[static_cast<size_t>(g)] = qFromLittleEndian<float>(p + 8 + 4 * g);
    return true;
}

// ---------------------------------------------------------------------------

namespace {

// The bytes that parked writers hold in memory, all writers together.
std::atomic<qint64> parkedTotal{0};

bool takeParkedBytes(qint64 bytes)
{
    if (parkedTotal.fetch_add(bytes) + bytes <= TrendFileWriter::ParkedBudget)
        return true;
    parkedTotal.fetch_sub(bytes);
    return false;
}

} // namespace

TrendFileWriter::~TrendFileWriter()
{
    close();
}

bool TrendFileWriter::openFile(bool truncate)
{
    // A file started afresh (the pending file of a parse, whose name others
    // can guess) is made exclusively after whatever stood under its name is
    // removed: a file planted there, a hard link to someone's file included,
    // is never opened, let alone emptied. One written in place again must be
    // a plain file of its own (no link, no other name).
    const NoFollowFolder folder = openMonthFolder(path_, &failure_, &refusedFolder_);
    const QString name = QFileInfo(path_).fileName();
    const int fd = !folder.isOpen() ? -1
        : truncate                  ? FolderWrite::createFresh(folder, name, &failure_)
                                    : FolderWrite::openInPlace(folder, name, O_RDWR | O_CREAT, &failure_);
    // The writer keeps its own pages and writes each whole: a buffer of the
    // file's as well would only copy every page once more.
    if (fd >= 0 && file_.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    if (fd >= 0) {
        const int why = errno != 0 ? errno : EBADF;
        ::close(fd);
        failure_ = {FileFailure::Kind::NotOpened, path_, why};
    }
    qWarning().noquote() << "Trend files:" << failure_.logText();
    failed_ = true;
    return false;
}

bool TrendFileWriter::open(const QString& path, bool truncate)
{
    close();
    failed_ = false;
    failure_ = {};
    refusedFolder_.clear();
    deferred_ = false;
    path_ = path;
    if (!openFile(truncate))
        return false;
    fileBytes_ = diskBytes_ = file_.size();
    state_ = State::Open;
    return true;
}

void TrendFileWriter::openDeferred(const QString& path)
{
    close();
    failed_ = false;
    failure_ = {};
    refusedFolder_.clear();
    deferred_ = true;
    path_ = path;
    fileBytes_ = diskBytes_ = 0;
    state_ = State::Open;
}

bool TrendFileWriter::makeFile()
{
    if (!deferred_)
        return true;
    if (!openFile(true))
        return false;
    deferred_ = false;
    diskBytes_ = 0;
    return true;
}

QByteArray* TrendFileWriter::pageFor(qint64 page)
{
    auto it = pages_.find(page);
    if (it != pages_.end())
        return &it->second;
    if (pages_.size() >= MaxPages && !flushAll())
        return nullptr;
    QByteArray bytes;
    const qint64 offset = page * PageBytes;
    if (offset < diskBytes_) {
        bytes = QByteArray(std::min(PageBytes, diskBytes_ - offset), '\0');
        if (!file_.seek(offset) || file_.read(bytes.data(), bytes.size()) < 0)
            return nullptr;
    }
    return &pages_.emplace(page, std::move(bytes)).first->second;
}

char* TrendFileWriter::slot(qint64 record)
{
    const qint64 page = (record - 1) / PageRecords;
    const qint64 at = ((record - 1) % PageRecords) * modTrendFile::RecordSize;
    if (!lastPageBytes_ || page != lastPage_ || at + modTrendFile::RecordSize > lastPageSize_) {
        QByteArray* bytes = pageFor(page);
        if (!bytes)
            return nullptr;
        // A page grows with the records written into it, fourfold so that a
        // full one is moved twice: most logs are far shorter than one page.
        const qint64 need = at + modTrendFile::RecordSize;
        if (bytes->size() < need) {
            const qint64 had = bytes->size();
            const qint64 grown = std::min(PageBytes, std::max({need, 4 * had, PageBytes / 16}));
            bytes->resize(grown);
            std::memset(bytes->data() + had, 0, static_cast<size_t>(grown - had));
        }
        lastPage_ = page;
        lastPageBytes_ = bytes->data();
        lastPageSize_ = bytes->size();
    }
    const qint64 end = record * modTrendFile::RecordSize;
    if (end > fileBytes_)
        fileBytes_ = end;
    return lastPageBytes_ + at;
}

// The record's place in an open file; a write that finds the file not open
// or its page unreadable marks the whole file failed.
char* TrendFileWriter::writableSlot(qint64 record)
{
    char* p = state_ == State::Open ? slot(record) : nullptr;
    if (!p)
        failed_ = true;
    return p;
}

bool TrendFileWriter::write(qint64 record, int column, float value, double date)
{
    if (record < 1 || column < 1 || column > modTrendFile::GasColumns)
        return false;
    char* p = writableSlot(record);
    if (!p)
        return false;
    qToLittleEndian(date, p);
    qToLittleEndian(modTrendFile::StoredValue(value), p + 8 + 4 * (column - 1));
    return true;
}

bool TrendFileWriter::writeRecord(qint64 record, double date, const std::array<float, modTrendFile::GasColumns>& values)
{
    if (record < 1)
        return false;
    char* p = writableSlot(record);
    if (!p)
        return false;
    qToLittleEndian(date, p);
    for (int g = 0; g < modTrendFile::GasColumns; ++g)
        qToLittleEndian(modTrendFile::StoredValue(values[static_cast<size_t>(g)]), p + 8 + 4 * g);
    return true;
}

qint64 TrendFileWriter::recordCount() const
{
    return modTrendFile::RecordCount(fileBytes_);
}

std::optional<QByteArray> TrendFileWriter::contents() const
{
    QByteArray bytes;
    if (fileMade() && diskBytes_ > 0) {
        QFile disk(path_);
        if (!disk.open(QIODevice::ReadOnly))
            return std::nullopt;
        bytes = disk.read(diskBytes_);
        if (bytes.size() != diskBytes_)
            return std::nullopt;
    }
    bytes.resize(fileBytes_, '\0');
    for (const auto& [page, cached] : pages_) {
        const qint64 offset = page * PageBytes;
        const qint64 length = std::min<qint64>(cached.size(), fileBytes_ - offset);
        if (length > 0)
            std::memcpy(bytes.data() + offset, cached.constData(), static_cast<size_t>(length));
    }
    return bytes;
}

bool TrendFileWriter::flushPage(qint64 page, const QByteArray& bytes)
{
    const qint64 offset = page * PageBytes;
    const qint64 length = std::min<qint64>(bytes.size(), fileBytes_ - offset);
    if (length <= 0)
        return true;
    if (!file_.seek(offset) || file_.write(bytes.constData(), length) != length)
        return false;
    diskBytes_ = std::max(diskBytes_, offset + length);
    return true;
}

bool TrendFileWriter::flushAll()
{
    bool ok = makeFile();
    if (ok) {
        for (const auto& [page, bytes] : pages_)
            ok = flushPage(page, bytes) && ok;
    }
    forgetPages();
    if (!ok)
        failed_ = true;
    return ok;
}

void TrendFileWriter::forgetPages()
{
    pages_.clear();
    lastPageBytes_ = nullptr;
}

void TrendFileWriter::unpark()
{
    parkedTotal.fetch_sub(parkedBytes_);
    parkedBytes_ = 0;
}

bool TrendFileWriter::close()
{
    if (state_ == State::Closed)
        return !failed_;
    unpark();
    state_ = State::Closed;
    flushAll();
    if (file_.isOpen()) {
        file_.close();
        if (file_.error() != QFileDevice::NoError)
            failed_ = true;
    }
    return !failed_;
}

bool TrendFileWriter::park()
{
    if (state_ != State::Open)
        return !failed_;
    qint64 bytes = 0;
    for (const auto& page : pages_)
        bytes += page.second.size();
    if (!deferred_ || !takeParkedBytes(bytes))
        return close();
    parkedBytes_ = bytes;
    state_ = State::Parked;
    return !failed_;
}

bool TrendFileWriter::resume()
{
    switch (state_) {
    case State::Open:
        return true;
    case State::Parked:
        unpark();
        state_ = State::Open;
        return true;
    case State::Closed:
        break;
    }
    return !path_.isEmpty() && open(path_, false);
}

void TrendFileWriter::drop()
{
    unpark();
    forgetPages();
    if (file_.isOpen())
        file_.close();
    state_ = State::Closed;
}
