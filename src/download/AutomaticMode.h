#pragma once
// The automatic mode: when an instrument connects and the settings ask for
// it, its information and logger memory are downloaded and stored, its data
// is removed when that is chosen, and it is switched off, all without a
// click. The instrument's memory is removed only when every log of the copy
// is safely in the database; the power off follows, after a failed or
// cancelled download as well, unless the instrument's clear may still be
// running, and only while the instrument whose identity the run read answers
// (its identity read again just before). An instrument left on
// for its clear is looked for until it answers; it then gets the buttons,
// not another run.
//
// Also the two check boxes that choose the mode, with their questions.
#include "download/DownloadPage.h"
#include "link/ClearEnd.h"
#include "model/InstrumentIdentity.h"

#include <QString>
#include <QStringList>

#include <optional>

class DownloadPageView;
class LinkOperations;
class clsInstrument;

class AutomaticMode {
public:
    // The pause before the data removal and before the power off: 2 seconds
    // of the link's clock, a wait for the instrument like the link's own, so
    // that a stop ends it at once.
    static constexpr int WaitTicks = 20;

    AutomaticMode(LinkOperations& link, DownloadPage& page, DownloadPageView& view);

    // Runs whole inside the connect handler. True when every step succeeded.
    bool RunAutomaticMode();

    // The boxes' click, after the box changed; `armed` guards against the
    // handler's own changes and against clicks while the window sets them.
    void chkAutoLoad_Click(int index, bool& armed) { CheckBoxClick(view_, index, armed); }
    static void CheckBoxClick(DownloadPageView& view, int index, bool& armed);

private:
    enum class Where {
        StoredAndErased,
        StoredErasedOutOfStep,
        // Stored, and on the instrument as its clear left them (none sent:
        // kept): told by how the clear ended.
        StoredAsTheClearLeftThem,
        // Stored, all but the logs that stopped the erase, and all still on
        // the instrument, which was not cleared.
        StoredButErasureStopped,
        // The store left logs out, and the database holds all but those the
        // check found not on file (an earlier download may have stored the
        // rest); all still on the instrument.
        OnFileAllBut,
        OnlyOnInstrument
    };

    // False, with why in the log box, when the logs could not be stored.
    bool dataFolderWritable();
    bool removeData();
    // The removal is not sent, on purpose: the box says so and `why`; the
    // serial log the failure and `serialWhy` (when given). Always false.
    bool withhold(const QString& why, const QString& serialWhy);
    // A failure line, the same in the box and the serial log.
    void tellFailure(const QString& line);
    // The removal is not sent because the copy could not be proven against
    // the instrument: the box says why, as the proof ended. Always false.
    bool withholdUnproven();
    // The same after the operator's Cancel. Always false.
    bool withholdCanceled();
    // The removal was sent and failed. Always false.
    bool failed();
    // The run's last line: where the logs of the instrument are now;
    // `refusedFolder`, a trend folder this run's store met as a link or no
    // folder, is what keeps them there, and so is a proof that `markerUnread`
    // (a marker's answer that named no entry).
    void tellWhereTheLogsAre(Where where, const QString& refusedFolder, bool markerUnread);
    // After a failed run: where its serial log is, and the files failed
    // steps kept it in (the logs kept so far, `keptBefore` before the run).
    void tellWhereTheSerialLogIs(int keptBefore);
    // The power off, only while the instrument whose logs were downloaded
    // answers (read just before it); true when it was sent.
    bool powerOff();
    // The run leaves the instrument switched on: the operator gets the
    // commands, at once when `answering` (the instrument gave its identity),
    // else once an instrument answers the probes the link goes on with.
    void leaveOn(bool answering);
    // The logs of this download that are not on file as the proven copy
    // gives them (missing, differing, or unreadable), one line each with
    // what to do, less those the store told already (or why the database
    // could not be read back); empty when all are there. Notes the logs in
    // erasureStoppedBy_.
    QString logsNotOnFile();
    // True, with the serial log line (text id) that the step is skipped, once
    // the program is ending.
    bool stopping(int skippedLine);
    // The mode's wait before a step; false when the program is ending before
    // or during it (a stop during it ends it there).
    bool waitUnlessStopping(int skippedLine);

    LinkOperations& link_;
    DownloadPage& page_;
    DownloadPageView& view_;
    // The database did not show every log of the copy before the erase.
    bool storeInDoubt_ = false;
    // The logs (as the Data page lists them) that the check before the erase
    // found not on file as the copy gives them, the database read whole.
    QStringList erasureStoppedBy_;
    // After a store that left logs out: the logs of the copy the database
    // does not hold as the copy gives them (OnFileAllBut).
    QStringList notOnFile_;
    // How this run's clear ended when it was not confirmed (NotSent when none
    // was sent or it was confirmed; NothingToClear when the copy held nothing
    // the clear erases): a clear that may still run keeps the instrument
    // switched on.
    ClearEnd clearEnd_ = ClearEnd::NotSent;
    // The clear was confirmed, but bytes nobody asked for came in front of
    // its answers: the copy may have been out of step.
    bool clearOutOfStep_ = false;
    // A run left an instrument clearing: the next connection is handed to
    // the operator's buttons, not run (no erase or power off by itself on a
    // memory perhaps half erased).
    bool handBackNext_ = false;
    // The identity this run's download read in this connection, also when
    // the download failed or was cancelled after it; none when none was read.
    std::optional<InstrumentIdentity> downloaded_;
    // How this run's power off went.
    PowerOff::End switchedOff_;
};
