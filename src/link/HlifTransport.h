#pragma once
// The line under the instrument link (uclHlif): the serial and the infrared
// port control, the link's clock, and every frame that leaves or comes in.
// It sends a frame and sends it again within the retries, takes what the
// port hands over into frames or into the running memory block, drops what
// no exchange asked for, times answers out on the link's ticks, and waits,
// bounded, until an exchange has ended or the line is quiet again.
//
// What an answer means is not its business: which request a frame answers,
// what a reply says, what bytes out of their place mean for a memory copy,
// and what a change of the lines means for the connection are the link's,
// asked through Client.
//
// Everything runs on the one UI thread. Port events and ticks run inside
// the waits. Every wait is bounded, by the link's own time-outs and by a
// wall-clock limit behind them.
#include "link/LinkPorts.h"
#include "link/LinkStatus.h"
#include "link/MemoryBlockRead.h"
#include "platform/PortControl.h"
#include "platform/TickSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class HlifTransport : public QObject, public LinkStatus {
    Q_OBJECT
public:
    static constexpr int BlockBytes = MemoryBlockRead::BlockBytes;

    // What only the link can tell the transport.
    class Client {
    public:
        virtual ~Client() = default;

        // A whole frame came while an exchange runs: true when it answers
        // the request sent last. A frame without a readable code is left to
        // the parser to refuse.
        virtual bool answersLastRequest(const QByteArray& frame) const = 0;
        // Decodes the frame (control characters and terminator included);
        // true when it is a good reply. Its CRs become commas.
        virtual bool takeReply(QByteArray& frame) = 0;

        // `count` bytes came that no request asked for: dropped whole
        // (`dropped`, told in the serial log already), or in front of a
        // frame's start.
        virtual void unaskedBytes(qsizetype count, bool dropped) = 0;
        // More bytes came than the block at `offset` has room for; true when
        // that gives the block up (nothing of it stored, the status set).
        virtual bool extraBytesSpoilBlock(qint64 offset, qsizetype extraBytes) = 0;
        // A whole block of a read that brought no sink of its own, at its
        // image offset; false (told in the serial log) when it could not be
        // stored.
        virtual bool storeBlock(qint64 offset, QByteArrayView block) = 0;

        // The link is probing for an instrument.
        virtual bool connecting() const = 0;
        // A tick of the link clock: the probe, or the reply time-out step
        // (replyTimeoutStep) while connected or an exchange runs.
        virtual void clockStep() = 0;
        // The serial lines changed (CtsChanged, DsrChanged), or the infrared
        // control met a device or lost it (IrConnected, IrOutOfRange).
        virtual void lineEvent(int eventCode) = 0;
    };

    // A null infrared port means an unavailable one. The clock and the port
    // events are the transport's from here; Initialise() sets them going.
    HlifTransport(std::unique_ptr<PortControl> serial, std::unique_ptr<PortControl> infrared,
                  std::unique_ptr<TickSource> ticks, Client& client, QObject* parent = nullptr);
    ~HlifTransport() override;

    // The ports' and the clock's settings as the link starts: status idle,
    // the serial control on its stored defaults, the link clock running.
    void Initialise();

    // --- Ports -------------------------------------------------------------
    PortControl* serialPort() const { return ports_.serial(); }
    PortControl* infraredPort() const { return ports_.infrared(); }
    TickSource* tickSource() const { return ticks_.get(); }
    bool SerialComm() const { return ports_.serialComm(); }
    void setSerialComm(bool serial) { ports_.setSerialComm(serial); }
    PortControl* activePort() const { return ports_.active(); }

    // --- Status, retries, time-outs --------------------------------------------
    int Status() const { return status_; }
    void setStatus(int code) { status_ = code; }
    bool exchangePending() const;
    int Timeout() const;
    void setTimeout(int seconds);
    int Retry() const { return retry_; }
    void setRetry(int retries) { retry_ = retries; }
    // The retries the running exchange (or the probing) has used.
    int retryCount() const { return retryCount_; }
    void setRetryCount(int count) { retryCount_ = count; }
    qint64 tickCount() const { return tickCount_; }
    void restartTickCount() { tickCount_ = 0; }
    // The frame sent last; emptied so that afterwards it tells whether a
    // command left.
    const QByteArray& lastFrame() const { return lastFrame_; }
    void forgetLastFrame() { lastFrame_.clear(); }
    // A frame came during the running exchange that could not be read (a
    // wrong checksum, a frame cut short): the request was heard.
    bool answerSpoilt() const { return answerSpoilt_; }

    // The operator's Cancel (uclHlif::Cancel) and the program's stop
    // (uclHlif::RequestStop): from the stop on no frame is sent.
    bool Cancel() const { return cancel_; }
    void setCancel(bool cancel) { cancel_ = cancel; }
    void RequestStop();
    bool StopRequested() const { return stopRequested_; }
    // A memory block timed out (and set Cancel with it).
    bool BinaryRetry() const { return binaryRetry_; }
    void setBinaryRetry(bool on) { binaryRetry_ = on; }

    // --- Sending ----------------------------------------------------------------
    // Sends one complete frame on the active channel.
    void DataSend(const QByteArray& Datas, bool InitFlag);
    static QByteArray BuildFrame(const QByteArray& body, char terminator);
    // The status set to statusCode and the frame sent, as an exchange's
    // first send.
    void request(const QByteArray& frame, int statusCode);
    // One exchange: status set to statusCode, the body framed with EOT and
    // sent, events pumped until the status changes; true when it ended in
    // success (6).
    bool exchange(const QByteArray& body, int statusCode);
    // The clock's own request (the probe, the live reading), sent from a
    // tick: what the port holds is dropped without pumping events, and no
    // Cancel ends its exchange. `fresh`: its retries start over.
    void sendClockRequest(const QByteArray& body, bool fresh);
    // A request sent once and never again (the proof's marker): a second
    // answer would stand where the next request's belongs.
    void sendOnce(const QByteArray& body, int statusCode);

    // --- Receiving --------------------------------------------------------------
    // Received bytes that belong to no running exchange: logged and dropped
    // (the link judges what they mean: Client::unaskedBytes).
    void discardReceived(const QByteArray& bytes, const char* why);
    // Input the port holds or has on its way before a request (a memory
    // block or a text frame) or after the last block: logged and dropped, so
    // that only bytes that came after the request make its answer. The
    // clock's own requests (the probe, the live reading) go out from a tick,
    // which must not pump events (a click would run an operation inside it):
    // they drop only what the port holds (`pump` false).
    void dropPendingInput(const char* why, bool pump = true);
    // Whatever the active port holds and has not handed over: logged and
    // dropped (the infrared control's collected blocks and bytes included).
    void discardHeldInput(const char* why);
    // The text received so far in the running exchange, handed over and
    // emptied.
    QByteArray takeReceived();
    // The first frame that ended in the text received, taken out of it and
    // written to the serial log as read (an exchange whose answer is taken
    // whole: StatusProofMarker).
    QByteArray takeFirstFrame();

    // --- Memory blocks -------------------------------------------------------
    // One block read's `answerBegins` (uclHlif::ReadMemoryBlock): run once
    // as the block's answer is on the line (blockAnswerUnderWay), or at the
    // latest as this scope ends.
    class BlockAnswer {
    public:
        BlockAnswer(HlifTransport& transport, const std::function<void()>& answerBegins);
        ~BlockAnswer();
        BlockAnswer(const BlockAnswer&) = delete;
        BlockAnswer& operator=(const BlockAnswer&) = delete;

    private:
        HlifTransport& transport_;
    };
    // Requests memory block 0-1023 ("EP,R,") and waits until its 512 bytes
    // are whole: handed to `sink` when one is given, else stored by the link
    // (Client::storeBlock). True on success (6); ends early when Cancel is
    // set. The link has checked that the request may go.
    bool readBlock(int block, const std::function<bool(QByteArrayView)>& sink);
    // A block read ended before its answer came (a Cancel, a time-out): that
    // answer may still come, and must be no answer of the next request.
    void abandonBlockRead();
    // The image address at which the block read last was stored whole (-1:
    // none), and its bytes.
    qint64 wholeBlockAddress() const { return block_.wholeAddress(); }
    const QByteArray& blockBytes() const { return block_.bytes(); }

    // --- Waits ------------------------------------------------------------------
    // Pumps events while `waiting` holds, within boundMs of the wall clock;
    // false when the bound ran out first. A stop ends it.
    bool pumpWhile(const std::function<bool()>& waiting, qint64 boundMs);
    // The wall-clock bound of one exchange with all its retries.
    qint64 exchangeBoundMs() const;
    // Pumps events while the status stays statusCode; true when it ended in
    // success (6).
    bool waitExchange(int statusCode);
    // Pumps events until the tick count, zeroed first, reaches ticks.
    bool WaitTicks(int ticks);
    // The wait ran out of its bound: told, and failed as timed out.
    void failBeyondWaitLimit();
    // An exchange ended without its answer: one may still come.
    bool lineUnsettled() const { return lineUnsettled_; }
    // After an exchange that ended unanswered, waits (bounded) until its late
    // answer has come and gone, so that it can never be taken for the answer
    // to the next request.
    void settleLine();
    // Waits while `goesOn` holds, until the line has been quiet for `ticks`
    // or Cancel is set (bounded by an exchange's wall-clock limit, should
    // the clock stop).
    void waitQuiet(int ticks, const std::function<bool()>& goesOn);

    // --- Refusals ---------------------------------------------------------------
    // True, with the status set to cancelled, once the program is stopping.
    bool refuseWhenStopping(const QByteArray& body);
    // True, with the status set to failure, when the active port is closed.
    bool portGone();

    // The reply time-out step of a tick: the running exchange sent again
    // within the retries, or failed once they are used up.
    void replyTimeoutStep();

    // The serial log's "R :" line of a frame received.
    static void logFrameRead(const QByteArray& frame);

signals:
    void StsTransmit();
    void StsIdle();
    void ConnectRetry(int RetryCount);
    void IrDAError(int ErrorNumber);

private:
    // A Cancel belongs to the operation it was pressed in, and ends the
    // exchange of that operation on its way. The clock's own requests (the
    // probe, the live reading) are no operation's: a Cancel left set after
    // one must not turn every answer of the instrument into a cancelled one
    // (a probe would then never connect). A stop ends every exchange.
    bool cancelEndsExchange() const;

    void onSerialEvent(int eventCode);
    void onInfraredEvent(int eventCode);
    void onSerialData();
    void onInfraredData();
    void onSerialError(int eventCode);
    void onLinkTick();
    // The running block's bytes, from either channel: checked against the
    // block's bounds and stored once whole.
    void writeBlockBytes(const QByteArray& bytes);
    // The whole block to the running read's sink, else to the link; false
    // when it could not be taken.
    bool storeBlock();
    // The block's answer is on the line (its first bytes came; on infrared,
    // its request has left): the lines held back are written, and what the
    // read does then is run.
    void blockAnswerUnderWay();
    void runFrameLoop();
    void brokenFrame();
    // An exchange given up for want of an answer: its reply may still come
    // late, so the line is unsettled until it is quiet and no block bytes are
    // owed.
    void failTimedOutExchange();
    void takeWaitingData();

    LinkPorts ports_;
    std::unique_ptr<TickSource> ticks_;
    Client& client_;

    int status_ = StatusIdle;
    QByteArray lastFrame_;
    QByteArray receiveText_;
    int retryCount_ = 0;
    int retry_ = 3;
    int timeoutTicks_ = 30;
    int replyCountdown_ = 0;
    qint64 tickCount_ = 0;
    bool cancel_ = false;
    // The exchange on its way is the clock's own request (the probe, the live
    // reading), not an operation's: see cancelEndsExchange.
    bool clockRequest_ = false;
    bool stopRequested_ = false;
    bool binaryRetry_ = false;
    bool answerSpoilt_ = false;

    // The memory block being read (ReadMemoryBlock).
    MemoryBlockRead block_;
    // Ticks since the last received data (a CR-only piece is judged broken
    // only once the line has been quiet this long).
    int quietTicks_ = 0;
    // An exchange ended without its answer: one may still come.
    bool lineUnsettled_ = false;
    // Bytes of a timed-out memory block still on their way (-1 when unknown).
    qint64 owedBlockBytes_ = -1;
};
