// Any bytes as MV4820.mdb, opened the way the program opens its database at
// start. It must never crash, and a file it refuses (damaged, of another
// program, not a database at all) must be left byte for byte as it was; a
// file it takes for its run must pass the check it is taken on.
//
// Input: the first byte picks the base file, the rest is
//  - base 0: the file's bytes as they are;
//  - base 1: patches to a fresh database of this program;
//  - base 2: patches to a whole SQLite file of another program (this
//    program's tables less one);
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
            if (!db || !db->exec(QStringLiteral("DROP TABLE Log_Head"), {}, &error))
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

QByteArray patched(QByteArray base, const uint8_t* data, size_t size)
{
    if (base.isEmpty())
        return base;
    size_t at = 0;
    while (at + 4 <= size) {
        const qsizetype offset =
            qsizetype((size_t(data[at]) << 16) | (size_t(data[at + 1]) << 8) | data[at + 2]) % base.size();
        const size_t length = std::min<size_t>(data[at + 3], size - at - 4);
        at += 4;
        const qsizetype n = std::min<qsizetype>(qsizetype(length), base.size() - offset);
        std::memcpy(base.data() + offset, data + at, size_t(n));
        at += length;
    }
    return base;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Sandbox sandbox;
    if (size < 1)
        return 0;
    QByteArray file;
    switch (data[0] % 3) {
    case 0:
        file = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
        break;
    case 1:
        file = patched(sandbox.ownDatabase, data + 1, size - 1);
        break;
    default:
        file = patched(sandbox.foreignDatabase, data + 1, size - 1);
        break;
    }
    sandbox.clearSideFiles();
    if (!writeAll(sandbox.database, file))
        fail("cannot write the input file");

    const OpenLogDatabaseResult opened = modMain::OpenLogDatabase(sandbox.root, sandbox.lock);
    if (opened.status == OpenLogDatabaseResult::Status::LockedBy)
        fail("the harness's own lock was taken for another copy's");
    if (opened.status == OpenLogDatabaseResult::Status::Ok) {
        if (opened.created)
            fail("a new database replaced the file at the path");
        // The start checked the file before taking it; only a file the start
        // then changed (tables or indexes added) needs the check again.
        if (readAll(sandbox.database) != file) {
            const DatabaseCheck check = modMain::CheckDatabase(sandbox.database, modMain::OpenCheckMilliseconds);
            if (check.status != DatabaseCheck::Status::Ok)
                fail("the file taken for the run does not pass its check:", check.findings);
        }
        if (!modMain::DatabaseRefusal(sandbox.database).isEmpty())
            fail("the file taken for the run is refused");
    } else {
        if (readAll(sandbox.database) != file)
            fail("a refused file was changed:", opened.error);
        if ((opened.foreignFile || opened.damaged) && modMain::DatabaseRefusal(sandbox.database).isEmpty())
            fail("a refused file is open to writers:", opened.error);
        if (opened.error.isEmpty())
            fail("a refusal without a reason");
    }
    QFile::remove(sandbox.database);
    return 0;
}
