#pragma once
// The two halves of a download: the instrument's information into the live
// model (with its latest calibration and bump-test rows), and the logger
// memory into the image file and from there into the database.
#include "download/IdentityCheck.h"
#include "download/LogStore.h"
#include "link/CopyProofEnd.h"

#include <QString>

#include <set>
#include <vector>

class DownloadReport;
class LinkOperations;
class clsInstrument;

class DownloadSequences {
public:
    // `startFolder` holds the memory image and the serial log; empty: the
    // program's start folder when they are used.
    DownloadSequences(LinkOperations& link, DownloadReport& report, clsInstrument& instrument, QString startFolder);

    // Reads the instrument's information; true when it was read.
    bool DownloadInstrument();

    // Copies the logger memory (one more attempt after a block time-out) and,
    // when the copy is complete and proven, makes it the image file and
    // stores every log kind.
    // A model not read from the instrument in the link's present connection
    // is read first, as DownloadInstrument does; when that read fails nothing
    // is copied.
    // Before the copy and again before storing, the instrument answering must
    // be the one the model was read from (IdentityCheck); when it is not,
    // nothing is copied or stored and its information is read anew.
    // Right after the copy, before anything of it is stored, the copy is
    // proven against the instrument (one proof per download: the clear after
    // it rests on the same one); a copy not proven stores nothing.
    // True when the copy was complete, proven, and was not refused so.
    // `wholeMemory` reads all blocks whatever the settings say: the memory is
    // to be cleared afterwards, and the clear erases blocks that the fast
    // copy's probes took for unused.
    bool DownloadLogData(bool wholeMemory = false);

    // The read before the operator's clear: the instrument answering held
    // against the one the pages show, the whole memory copied and proven as
    // DownloadLogData copies it, then every log of the copy held against the
    // database (CheckCopyOnFile) with nothing stored. Refused: another
    // instrument answers (told, and its information read anew); NotRead: no
    // proven copy was made (the copy or its proof told why).
    enum class ClearRead { Read, Refused, NotRead };
    ClearRead ReadForClear();
    // What the database holds of the last copy's logs (CopyLogs), found by
    // the check that guards the automatic erase.
    struct ClearCheck {
        bool read = false; // the database could be read; else `why`
        QString why;
        // The logs of the copy not on file as it gives them.
        std::vector<StoredLogFinding> notOnFile;
        // False when some records of the copy could not be read at all.
        bool everyLogKnown = false;
    };
    void CheckCopyOnFile();
    const ClearCheck& CopyOnFileCheck() const { return clearCheck_; }
    // After ReadForClear: stores that copy, as DownloadLogData would have,
    // while the instrument it was read from answers and nothing came unasked
    // since its proof, then checks it again. True when the store ran (its
    // steps may have failed: LogsSafelyStored, and the check says what is on
    // file); false, with the operator told why, when it was not let run.
    bool StoreReadCopy();

    // After DownloadLogData: true only when the copy was complete and every
    // store step finished without a failure. Nothing else may clear the
    // instrument's memory.
    bool LogsSafelyStored() const { return safelyStored_; }
    // After DownloadLogData: the copy was refused because the instrument's
    // answers came out of step with the requests, or its proof did not prove
    // it (the operator was told).
    bool CopyInDoubt() const { return copyInDoubt_; }
    // After DownloadInstrument: it failed on a text of the instrument that its
    // answers cannot carry (a comma in an ID, a byte that ends a frame), so
    // no download reads the information until that text is changed on the
    // instrument (the operator was told which, and how).
    bool InstrumentTextUnreadable() const { return textUnreadable_; }
    // After DownloadLogData: the logs its store reported stored, to be read
    // back before the memory is cleared.
    const std::vector<StoredLogKey>& StoredLogs() const { return storedLogs_; }
    // After DownloadLogData: every log of the copy its store met, stored or
    // not; none when nothing was stored.
    const std::vector<StoredLogKey>& CopyLogs() const { return copyLogs_; }
    // After DownloadLogData: its store ran and CopyLogs holds every log of
    // the copy (LogStore::EveryLogKnown), so what the database holds of the
    // copy can be told.
    bool EveryLogKnown() const { return everyLogKnown_; }
    // After DownloadLogData: the trend folders its store met as a link or no
    // folder (told in the log box).
    const std::set<QString>& RefusedFolders() const { return refusedFolders_; }
    // The stored-data tree must be rebuilt.
    bool TreeDirty() const { return treeDirty_; }

    // The memory image file in the start folder.
    QString imagePath() const;

private:
    // Copies the memory (whole, or as the settings say) and proves it; true
    // when the copy is complete, proven, the instrument it began with still
    // answers and nothing came unasked since the proof: it may be stored.
    // Before the copy the instrument answering is held against the pages'
    // as `firstCheck` (the step a refusal names).
    bool readProvenCopy(bool wholeMemory, IdentityCheck::Step firstCheck = IdentityCheck::Step::Copy);
    // Stores the proven copy the link holds.
    void storeCopy();
    // Bytes nobody asked for came since the proof: one of the copy's blocks
    // may stand for another after all. True, with the operator told that
    // nothing is stored, when so.
    bool inDoubtSinceProof();
    // The live model with the identity read from the instrument: what the
    // copy's logs are filed under.
    clsInstrument filedUnder() const;
    // Moves the serial log of a failed download into "ErrorLogs".
    void keepSerialLog();
    // Proves the copy just made against the instrument (LinkOperations::
    // ProveCopy), the progress window showing how far; only then does its
    // image take the image file's name. False, with the operator told that
    // nothing was stored and why, when it is not proven or its image could
    // not take the name.
    bool proveCopy();
    // The copy was canceled before it was complete: nothing of it is stored,
    // as the log box and the serial log say.
    void tellCopyCanceled();
    // The image file could not be written: why, in the system's words, and
    // the folder that cannot be written, when that is the cause.
    void tellImageNotWritten();
    // Nothing of the copy is stored, because its proof ended as `kind` (at
    // `block`): the log box and the serial log say so, why, and what to do.
    void tellUnstored(const CopyProofEnd& end);

    LinkOperations& link_;
    DownloadReport& report_;
    clsInstrument& instrument_;
    QString startFolder_;
    bool safelyStored_ = false;
    bool copyInDoubt_ = false;
    bool textUnreadable_ = false;
    // The last copy was refused because another instrument answered.
    bool identityRefused_ = false;
    std::vector<StoredLogKey> storedLogs_;
    std::vector<StoredLogKey> copyLogs_;
    bool everyLogKnown_ = false;
    std::set<QString> refusedFolders_;
    bool treeDirty_ = false;
    ClearCheck clearCheck_;
};
