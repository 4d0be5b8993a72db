#include "platform/LogDatabase.h"

#include "platform/OleDate.h"

#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

constexpr int StatementCacheLimit = 64;
constexpr qint64 HeaderProbeSize = 32;
const QByteArray SqliteMagic("SQLite format 3\0", 16);
const QByteArray JetMagic("Standard Jet DB");
const QByteArray AceMagic("Standard ACE DB");

QString engineText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// The engine's words for its last failure on the file at `path`. A write
// refused for want of room gets its cause added: past the file size the
// system allows the program (ulimit -f) the engine says only "disk I/O
// error", which reads like a failing disk, and keeps no system error to tell
// it by. A file (or its journal) that a limit lets grow by less than the
// largest write the engine makes is taken to have met the limit.
QString engineFailure(sqlite3* db, const QString& path)
{
    QString text = engineText(db);
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    if ((code & 0xFF) != SQLITE_FULL && code != SQLITE_IOERR_WRITE && code != SQLITE_IOERR_TRUNCATE)
        return text;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        constexpr qint64 LargestWrite = qint64(1) << 20;
        const qint64 allowed = qint64(std::min<rlim_t>(limit.rlim_cur, rlim_t(std::numeric_limits<qint64>::max())));
        const qint64 largest = std::max(QFileInfo(path).size(), QFileInfo(path + QStringLiteral("-journal")).size());
        if (largest + LargestWrite >= allowed)
            return text
                + QStringLiteral(" (the file is too large: it would grow past the file size limit of %1 bytes set for "
                                 "the program)")
                      .arg(allowed);
    }
    if ((code & 0xFF) == SQLITE_FULL)
        text += QStringLiteral(" (the disk is full)");
    return text;
}

// Settings of the connection that must hold whatever the file was last used with.
bool applyConnectionSettings(sqlite3* db, QString* error)
{
    // The rollback journal, not WAL: the data root may be a folder shared with
    // other computers, where WAL's shared memory does not work. synchronous
    // EXTRA: a power cut during a download must not corrupt the file, and in
    // this journal mode a commit is made by removing the journal, which
    // reaches the disk only with a sync of its folder. EXTRA syncs the folder
    // at every commit, so a commit has happened for good before the call
    // returns: before the instrument's memory is erased after it, and before
    // a deletion removes the trend files of the rows it took out.
    static const char* const pragmas[] = {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=EXTRA"};
    for (const char* pragma : pragmas) {
        char* message = nullptr;
        if (sqlite3_exec(db, pragma, nullptr, nullptr, &message) != SQLITE_OK) {
            *error = QStringLiteral("%1 refused: %2")
                         .arg(QString::fromLatin1(pragma), message ? QString::fromUtf8(message) : engineText(db));
            sqlite3_free(message);
            return false;
        }
    }
    return true;
}

// The name the engine is given: the folder as the system resolves it, then
// the file's own entry. The folder is the operator's choice (a data root on a
// linked share is fine); only the entry in it is refused when it is a link,
// and the engine refuses a link anywhere in the name it is given.
QByteArray engineFileName(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return QFile::encodeName(info.absoluteFilePath());
    return QFile::encodeName(folder == QLatin1String("/") ? folder + info.fileName()
                                                          : folder + QLatin1Char('/') + info.fileName());
}

// Before the engine's first use in the process. The engine's allocation
// counters are never read here, and keeping them takes a process-wide lock
// at every allocation of every statement.
void configureEngineOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

bool onlyBlanksAndComments(sqlite3* db, const char* tail)
{
    // prepare stops after the first statement; the rest may hold blanks and
    // comments only. A second statement is refused: one call, one statement.
    if (QByteArray(tail).trimmed().isEmpty())
        return true;
    sqlite3_stmt* probe = nullptr;
    const int rc = sqlite3_prepare_v2(db, tail, -1, &probe, nullptr);
    const bool empty = rc == SQLITE_OK && probe == nullptr;
    sqlite3_finalize(probe);
    return empty;
}

QVariant columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default:
        return {};
    }
}

} // namespace

LogDatabase::LogDatabase(sqlite3* handle, QString path) : db_(handle), path_(std::move(path)) {}

LogDatabase::~LogDatabase()
{
    clearStatementCache();
    if (db_)
        sqlite3_close_v2(db_);
}

LogDatabase::FileKind LogDatabase::fileKind(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return FileKind::Link;
    if (!info.exists() || !info.isFile())
        return FileKind::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::Other;
    const QByteArray head = file.read(HeaderProbeSize);
    if (head.isEmpty())
        return info.size() == 0 ? FileKind::Empty : FileKind::Other;
    if (head.startsWith(SqliteMagic))
        return FileKind::SQLite;
    // Jet and ACE files begin with a version word, then their engine's name.
    if (head.size() >= 4 + JetMagic.size() && head.mid(4).startsWith(JetMagic))
        return FileKind::Jet;
    if (head.size() >= 4 + AceMagic.size() && head.mid(4).startsWith(AceMagic))
        return FileKind::Jet;
    return FileKind::Other;
}

LogDatabase::OpenFailure LogDatabase::failureOf(int engineCode)
{
    if ((engineCode & 0xFF) == SQLITE_BUSY || (engineCode & 0xFF) == SQLITE_LOCKED)
        return OpenFailure::Busy;
    if (engineCode == SQLITE_READONLY_ROLLBACK)
        return OpenFailure::HotJournal;
    if ((engineCode & 0xFF) == SQLITE_CORRUPT || (engineCode & 0xFF) == SQLITE_NOTADB)
        return OpenFailure::Damaged;
    return OpenFailure::Other;
}

std::unique_ptr<LogDatabase> LogDatabase::open(const QString& path, QString* error, OpenFailure* failure,
                                               int busyTimeoutMs)
{
    if (failure)
        *failure = OpenFailure::Other;
    QString text;
    switch (fileKind(path)) {
    case FileKind::SQLite:
    case FileKind::Empty: { // the engine's form of a database without tables
        int code = SQLITE_OK;
        auto database = openWith(path, SQLITE_OPEN_READWRITE, error, &code, busyTimeoutMs);
        if (failure)
            *failure = database ? OpenFailure::None : failureOf(code);
        return database;
    }
    case FileKind::Missing:
        text = QStringLiteral("database file %1 does not exist").arg(path);
        break;
    case FileKind::Link:
        text = QStringLiteral("%1 is a symbolic link, which is never followed").arg(path);
        break;
    case FileKind::Jet:
        text = QStringLiteral("%1 is an Access (Jet) database, not one of this program").arg(path);
        break;
    case FileKind::Other:
        text = QStringLiteral("%1 is not a database of this program (unknown format or unreadable)").arg(path);
        break;
    }
    qWarning().noquote() << "LogDatabase:" << text;
    if (error)
        *error = text;
    return nullptr;
}

std::unique_ptr<LogDatabase> LogDatabase::openReadOnly(const QString& path, QString* error, OpenFailure* failure,
                                                       int busyTimeoutMs)
{
    if (failure)
        *failure = OpenFailure::None;
    if (fileKind(path) != FileKind::SQLite) {
        const QString text = QStringLiteral("%1 is no database file of this program's engine").arg(path);
        if (error)
            *error = text;
        if (failure)
            *failure = OpenFailure::Other;
        return nullptr;
    }
    int code = SQLITE_OK;
    auto database = openWith(path, SQLITE_OPEN_READONLY, error, &code, busyTimeoutMs);
    if (!database && failure)
        *failure = failureOf(code);
    return database;
}

LogDatabase::Integrity LogDatabase::quickCheck(int timeoutMs, QString* findings)
{
    struct Deadline {
        QElapsedTimer clock;
        qint64 ms;
    } deadline{{}, timeoutMs};
    deadline.clock.start();
    // The engine calls this every few thousand steps; a non-zero answer
    // interrupts the check, so a huge file or a slow share cannot hang the caller.
    sqlite3_progress_handler(
        db_, 1000,
        [](void* d) { return static_cast<Deadline*>(d)->clock.hasExpired(static_cast<Deadline*>(d)->ms) ? 1 : 0; },
        &deadline);
    QStringList found;
    Integrity result = Integrity::Ok;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(20)", -1, &statement, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            found << (text ? QString::fromUtf8(text) : QString());
        }
    }
    const int code = rc & 0xFF;
    if (rc != SQLITE_DONE) {
        const QString engine = engineText(db_);
        if (code == SQLITE_INTERRUPT) {
            result = Integrity::Unchecked;
            found = {QStringLiteral("the check did not end within %1 s").arg(timeoutMs / 1000.0)};
        } else if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            result = Integrity::Busy;
            found = {engine};
        } else if (code == SQLITE_NOMEM || code == SQLITE_IOERR) {
            result = Integrity::Unchecked;
            found = {engine};
        } else {
            result = Integrity::Damaged;
            found << engine;
        }
    } else if (found != QStringList{QStringLiteral("ok")}) {
        result = Integrity::Damaged;
    }
    sqlite3_finalize(statement);
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    if (findings)
        *findings = result == Integrity::Ok ? QString() : found.join(QStringLiteral("; "));
    if (result != Integrity::Ok)
        qWarning().noquote() << "LogDatabase:" << path_
                             << (result == Integrity::Damaged    ? "damaged:"
                                     : result == Integrity::Busy ? "in use by another program:"
                                                                 : "not checked:")
                             << found.join(QStringLiteral("; "));
    return result;
}

std::unique_ptr<LogDatabase> LogDatabase::create(const QString& path, QString* error)
{
    const QFileInfo entry(path);
    if (entry.exists() || entry.isSymLink()) {
        const QString text = QStringLiteral("a file already exists at %1").arg(path);
        qWarning().noquote() << "LogDatabase:" << text;
        if (error)
            *error = text;
        return nullptr;
    }
    return openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

std::unique_ptr<LogDatabase> LogDatabase::openWith(const QString& path, int flags, QString* error, int* engineCode,
                                                   int busyTimeoutMs)
{
    configureEngineOnce();
    sqlite3* handle = nullptr;
    // Each connection lives on the one thread that opened it: the engine's
    // own lock around every call would only be taken and given back again.
    // A link put in place since fileKind looked is refused by the engine too.
    const int rc = sqlite3_open_v2(engineFileName(path).constData(), &handle,
                                   flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = QStringLiteral("cannot open %1: %2").arg(path, engineFailure(handle, path));
        qWarning().noquote() << "LogDatabase:" << text;
        if (error)
            *error = text;
        if (engineCode)
            *engineCode = handle ? sqlite3_extended_errcode(handle) : rc;
        sqlite3_close_v2(handle);
        return nullptr;
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    std::unique_ptr<LogDatabase> database(new LogDatabase(handle, path));
    // Opening is lazy; reading the catalogue tells a file that is no database
    // (and rolls back a journal left by a cut-off write, where it may write).
    QString probeError;
    if (!database->query(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, &probeError)) {
        if (error)
            *error = probeError;
        if (engineCode)
            *engineCode = database->lastCode_;
        return nullptr;
    }
    if (!(flags & SQLITE_OPEN_READONLY) && !applyConnectionSettings(handle, &probeError)) {
        qWarning().noquote() << "LogDatabase:" << probeError;
        if (error)
            *error = probeError;
        if (engineCode)
            *engineCode = sqlite3_extended_errcode(handle);
        return nullptr;
    }
    return database;
}

bool LogDatabase::failEngine(const QString& sql, QString* error)
{
    fail(engineFailure(db_, path_), sql, error);
    lastCode_ = sqlite3_extended_errcode(db_);
    return false;
}

bool LogDatabase::fail(const QString& what, const QString& sql, QString* error)
{
    lastError_ = what;
    lastCode_ = 0;
    if (sql.isEmpty())
        qWarning().noquote() << "LogDatabase:" << what;
    else
        qWarning().noquote() << "LogDatabase:" << what << "in:" << sql.left(200);
    if (error)
        *error = what;
    return false;
}

sqlite3_stmt* LogDatabase::prepare(const QString& sql, QString* error)
{
    if (sqlite3_stmt* cached = cache_.value(sql, nullptr))
        return cached;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, &tail);
    if (rc != SQLITE_OK) {
        failEngine(sql, error);
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (!statement) {
        fail(QStringLiteral("empty statement"), sql, error);
        return nullptr;
    }
    if (tail && !onlyBlanksAndComments(db_, tail)) {
        sqlite3_finalize(statement);
        fail(QStringLiteral("more than one statement in one call"), sql, error);
        return nullptr;
    }
    if (cache_.size() >= StatementCacheLimit)
        clearStatementCache();
    cache_.insert(sql, statement);
    return statement;
}

void LogDatabase::release(sqlite3_stmt* statement)
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    boundText_.clear();
}

int LogDatabase::bindText(sqlite3_stmt* statement, int slot, const QString& text)
{
    // The UTF-8 bytes stay here until the statement is released, so the engine
    // need not copy them again.
    boundText_.push_back(text.toUtf8());
    const QByteArray& utf8 = boundText_.back();
    return sqlite3_bind_text64(statement, slot, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                               SQLITE_STATIC, SQLITE_UTF8);
}

void LogDatabase::clearStatementCache()
{
    for (sqlite3_stmt* statement : std::as_const(cache_))
        sqlite3_finalize(statement);
    cache_.clear();
}

bool LogDatabase::bindAll(sqlite3_stmt* statement, const QVariantList& params, QString* error)
{
    const int expected = sqlite3_bind_parameter_count(statement);
    if (expected != params.size()) {
        const QString text = QStringLiteral("statement takes %1 values, %2 given").arg(expected).arg(params.size());
        return fail(text, QString::fromUtf8(sqlite3_sql(statement)), error);
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        const int slot = i + 1;
        int rc = SQLITE_OK;
        if (!value.isValid() || value.isNull()) {
            rc = sqlite3_bind_null(statement, slot);
        } else {
            // The common types are read in place: a download binds a few
            // hundred thousand values, and each conversion call costs more
            // than the binding.
            switch (value.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(statement, slot, *static_cast<const bool*>(value.constData()) ? 1 : 0);
                break;
            case QMetaType::Int:
                rc = sqlite3_bind_int64(statement, slot, *static_cast<const int*>(value.constData()));
                break;
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(statement, slot, *static_cast<const qlonglong*>(value.constData()));
                break;
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(statement, slot, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float: {
                const double number = value.typeId() == QMetaType::Double
                    ? *static_cast<const double*>(value.constData())
                    : value.toDouble();
                rc = std::isfinite(number) ? sqlite3_bind_double(statement, slot, number)
                                           : sqlite3_bind_null(statement, slot);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob64(statement, slot, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                const QVariant text = dateParam(OleDate::fromDateTime(value.toDateTime()));
                rc = text.isNull() ? sqlite3_bind_null(statement, slot) : bindText(statement, slot, text.toString());
                break;
            }
            case QMetaType::QString:
                rc = bindText(statement, slot, *static_cast<const QString*>(value.constData()));
                break;
            default: {
                if (!value.canConvert<QString>()) {
                    return fail(QStringLiteral("value %1 of type %2 cannot be stored").arg(slot).arg(value.typeName()),
                                QString::fromUtf8(sqlite3_sql(statement)), error);
                }
                rc = bindText(statement, slot, value.toString());
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return failEngine(QString::fromUtf8(sqlite3_sql(statement)), error);
    }
    return true;
}

bool LogDatabase::exec(const QString& sql, const QVariantList& params, QString* error)
{
    lastError_.clear();
    lastCode_ = 0;
    sqlite3_stmt* statement = prepare(sql, error);
    if (!statement)
        return false;
    if (!bindAll(statement, params, error)) {
        release(statement);
        return false;
    }
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        failEngine(sql, error);
    release(statement);
    return ok;
}

std::optional<Rows> LogDatabase::query(const QString& sql, const QVariantList& params, QString* error)
{
    lastError_.clear();
    lastCode_ = 0;
    sqlite3_stmt* statement = prepare(sql, error);
    if (!statement)
        return std::nullopt;
    if (!bindAll(statement, params, error)) {
        release(statement);
        return std::nullopt;
    }
    const int columnCount = sqlite3_column_count(statement);
    QStringList columns;
    columns.reserve(columnCount);
    for (int c = 0; c < columnCount; ++c)
        columns << QString::fromUtf8(sqlite3_column_name(statement, c));
    std::vector<QVariantList> data;
    int rc = sqlite3_step(statement);
    while (rc == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c)
            row << columnValue(statement, c);
        data.push_back(std::move(row));
        rc = sqlite3_step(statement);
    }
    if (rc != SQLITE_DONE) {
        failEngine(sql, error);
        release(statement);
        return std::nullopt;
    }
    release(statement);
    return Rows(std::move(columns), std::move(data));
}

std::optional<bool> LogDatabase::hasRow(const QString& sql, const QVariantList& params, QString* error)
{
    auto rows = query(sql, params, error);
    if (!rows)
        return std::nullopt;
    return rows->count() > 0;
}

std::optional<qint64> LogDatabase::nextSeqNo(const QString& table)
{
    if (!isPlainIdentifier(table)) {
        fail(QStringLiteral("not a table name: %1").arg(table), QString(), nullptr);
        return std::nullopt;
    }
    auto rows = query(QStringLiteral("SELECT MAX(SeqNo) AS MaxSeq FROM \"%1\"").arg(table));
    if (!rows || !rows->next())
        return std::nullopt;
    const QVariant highest = rows->value(0);
    if (highest.isNull())
        return 1;
    return highest.toLongLong() + 1;
}

bool LogDatabase::tableExists(const QString& table)
{
    return hasRow(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {table})
        .value_or(false);
}

qint64 LogDatabase::changes() const
{
    return sqlite3_changes64(db_);
}

void LogDatabase::setProgressHandler(std::function<void()> handler)
{
    // Steps of the engine's virtual machine between calls: a fraction of a
    // millisecond of work, so a caller pacing itself by the clock is called
    // often enough.
    constexpr int StepsBetweenCalls = 10000;
    progress_ = std::move(handler);
    if (!progress_) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        db_, StepsBetweenCalls,
        [](void* self) {
            static_cast<LogDatabase*>(self)->progress_();
            return 0; // go on
        },
        this);
}

QString LogDatabase::lastError() const
{
    return lastError_;
}

bool LogDatabase::lastErrorIsBusy() const
{
    return (lastCode_ & 0xFF) == SQLITE_BUSY || (lastCode_ & 0xFF) == SQLITE_LOCKED;
}

QString LogDatabase::path() const
{
    return path_;
}

QVariant LogDatabase::dateParam(double oleDate)
{
    const QString text = OleDate::toSqlText(oleDate);
    if (text.isEmpty())
        return {};
    return text;
}

bool LogDatabase::isPlainIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 128 || name.at(0).isDigit())
        return false;
    for (const QChar c : name) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        if (!ok)
            return false;
    }
    return true;
}
