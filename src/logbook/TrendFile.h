#pragma once
// The per-log sample file of interval, bar-hole and alarm trends.
//
// A trend file is a plain run of 28-byte records, little-endian: an OLE date
// (double) and five singles for gases 1 to 5. Record n (from 1) starts at byte
// (n - 1) * 28. A value slot never written holds 0 and reads back as no data
// (-101); a measured 0 is therefore stored as -100.
//
// The file lives at DataFolder/yy/mm/<safe name>.Dat, where yy and mm are the
// last and first two characters of the log's FolderID ("mm/yy") and the name
// is the log's Names made safe. Names carry the instrument's serial number, so
// every path is sanitised here and checked to stay inside the data folder;
// every writer, reader and the deletion go through Locate().
//
// The data folder may be shared with other computers and users, so what lies
// in it is outside input: the year and month folders are opened without
// following a link (OpenFolder), and every trend file is made, read, renamed
// and removed relative to the month folder so opened. The data folder itself
// ("Data" in the folder the settings name) is the program's own as well. A
// data, year or month folder that is a link is refused: nothing is written,
// read or removed through it.
#include "platform/NoFollowFolder.h"

#include <QFile>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace modTrendFile {

constexpr qint64 RecordSize = 28;
constexpr int GasColumns = 5;
constexpr float StoredZero = -100.0f;
constexpr float NoDataValue = -101.0f;

// The log name as a file name: every "*" becomes "_", and so does every
// character a file name cannot hold (path separators, ":?\"<>|" and control
// characters). Blanks stay, trailing ones included. Never fails.
QString MakeSafeFileName(const QString& name);

// The value as stored: 0 becomes -100.
float StoredValue(float value);
// The value as read back: 0 (never written) becomes -101, -100 becomes 0.
float ReadValue(float stored);

// Records in a file of `bytes` bytes: bytes / 28, a half rounded to even.
qint64 RecordCount(qint64 bytes);

struct Location {
    QString folder;   // DataFolder/yy/mm
    QString filePath; // folder/<safe name>.Dat
};

// Where the trend file of a log lies; nullopt when the FolderID names no
// folder or the path would leave the data folder.
std::optional<Location> Locate(const QString& dataFolder, const QString& folderId, const QString& names);

// A FolderID of the form "yy/mm": only such a folder names a trend file.
bool IsMonthFolderId(const QString& folderId);

// Creates DataFolder/yy and DataFolder/yy/mm where missing; false when they
// cannot be made or one is a link.
bool CreateTrendFolders(const QString& dataFolder, const QString& folderId);

// The month folder `folder` (DataFolder/yy/mm) opened, the data, year and
// month folders without following a link; with `create`, they are made
// where missing. A linked one is refused and logged.
NoFollowFolder OpenFolder(const QString& folder, bool create = false);
// Which of the data, year and month folders of the file at `filePath` is a
// link or no folder, to name it; empty when none is.
QString RefusedFolderOn(const QString& filePath);
// The month folder of the trend file (or pending file) at `filePath`.
NoFollowFolder OpenFolderOf(const QString& filePath, bool create = false);
// Removes the file at `filePath` of a month folder, never through a linked
// folder; true when it is gone (or its folder is).
bool RemoveFile(const QString& filePath);
// Opens the trend file at `filePath` read-only into `file`: a plain file only
// (never a link, nor a FIFO that would hold the reader), in a month folder
// reached without following a link. False when there is none.
// `failure`, when given, gets why the file could not be opened.
bool OpenForReading(const QString& filePath, QFile& file, FileFailure* failure = nullptr);

// Writes the date of record n and the value of one gas column (1 to 5) into an
// open file; records before n are not touched (a file extended by the write
// reads zeros in between). False for a bad record or column, or a failed write.
bool WriteTrendValue(QFileDevice& file, qint64 record, int column, float value, double date);
// The value of a column (1 to 5) of record n by the read rule; nullopt for a
// bad record or column. Bytes past the end read as 0, so as no data.
std::optional<float> ReadTrendValue(QFileDevice& file, qint64 record, int column);

// Deletes exactly the trend file of a log (no other file whose name merely
// begins with the same text). True when no such file remains.
bool DeleteTrendFile(const QString& dataFolder, const QString& folderId, const QString& names);

} // namespace modTrendFile

// One record as stored (values not yet turned by the read rule).
struct TrendRecord {
    double date = 0.0;
    std::array<float, modTrendFile::GasColumns> values{};
};

// Reads a trend file read-only; never creates one.
class TrendFileReader {
public:
    // nullopt when the file does not exist or cannot be opened.
    // nullopt when the file cannot be opened; `failure`, when given, says why.
    static std::optional<TrendFileReader> open(const QString& path, FileFailure* failure = nullptr);

    TrendFileReader(TrendFileReader&&) = default;
    TrendFileReader& operator=(TrendFileReader&&) = default;

    qint64 count() const { return count_; }
    // Record n (1-based). Reading forward is buffered; bytes past the end of
    // the file read as 0. False for n outside 1..count() or a read failure.
    bool read(qint64 record, TrendRecord& out);

private:
    TrendFileReader() = default;
    bool fill(qint64 firstRecord);

    std::unique_ptr<QFile> file_;
    qint64 count_ = 0;
    qint64 size_ = 0;
    QByteArray chunk_;
    qint64 chunkFirst_ = 0; // first record held in chunk_ (1-based), 0 = none
};

// Writes samples into a trend file through a small page cache, so a parse that
// writes every sample on its own costs few system calls and its memory does
// not grow with the length of the log.
class TrendFileWriter {
public:
    // Bytes that the samples set aside by all writers (park) may hold in
    // memory at once; beyond it a writer puts its samples in its file.
    static constexpr qint64 ParkedBudget = qint64(8) << 20;

    TrendFileWriter() = default;
    ~TrendFileWriter();
    TrendFileWriter(const TrendFileWriter&) = delete;
    TrendFileWriter& operator=(const TrendFileWriter&) = delete;

    // Opens (creating) the file; with `truncate` it is made afresh (whatever
    // stood under its name removed first, never opened), otherwise a plain
    // file of its own is written in place and never shortened.
    bool open(const QString& path, bool truncate);
    // Starts an empty file at `path` that is made only when its samples
    // outgrow the cache or at close(): samples dropped before then never
    // cost a file.
    void openDeferred(const QString& path);
    bool isOpen() const { return state_ == State::Open; }
    QString path() const { return path_; }
    // The file exists on the disk (a deferred one once it had to be made).
    bool fileMade() const { return !deferred_ && !path_.isEmpty(); }

    // The date of record n and the value of gas column 1 to 5 (0 stored as -100).
    bool write(qint64 record, int column, float value, double date);
    // A whole record: its date and all five values (each by the store rule).
    bool writeRecord(qint64 record, double date, const std::array<float, modTrendFile::GasColumns>& values);

    // Records the file holds (written or present before).
    qint64 recordCount() const;
    // The bytes the file holds once written: those on the disk with the
    // cached samples over them. nullopt when the disk's part cannot be read.
    std::optional<QByteArray> contents() const;
    // Writes what is cached and closes; false when any write failed. A
    // deferred file is made now, even when it holds no samples.
    bool close();
    // Stops writing for now: a deferred file not yet made keeps its samples in
    // memory while they fit in ParkedBudget; otherwise as close().
    bool park();
    // Writes again after park() or close(), where the samples left off.
    bool resume();
    // Forgets the cached samples and closes without writing them.
    void drop();
    bool failed() const { return failed_; }
    // Why the file could not be opened or made; none when it could.
    const FileFailure& failure() const { return failure_; }
    // The year or month folder on the way that is a link or no folder, and
    // so was not used; empty when none was met.
    QString refusedFolder() const { return refusedFolder_; }

private:
    static constexpr qint64 PageRecords = 512;
    static constexpr qint64 PageBytes = PageRecords * modTrendFile::RecordSize;
    static constexpr size_t MaxPages = 64;

    enum class State { Closed, Open, Parked };

    char* slot(qint64 record);
    char* writableSlot(qint64 record);
    QByteArray* pageFor(qint64 page);
    bool makeFile();
    bool openFile(bool truncate);
    bool flushPage(qint64 page, const QByteArray& bytes);
    bool flushAll();
    void unpark();
    void forgetPages();

    QFile file_;
    QString path_;
    FileFailure failure_;
    QString refusedFolder_;
    State state_ = State::Closed;
    // The file is still to be made (openDeferred).
    bool deferred_ = false;
    qint64 fileBytes_ = 0; // size of the file as it will be after flushing
    qint64 diskBytes_ = 0; // size of the file on the disk
    qint64 parkedBytes_ = 0;
    std::map<qint64, QByteArray> pages_;
    // The page written last: a log's samples mostly go to one page in turn.
    qint64 lastPage_ = -1;
    char* lastPageBytes_ = nullptr;
    qint64 lastPageSize_ = 0;
    bool failed_ = false;
};
