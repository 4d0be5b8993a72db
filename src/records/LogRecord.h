#pragma once
// What every record of a stored log holds and answers alike, trend or event:
// its key in the collection, the stored log it was loaded from, the
// instrument model, the header and gas slots, and the database it is stored
// in.
#include "common/GasInfoSource.h"
#include "logbook/LogKind.h"
#include "logbook/LogRecordFields.h"
#include "logbook/SharedDatabase.h"

#include "platform/FileFailure.h"

#include <QString>
#include <QVariant>

#include <memory>

class clsInstrument;

class LogRecord : public GasInfoSource {
public:
    QString Key() const { return key_; }
    void setKey(const QString& key) { key_ = key; }
    qint64 SeqNo() const { return seqNo_; }
    void setSeqNo(qint64 seqNo) { seqNo_ = seqNo; }
    const clsInstrument* Instrument() const { return instrument_; }
    void setInstrument(const clsInstrument* instrument) { instrument_ = instrument; }
    bool Error() const { return error_; }
    void setError(bool error) { error_ = error; }

    // Gas fields of slots 0 to 4 by GasInfoIndex; invalid for other slots.
    QVariant GasListInfo(int gas, int index) const override { return gasListInfo(gases_, gas, index); }
    void setGasListInfo(int gas, int index, const QVariant& value) { ::setGasListInfo(gases_, gas, index, value); }
    const LogHeaderFields& header() const { return header_; }
    const LogGasSlots& gases() const { return gases_; }

    QString databasePath() const { return databasePath_; }
    void setDatabasePath(const QString& path) { databasePath_ = path; }
    // The connection of the collection that holds the record; without one the
    // record opens the database for each store.
    void setSharedDatabase(std::shared_ptr<SharedDatabase> shared) { shared_ = std::move(shared); }
    // After a store or parse that failed: the year or month folder of the
    // log's trend file that is a link or no folder and was not written
    // through; empty when none was met (a log without a trend file).
    virtual QString RefusedTrendFolder() const { return {}; }
    // After a store or parse that failed on the log's trend file: the file
    // and why; none otherwise.
    virtual FileFailure TrendFileFailure() const { return {}; }
    // After a load whose trend file could not be read: the file and why;
    // empty and none otherwise.
    QString UnreadTrendFile() const { return unreadTrendFile_; }
    const FileFailure& UnreadTrendFileFailure() const { return unreadTrendFileFailure_; }

protected:
    // Logs "<subject>: <what>" and hands the text to `error`; false, so that
    // a store or a load returns it.
    bool fail(const QString& what, QString* error) const;
    // How a failure names the record: its kind and its log's name or key.
    virtual QString failureSubject() const = 0;
    // Notes the trend file a load could not read, with why, and fails with
    // it; `atRecord`, when given, is the record whose read failed.
    bool failTrendFile(const QString& path, const FileFailure& why, QString* error, qint64 atRecord = 0);
    // The trend file's read at `record` failed: told with the system's reason.
    bool failTrendFileRead(const QString& path, qint64 record, QString* error);
    // Something stands at the trend file's path, or a link or no folder on
    // its way: a file that cannot be opened there is a failure, while no
    // file at all is one only when the log's head counts samples.
    static bool trendFileStandsAt(const QString& path);

    QString unreadTrendFile_;
    FileFailure unreadTrendFileFailure_;

    QString key_;
    qint64 seqNo_ = 0;
    const clsInstrument* instrument_ = nullptr;
    QString databasePath_;
    std::shared_ptr<SharedDatabase> shared_;
    bool error_ = false;
    LogHeaderFields header_;
    LogGasSlots gases_;
};
