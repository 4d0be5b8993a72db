#pragma once
// The two clocks of the instrument link: the 100 ms link timer (connect
// probes, reply time-outs, line polling) and the 1000 ms live-reading timer.
// Production runs them on QTimers; tests tick by hand.
#include <QObject>

class TickSource : public QObject {
    Q_OBJECT
public:
    explicit TickSource(QObject* parent = nullptr) : QObject(parent) {}
    ~TickSource() override = default;

    virtual void setLinkTimerRunning(bool running) = 0;
    virtual bool linkTimerRunning() const = 0;
    virtual void setReadingTimerRunning(bool running) = 0;
    virtual bool readingTimerRunning() const = 0;

    // Called by a waiting link operation after it has handled every pending
    // event: waits for the next event for a short, bounded while (the manual
    // source may advance its clock here instead).
    virtual void idle() = 0;

signals:
    void linkTick();
    void readingTick();
};
