#pragma once
// The link's clocks on two QTimers of 100 ms and 1000 ms.
#include "platform/TickSource.h"

#include <QTimer>

class QTimerTickSource : public TickSource {
    Q_OBJECT
public:
    explicit QTimerTickSource(QObject* parent = nullptr);

    void setLinkTimerRunning(bool running) override;
    bool linkTimerRunning() const override;
    void setReadingTimerRunning(bool running) override;
    bool readingTimerRunning() const override;
    void idle() override;

private:
    QTimer linkTimer_;
    QTimer readingTimer_;
};
