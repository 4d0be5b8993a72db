// A fuzzed memory image parsed and stored into a fresh database the way the
// download's store steps do (LogStore, every family in its order), twice:
// the second run meets every log as stored already. Afterwards every head row
// of a trend log must have its trend file, the second run must not have
// added a head row, and the database must pass the engine's quick check.
// A violation aborts, so libFuzzer keeps the input.
//
// The input is laid into every area of an otherwise erased image, as the
// image-parser harness does, so each family's walk sees it. The image stays in
// memory: the store is given it as it would be after loading the file, without
// writing and reading 512 KB per input.
#include "support/FakeLink.h"

#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/ImageBuffer.h"
#include "download/LogStore.h"
#include "logbook/SharedDatabase.h"
#include "logbook/TrendStore.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "shared/FuzzFiles.h"
#include "shared/LaidImage.h"
#include "shared/LocalTimeZone.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {

[[noreturn]] void fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "store path: %s %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

// The engine's file change counter and the number it is valid for (the
// header's bytes 24 and 92, big-endian).
constexpr int ChangeCounterAt = 24;
constexpr int ValidForAt = 92;

quint32 bigEndianAt(const QByteArray& bytes, int at)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3];
}

void setBigEndianAt(QByteArray& bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

struct Sandbox {
    QTemporaryDir dir{sandboxTemplate("store")};
    QString root;
    QString dumpPath; // named to the store, never written
    QByteArray freshDatabase;
    bool validForCounter = false;
    // The checks' connection, kept from input to input: a new one would read
    // the whole schema again. The engine keeps the pages it has read for as
    // long as the file's change counter stays the same; every fresh database
    // gets a counter of its own (see startOver), so none is taken for the
    // file the last input left. A database at a new file is opened anew.
    std::unique_ptr<LogDatabase> checkDb;
    ino_t checkInode = 0;
    // The stores' connection, kept from store to store and input to input
    // the same way: each new one read the whole schema again and prepared
    // every statement anew (a fifth of an input). A store is a run of steps
    // on it, as a download's seven are; the change counter keeps the pages
    // of the last input from being taken for the fresh file's.
    std::shared_ptr<SharedDatabase> storeDb = std::make_shared<SharedDatabase>();
    ino_t storeInode = 0;
    // One erased image for all inputs, the input written over its areas and
    // wiped out again.
    LaidImage image;
    clsInstrument instrument;

    Sandbox()
    {
        readLocalTimeZoneOnce();
        // Every problem the parsers and the store meet is logged: noise while
        // fuzzing, the story when a finding is run again with MV4820_FUZZ_VERBOSE.
        if (!qEnvironmentVariableIsSet("MV4820_FUZZ_VERBOSE"))
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        root = dir.path();
        modMain::SetDataRoot(root);
        Globals::StartFolder = root;
        dumpPath = QDir(root).filePath(QStringLiteral("MV4820.DAT"));
        QString error;
        if (!modMain::CreateDatabase(modMain::DatabasePath(), &error))
            fail("cannot make the database:", error);
        freshDatabase = readAll(modMain::DatabasePath());
        if (freshDatabase.size() < 100)
            fail("the fresh database has no header");
        validForCounter = bigEndianAt(freshDatabase, ValidForAt) == bigEndianAt(freshDatabase, ChangeCounterAt);
        instrument.setRomNumber(4820);
    }

    // A fresh database and an empty data folder, as on a new computer.
    void startOver()
    {
        const QString database = modMain::DatabasePath();
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(database + QLatin1String(suffix));
        // Far more than the commits of one input apart, so the counter the
        // last input left is never met again on the next one. With the same
        // counter every input, the kept connection read the last input's
        // pages: the second store "added" head rows that were never there.
        const quint32 counter = bigEndianAt(freshDatabase, ChangeCounterAt) + 0x10000;
        setBigEndianAt(freshDatabase, ChangeCounterAt, counter);
        if (validForCounter)
            setBigEndianAt(freshDatabase, ValidForAt, counter);
        if (!writeAll(database, freshDatabase))
            fail("cannot write the fresh database");
        // The fresh bytes go into the file the stores' connection is open on;
        // should it be another file now, the next store opens it anew.
        struct stat info {};
        if (::stat(QFile::encodeName(database).constData(), &info) != 0)
            fail("the fresh database is gone");
        if (info.st_ino != storeInode)
            storeDb->close();
        storeInode = info.st_ino;
        QDir(modMain::DataFolder()).removeRecursively();
        QDir().mkpath(modMain::DataFolder());
        QDir(QDir(root).filePath(QStringLiteral("ErrorLogs"))).removeRecursively();
    }

    // The connection to check the database through: the kept one while the
    // database is still the file it was opened on.
    LogDatabase& checkConnection()
    {
        const QString database = modMain::DatabasePath();
        struct stat info {};
        if (::stat(QFile::encodeName(database).constData(), &info) != 0
            || LogDatabase::fileKind(database) != LogDatabase::FileKind::SQLite)
            checkDb.reset();
        if (checkDb && info.st_ino != checkInode)
            checkDb.reset();
        if (!checkDb) {
            QString error;
            checkDb = LogDatabase::open(database, &error);
            if (!checkDb)
                fail("the database does not open after the store:", error);
            checkInode = info.st_ino;
        }
        return *checkDb;
    }

    ImageBuffer layImage(const uint8_t* data, size_t size) { return image.lay(data, size); }
    // Only once the image handed out is gone, so the buffer is not shared.
    void wipeImage() { image.wipe(); }
};

// Checks the database after a store and counts its head rows, on one
// connection: each new one reads the whole schema again.
qint64 checkDatabase(Sandbox& sandbox)
{
    LogDatabase* db = &sandbox.checkConnection();
    QString error;
    QString findings;
    if (db->quickCheck(modMain::OpenCheckMilliseconds, &findings) != LogDatabase::Integrity::Ok)
        fail("the database fails its quick check:", findings);
    // A trend log without samples has no file; one with samples keeps at
    // least them in its file. Dcount of an interval or bar-hole trend counts
    // its event rows too.
    auto rows = db->query(QStringLiteral("SELECT SeqNo, Types, FolderID, Names, Dcount FROM Log_Head "
                                         "WHERE Types IN (1, 2, 9)"),
                          {}, &error);
    if (!rows)
        fail("cannot read the head rows:", error);
    while (rows->next()) {
        const QString name = rows->value(2).toString() + QLatin1Char('/') + rows->value(3).toString();
        qint64 samples = rows->value(4).toLongLong();
        if (rows->value(1).toInt() != 2) {
            auto events = db->query(QStringLiteral("SELECT COUNT(*) FROM Interval_Event WHERE RelNo=?"),
                                    {rows->value(0)}, &error);
            if (!events || !events->next())
                fail("cannot count the events of", name);
            samples -= events->value(0).toLongLong();
        }
        if (samples <= 0)
            continue;
        const QString path = TrendStore::trendFilePath(rows->value(2).toString(), rows->value(3).toString());
        if (path.isEmpty() || !QFileInfo(path).isFile())
            fail("a trend log's head row has no trend file:", name);
        if (TrendStore::recordsIn(path) < samples)
            fail("a trend log's file holds fewer samples than its head row counts:", name);
    }
    auto count = db->query(QStringLiteral("SELECT COUNT(*) FROM Log_Head"), {}, &error);
    if (!count || !count->next())
        fail("cannot count the head rows:", error);
    // The pages read stay cached until the next input's file is read: an
    // input that read more of them than the last one would end with more
    // allocations than frees, which libFuzzer takes for a possible leak and
    // runs again (and then searches the whole heap).
    if (!db->exec(QStringLiteral("PRAGMA shrink_memory"), {}, &error))
        fail("cannot free the check's cached pages:", error);
    return count->value(0).toLongLong();
}

void storeOnce(Sandbox& sandbox, const ImageBuffer& image)
{
    FakeLink link;
    ListReport report;
    LogStore store(link, report, sandbox.instrument, sandbox.dumpPath, sandbox.root, sandbox.storeDb);
    store.setImage(image);
    store.StoreAll();
}

// The stores' connection keeps the pages it read, like the checks' one (see
// checkDatabase): let them go before the input ends.
void releaseStorePages(Sandbox& sandbox)
{
    if (!sandbox.storeDb->isOpen())
        return;
    QString error;
    LogDatabase* db = sandbox.storeDb->open(modMain::DatabasePath(), &error);
    if (!db || !db->exec(QStringLiteral("PRAGMA shrink_memory"), {}, &error))
        fail("cannot free the stores' cached pages:", error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Sandbox sandbox;
    sandbox.startOver();
    {
        const ImageBuffer image = sandbox.layImage(data, size);
        storeOnce(sandbox, image);
        const qint64 first = checkDatabase(sandbox);
        storeOnce(sandbox, image);
        const qint64 again = checkDatabase(sandbox);
        if (again != first)
            fail("storing the same image again added head rows:", QStringLiteral("%1 -> %2").arg(first).arg(again));
    }
    releaseStorePages(sandbox);
    sandbox.wipeImage();
    return 0;
}
