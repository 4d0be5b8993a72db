// Any bytes as MV4820.mdb, opened the way the program opens its database at
// start. It must never crash, and a file it refuses (damaged, of another
// program, not a database at all) must be left byte for byte as it was; a
// file it takes for its run must pass the check it is taken on. Only a file
// without data (empty, or an engine file of nothing but empty tables, as a
// first start cut off inside its creating commit leaves it) may be made into
// a new database.
//
// Input: the first byte picks the base file, the rest is
//  - base 0: the file's bytes as they are;
//  - base 1: patches to a fresh database of this program;
//  - base 2: patches to a whole SQLite file of another program (this
//    program's tables less one, and a row);
// a patch being a 3-byte big-endian offset (wrapped to the file), a length
// byte and that many bytes. Whole files rarely mutate into another valid
// database, so the patches reach the checks behind the engine's own.
#include "common/DatabaseFile.h"
#include "common/DatabaseLock.h"
#include "common/Globals.h"
#include "platform/LogDatabase.h"
#include "shared/FuzzFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "database file: %s %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

struct Sandbox {
    QTemporaryDir dir{sandboxTemplate("db")};
    QString root;
    QString database;
    QByteArray ownDatabase;
    QByteArray foreignDatabase;
    // This input's file; its buffer is reused (see patchInto).
    QByteArray file;
    DatabaseLock lock;

    Sandbox()
    {
        // Every refused file is logged; at fuzzing speed that is noise.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        root = dir.path();
        Globals::StartFolder = root;
        database = modMain::DatabasePathFor(root);
        QString error;
        if (!modMain::CreateDatabase(database, &error))
            fail("cannot make the base database:", error);
        ownDatabase = readAll(database);
        {
            auto db = LogDatabase::open(database, &error);
            if (!db || !db->exec(QStringLiteral("DROP TABLE Log_Head"), {}, &error)
                || !db->exec(QStringLiteral("INSERT INTO Power_Event (SeqNo, RelNo) VALUES (1, 1)"), {}, &error))
                fail("cannot make the foreign database:", error);
        }
        foreignDatabase = readAll(database);
        QFile::remove(database);
    }

    // What a start may have left beside the database from the last input.
    void clearSideFiles()
    {
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(database + QLatin1String(suffix));
    }
};

// The patched base is made in `file`, whose buffer is kept from input to
// input: a fresh copy of a base file is one of the sanitizer's large
// allocations (mapped, faulted in and unmapped again every time).
void patchInto(QByteArray& file, const QByteArray& base, const uint8_t* data, size_t size)
{
    file.resize(base.size());
    std::memcpy(file.data(), base.constData(), size_t(base.size()));
    if (base.isEmpty())
        return;
    size_t at = 0;
    while (at + 4 <= size) {
        const qsizetype offset =
            qsizetype((size_t(data[at]) << 16) | (size_t(data[at + 1]) << 8) | data[at + 2]) % base.size();
        const size_t length = std::min<size_t>(data[at + 3], size - at - 4);
        at += 4;
        const qsizetype n = std::min<qsizetype>(qsizetype(length), base.size() - offset);
        std::memcpy(file.data() + offset, data + at, size_t(n));
        at += length;
    }
}

// Whether the file at `path` holds exactly `bytes`, read in pieces into a
// buffer kept from call to call rather than into a new whole-file copy.
bool fileHolds(const QString& path, const QByteArray& bytes)
{
    static std::vector<char> piece(64 * 1024);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() != bytes.size())
        return false;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qint64 got = file.read(piece.data(), qint64(piece.size()));
        if (got <= 0 || got > bytes.size() - at || std::memcmp(piece.data(), bytes.constData() + at, size_t(got)) != 0)
            return false;
        at += qsizetype(got);
    }
    return file.read(piece.data(), 1) == 0;
}

// Whether the input, read on its own, holds no row and nothing but tables and
// indexes: told apart from the start's own rule, so that a file the start
// makes into a database is seen to have held no one's data.
bool heldNoData(const Sandbox& sandbox, const QByteArray& bytes)
{
    const QString copy = sandbox.root + QStringLiteral("/input-copy.sqlite");
    QFile::remove(copy);
    if (!writeAll(copy, bytes))
        fail("cannot write the input's copy");
    bool none = false;
    if (auto db = LogDatabase::openReadOnly(copy)) {
        auto objects = db->query(QStringLiteral("SELECT type, name FROM sqlite_master"));
        none = bool(objects);
        while (none && objects->next()) {
            const QString type = objects->value(0).toString();
            if (type == QLatin1String("index"))
                continue;
            const QString quoted = QLatin1Char('"')
                + objects->value(1).toString().replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            auto rows = type == QLatin1String("table")
                ? db->query(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoted))
                : std::nullopt;
            none = rows && rows->count() == 0;
        }
    }
    QFile::remove(copy);
    return none;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Sandbox sandbox;
    if (size < 1)
        return 0;
    QByteArray& file = sandbox.file;
    switch (data[0] % 3) {
    case 0:
        file.resize(qsizetype(size - 1));
        std::memcpy(file.data(), data + 1, size - 1);
        break;
    case 1:
        patchInto(file, sandbox.ownDatabase, data + 1, size - 1);
        break;
    default:
        patchInto(file, sandbox.foreignDatabase, data + 1, size - 1);
        break;
    }
    sandbox.clearSideFiles();
    if (!writeAll(sandbox.database, file))
        fail("cannot write the input file");

    const OpenLogDatabaseResult opened = modMain::OpenLogDatabase(sandbox.root, sandbox.lock);
    if (opened.status == OpenLogDatabaseResult::Status::LockedBy)
        fail("the harness's own lock was taken for another copy's");
    if (opened.status == OpenLogDatabaseResult::Status::Ok) {
        if (opened.created && !file.isEmpty() && !heldNoData(sandbox, file))
            fail("a new database was made in a file that held data");
        // The start checked the file before taking it; only a file the start
        // then changed (tables or indexes added) needs the check again.
        if (!fileHolds(sandbox.database, file)) {
            const DatabaseCheck check = modMain::CheckDatabase(sandbox.database, modMain::OpenCheckMilliseconds);
            if (check.status != DatabaseCheck::Status::Ok)
                fail("the file taken for the run does not pass its check:", check.findings);
        }
        if (!modMain::DatabaseRefusal(sandbox.database).isEmpty())
            fail("the file taken for the run is refused");
    } else {
        if (!fileHolds(sandbox.database, file))
            fail("a refused file was changed:", opened.error);
        if ((opened.foreignFile || opened.damaged) && modMain::DatabaseRefusal(sandbox.database).isEmpty())
            fail("a refused file is open to writers:", opened.error);
        if (opened.error.isEmpty())
            fail("a refusal without a reason");
    }
    QFile::remove(sandbox.database);
    return 0;
}
