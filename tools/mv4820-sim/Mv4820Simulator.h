#pragma once
// A simulated MV-4820 on the instrument line: takes the bytes the PC sends,
// answers every command the program uses (connect probe, the settings reads,
// writes with their echo, clock, data clear, power off, calibration, live
// readings, the memory blocks and the memory list) from a state that tests
// set freely, and can be told to misbehave (no answer, bad checksum, garbage,
// short or broken frames, slow or split replies, refusals).
//
// Time is counted in ticks of 100 ms given by tick(); replies go out through
// output(), one signal per piece.
#include "common/MemoryMap.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <array>

class Mv4820Simulator : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 ImageSize = modBinaryDump::ImageSize;
    static constexpr int BlockSize = int(modBinaryDump::DumpBlockBytes);
    static constexpr int BlockCount = 1024;
    static constexpr int ListEntries = 128;
    static constexpr int ListingChunk = 128; // bytes per memory-list frame

    enum class FaultKind {
        NoAnswer,     // the command goes unanswered
        BadChecksum,  // right body, wrong checksum digits
        Garbage,      // a frame of nonsense with EOT
        ShortFrame,   // the reply cut short, then EOT
        BrokenFrame,  // the first part of the reply and a CR, nothing more
        Slow,         // the reply after param ticks
        Split,        // the reply in pieces of param bytes
        Refuse,       // NAK for a write or an acknowledged command; a nonsense field otherwise
        EchoMismatch, // a write echoed with a different value
        // On the times-th matching command the instrument stops answering for
        // param ticks, then sends all it held back at once, in order: that
        // command's answer, then the answers to whatever arrived meanwhile
        // (a real instrument draining its buffer after a pause).
        Stall,
        // On the times-th matching memory block request the block before the
        // one asked for is sent first (an answer of the right length that is
        // not this one's), the one asked for param ticks later.
        OtherBlockFirst,
        // The times-th matching command's answer is lost on the line; the
        // ones before and after it are answered.
        LostAnswer,
        // As OtherBlockFirst, but what comes first is the block asked for
        // before this one (the one after it while the blocks are read from
        // the highest down): the answer before, come once more.
        PreviousBlockFirst,
        // The command is carried out (a clear erases, a setting is kept) and
        // its answer lost on the line: the instrument heard it, the PC never
        // hears so.
        CarriedOutAnswerLost,
        // The reply up to its first CR, the rest param ticks later (10 when
        // none is given): an instrument that pauses between fields it
        // separates by CR.
        PauseAtCr,
        // The times-th matching command is lost on its way to the instrument:
        // it never hears it (its state as before), and nothing answers.
        Unheard,
    };
    struct Fault {
        QByteArray code; // "HC,R" (code and access letter); empty: any command
        FaultKind kind = FaultKind::NoAnswer;
        int times = 1; // answers it spoils; below 0: every one
        int param = 0;
        // Only the requests of this memory block ("EP,R,0203") or station-list
        // entry ("XS,R,0005") count; -1: any.
        int block = -1;
    };

    explicit Mv4820Simulator(QObject* parent = nullptr);

    // --- State ------------------------------------------------------------
    // Restores every value below to the factory state.
    void resetToDefaults();
    // The fields a read of the code answers with ("AP" -> "0", "GJ" -> five
    // descriptors joined by commas ...); a write of the code stores its data.
    QByteArray reg(const QByteArray& code) const { return registers_.value(code); }
    void setReg(const QByteArray& code, const QByteArray& fields) { registers_.insert(code, fields); }
    // Identity texts as the instrument holds them (padded to 16 or 20).
    void setUserId(const QString& id);
    void setStationId(const QString& id);
    void setSerialNo(const QString& serial);
    QString serialNo() const;
    // Gas channel 0-4 as its 25-character descriptor (25 "*" for none).
    void setGasDescriptor(int gas, const QByteArray& descriptor);
    QByteArray gasDescriptor(int gas) const;
    QByteArray stationEntry(int n) const;
    void setStationEntry(int n, const QByteArray& id);
    QByteArray userEntry(int n) const;
    void setUserEntry(int n, const QByteArray& id);

    // The instrument clock: the PC clock plus an offset, or a fixed text of
    // twelve characters answered as it is (also an invalid one).
    void setClockOffsetSeconds(qint64 seconds) { clockOffset_ = seconds; }
    QDateTime clock() const;
    void setClockText(const QByteArray& yymmddhhnnss) { clockText_ = yymmddhhnnss; }

    // The memory; any size is taken (cut or filled with 0xFF to 0x80000).
    void setImage(const QByteArray& image);
    bool loadImageFile(const QString& path);
    const QByteArray& image() const { return image_; }
    // Frames of the memory list ("EF,R,"), 128 bytes each from address 0.
    void setMemoryListFrames(int frames) { memoryListFrames_ = qMax(1, frames); }

    // Completion checks answered "busy" before "done".
    void setClearBusyChecks(int checks) { clearBusyChecks_ = checks; }
    void setDefaultBusyChecks(int checks) { defaultBusyChecks_ = checks; }
    void setZeroBusyChecks(int checks) { zeroBusyChecks_ = checks; }
    // While the instrument answers "busy", another clear ("XC,W", "XY,W") is
    // refused (NAK), as an instrument still clearing refuses it; off, every
    // clear is carried out (a new one starts its busy answers again).
    void setBusyRefusesClear(bool refuses) { busyRefusesClear_ = refuses; }
    void setZeroResult(const QByteArray& result) { zeroResult_ = result; }
    void setSpanResult(const QByteArray& result) { spanResult_ = result; }
    // Live readings of gases 0-4 ("DN,R,").
    void setReadings(const QByteArray& fields) { registers_.insert("DN", fields); }

    // Replies separate their fields by CR instead of a comma (the head's own
    // comma stays), as an instrument may.
    void setFieldsByCr(bool on) { fieldsByCr_ = on; }

    bool poweredOff() const { return poweredOff_; }
    void powerOn() { poweredOff_ = false; }
    // Whether a powered-off instrument still answers.
    void setAnswerWhenOff(bool answer) { answerWhenOff_ = answer; }

    // --- Faults -------------------------------------------------------------
    // Answers leave in the order their commands came, as from an instrument
    // that answers one command at a time: while one is held back (a block of
    // OtherBlockFirst, a Slow reply) the answers after it wait behind it and
    // leave a tick after the one before. Off, a held answer is overtaken.
    void setAnswersInOrder(bool inOrder) { answersInOrder_ = inOrder; }
    void addFault(const Fault& fault) { faults_.append(fault); }
    // A fault that acts only once the instrument has carried out a data
    // clear ("XC,W"): on the exchanges that follow the clear, whatever came
    // before it.
    void addFaultAfterClear(const Fault& fault) { faultsAfterClear_.append(fault); }
    void clearFaults() { faults_.clear(); }

    // --- What happened -------------------------------------------------------
    // Bodies of every well-formed frame received, in order.
    const QList<QByteArray>& receivedBodies() const { return received_; }
    int countReceived(const QByteArray& head) const;
    // Bytes taken from the PC, well-formed or not.
    qint64 bytesReceived() const { return bytesReceived_; }
    int badFramesReceived() const { return badFrames_; }
    int dataClears() const { return dataClears_; }
    int powerEventClears() const { return powerClears_; }
    void clearHistory();
    // Replies still held back by a Slow fault.
    bool hasDelayedOutput() const { return !delayed_.isEmpty(); }
    // A Stall fault is holding every answer back.
    bool stalled() const { return stallUntil_ > now_; }

public slots:
    // Bytes from the PC.
    void receive(const QByteArray& bytes);
    // One 100 ms step.
    void tick();

signals:
    // Bytes to the PC.
    void output(const QByteArray& bytes);
    // A well-formed frame arrived (its body, as receivedBodies() keeps it).
    void frameReceived(const QByteArray& body);

private:
    struct Delayed {
        qint64 due;
        QByteArray bytes;
    };

    void handleFrame(const QByteArray& body, char terminator);
    void handleCommand(const QByteArray& body);
    void handleBlockAnswer(const QByteArray& body);
    // The reply body of a command, empty when it goes unanswered.
    QByteArray answer(const QByteArray& body, bool& raw);
    QByteArray answerRead(const QByteArray& code, const QByteArray& param);
    // Where the text of the answer answer() made last begins, -1 for none.
    qsizetype replyTextAt_ = -1;
    QByteArray answerWrite(const QByteArray& code, const QByteArray& data, const QByteArray& body);
    QByteArray answerCheck(const QByteArray& code);
    QByteArray listingFrameBody(int frame) const;
    void sendListingFrame(const Fault* fault);
    void send(const QByteArray& bytes, const Fault* fault);
    // `textAt`: where the instrument's own text (an ID, a list entry) begins
    // in the body, -1 for none; its bytes go as they are, commas included.
    void sendFramed(const QByteArray& body, char terminator, const Fault* fault, qsizetype textAt = -1);
    Fault* takeFault(const QByteArray& head, const QByteArray& body = {});
    // Every byte to the PC leaves here: held back while stalled.
    void emitOutput(const QByteArray& bytes);
    // An answer that would leave now: behind the ones held back when the
    // answers keep their order, at once otherwise.
    void emitInOrder(const QByteArray& bytes);
    // An answer held back for `ticks`, and behind those held before it when
    // the answers keep their order.
    void holdBack(const QByteArray& bytes, int ticks);
    void endStall();

    QHash<QByteArray, QByteArray> registers_;
    std::array<QByteArray, ListEntries> stations_;
    std::array<QByteArray, ListEntries> users_;
    QByteArray clockText_;
    qint64 clockOffset_ = 0;
    QByteArray image_;
    int memoryListFrames_ = 4;
    int listingFrame_ = 0; // frame of the memory list awaiting its answer, 0 none
    int clearBusyChecks_ = 2;
    int defaultBusyChecks_ = 1;
    int zeroBusyChecks_ = 2;
    int busyLeft_ = 0;
    bool busyRefusesClear_ = false;
    QByteArray zeroResult_ = "00000";
    QByteArray spanResult_ = "00000";
    bool poweredOff_ = false;
    bool answerWhenOff_ = false;
    bool fieldsByCr_ = false;

    QList<Fault> faults_;
    QList<Fault> faultsAfterClear_;
    // The memory block asked for last (-1 before one).
    int lastBlockAsked_ = -1;
    Fault current_; // fault applied to the reply being sent
    QList<QByteArray> received_;
    int badFrames_ = 0;
    int dataClears_ = 0;
    int powerClears_ = 0;
    qint64 bytesReceived_ = 0;
    QByteArray input_;
    qint64 now_ = 0;
    QList<Delayed> delayed_;
    bool answersInOrder_ = false;
    qint64 stallUntil_ = 0;
    QList<QByteArray> stallHeld_;
};
