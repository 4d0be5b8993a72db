// Storing an interval or bar-hole trend in the log database and loading a
// stored one back.
#include "records/trend/clsInterval.h"

#include "common/DatabaseFile.h"
#include "common/GasCommon.h"
#include "common/Globals.h"
#include "common/NumberText.h"
#include "logbook/HeadFields.h"
#include "logbook/LogHeadRow.h"
#include "logbook/TrendFile.h"
#include "logbook/TrendRows.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "records/trend/RawExport.h"

#include <QDebug>
#include <QFileInfo>

// Moves a trend between memory and the log database in both directions. Store describes the log to
// TrendStore::storeLog with flags and two callbacks, and these count the rows and write samples_
// and events_. ReLoad works the other way and reads the head row first, because the condensing
// choice, the trend file path and the event query depend on header fields. Samples then come from
// the trend file and events from the database. In both directions dataCount_ and eventCount_, not
// the vector sizes, say which rows are in use.
TrendStore::Outcome clsInterval::Store(QString* error)
{
    TrendStore::LogToStore log(header_, gases_, types(), instrument_);
    log.inError = error_;
    // A bar-hole trend whose trailer held no real summary value.
    log.nothingToStore = header_.Sampling == 1 && !trailerHasValue_;
    log.pending = &pending_;
    log.last = last_;
    // Dcount counts the samples and the events.
    log.countRows = [this](qint64 samples) {
        // The sum is formed in 64 bits and capped before the cast, so an oversized count stops at
        // INT32_MAX instead of wrapping. 3600 samples with 12 events give 3612.
        header_.Dcount = static_cast<qint32>(std::min<qint64>(samples + eventCount_, INT32_MAX));
    };
    log.writeRows = [this](LogDatabase& db, qint64 head, QString* why) {
        // The events are not tried once the sample rows have failed, so why keeps the reason of
        // the first failure.
        return writeSampleRows(db, head, why) && writeEventRows(db, head, why);
    };
    log.detailRows = {dataCount_, eventCount_};
    return TrendStore::storeLog(log, shared_.get(), databasePath_, [&](const QString& why) { fail(why, error); });
}

bool clsInterval::writeSampleRows(LogDatabase& db, qint64 head, QString* why) const
{
    // Rows are built from samples_ on request instead of being copied into a list first. The index
    // is not checked, so dataCount_ must never exceed the size of the vector.
    const auto sampleAt = [this](qint64 row) {
        const Sample& s = samples_[static_cast<size_t>(row)];
        return TrendRows::IntervalSample{
            s.DateTimes, s.StartTime, {s.Values[0], s.Values[1], s.Values[2], s.Values[3]}};
    };
    return TrendRows::insertIntervalSamples(db, head, dataCount_, sampleAt, why);
}

bool clsInterval::writeEventRows(LogDatabase& db, qint64 head, QString* why) const
{
    const auto eventAt = [this](qint64 row) {
        const Event& e = events_[static_cast<size_t>(row)];
        TrendRows::IntervalEvent stored{e.DateTimes, e.BaseDate, {}};
        // The width of the stored row decides how many gas codes are written, and it must not
        // exceed the six that an Event holds. The cast drops any fraction of a code.
        for (size_t g = 0; g < stored.codes.size(); ++g)
            stored.codes[g] = static_cast<int>(e.Codes[g]);
        return stored;
    };
    return TrendRows::insertIntervalEvents(db, head, eventCount_, eventAt, why);
}

bool clsInterval::Update(QString* error)
{
    return TrendStore::succeeded(Store(error));
}

// A failing step turns ok false but the later steps still run, so a log whose trend file cannot be
// read still gets its events.
bool clsInterval::ReLoad(QString* error)
{
    bool ok = true;
    QString why;
    auto db = LogHeadRow::openExisting(databasePath_, &why);
    if (db) {
        // The result has two levels: no outer value means the read failed, while an empty inner
        // one means there is no head row for seqNo_. The latter is no failure and leaves the
        // header as it was.
        const auto head = StoredHeads::Read(*db, seqNo_, &why);
        if (!head) {
            ok = fail(why, error);
        } else if (*head) {
            const StoredHead& stored = **head;
            HeadFields::applyLogHead(stored, header_);
            last_ = HeadFields::lastOf(stored);
            header_.Dcount = HeadFields::dcountOf(stored);
            HeadFields::applyRanges(stored, header_);
            HeadFields::applyGas(stored.gases[0], gases_[0]);
        }

        // Dcount includes events, so 53990 samples with 20 events already condense. This has to be
        // settled before the sample loop, which takes its own copy of the flag.
        if (header_.Dcount > CondenseAbove)
            condensed_ = true;

        dataCount_ = 0;
        unreadTrendFile_.clear();
        unreadTrendFileFailure_ = {};
        // No file at the trend file's path: told below once the events show
        // whether the head counts samples.
        QString absentFile;
        FileFailure absentWhy;
        if (!header_.Names.isEmpty()) {
            const QString path = trendFilePath();
            FileFailure unopened;
            auto file = TrendFileReader::open(path, &unopened);
            if (file) {
                const bool condensed = condensed_;
                const qint64 n = file->count();
                // The cap keeps a very long file from reserving more rows than the loop below can
                // fill.
                samples_.reserve(static_cast<size_t>(std::min<qint64>(n, SampleRows)));
                Sample previous;
                bool previousChanged = true;
                bool havePrevious = false;
                TrendRecord record;
                for (qint64 i = 0; i < n && dataCount_ < SampleRows; ++i) {
                    // Records in the trend file are numbered from 1. Rows added before a failed
                    // read stay in use.
                    if (!file->read(i + 1, record)) {
                        ok = failTrendFileRead(path, i + 1, error);
                        break;
                    }
                    Sample current;
                    current.DateTimes = record.date;
                    for (int g = 0; g < 5; ++g)
                        current.Values[static_cast<size_t>(g)] =
                            modTrendFile::ReadValue(record.values[static_cast<size_t>(g)]);
                    // The first and last readings count as changed, so both ends of the log
                    // survive condensing. Condensed readings 5, 5, 5, 5, 7, 7 keep records 1, 4, 5
                    // and 6.
                    const bool changed =
                        i == n - 1 || dataCount_ == 0 || !havePrevious || current.Values != previous.Values;
                    // A run's last reading is added only when the run ends, so that a plot keeps
                    // the level up to that moment. If the previous reading was itself a change it
                    // already has a row, and adding it again would double it.
                    if (condensed && !previousChanged && changed)
                        addSampleRow(previous);
                    if (changed || !condensed)
                        addSampleRow(current);
                    previous = current;
                    previousChanged = changed;
                    havePrevious = true;
                }
                if (n > 0 && dataCount_ >= SampleRows)
                    qWarning().noquote() << "interval trend" << header_.Names << "holds more samples than" << SampleRows
                                         << "rows; the rest is not shown";
            } else if (!path.isEmpty() && trendFileStandsAt(path)) {
                ok = failTrendFile(path, unopened, error);
            } else if (!path.isEmpty()) {
                absentFile = path;
                absentWhy = unopened;
            }
        }
        valueCount_ = dataCount_;

        const auto events = TrendRows::intervalEvents(*db, seqNo_, header_.Dates, &why);
        if (!events) {
            ok = fail(why, error);
        } else if (!events->empty()) {
            const qint64 n = std::min<qint64>(qint64(events->size()), EventRows);
            // The vector only grows here; rows past eventCount_ may be left over from an earlier
            // load and are not in use.
            if (static_cast<qint64>(events_.size()) < n)
                events_.resize(static_cast<size_t>(n));
            eventCount_ = n;
            // The rows are about to be overwritten in place, so an index built over the old ones
            // would no longer match them.
            eventIndex_.clear();
            for (qint64 i = 0; i < n; ++i) {
                const TrendRows::StoredIntervalEvent& stored = (*events)[static_cast<size_t>(i)];
                Event& e = events_[static_cast<size_t>(i)];
                e.No = stored.seqNo;
                e.DateTimes = HeadFields::momentOf(stored.date);
                e.Codes[0] = HeadFields::readingOf(stored.gas1);
            }
        }
        // Dcount counts the samples and the events: a head that counts more
        // rows than the events it holds had samples, and their file is gone
        // (a database copied without its Data folder). Said, not shown as a
        // log that recorded none.
        if (!absentFile.isEmpty() && events && header_.Dcount > qint64(events->size()))
            ok = failTrendFile(absentFile, absentWhy, error);
    } else if (QFileInfo::exists(databasePath_)) {
        // Only a database file that exists but would not open is a failure. With no file at all
        // the result stays true.
        ok = fail(why, error);
    }

    // This runs after a failure too, so the export then holds whatever rows are in memory.
    if (Globals::RawExportSwitch)
        writeRawExport();
    return ok;
}

// Writes all samples first and then all events, not merged by time. Both kinds of line have a date
// and five columns, so the code of gas 5 is left out.
void clsInterval::writeRawExport() const
{
    QStringList lines;
    for (qint64 i = 0; i < dataCount_; ++i) {
        const Sample& s = samples_[static_cast<size_t>(i)];
        QString line = RawExport::sampleDateText(s.DateTimes);
        for (float v : s.Values)
            line += QLatin1Char(',') + NumberText::generalSingle(v);
        lines << line;
    }
    for (qint64 i = 0; i < eventCount_; ++i) {
        const Event& e = events_[static_cast<size_t>(i)];
        QString line = RawExport::sampleDateText(e.DateTimes);
        for (int g = 0; g < 5; ++g)
            line += QLatin1Char(',') + modGasCommon::ValueText(e.Codes[static_cast<size_t>(g)], 0);
        lines << line;
    }
    RawExport::write(header_.Names, lines);
}
