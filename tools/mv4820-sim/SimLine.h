#pragma once
// The simulator program's end of the line: a pseudo-terminal like
// PtyEndpoint, plus what only a line can do wrong. With a line rate both
// directions run no faster than a serial line of that many baud would carry
// them (ten bits a byte): a command reaches the simulator once its last byte
// would have crossed, and an answer comes out as its bytes would, so a
// download takes as long as over a real converter. A lost-line trigger closes
// the terminal when a given command arrives, before it is answered.
#include "SimFaults.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

class Mv4820Simulator;
class QSocketNotifier;
class QTimer;

class SimLine : public QObject {
    Q_OBJECT
public:
    explicit SimLine(Mv4820Simulator* simulator, QObject* parent = nullptr);
    ~SimLine() override;

    // 0: as fast as the terminal takes them.
    void setBaud(int baud) { baud_ = baud > 0 ? baud : 0; }
    void setLostLines(const QList<SimFaultPlan::LostLine>& triggers) { lostLines_ = triggers; }
    // Moves the cable to `next` (another instrument) without closing the
    // terminal: for `silentMs` the line leads nowhere (what the program sends
    // is lost, nothing answers), then `next` answers. No modem line changes.
    void moveTo(Mv4820Simulator* next, int silentMs);
    // The same once the after-th command starting with `code` (empty: any)
    // has been answered.
    void setMoveTrigger(Mv4820Simulator* next, const QByteArray& code, int after, int silentMs);

    bool open();
    void close();
    bool isOpen() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }
    QString errorString() const { return error_; }
    // Time spent on the simulator's side (reading, answering, writing), for
    // telling its share of a round trip from the program's.
    qint64 busyNs() const { return busyNs_; }

signals:
    // The line was closed by a lost-line trigger.
    void lineLost();
    // The cable now leads to the instrument given to moveTo.
    void moved();

private:
    struct Piece {
        qint64 dueNs;
        QByteArray bytes;
    };

    void onReadable();
    // Hands bytes from the program to the simulator and sends its answer on;
    // false when a lost-line trigger closed the line.
    bool deliver(const QByteArray& bytes);
    void onOutput(const QByteArray& bytes);
    void release(const QList<QByteArray>& pieces);
    void pace(const QByteArray& bytes);
    void flushDue();
    void flushQueuesPrecisely();
    void writeNow(const QByteArray& bytes);
    bool lostLineTriggered(qsizetype firstNewBody);
    bool moveTriggered(qsizetype firstNewBody);
    void attach(Mv4820Simulator* simulator);
    qint64 nsPerByte() const;

    Mv4820Simulator* simulator_;
    // False while the cable is between two instruments.
    bool attached_ = true;
    struct MoveTrigger {
        Mv4820Simulator* next = nullptr;
        QByteArray code;
        int after = 0;
        int silentMs = 0;
    } move_;
    int baud_ = 0;
    QList<SimFaultPlan::LostLine> lostLines_;
    int master_ = -1;
    int slaveKeeper_ = -1;
    QString slavePath_;
    QString error_;
    QSocketNotifier* notifier_ = nullptr;

    bool receiving_ = false;
    QList<QByteArray> heldBack_; // answers given while a received command is judged
    QElapsedTimer clock_;
    qint64 lineFreeNs_ = 0;
    QList<Piece> queue_; // to the program
    qint64 inFreeNs_ = 0;
    QList<Piece> inbound_; // from the program, still crossing the line
    bool flushing_ = false;
    QTimer* pacer_ = nullptr;
    qint64 busyNs_ = 0;
};
