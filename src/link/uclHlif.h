#pragma once
// The instrument link: finds and keeps the connection with the MV-4820 over
// its transport (HlifTransport: the serial and the infrared port control,
// the link's clock, every frame sent and received), runs the operations,
// decodes replies into the bound instrument model and reports what happens
// on the line through its signals.
//
// Everything runs on the one UI thread. An operation is synchronous for its
// caller: it sets Status(), sends one frame and pumps events until the
// receive side or the clock changes the status. Port events and ticks run
// inside that pumping. Every wait is bounded, by the link's own time-outs and
// by a wall-clock limit behind them.
#include "link/ClearFollow.h"
#include "link/CopyProof.h"
#include "link/HlifTransport.h"
#include "link/LinePresence.h"
#include "link/LinkReplyDecoder.h"
#include "link/LinkStatus.h"
#include "link/MemoryCopy.h"
#include "link/MemoryListing.h"
#include "link/ReplyRefusal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class clsInstrument;
class QDateTime;

class uclHlif : public QObject, public LinkStatus, private HlifTransport::Client {
    Q_OBJECT
public:
    // LinkState: the connection.
    enum StateCode : int { StateNone = 0, StateConnecting = 2, StateConnected = 3 };

    static constexpr int BlockBytes = HlifTransport::BlockBytes;
    static constexpr qint64 ImageBytes = MemoryCopy::ImageBytes;

    // With the production ports: the serial control and the infrared control
    // named by MV4820_IRCOMM_PORT, on QTimers.
    explicit uclHlif(QObject* parent = nullptr);
    // With the given ports and clock (tests, the simulator); a null infrared
    // port means an unavailable one.
    uclHlif(std::unique_ptr<PortControl> serial, std::unique_ptr<PortControl> infrared,
            std::unique_ptr<TickSource> ticks, QObject* parent = nullptr);
    ~uclHlif() override;

    // One serial log line "hh:mm:ss text".
    void AddLog(const QString& vData);

    int Timeout() const { return transport_.Timeout(); }
    void setTimeout(int seconds) { transport_.setTimeout(seconds); }
    int Retry() const { return transport_.Retry(); }
    void setRetry(int retries) { transport_.setRetry(retries); }
    // The operator's Cancel: it ends the exchanges of the operation it was
    // pressed in and stays set for the program to read afterwards; the
    // clock's own requests (the probe, the live reading) never heed it.
    bool Cancel() const { return transport_.Cancel(); }
    void setCancel(bool cancel) { transport_.setCancel(cancel); }
    // The program is ending (window closed, SIGTERM). Unlike Cancel, which
    // each operation clears when it starts, a stop stays: from then on no
    // frame is sent (no erase, no power off, no write) and every wait ends.
    void RequestStop() { transport_.RequestStop(); }
    bool StopRequested() const { return transport_.StopRequested(); }
    // The host runs an operation of several exchanges (a download, the
    // automatic mode, a power off). Its waits let events run, so a
    // converter plugged in again meanwhile would connect and start a second
    // run inside the first: no probe is sent while one runs. Probing goes on
    // when the last has ended.
    void BeginOperation() { ++operationDepth_; }
    void EndOperation() { operationDepth_ = qMax(0, operationDepth_ - 1); }
    bool OperationRunning() const { return operationDepth_ > 0; }
    // The connection is given up and probed for anew, with no end to the
    // probes until an instrument answers (then OnConnect, a new connection):
    // after an instrument was left clearing its memory, it answers again
    // only once it has finished, and another one may be put on the line
    // meanwhile. Nothing is sent after a stop.
    void ProbeUntilAnswered();
    bool BinaryRetry() const { return transport_.BinaryRetry(); }
    void setBinaryRetry(bool on) { transport_.setBinaryRetry(on); }
    // A download's memory copy begins: what the copies of earlier downloads
    // read is forgotten and BinaryRetry is cleared. Within one download a
    // copy run again after a block time-out (BinaryRetry set when it starts)
    // must read every block the first copy read exactly as it did.
    void BeginMemoryCopy();
    // The last memory copy was refused because the instrument's answers came
    // out of step with the requests (bytes beyond a block or between blocks,
    // or a block that read differently the second time): a late answer may
    // have been taken for another block, so nothing of that copy may be used.
    bool CopyInDoubt() const { return copy_.inDoubt(); }
    // Proves the last memory copy against the instrument before its clear
    // (CopyProof): every block whose bytes it stored is asked for once more,
    // the last first, between markers answered in their place
    // (ReadProofMarker), and must read as the copy holds it. A block that
    // reads otherwise, a marker out of its place, bytes nobody asked for, or
    // a block or marker not read put the copy in doubt (CopyInDoubt), and so
    // does a Cancel during it. Only a proven copy's image then takes the
    // image file's name; any other leaves the file as the last proven copy
    // made it. True when the copy is proven and its image took the name
    // (once per copy; ImageWriteFailure() when it could not). `told` hears,
    // before each block, that it is the nth of the blocks read again.
    bool ProveCopy(const std::function<void(int nth, int blocks)>& told = {});
    // Memory blocks read as the proof reads them, with no copy to hold them
    // against: how it ended, and what the blocks held.
    using BlocksInStep = CopyProof::BlocksInStep;
    // Reads `blocks` (0-1023) in the order given, each once and never resent,
    // between markers answered in their place (CopyProof::ReadInStep): the
    // bytes are then the memory's, whatever copy was or was not made in this
    // connection, and whatever it was found to be. Leaves the operator's
    // Cancel and BinaryRetry as they were, and the line settled for the next
    // request.
    BlocksInStep ReadBlocksInStep(const QList<int>& blocks);
    // After a ProveCopy that failed: how it ended (a block read otherwise,
    // bytes nobody asked for, a block not answered, a Cancel or a stop, the
    // instrument gone from the line) and at which block.
    const CopyProofEnd& ProofEnded() const { return copy_.proofEnd(); }
    // Clears the logger memory ("XC,W") after the memory copy whose logs were
    // stored: the one way to clear after a copy. Only while that copy still
    // stands and is proven (ProveCopy): bytes that came from the instrument
    // unasked since its last block (an answer one of its blocks may have
    // taken the place of) put it in doubt, and then nothing is sent.
    bool ClearAfterCopy();
    // After ClearAfterCopy sent the clear: bytes nobody asked for came before
    // the clear ended (in front of its answers), so the copy may have been
    // out of step with the memory just erased.
    bool CopyOutOfStepAtClear() const { return copy_.outOfStepAtClear(); }

    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Get: the active channel's port number; Let: the serial control's.
    int CommPort() const;
    void setCommPort(int port);
    // The serial control's device (Linux has no port numbers); empty means
    // the device that CommPort stands for.
    QString PortName() const;
    void setPortName(const QString& device);
    bool SerialComm() const { return transport_.SerialComm(); }
    void setSerialComm(bool serial) { transport_.setSerialComm(serial); }
    // Opens or closes the active channel's port; a failure of the serial
    // control is not passed on (the port just stays closed): the owner reads
    // PortOpenFault() and tells the operator.
    bool PortOpen() const;
    void setPortOpen(bool open);
    // The serial port is closed because the program closed it (a power off,
    // a close through setPortOpen), not because its converter went; opening
    // it again clears it.
    bool PortClosedOnPurpose() const { return portClosedOnPurpose_; }
    // Why the active channel's port last failed to open, in the system's
    // words too; None while it opened.
    PortControl::OpenFault PortOpenFault() const;
    QString PortOpenError() const;
    // Whether the infrared channel can be used at all (an IrCOMM tty named).
    bool InfraredAvailable() const;
    bool DTREnable() const;
    void setDTREnable(bool on);
    int Handshaking() const;
    void setHandshaking(int mode);
    bool RTSEnable() const;
    void setRTSEnable(bool on);
    QString Settings() const;
    void setSettings(const QString& settings);
    // Five stored values without further effect; other indexes are ignored.
    qint32 FactCal(int index) const;
    void setFactCal(int index, qint32 value);

    // The model replies are decoded into; not owned. Null while none is bound
    // (replies then decode into a scratch model of the link's own).
    clsInstrument* Instrument() const { return instrument_; }
    void setInstrument(clsInstrument* model) { instrument_ = model; }

    // The image file of the dump in progress: each dump sets it from the path
    // its caller passes (the caller asks MemoryImageFile); outside a dump the
    // program does not read it. Tests set it to read single blocks.
    QString BinDumpPath() const { return binDumpPath_; }
    void setBinDumpPath(const QString& path) { binDumpPath_ = path; }
    // Why the last memory copy could not write its image (a full disk: the
    // system's "No space left on device"); none when it could. Each copy
    // starts it afresh.
    FileFailure ImageWriteFailure() const { return copy_.writeFailure(); }
    // The image as the last memory copy wrote it (GetBinDump,
    // GetFastBinDump), held in memory block by block as each was written:
    // what the logs are read from afterwards. The file under the image's
    // name may have been replaced by then (a shared start folder), so it is
    // never read back by its name. Empty before a copy has made its image.
    const QByteArray& CopiedImage() const { return copy_.image(); }

    // Status 2, tick count 0; the connection and the port stay as they are.
    bool DisConnect();
    bool Connected() const { return linkState_ == StateConnected; }
    // Counts the connections the probe has made (each OnConnect), from 1;
    // 0 before the first. What was read from the instrument belongs to the
    // connection it was read in: after a lost line it may be another one.
    quint64 ConnectionNumber() const { return connectionNumber_; }
    // Why the last answer was refused, until an answer is taken again (and
    // as each read of the instrument's information or identity begins):
    // Kind::None then.
    const ReplyRefusal& LastRefusal() const { return lastRefusal_; }
    int LinkState() const { return linkState_; }

    bool TimerEnabled() const;
    void setTimerEnabled(bool on);
    int Status() const { return transport_.Status(); }
    void setStatus(int code) { transport_.setStatus(code); }

    // Sends one complete frame on the active channel.
    void DataSend(const QByteArray& Datas, bool InitFlag) { transport_.DataSend(Datas, InitFlag); }
    static QByteArray BuildFrame(const QByteArray& body, char terminator);

    // Live readings every second while on; off waits for a reading on its way.
    bool RunDensty() const;
    void setRunDensty(bool on);

    // Decodes one received frame (control characters and terminator
    // included) into the bound model and the link's members; true when it is
    // a good reply. Its CRs become commas in the caller's copy.
    bool ParseReply(QByteArray& frame);
    QByteArray LastReply() const { return lastReply_; }
    bool AckFlag() const { return ackFlag_; }
    QString ZeroResult() const { return zeroResult_; }
    QString SpanResult() const { return spanResult_; }

    // One exchange: status set to statusCode, the body framed with EOT and
    // sent, events pumped until the status changes; true when it ended in
    // success (6).
    bool Exchange(const QByteArray& body, int statusCode);
    // Pumps events until the tick count, zeroed first, reaches ticks.
    bool WaitTicks(int ticks) { return transport_.WaitTicks(ticks); }
    // Requests memory block 0-1023 ("EP,R,") and waits until its 512 bytes
    // are in the image (the running copy's, else BinDumpPath) at the block's
    // place, or handed whole to `sink` when one is given (nothing written);
    // true on success (6). Ends early when Cancel is set. `answerBegins`,
    // when given, runs once: while the rest of the block is still on the line
    // (as its first bytes come; on infrared, whose control hands the block
    // over whole, once its request has left), or as the read ends without
    // them.
    bool ReadMemoryBlock(int block, const std::function<bool(QByteArrayView)>& sink = {},
                         const std::function<void()>& answerBegins = {});

    // --- Settings download ------------------------------------------------
    // The read bodies of the settings download, in the order they are sent.
    static const QList<QByteArray>& DownloadCommandList();
    // Each binds the model and answers false for a null one without sending.
    bool GetInstrument(clsInstrument* iObj);
    bool GetRomNo(clsInstrument* iObj);
    bool GetLatestHistory(clsInstrument* iObj);
    bool GetLatestBumpHistory(clsInstrument* iObj);
    bool GetGasInfo(clsInstrument* iObj);
    bool GetAutoCalDensty(clsInstrument* iObj);

    // --- Memory dump ----------------------------------------------------------
    bool GetBinDump(const QString& FilePath, int sb, int eb);
    bool GetFastBinDump(const QString& FilePath);
    // Blocks sb..eb into BinDumpPath(); recsize above 0 applies the stop rule.
    bool GetBinDump2(int sb, int eb, int recsize);
    // Record test of the block at address of the copied image (CopiedImage;
    // what no copy has written reads as erased): 1 all empty, 2 all used,
    // 3 mixed (0 for a record size that cannot be tested).
    int inRecord(qint64 address, int recsize, bool stopAtEmpty) const;
    // The serial log's lines around a read of the memory image: `handOver`
    // gives the loaded image to a log collection (the link reads no log).
    void ReadBinDump(const std::function<void()>& handOver);
    // The memory list as a text listing.
    bool GetRomDump2(const QString& FileNames);

    // --- Instrument operations --------------------------------------------------
    bool SetDateTime(const QDateTime& vData);
    bool BodyDataClear();
    bool PowerDataClear();
    // How the last data clear ended, from what the instrument said last
    // (what that means for its memory: ClearEnd.h).
    ClearEnd ClearEnded() const { return clearFollow_.end(); }
    bool DefaultInstrument();
    bool BodyPowerOff();
    bool SetPump(bool Values);
    bool ZeroCal(const QString& GasFlag);
    bool ZeroStatus(int IndexNo) const;
    bool SpanCal(const QString& GasFlag);
    bool SpanStatus(int IndexNo) const;

    // --- Settings upload ----------------------------------------------------------
    // True only when at least one changed setting was sent, and every write
    // was accepted.
    bool SetInstrument(clsInstrument* iObj);
    // The last SetInstrument found no changed setting to send (and so sent
    // nothing and failed nothing).
    bool NothingToUpload() const { return nothingToUpload_; }

    PortControl* infraredPort() const { return transport_.infraredPort(); }
    TickSource* tickSource() const { return transport_.tickSource(); }

signals:
    void OnConnect();
    void Densty(float Value1, float Value2, float Value3, float Value4, float Value5);
    void ConnectRetry(int RetryCount);
    void InstMessage(const QString& MessageString);
    void InterMessage(const QString& MessageString);
    void AlarmMessage(const QString& MessageString);
    void DumpMessage(const QString& MessageString);
    void OnDisconnect();
    void IrDAError(int ErrorNumber);
    void StsTransmit();
    void StsIdle();
    // A memory copy or range read failed; the window sounds it.
    void Beep();
    // A data clear waits for the instrument to erase its memory: how long
    // the clear has run and the seconds until the next check whether the
    // instrument has finished (0 while a check is on its way or the checks
    // follow one another), each time either changes, on the link's clock.
    void ClearWaiting(int secondsRunning, int secondsToCheck);

private:
    // The transport's questions (HlifTransport::Client).
    bool answersLastRequest(const QByteArray& frame) const override;
    bool takeReply(QByteArray& frame) override { return ParseReply(frame); }
    void unaskedBytes(qsizetype count, bool dropped) override;
    bool extraBytesSpoilBlock(qint64 offset, qsizetype extraBytes) override;
    bool storeBlock(qint64 offset, QByteArrayView block) override;
    bool connecting() const override { return linkState_ == StateConnecting; }
    void clockStep() override;
    void lineEvent(int eventCode) override;

    // The memory copy's answers are out of step: a running copy fails, and
    // the copy is kept in doubt until the next one starts.
    void doubtCopy(const QString& why);
    // The start and the end of one memory copy (GetBinDump, GetFastBinDump):
    // false, told, when its image cannot be made.
    bool beginCopyPass(const QString& path, bool fresh);
    bool endCopyPass(bool complete);
    // After the last block: nothing may follow it, or the answers were out
    // of step (an answer still on its way is one a block took the place of).
    // After a time-out or stray bytes the line must stay quiet a while; a
    // copy without either ends at once. True when nothing followed.
    bool copyEndsQuiet();
    // Operations need the connection; without it they fail at once.
    bool refuseUnconnected();
    // The instrument left the line (lines dropped, out of the beam, readings
    // unanswered), or the port closed: nothing it says can come.
    bool instrumentGone() const;
    // An instrument may be at the line: it is probed for from the first
    // probe on, and one that answers connects.
    void probeAnew();
    // True, with the status set, when a request cannot go: the program is
    // stopping (cancelled), the line is lost, there is no connection or no
    // open port (failed).
    bool refuseToSend(const QByteArray& body);

    // Connection.
    void onReadingTick();
    void connectStep();
    void onLineChange();
    // The instrument is gone from the line or the beam: not connected,
    // nothing sent until it is back, the exchange pending failed.
    void loseInstrument();

    // Operations.
    bool readExchange(const QByteArray& body, bool interMessages);
    bool runDownload(clsInstrument* iObj, qsizetype count);
    bool ReadOne(const QByteArray& Command, clsInstrument* iObj);
    void SendAndWait(bool& Ok, const QByteArray& Frame, bool& Wrote);
    bool dataClear(const QByteArray& code);
    // How a read of the proof ended that did not come as asked.
    CopyProofEnd::Kind proofReadEnd() const;
    // The reads of a proof or of ReadBlocksInStep: `reads` is handed the
    // link's block and marker reads, with the operator's Cancel and
    // BinaryRetry set aside until it is done and the line settled after it.
    // `ofCopy`: they prove the watched copy, which bytes out of step then
    // put in doubt (and which was in doubt from before they began).
    // `told` is how far they are, handed to `reads` as CopyProof tells it.
    void readInStep(bool ofCopy, const std::function<void(const CopyProof::Line&, const CopyProof::Progress&)>& reads,
                    const CopyProof::Progress& told = {});
    // One marker of the reads in step (ProofMarker, CopyProof): its request
    // sent once and its answer awaited, never resent and never decoded into
    // the model. Proven when the answer naming `index` came whole and alone,
    // whatever its entry holds; MarkerUnreadable when a whole station-list
    // answer came alone but names no entry; OutOfStep when anything else
    // came; otherwise Unread, Canceled or InstrumentGone.
    CopyProofEnd::Kind ReadProofMarker(int index);
    // The reads in step met bytes out of their place (and the copy they
    // prove is in doubt).
    void stepOutOfStep(const QString& why);
    bool stepOutOfStep() const { return stepRead_.outOfStep || (stepRead_.ofCopy && copy_.inDoubt()); }
    // The clear that follows a copy is refused when the copy is in doubt.
    bool refuseClearOfCopyInDoubt(const QByteArray& body);
    bool readFastArea(int probe, int emptyStart, int emptyEnd, int usedStart, int usedEnd, bool& anyFailed);
    // Blocks sb..eb into BinDumpPath(), without beep; logBlocks writes the
    // per-block line of the full copy.
    bool readBlockRange(int sb, int eb, int recsize, bool logBlocks);
    // The record test of the block just copied, on the bytes in hand when the
    // image holds exactly those at its place, else on the image.
    int copiedBlockRecordTest(int block, int recsize, bool stopAtEmpty) const;

    clsInstrument& model();
    // Keeps what a decoded reply told the link itself.
    void hear(const LinkReplyDecoder::LinkNews& news);

    HlifTransport transport_;
    clsInstrument* instrument_ = nullptr;
    // Replies arriving while no model is bound decode into this one.
    std::unique_ptr<clsInstrument> scratchModel_;

    QByteArray lastReply_;
    int operationDepth_ = 0;
    QString binDumpPath_;
    // The memory copy (GetBinDump, GetFastBinDump): its image, its checks.
    MemoryCopy copy_;
    // The reads in step running (readInStep): whether they prove the copy,
    // whether their first request has left (bytes held before it are an
    // earlier exchange's), and whether bytes came out of their place since.
    struct StepRead {
        bool running = false;
        bool ofCopy = false;
        bool requested = false;
        bool outOfStep = false;
    };
    StepRead stepRead_;

    // Connection and properties.
    int linkState_ = StateNone;
    quint64 connectionNumber_ = 0;
    // Whether the instrument is gone (its lines dropped, it left the beam, its
    // readings went unanswered): nothing is sent until it is back, so no
    // exchange waits out its bound for a gone instrument.
    LinePresence presence_;
    // Why the parser refused the last answer (none once it takes one).
    ReplyRefusal lastRefusal_;
    // Keeps a refused answer's reason and writes it to the serial log once.
    void noteRefusal(const ReplyRefusal& refusal);
    // The probes go on until an instrument answers (ProbeUntilAnswered).
    bool probeUntilAnswered_ = false;
    bool portClosedOnPurpose_ = false;
    bool enabled_ = true;
    std::array<qint32, 5> factCal_{};

    // Reply results.
    bool nothingToUpload_ = false;
    bool ackFlag_ = false;
    // The data clear on its way or last run: the link's clock it is
    // measured on, what it told, what it came to.
    ClearFollow clearFollow_;
    QString zeroResult_;
    QString spanResult_;
    // The memory list's listing (GetRomDump2).
    MemoryListing listing_{[this](const QString& progress) { emit DumpMessage(progress); }};
};
