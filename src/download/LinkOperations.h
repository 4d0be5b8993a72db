#pragma once
// What the download page's sequences ask of the instrument link, and what
// they hear from it. The sequences are written against these two interfaces
// only, so they run the same over the real link and over a scripted one.
//
// Every operation is synchronous for its caller: it ends when the exchange
// has ended (the link pumps window events meanwhile).
#include "link/ClearEnd.h"
#include "link/CopyProofEnd.h"
#include "link/ReplyRefusal.h"
#include "platform/FileFailure.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class BinaryLogReader;
struct LoadedImage;
class clsInstrument;
enum class ScanResult;

class LinkOperations {
public:
    virtual ~LinkOperations();

    // ---- State -----------------------------------------------------------
    virtual bool Connected() const = 0;
    // Which connection the link is in: a new number each time an instrument
    // connects (0 before the first). The instrument may be another one after
    // a lost line, so what was read from it holds only within its connection.
    virtual quint64 ConnectionNumber() const = 0;
    // Whether the link's port is open (the serial port lamp shows it).
    virtual bool PortOpen() const { return true; }
    // Set by the progress window's Cancel and by the link when a memory block
    // timed out; every operation clears it when it starts.
    virtual bool Cancel() const = 0;
    virtual void setCancel(bool cancel) = 0;
    // The program is ending: no operation clears it, and the link sends
    // nothing more (no erase, no power off).
    virtual bool StopRequested() const { return false; }
    // An operation of several exchanges runs (see LinkOperationScope): no
    // connection may start another one inside it.
    virtual void BeginOperation() {}
    virtual void EndOperation() {}
    virtual bool OperationRunning() const { return false; }
    // True when the last memory copy stopped because a block timed out.
    virtual bool BinaryRetry() const = 0;
    // A download's memory copy begins: a copy run again after a time-out
    // within this download is held to what its first copy read, never to an
    // earlier download's.
    virtual void BeginMemoryCopy() {}
    // The last memory copy was refused: the instrument's answers came out of
    // step with the requests, so no block of it can be trusted. Every link
    // answers it its own way: a default would answer for a copy it never saw.
    virtual bool CopyInDoubt() const = 0;
    virtual void setTimerEnabled(bool enabled) = 0;
    virtual void setRunDensty(bool run) = 0;
    virtual bool ZeroStatus(int index) const = 0;
    virtual bool SpanStatus(int index) const = 0;

    // Why the instrument's last answer was refused (which command, what was
    // wrong, and whether asking again can cure it); Kind None once an answer
    // was taken since, or none was refused since the last read of the
    // information or identity began.
    virtual ReplyRefusal LastRefusal() const { return {}; }
    // Why the last memory copy could not write the image file; none when it
    // could.
    virtual FileFailure ImageWriteFailure() const { return {}; }

    // ---- Serial log --------------------------------------------------------
    // One time-stamped line in "SerialLog.log".
    virtual void AddLog(const QString& text) = 0;

    // ---- Operations ----------------------------------------------------------
    virtual bool GetInstrument(clsInstrument& model) = 0;
    // Reads only what identifies the instrument (ROM number, user, station,
    // serial and manufacture number) into `model`, nothing else of it
    // touched; the link's live readings stay with the model they went to.
    virtual bool GetRomNo(clsInstrument& model) = 0;
    virtual bool GetLatestHistory(clsInstrument& model) = 0;
    virtual bool GetLatestBumpHistory(clsInstrument& model) = 0;
    virtual bool GetBinDump(QString& filePath, int firstBlock, int lastBlock) = 0;
    virtual bool GetFastBinDump(QString& filePath) = 0;
    // The image as the last copy wrote it, held by the link: the logs are
    // read from these bytes, never from whatever stands under the image's
    // name afterwards. Empty when no copy has made one.
    virtual QByteArray CopiedImage() const = 0;
    // Hands the memory image, loaded once for the whole store, to the
    // collection, with the serial log's lines of an image read around it.
    // The link answers True whatever the scan found; the scan's own outcome
    // is given through `scan` so the caller can tell a failed area from an
    // empty one.
    virtual bool ReadBinDump(const LoadedImage& image, BinaryLogReader& collection, ScanResult* scan = nullptr) = 0;
    // False both when a write failed and when no changed setting was there
    // to send; NothingToUpload() tells the two apart.
    virtual bool SetInstrument(clsInstrument& model) = 0;
    // After a SetInstrument that answered false: true when it found nothing
    // to send, so nothing was refused. A link that cannot tell says false:
    // an unknown outcome is never shown as a success.
    virtual bool NothingToUpload() const { return false; }
    virtual bool SetDateTime(double oleDate) = 0;
    // Told while the instrument erases its memory, each time either changes:
    // how long the clear has run, and the seconds until the link next asks
    // whether it has finished (0 while it asks, or when the checks follow one
    // another without a wait to count down).
    using ClearWait = std::function<void(int secondsRunning, int secondsToCheck)>;
    // Told before each block the proof reads again: it is the nth (from 1)
    // of `blocks`. The proof takes as long as the copy did.
    using ProofProgress = std::function<void(int nth, int blocks)>;
    // Right after a download's copy, before anything of it is stored: proves
    // the copy against the instrument, every block it stored read again and
    // the same, the answers shown in step by the instrument's own. False, with
    // CopyInDoubt(), when it cannot be proven; a Cancel during it (Cancel())
    // ends it unproven. Only a proven copy becomes the image file: false too,
    // with ProofEnded() proven and ImageWriteFailure(), when its image could
    // not take that name. Every link proves it its own way: none is taken as
    // proven by default.
    virtual bool ProveCopy(const ProofProgress& told) = 0;
    // How the last ProveCopy ended: the operator is told why nothing was
    // erased as it was, never a disconnection or a Cancel as answers out of
    // step.
    virtual CopyProofEnd ProofEnded() const = 0;
    // The clear after a download's copy whose logs were stored, the only
    // clear that may follow a copy: refused (NotSent, with CopyInDoubt())
    // when the copy is not proven or bytes came from the instrument unasked
    // since its last block (a late answer one of its blocks may stand for).
    // Answers how the clear ended, from what the instrument said last
    // (Confirmed only when it said it had finished); what an end means for
    // the memory and for switching the instrument off is ClearEnd's to say
    // (link/ClearEnd.h), never the caller's. It is the only clear of the
    // memory this interface offers: no other road sends XC,W.
    virtual ClearEnd ClearAfterCopy(const ClearWait& waiting) = 0;
    // After ClearAfterCopy sent the clear: bytes nobody asked for came in
    // front of its answers, so the copy may have been out of step. No
    // default: "in step" would tell an erase after a doubtful copy as clean.
    virtual bool CopyOutOfStepAtClear() const = 0;
    // Memory blocks read in step, as the copy's proof reads them (a marker
    // before the first, between every two and after the last): the blocks'
    // bytes are the memory's, whatever they hold. Read before a clear and
    // after it, to see the clear in the memory itself. `end` is Proven when
    // every block came as asked; otherwise how and where the reads ended.
    struct BlocksRead {
        CopyProofEnd end{CopyProofEnd::Kind::Unread};
        QList<QByteArray> contents; // 512 bytes each, in the order asked
        bool read() const { return end.proven(); }
    };
    virtual BlocksRead ReadBlocksInStep(const QList<int>& blocks) = 0;
    // One completion check of a clear ("XC,C"): what the instrument answers
    // to it now. Finished is any instrument's answer that is not clearing.
    enum class ClearCheck { Finished, Busy, Unanswered };
    virtual ClearCheck AskClearFinished() = 0;
    virtual bool BodyPowerOff() = 0;
    // The connection is given up and probed for until an instrument answers
    // (a new connection then): the way on after an instrument was left
    // clearing, which answers again only once it has finished.
    virtual void ProbeUntilAnswered() = 0;
    // Waits this many ticks of the link's 100 ms clock while events run, as
    // the link's own waits for the instrument do: a stop ends it at once.
    virtual void WaitTicks(int ticks) = 0;
    virtual bool ZeroCal(const QString& gasFlags) = 0;
    virtual bool SpanCal(const QString& gasFlags) = 0;
};

// One run of the download page, the automatic mode or the option page, for
// as long as it lives.
class LinkOperationScope {
public:
    explicit LinkOperationScope(LinkOperations& link) : link_(link) { link_.BeginOperation(); }
    ~LinkOperationScope() { link_.EndOperation(); }
    LinkOperationScope(const LinkOperationScope&) = delete;
    LinkOperationScope& operator=(const LinkOperationScope&) = delete;

private:
    LinkOperations& link_;
};

// The link's events, raised synchronously from inside the link, in the
// link's own numbering (1 OnConnect ... 11 StsIdle).
class LinkEventListener {
public:
    virtual ~LinkEventListener();

    virtual void OnConnect() {}
    virtual void Densty(std::array<float, 5>& values) { (void)values; }
    virtual void ConnectRetry(qint16& retryCount) { (void)retryCount; }
    virtual void InstMessage(const QString& text) { (void)text; }
    virtual void InterMessage(const QString& text) { (void)text; }
    virtual void AlarmMessage(const QString& text) { (void)text; }
    virtual void DumpMessage(const QString& text) { (void)text; }
    virtual void OnDisconnect() {}
    virtual void IrDAError(qint16& errorNumber) { (void)errorNumber; }
    virtual void StsTransmit() {}
    virtual void StsIdle() {}
};
