#pragma once
// Whether the instrument is still at the other end of the line. The serial
// port tells a pulled cable by its lines and the infrared control a device
// that left the beam; a cable moved to another instrument while the
// converter stays plugged in changes no line, and only the live readings
// going unanswered show it. Once gone, nothing is sent until the instrument
// is back, and the first answer that comes then starts a new connection.
//
// Also whether the silence on the line is the program's own doing: an
// instrument that answered the program's power off answers no probe until it
// is switched on again, and that is no fault of port, cable or power.
#include <QtGlobal>

#include <optional>

class LinePresence {
public:
    // Live readings unanswered in a row that mean the instrument is gone. One
    // reading may be lost to a noisy line or answered after the next request
    // left; a second one in a row is the instrument not answering at all (a
    // cable moved takes longer than a reading's second). Counted in requests
    // the instrument left unanswered, never in time.
    static constexpr int GoneAfterUnansweredReadings = 2;

    bool lost() const { return lost_; }
    // The lines dropped, the device left the beam, or the readings stopped.
    void lose();
    // The lines came back, or a probe made a connection.
    void back();
    // A live reading of a connected instrument was still unanswered when the
    // next one was due; true when that makes the instrument gone.
    bool readingUnanswered();
    // A live reading was answered; true when the instrument had been taken
    // as gone, so that this answer is a new instrument to connect to.
    bool readingAnswered();

    // The instrument of this connection answered the program's power off.
    void switchedOff(quint64 connection) { switchedOffIn_ = connection; }
    // The probes since go unanswered because the program switched the
    // instrument off: true until a probe is answered again, which is a new
    // connection (the number moves on), whatever the lines did meanwhile.
    bool switchedOffIn(quint64 connection) const { return switchedOffIn_ == connection; }

private:
    bool lost_ = false;
    int unanswered_ = 0;
    std::optional<quint64> switchedOffIn_;
};
