#pragma once
// The samples that a parse writes for one log, kept beside the log's trend
// file until the log is stored. A log that turns out to be stored already, or
// whose parse fails, never touches the trend file of the stored log; a new
// log's samples replace the file only together with its database rows.
//
// The samples stay in memory while they are few (most logs); only a long log
// or the commit puts them in the pending file "<trend file>.<process>-<n>.part"
// in the trend file's folder, so a log found stored already costs no file.
// Nothing reads such a file as a log; one that a crash left behind is removed
// when the program next writes into that folder.
#include "logbook/TrendFile.h"
#include "platform/FileFailure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A log's samples handed over to a store step: written out in the pending
// file, neither synced nor named yet. The step puts the files of all its logs
// in place at once, just before its commit (see SharedDatabase).
struct StagedTrendFile {
    QString partPath;
    QString finalPath;
};

class PendingTrendFile {
public:
    PendingTrendFile() = default;
    ~PendingTrendFile();
    PendingTrendFile(const PendingTrendFile&) = delete;
    PendingTrendFile& operator=(const PendingTrendFile&) = delete;

    // Starts the samples of the trend file at `finalPath` afresh; an earlier
    // pending file of this object is dropped.
    bool begin(const QString& finalPath);
    // Takes up the samples again after close() for more of them.
    bool reopen();
    // Sets the samples aside (in memory or in the pending file); they stay
    // pending.
    bool close();

    // Puts the samples under another trend-file name of the same folder when
    // they are committed (the log's name was changed to keep it apart from
    // another log's file). False when the path lies in another folder.
    bool setFinalPath(const QString& finalPath);

    bool isBegun() const { return !finalPath_.isEmpty(); }
    bool isOpen() const { return writer_.isOpen(); }
    bool failed() const { return failed_ || writer_.failed(); }
    TrendFileWriter& writer() { return writer_; }
    QString finalPath() const { return finalPath_; }
    QString partPath() const { return partPath_; }
    // Records written so far (0 before begin()).
    qint64 recordCount() const { return isBegun() ? writer_.recordCount() : 0; }
    // After close(): the samples as StoredContent fingerprints a trend file;
    // nullopt when they cannot be read back (none were begun, or the pending
    // file failed).
    std::optional<QByteArray> samplesDigest() const;
    // After close(): the samples' bytes, whose fingerprint samplesDigest is.
    std::optional<QByteArray> samples() const;

    // Puts the samples in place of the trend file (replacing any file there)
    // and forgets them. False, with the reason, when that fails.
    bool commit(QString* error = nullptr);
    // Writes the samples out and hands the pending file over to a store step
    // (`staged`; its paths stay empty when there are no samples) instead of
    // putting it in place, and forgets them. False, with the reason, when the
    // samples could not be written.
    bool stage(StagedTrendFile& staged, QString* error = nullptr);
    // As commit(), but puts the samples at `path`, in whatever folder of the
    // data folder it lies (made when missing): the trend file of a stored log
    // written again.
    bool commitAs(const QString& path, QString* error = nullptr);
    // Removes the file a commit has just put in place (the database refused
    // the log, so no row names it).
    void undoCommit();
    // The trend file the last commit put in place; empty when there was none.
    QString committedPath() const { return committedPath_; }
    // Throws the pending samples away.
    void discard();
    // The year or month folder of the trend file that is a link or no
    // folder, met by the last write or commit; it is never written through.
    // Kept after discard(), so a failed log can still say where.
    QString refusedFolder() const { return refusedFolder_.isEmpty() ? writer_.refusedFolder() : refusedFolder_; }
    // The file the last write or commit failed on, and why; none when they
    // did not fail on a file. Kept after discard() as refusedFolder() is.
    const FileFailure& fileFailure() const { return fileFailure_; }

private:
    TrendFileWriter writer_;
    QString finalPath_;
    QString partPath_;
    QString committedPath_;
    QString refusedFolder_;
    FileFailure fileFailure_;
    // Writes the samples out (when kept in memory so far); false, with the
    // reason, when that or an earlier write failed.
    bool writeOut(QString* error);
    bool failed_ = false;
};

namespace PendingTrendFiles {
// True for the name of a pending file ("<name>.Dat.<process>-<n>.part").
bool isPendingName(const QString& fileName);
// Removes the pending files in the folder that no PendingTrendFile of this
// process is writing; the number removed.
int removeLeftovers(const QString& folder);

// Puts the staged files in place in the order that keeps them safe: the
// samples of all synced to the disk (in one pass), then each renamed to its
// trend file. The folders (the new names) are left to the caller, to be
// synced before the database commit that names them. Each file put in place
// moves from `staged` to `placed`; on failure (false, with the reason) the
// rest stay staged; `failure`, when given, names the file and why.
bool placeStaged(QList<StagedTrendFile>& staged, QStringList& placed, QString* error, FileFailure* failure = nullptr);
// Removes a staged file that is not to be put in place.
void dropStaged(const StagedTrendFile& staged);
} // namespace PendingTrendFiles
